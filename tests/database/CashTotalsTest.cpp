// The monthly totals of the cash desk that every balance reads: kept right by the trigger on
// the orders whatever writes them, folded without losing a kopeck, and never in the way of a
// workstation that saves while another one folds.

#include "CashFixture.h"
#include "db/DbError.h"

using namespace qor;
using namespace qor::test;

namespace {

class CashTotals : public CashDbTest
{
protected:
    /// The balance before `day` as CASH_SALDO_BEFORE gives it, and as the orders themselves
    /// give it, side by side; a null day: after every order.
    QString both(const char* day)
    {
        const Params p { { QStringLiteral("D_"), date(day) } };
        const QString fromTotals
            = show(scalar(QStringLiteral("select CASH_SALDO_BEFORE(:D_) from RDB$DATABASE"), p));
        const QString fromOrders = show(scalar(
            QStringLiteral("select coalesce((select SALDO from S_OFFIC), 0) + coalesce(sum(iif("
                           "OPER = 'd', SUMMA, -SUMMA)), 0) from RIVER where :D_ is null or DATA < "
                           ":D_"),
            p));
        return fromTotals + QStringLiteral(" / ") + fromOrders;
    }

    /// Each month's totals against its orders: the months where they differ (none is right).
    QStringList monthsOff()
    {
        QStringList out;
        for (const Row& r : rows(QStringLiteral(
                 "select M, T, O from (select MON as M, sum(NET) as T, (select coalesce(sum(iif("
                 "OPER = 'd', SUMMA, -SUMMA)), 0) from RIVER where DATA >= C.MON and DATA < "
                 "dateadd(1 month to C.MON)) as O from CASH_TOTAL C group by MON) where T <> O")))
            out << show(r.value(QStringLiteral("M")));
        return out;
    }

    int rowsOf(const char* month)
    {
        return scalar(QStringLiteral("select count(*) from CASH_TOTAL where MON = :M"),
            { { QStringLiteral("M"), date(month) } })
            .toInt();
    }

    void checkBalances()
    {
        for (const char* day :
            { "2024-01-01", "2024-01-02", "2024-01-31", "2024-02-01", "2024-02-29", "2024-03-01",
                "2024-03-15", "2025-01-01", static_cast<const char*>(nullptr) }) {
            SCOPED_TRACE(day ? day : "null");
            const QString b = both(day);
            EXPECT_EQ(b.section(QLatin1Char('/'), 0, 0).trimmed(),
                b.section(QLatin1Char('/'), 1, 1).trimmed());
        }
        EXPECT_EQ(monthsOff(), QStringList());
    }
};

} // namespace

// Orders saved one by one through the procedures, then changed by hand in every way that moves
// money: the amount, the date across a month, the kind, a swap within a day, a deletion. The
// balances read from the totals equal those summed from the orders at every month's edge, and
// the month saved one by one has been folded on the way.
TEST_F(CashTotals, FollowEveryChangeOfTheOrdersAndFoldAsTheyGo)
{
    setOffice({ { QStringLiteral("SALDO"), 500.00 } });
    for (int i = 0; i < 100; ++i)
        addOrder({ i % 3 ? "d" : "k", i % 2 ? "2024-01-15" : "2024-02-10",
            qPrintable(QString::number(i + 1)), 10.0 + i });
    checkBalances();
    EXPECT_LT(rowsOf("2024-01-01"), 40) << "the month's rows were never folded";

    exec(QStringLiteral("update RIVER set SUMMA = SUMMA + 0.01 where mod(NMR, 7) = 0"));
    exec(QStringLiteral("update RIVER set DATA = DATA + 20 where mod(NMR, 5) = 0"));
    exec(QStringLiteral("update RIVER set OPER = iif(OPER = 'd', 'k', 'd'), DOKU = 'x' || NMR "
                        "where mod(NMR, 11) = 0"));
    exec(QStringLiteral("delete from RIVER where mod(NMR, 13) = 0"));
    const QList<Row> pair = rows(
        QStringLiteral("select first 2 NMR from RIVER where DATA = '2024-01-15' order by NMR"));
    ASSERT_EQ(pair.size(), 2);
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), pair[0].value(QStringLiteral("NMR")) },
            { QStringLiteral("NMR2_"), pair[1].value(QStringLiteral("NMR")) } });
    checkBalances();

    // The start's fold leaves one row a month and the same balances.
    call(QStringLiteral("CASH_TOTAL_FOLD_ALL"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from CASH_TOTAL")).toInt(),
        scalar(QStringLiteral("select count(distinct MON) from CASH_TOTAL")).toInt());
    checkBalances();

    // The year's end clears the totals with the orders, up to a day within a month too.
    const QVariant after
        = scalar(QStringLiteral("select CASH_SALDO_BEFORE(null) from RDB$DATABASE"));
    for (const char* before : { "2024-01-20", "2024-02-01", static_cast<const char*>(nullptr) }) {
        SCOPED_TRACE(before ? before : "null");
        call(QStringLiteral("RIVER_YEAR_CLEAR"), { { QStringLiteral("BEFORE_"), date(before) } });
        checkBalances();
        EXPECT_EQ(show(scalar(QStringLiteral("select CASH_SALDO_BEFORE(null) from RDB$DATABASE"))),
            show(after));
    }
}

// Another workstation's fold holds a row of the month (here: a row deleted and not committed).
// A fold started meanwhile gives up on that month without an error and changes nothing; an
// order saved meanwhile is saved; once the other transaction ends, the totals are whole.
TEST_F(CashTotals, AFoldThatMeetsAnotherOneLeavesTheMonthToIt)
{
    for (int i = 0; i < 5; ++i)
        addOrder({ "d", "2024-01-15", qPrintable(QString::number(i + 1)), 100.0 });
    const int before = rowsOf("2024-01-01");
    ASSERT_GT(before, 1);

    auto other = testDb.connect();
    db::Query hold(*other, other->writeTransaction());
    hold.setSql(QStringLiteral("delete from CASH_TOTAL where ID = (select min(ID) from CASH_TOTAL "
                               "where MON = '2024-01-01')"));
    hold.execute();

    call(QStringLiteral("CASH_TOTAL_FOLD"), { { QStringLiteral("MON_"), date("2024-01-01") } });
    EXPECT_EQ(rowsOf("2024-01-01"), before);
    addOrder({ "k", "2024-01-20", "1", 30.0 });

    other->writeTransaction().rollback();
    checkBalances();
    call(QStringLiteral("CASH_TOTAL_FOLD"), { { QStringLiteral("MON_"), date("2024-01-01") } });
    EXPECT_EQ(rowsOf("2024-01-01"), 1);
    checkBalances();
}

// A workstation folds the totals while another one's orders are written and not yet committed:
// the fold takes only what is committed, and once the orders are committed the totals count them
// all, the fold's rows and the new ones alike.
TEST_F(CashTotals, AFoldBesideAnOpenSaveLosesNothing)
{
    for (int i = 0; i < 40; ++i)
        addOrder({ "d", "2024-03-10", qPrintable(QString::number(i + 1)), 50.0 });
    auto second = testDb.connect();
    db::Query open(*second, second->writeTransaction());
    const QString insert = QStringLiteral(
        "insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA, STS) values (gen_id(ENTITY_ID, 1), 'd', "
        "'2024-03-15', :DOKU, 100, 0)");
    for (int i = 0; i < 40; ++i) {
        open.setSql(insert);
        open.setParam(QStringLiteral("DOKU"), QString::number(i + 101));
        open.execute();
    }
    call(QStringLiteral("CASH_TOTAL_FOLD_ALL"));
    EXPECT_EQ(rowsOf("2024-03-01"), 1) << "the committed rows are folded";
    second->writeTransaction().commit();
    EXPECT_EQ(both(nullptr), QStringLiteral("6000.00 / 6000.00"));
    checkBalances();
}

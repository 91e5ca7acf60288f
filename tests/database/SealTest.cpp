// Sealed days of the cash book, held by the database itself (KNIGA_DAY, the trigger RIVER_SEAL,
// KNIGA_SEAL and KNIGA_UNSEAL): every kind of change of a sealed day's orders is refused
// through the procedures the journal writes with, whatever writes them; unsealing with a
// reason lets them through, keeping the day's sheet numbers.

#include "CashFixture.h"

using namespace qor;
using namespace qor::test;

namespace {

/// Three days of December 2026 with orders: the 1st and the 3rd, then the 10th; the 3rd is
/// printed on sheets 5 and 6 and sealed.
class SealedDay : public CashDbTest
{
protected:
    void SetUp() override
    {
        CashDbTest::SetUp();
        n1 = addOrder({ "d", "2026-12-01", "1", 100 });
        n3a = addOrder({ "d", "2026-12-03", "2", 50 });
        n3b = addOrder({ "k", "2026-12-03", "1", 20 });
        n10 = addOrder({ "d", "2026-12-10", "3", 30 });
        seal("2026-12-03", 5, 2);
    }

    void seal(const char* day, int first, int pages)
    {
        call(QStringLiteral("KNIGA_SEAL"),
            { { QStringLiteral("DATA_"), date(day) }, { QStringLiteral("LIST_F_"), first },
                { QStringLiteral("PAGES_"), pages } });
    }
    void unseal(const char* day, const QVariant& reason)
    {
        call(QStringLiteral("KNIGA_UNSEAL"),
            { { QStringLiteral("DATA_"), date(day) }, { QStringLiteral("REASON_"), reason } });
    }
    /// RIVER_UPD of order `nmr` as it is, with its date, amount and mark as given.
    void update(int nmr, const char* day, double summa, int sts)
    {
        const Row r = row(
            QStringLiteral("select * from RIVER where NMR = :N"), { { QStringLiteral("N"), nmr } });
        Params p;
        for (const char* c : { "NMR", "OPER", "KLIEN", "SCHET", "DATA", "DOKU", "SUMMA", "NAMEP",
                 "OSNOV", "NDS", "PRILO", "PASPO", "PRM", "STS" })
            p << qMakePair(QString::fromLatin1(c), r.value(QString::fromLatin1(c)));
        for (auto& [name, value] : p) {
            if (name == QLatin1String("DATA"))
                value = date(day);
            else if (name == QLatin1String("SUMMA"))
                value = summa;
            else if (name == QLatin1String("STS"))
                value = sts;
        }
        call(QStringLiteral("RIVER_UPD"), p);
    }
    QStringList journal()
    {
        return lines(rows(QStringLiteral("select NMR, DATA, SUMMA, STS from RIVER order by NMR")),
            { QStringLiteral("NMR"), QStringLiteral("DATA"), QStringLiteral("SUMMA"),
                QStringLiteral("STS") });
    }

    int n1 = 0, n3a = 0, n3b = 0, n10 = 0;
};

TEST_F(SealedDay, EveryKindOfChangeIsRefusedNamingTheDayAndHowToUnseal)
{
    const QStringList before = journal();
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* message; // the day the message names
    };
    const Case cases[] = {
        { "insert",
            [&] {
                addOrder({ "d", "2026-12-03", "9", 1 });
            },
            "за 03.12.2026 напечатан" },
        { "change", [&] { update(n3a, "2026-12-03", 51, 0); }, "за 03.12.2026 напечатан" },
        { "mark", [&] { update(n3a, "2026-12-03", 50, 1); }, "за 03.12.2026 напечатан" },
        { "delete",
            [&] {
                call(QStringLiteral("RIVER_DEL"), { { QStringLiteral("NMR"), n3b } });
            },
            "за 03.12.2026 напечатан" },
        { "move within the day",
            [&] {
                call(QStringLiteral("RIVER_CHNMR"),
                    { { QStringLiteral("NMR1_"), n3a }, { QStringLiteral("NMR2_"), n3b } });
            },
            "за 03.12.2026 напечатан" },
        { "move out of the day", [&] { update(n3a, "2026-12-10", 50, 0); },
            "за 03.12.2026 напечатан" },
        { "move into the day", [&] { update(n10, "2026-12-03", 30, 0); },
            "за 03.12.2026 напечатан" },
        // A day without a sheet before a sealed one: its sheet would follow the later one's.
        { "insert before",
            [&] {
                addOrder({ "d", "2026-12-02", "9", 1 });
            },
            "за более поздний день 03.12.2026 уже напечатан: ордер за 02.12.2026" },
        { "move before", [&] { update(n10, "2026-12-02", 30, 0); },
            "за более поздний день 03.12.2026" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto e = dbError(c.change);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->message().contains(QString::fromUtf8(c.message)))
            << e->message().toStdString();
        EXPECT_TRUE(e->message().contains(QStringLiteral("«Распечатать день»")));
    }
    EXPECT_EQ(journal(), before);
    // Days after the last sealed one, and an earlier day that has its sheet, stay open.
    update(n10, "2026-12-11", 31, 1);
    addOrder({ "k", "2026-12-11", "2", 1 });
    update(n1, "2026-12-01", 101, 1);
}

TEST_F(SealedDay, UnsealWithAReasonOpensTheDayAndKeepsItsSheets)
{
    EXPECT_TRUE(dbError([&] { unseal("2026-12-03", QStringLiteral("  ")); })
                    ->message()
                    .contains(QStringLiteral("Укажите причину")));
    EXPECT_TRUE(dbError([&] { unseal("2026-12-01", QStringLiteral("ошибка")); })
                    ->message()
                    .contains(QStringLiteral("День 01.12.2026 не закрыт")));

    unseal("2026-12-03", QStringLiteral(" неверная сумма ордера № 2 "));
    update(n3a, "2026-12-03", 55, 0);
    addOrder({ "d", "2026-12-03", "4", 5 });
    call(QStringLiteral("RIVER_DEL"), { { QStringLiteral("NMR"), n3b } });
    // Unsealed a second time only after it is sealed again.
    EXPECT_TRUE(dbError([&] { unseal("2026-12-03", QStringLiteral("ещё")); }));

    // Printed again on three sheets: the numbers it got stay, the sheets are counted anew.
    seal("2026-12-03", 99, 3);
    EXPECT_EQ(lines(rows(QStringLiteral("select DATA, LIST_F, LIST_N, PAGES, SEALED, REASON, "
                                        "iif(UNSEALED is null, 0, 1) as U from KNIGA_DAY")),
                  { QStringLiteral("DATA"), QStringLiteral("LIST_F"), QStringLiteral("LIST_N"),
                      QStringLiteral("PAGES"), QStringLiteral("SEALED"), QStringLiteral("REASON"),
                      QStringLiteral("U") }),
        QStringList {
            QStringLiteral("2026-12-03 | 5 | 2 | 3 | 1 | неверная сумма ордера № 2 | 1") });
    EXPECT_TRUE(dbError([&] { update(n3a, "2026-12-03", 56, 0); }));
}

// The clearing of data and the year's end remove sealed days on purpose; the seal itself is
// a row of the journal's own table, gone with the orders.
TEST_F(SealedDay, ClearingAndTheYearsEndPassTheSeal)
{
    // Only within the transaction that sets it.
    exec(QStringLiteral("execute block as begin "
                        "rdb$set_context('USER_TRANSACTION', 'RIVER_YEAR_END', '1'); "
                        "delete from RIVER where DATA = '2026-12-03'; "
                        "rdb$set_context('USER_TRANSACTION', 'RIVER_YEAR_END', null); end"));
    EXPECT_EQ(count(QStringLiteral("RIVER")), 2);
    seal("2026-12-10", 7, 1);
    EXPECT_TRUE(dbError([&] {
        call(QStringLiteral("RIVER_DEL"), { { QStringLiteral("NMR"), n10 } });
    }));
    call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), QStringLiteral("DOC") } });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 0);
    EXPECT_EQ(count(QStringLiteral("KNIGA_DAY")), 0);
    addOrder({ "d", "2026-12-03", "1", 1 });
}

} // namespace

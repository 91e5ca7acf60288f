// The cash journal: selection, reading and writing orders, document numbers, the totals
// under the journal and moving an order within its day.

#include "CashFixture.h"

using namespace qor;
using namespace qor::test;

namespace {

using Journal = CashJournalTest;

// The order of these columns is the order of the " | " fields in every expected line built from
// them; the value lists in OrderRoundTripsEveryColumn must follow the same order, without the
// first entry.
const QStringList orderColumns { QStringLiteral("NMR"), QStringLiteral("OPER"),
    QStringLiteral("KLIEN"), QStringLiteral("SCHET"), QStringLiteral("DATA"),
    QStringLiteral("DOKU"), QStringLiteral("SUMMA"), QStringLiteral("NAMEP"),
    QStringLiteral("OSNOV"), QStringLiteral("NDS"), QStringLiteral("PRILO"),
    QStringLiteral("PASPO"), QStringLiteral("PRM"), QStringLiteral("STS") };

/// Every column of an order but its record number.
const QStringList contentColumns = orderColumns.mid(1);

// Turns fixture order names into the expected list; Latin-1 is enough because the names are ASCII
// like "N9", while texts with Cyrillic letters go through fromUtf8 elsewhere.
QStringList orderNames(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromLatin1(s);
    return out;
}

} // namespace

// Each case filters RIVER_SEL and lists the orders it must return, in the returned order; N9 comes
// before N3 in the unfiltered list because the date is sorted before the record number.
TEST_F(Journal, SelectionByPeriodClientAccountAndMark)
{
    // A null pointer stands for an unset bound or filter; the empty-string case shows that "" for
    // client and account restricts nothing either.
    struct Case
    {
        const char* what;
        const char* df;
        const char* dt;
        const char* klien;
        const char* schet;
        // sts is a QVariant so the cases can pass no mark at all (none), 0 or 1; only 0 and 1
        // narrow the selection.
        QVariant sts;
        QStringList orders;
    };
    // A default QVariant, used by the cases that put no restriction on the mark.
    const QVariant none;
    for (const Case& c :
        { Case { "everything, by date then record number", nullptr, nullptr, nullptr, nullptr, none,
              orderNames({ "N1", "N2", "N9", "N3", "N4", "N5", "N6", "N7", "N8" }) },
            Case { "both bounds included", "2023-12-31", "2024-01-01", nullptr, nullptr, none,
                orderNames({ "N3", "N4", "N5", "N6", "N7" }) },
            Case { "from a date on", "2024-01-01", nullptr, nullptr, nullptr, none,
                orderNames({ "N6", "N7", "N8" }) },
            Case { "up to a date", nullptr, "2023-12-28", nullptr, nullptr, none,
                orderNames({ "N1", "N2", "N9" }) },
            Case { "days without orders", "2024-01-02", "2024-01-09", nullptr, nullptr, none, {} },
            Case { "client", nullptr, nullptr, "ИВАНОВ", nullptr, none,
                orderNames({ "N1", "N5", "N6" }) },
            Case { "empty client is no restriction", nullptr, "2023-12-28", "", "", none,
                orderNames({ "N1", "N2", "N9" }) },
            Case {
                "account", nullptr, nullptr, nullptr, "62.02", none, orderNames({ "N9", "N3" }) },
            Case { "marked", nullptr, nullptr, nullptr, nullptr, 1, orderNames({ "N8" }) },
            Case { "not marked", "2024-01-01", nullptr, nullptr, nullptr, 0,
                orderNames({ "N6", "N7" }) },
            Case { "client within a period", "2024-01-01", "2024-12-31", "ПЕТРОВ", nullptr, none,
                orderNames({ "N8" }) },
            Case { "client and account", nullptr, nullptr, "ПЕТРОВ", "71", none,
                orderNames({ "N2" }) } }) {
        SCOPED_TRACE(c.what);
        // The comparison is of whole ordered lists, so a right set in the wrong order fails too.
        EXPECT_EQ(
            names(
                rows(QStringLiteral("select * from RIVER_SEL(:DF_, :DT_, :KLIEN_, :SCHET_, :STS_)"),
                    { { QStringLiteral("DF_"), date(c.df) }, { QStringLiteral("DT_"), date(c.dt) },
                        { QStringLiteral("KLIEN_"), text(c.klien) },
                        { QStringLiteral("SCHET_"), text(c.schet) },
                        { QStringLiteral("STS_"), c.sts } })),
            c.orders);
    }
}

// The balance after each order runs through every order of the cash desk in the journal's
// order (date, then record number), whichever of them the client, account or mark let through.
TEST_F(Journal, RunningBalanceCountsTheOrdersAFilterHides)
{
    // OSTAT is the balance of the whole cash desk after each row, so a filter hides rows without
    // hiding their money. Worked numbers: for ИВАНОВ over 2023-12-28..31 the rows jump from
    // 1500.00 to 2499.75 because the others' 1300.00, 1349.50, 1650.00 and 2650.00 lie between
    // them, and 2650.00 − 2499.75 leaves the 150.25 paid out on order "2".
    struct Case
    {
        const char* what;
        const char* df;
        const char* dt;
        const char* klien;
        const char* schet;
        QVariant sts;
        // Each entry joins DOKU and OSTAT of one returned row, in the journal's order.
        QStringList balances; // "DOKU | OSTAT" of the rows returned
    };
    const QVariant none;
    // Decoded as UTF-8 because DOKU "15а" ends in a Cyrillic letter that Latin-1 would garble.
    const auto expect = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* s : items)
            out << QString::fromUtf8(s);
        return out;
    };
    for (const Case& c :
        { Case { "everything: three days, within a day by record number", nullptr, nullptr, nullptr,
              nullptr, none,
              expect({ "8 | 1500.00", "1 | 1300.00", "15а | 1349.50", "9 | 1650.00", "10 | 2650.00",
                  "2 | 2499.75", "1 | 3199.75", "1 | 2799.75", "2 | 2699.75" }) },
            Case { "a client over two days: the others' orders count", "2023-12-28", "2023-12-31",
                "ИВАНОВ", nullptr, none, expect({ "8 | 1500.00", "2 | 2499.75" }) },
            Case { "a period that starts later begins at its opening balance", "2023-12-31",
                "2024-01-01", "ИВАНОВ", nullptr, none, expect({ "2 | 2499.75", "1 | 3199.75" }) },
            Case { "an account", nullptr, nullptr, nullptr, "62.02", none,
                expect({ "15а | 1349.50", "9 | 1650.00" }) },
            Case {
                "marked only", nullptr, nullptr, nullptr, nullptr, 1, expect({ "2 | 2699.75" }) },
            Case { "a day without orders", "2024-01-05", "2024-01-06", nullptr, nullptr, none,
                {} } }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            lines(
                rows(QStringLiteral("select * from RIVER_SEL(:DF_, :DT_, :KLIEN_, :SCHET_, :STS_)"),
                    { { QStringLiteral("DF_"), date(c.df) }, { QStringLiteral("DT_"), date(c.dt) },
                        { QStringLiteral("KLIEN_"), text(c.klien) },
                        { QStringLiteral("SCHET_"), text(c.schet) },
                        { QStringLiteral("STS_"), c.sts } }),
                { QStringLiteral("DOKU"), QStringLiteral("OSTAT") }),
            c.balances);
    }
}

// The entry form's "before this order": the balance at the end of a day without one order.
TEST_F(Journal, BalanceAtTheEndOfADayLeavingOutAnOrder)
{
    // CASH_SALDO_END gives the balance at the end of a day with one order left out. Worked:
    // 1349.50 at the end of 2023-12-28; without N2 it is 1549.50, so N2 paid out 200.00 that day.
    // On 2024-01-05, leaving out N9 of 2023-12-28 gives 2750.25 = 2799.75 − 49.50, so the order is
    // left out even when it is of an earlier day.
    struct Case
    {
        const char* what;
        const char* day;
        // The name of the order to leave out, looked up in nmr; a null pointer passes a null
        // record number, which leaves nothing out.
        const char* without;
        const char* balance;
    };
    for (const Case& c :
        { Case { "a day with orders, none left out", "2023-12-28", nullptr, "1349.50" },
            Case { "a disbursement of that day left out", "2023-12-28", "N2", "1549.50" },
            Case { "an order of a later day changes nothing", "2023-12-28", "N6", "1349.50" },
            Case { "a day without orders carries the last one's balance", "2024-01-05", "N9",
                "2750.25" },
            Case {
                "before the first order: the opening balance", "2023-01-01", nullptr, "1000.00" },
            Case { "no date: no balance", nullptr, nullptr, "null" } }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            show(scalar(QStringLiteral("select SALDO from CASH_SALDO_END(:D, :N)"),
                { { QStringLiteral("D"), date(c.day) },
                    { QStringLiteral("N"),
                        c.without ? nmr.value(QString::fromLatin1(c.without)) : QVariant() } })),
            QString::fromLatin1(c.balance));
    }
}

// Writes every content column through RIVER_INS, reads the order back, rewrites it through
// RIVER_UPD and reads it again, so a column that either procedure drops or alters shows up as a
// differing field.
TEST_F(Journal, OrderRoundTripsEveryColumn)
{
    const QString ref = QStringLiteral("select * from RIVER_REF(:N)");
    const int n = newNmr();
    const QString id = QString::number(n);
    auto write = [&](const char* proc, const QStringList& values) {
        Params p { { QStringLiteral("NMR"), n } };
        // The index pairs contentColumns with values, so each value list needs exactly one entry
        // per content column, in the same order.
        for (qsizetype i = 0; i < contentColumns.size(); ++i) {
            const QString& col = contentColumns[i];
            QVariant v = values[i];
            // DATA, SUMMA and STS are sent as date, number and integer; the other columns stay
            // text, so the read-back line can still be compared with the very strings written.
            if (col == QStringLiteral("DATA"))
                v = QDate::fromString(values[i], Qt::ISODate);
            else if (col == QStringLiteral("SUMMA"))
                v = values[i].toDouble();
            else if (col == QStringLiteral("STS"))
                v = values[i].toInt();
            p << qMakePair(col, v);
        }
        call(QString::fromLatin1(proc), p);
    };

    // The texts mix Cyrillic letters, "№", guillemets and "ё"/"Ё", and the amount has eight digits
    // before the point, to test that each is stored unchanged.
    const QStringList first { QStringLiteral("k"), QStringLiteral("ИВАНОВ"),
        QStringLiteral("62.01"), QStringLiteral("2024-02-29"), QStringLiteral("№17/а"),
        QStringLiteral("12345678.91"), QStringLiteral("Иванову Ивану Ивановичу"),
        QStringLiteral("Возврат по заявлению №3 от 28.02.2024"), QStringLiteral("Без НДС"),
        QStringLiteral("Заявление, чек ККТ"),
        QStringLiteral("Паспорт 45 06 №123456, выдан ОВД «Тверской» 01.02.2003"),
        QStringLiteral("ёлки, Ёж"), QStringLiteral("1") };
    write("RIVER_INS", first);
    // The expected line is the record number followed by all thirteen values, so the amount must
    // come back as "12345678.91" with its two decimals.
    EXPECT_EQ(lines(rows(ref, { { QStringLiteral("N"), n } }), orderColumns),
        QStringList { id + QStringLiteral(" | ") + first.join(QStringLiteral(" | ")) });

    const QStringList second { QStringLiteral("d"), QStringLiteral("ПЕТРОВ"), QStringLiteral("71"),
        QStringLiteral("2024-03-01"), QStringLiteral("18"), QStringLiteral("0.01"),
        QStringLiteral("Петрова П.П."), QStringLiteral("Возврат подотчётных сумм"),
        QStringLiteral("НДС 20%"), QStringLiteral("Авансовый отчёт"), QStringLiteral("—"),
        QStringLiteral("№ 2"), QStringLiteral("0") };
    // The update moves the order across a month edge (2024-02-29 to 2024-03-01) and switches its
    // kind from "k" to "d".
    write("RIVER_UPD", second);
    EXPECT_EQ(lines(rows(ref, { { QStringLiteral("N"), n } }), orderColumns),
        QStringList { id + QStringLiteral(" | ") + second.join(QStringLiteral(" | ")) });
    // From 2024-03-01 on, the journal must hold only this order, which is none of the fixture's
    // named orders.
    EXPECT_EQ(names(rows(QStringLiteral(
                  "select * from RIVER_SEL(date '2024-03-01', null, null, null, null)"))),
        QStringList { QStringLiteral("?") });

    call(QStringLiteral("RIVER_DEL"), { { QStringLiteral("NMR"), n } });
    EXPECT_TRUE(rows(ref, { { QStringLiteral("N"), n } }).isEmpty());
    // After the deletion only the fixture's nine orders remain.
    EXPECT_EQ(count(QStringLiteral("RIVER")), 9);

    // An order gone meanwhile (deleted by another user) cannot be updated.
    const auto e = dbError([&] { write("RIVER_UPD", second); });
    if (e) {
        EXPECT_TRUE(hasCyrillic(e->message())) << e->message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("RIVER")), 9);
}

// Both orders come from the fixture; N4 is read back with a null client and N8 with a null
// account, while their other columns keep their values.
TEST_F(Journal, OrderWithoutClientOrAccountKeepsNeither)
{
    // The program sends empty texts for a client and an account that are not filled in;
    // no book holds an empty code, yet the order must be accepted.
    EXPECT_EQ(lines(rows(QStringLiteral("select * from RIVER_REF(:N)"),
                        { { QStringLiteral("N"), nmr.value(QStringLiteral("N4")) } }),
                  { QStringLiteral("KLIEN"), QStringLiteral("SCHET"), QStringLiteral("NAMEP") }),
        QStringList { QStringLiteral("null | 51 | ПАО «Банк»") });
    EXPECT_EQ(lines(rows(QStringLiteral("select * from RIVER_REF(:N)"),
                        { { QStringLiteral("N"), nmr.value(QStringLiteral("N8")) } }),
                  { QStringLiteral("KLIEN"), QStringLiteral("SCHET"), QStringLiteral("STS") }),
        QStringList { QStringLiteral("ПЕТРОВ | null | 1") });
}

// The sum sent is the floating-point 0.1 + 0.2; casting the stored SUMMA to text gives "0.30", so
// the column keeps exactly two decimals.
TEST_F(Journal, AmountsAreExactToTheKopeck)
{
    // 0.1 + 0.2 is 0.30000000000000004 as the program computes it.
    const double sum = 0.1 + 0.2;
    const int n = addOrder({ "d", "2024-03-01", "2", sum, "", "", "Сумма", "", "" });
    EXPECT_EQ(scalar(QStringLiteral("select cast(SUMMA as varchar(40)) from RIVER where NMR = :N"),
                  { { QStringLiteral("N"), n } })
                  .toString(),
        QStringLiteral("0.30"));

    // A thousand receipts of 0.10 and a thousand disbursements of 0.07 on one day, each with
    // a number of its own; a sum in floating point would be off in the last digits.
    exec(QStringLiteral(
             "execute block as declare i integer = 0; begin "
             "while (i < 1000) do begin "
             "execute procedure RIVER_INS(gen_id(ENTITY_ID, 1), 'd', '', '', date '2024-03-02', "
             "  'x' || i, 0.10, '', '', '', '', '', '', 0); "
             "execute procedure RIVER_INS(gen_id(ENTITY_ID, 1), 'k', '', '', date '2024-03-02', "
             "  'y' || i, 0.07, '', '', '', '', '', '', 0); "
             "i = i + 1; end end"),
        {}, false);
    // Worked numbers: the opening balance 2699.75 is the fixture's total before March; receipts
    // 100.30 = 0.30 + 1000 × 0.10; disbursements 70.00 = 1000 × 0.07; closing 2699.75 + 100.30 −
    // 70.00 = 2730.05. Any rounding drift would show in the last digits.
    EXPECT_EQ(
        lines(rows(QStringLiteral(
                  "select cast(SALDO_F as varchar(40)) as F, cast(SUM_D as varchar(40)) as D, "
                  "cast(SUM_K as varchar(40)) as K, cast(OBORO_D as varchar(40)) as OD, "
                  "cast(OBORO_K as varchar(40)) as OK, cast(SALDO_T as varchar(40)) as T "
                  "from RIVER_SUM(date '2024-03-01', date '2024-03-02', null, null, null)")),
            { QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("OD"),
                QStringLiteral("OK"), QStringLiteral("T") }),
        QStringList { QStringLiteral("2699.75 | 100.30 | 70.00 | 100.30 | 70.00 | 2730.05") });
    // Only 2024-03-02 is asked for, so the opening balance already holds the 0.30 of March 1:
    // 2699.75 + 0.30 = 2700.05; the thousand orders of each kind are counted in NUM_D and NUM_K.
    EXPECT_EQ(
        lines(rows(QStringLiteral(
                  "select cast(SALDO_F as varchar(40)) as F, cast(SALDO_T as varchar(40)) as T, "
                  "NUM_D, NUM_K from PR_KNIGA(date '2024-03-02', date '2024-03-02', '-', '') "
                  "rows 1")),
            { QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("NUM_D"),
                QStringLiteral("NUM_K") }),
        QStringList { QStringLiteral("2700.05 | 2730.05 | 1000 | 1000") });
    // With no bounds, PR_SALDO must end at the same 2730.05 as RIVER_SUM.
    EXPECT_EQ(
        scalar(QStringLiteral("select cast(SALDO_T as varchar(40)) from PR_SALDO(null, null)"))
            .toString(),
        QStringLiteral("2730.05"));
}

// Worked: the 2023 receipts are 8, 9, 10 and "15а"; compared as numbers the greatest is 10, so the
// next is 11 (as text "9" would win). A null kind or a null day gives a null number.
TEST_F(Journal, NextDocumentNumberPerKindAndYear)
{
    // 2023: receipts 8, 9, 10 and "15а" (not a number), disbursements 1, 2;
    // 2024: receipt 1, disbursements 1, 2.
    struct Case
    {
        const char* oper;
        const char* day;
        const char* next;
    };
    for (const Case& c :
        { Case { "d", "2023-12-31", "11" }, // 10 > 9 as numbers; "15а" is left out
            Case { "d", "2023-01-01", "11" }, // the whole calendar year counts
            Case { "k", "2023-06-15", "3" },
            Case { "d", "2024-01-01", "2" }, // a new year starts again
            Case { "k", "2024-12-31", "3" }, Case { "d", "2025-01-01", "1" }, // the first of a year
            Case { "k", "2022-12-31", "1" }, Case { nullptr, "2024-01-01", nullptr },
            Case { "d", nullptr, nullptr } }) {
        SCOPED_TRACE(std::string(c.oper ? c.oper : "null") + " " + (c.day ? c.day : "null"));
        // The procedure is run once as a stored procedure with auto commit and once as a select
        // below; both must give the same number.
        db::StoredProc sp(*db, db->writeTransaction());
        sp.setAutoCommit(true);
        sp.setProcName(QStringLiteral("RIVER_NEXT"));
        sp.setParam(QStringLiteral("OPER_"), text(c.oper));
        sp.setParam(QStringLiteral("D_"), date(c.day));
        sp.execute();
        EXPECT_EQ(sp.value(QStringLiteral("DOKU")), text(c.next));
        EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER_NEXT(:OPER_, :D_)"),
                      { { QStringLiteral("OPER_"), text(c.oper) },
                          { QStringLiteral("D_"), date(c.day) } }),
            text(c.next))
            << "the same as a select";
    }
}

// Worked: everything gives 1000.00 + 2550.00 − 850.25 = 2699.75, and OBORO_K 450.25 = 850.25 −
// 400.00 for N7. Filtered on ИВАНОВ, the sums shrink but both balances stay those of the whole
// desk.
TEST_F(Journal, TotalsOfTheSelection)
{
    // The balances are of the whole cash desk, the sums of the selected orders; the turnover
    // leaves out N7, a movement to 50.02 within the cash desk's own account 50.
    struct Case
    {
        const char* what;
        const char* df;
        const char* dt;
        const char* klien;
        const char* schet;
        QVariant sts;
        // Fields in the order of the column list passed to lines() below.
        const char* totals; // SALDO_F | SUM_D | SUM_K | OBORO_D | OBORO_K | SALDO_T
    };
    const QVariant none;
    for (const Case& c : { Case { "everything", nullptr, nullptr, nullptr, nullptr, none,
                               "1000.00 | 2550.00 | 850.25 | 2550.00 | 450.25 | 2699.75" },
             Case { "a period", "2023-12-31", "2024-01-01", nullptr, nullptr, none,
                 "1349.50 | 2000.50 | 550.25 | 2000.50 | 150.25 | 2799.75" },
             Case { "up to a day", nullptr, "2023-12-28", nullptr, nullptr, none,
                 "1000.00 | 549.50 | 200.00 | 549.50 | 200.00 | 1349.50" },
             Case { "from a day", "2024-01-01", nullptr, nullptr, nullptr, none,
                 "2499.75 | 700.00 | 500.00 | 700.00 | 100.00 | 2699.75" },
             Case { "after every order", "2025-01-01", nullptr, nullptr, nullptr, none,
                 "2699.75 | 0.00 | 0.00 | 0.00 | 0.00 | 2699.75" },
             Case { "days without orders", "2024-01-02", "2024-01-09", nullptr, nullptr, none,
                 "2799.75 | 0.00 | 0.00 | 0.00 | 0.00 | 2799.75" },
             Case { "client", nullptr, nullptr, "ИВАНОВ", nullptr, none,
                 "1000.00 | 1200.00 | 150.25 | 1200.00 | 150.25 | 2699.75" },
             Case { "account within the cash desk", nullptr, nullptr, nullptr, "50.02", none,
                 "1000.00 | 0.00 | 400.00 | 0.00 | 0.00 | 2699.75" },
             Case { "marked", nullptr, nullptr, nullptr, nullptr, 1,
                 "1000.00 | 0.00 | 100.00 | 0.00 | 100.00 | 2699.75" },
             Case { "client in a period", "2023-12-28", "2023-12-31", "ПЕТРОВ", "", none,
                 "1000.00 | 300.50 | 200.00 | 300.50 | 200.00 | 2499.75" } }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            lines(
                rows(QStringLiteral("select * from RIVER_SUM(:DF_, :DT_, :KLIEN_, :SCHET_, :STS_)"),
                    { { QStringLiteral("DF_"), date(c.df) }, { QStringLiteral("DT_"), date(c.dt) },
                        { QStringLiteral("KLIEN_"), text(c.klien) },
                        { QStringLiteral("SCHET_"), text(c.schet) },
                        { QStringLiteral("STS_"), c.sts } }),
                { QStringLiteral("SALDO_F"), QStringLiteral("SUM_D"), QStringLiteral("SUM_K"),
                    QStringLiteral("OBORO_D"), QStringLiteral("OBORO_K"),
                    QStringLiteral("SALDO_T") }),
            QStringList { QString::fromUtf8(c.totals) });
    }
}

// Only an account that is the cash desk's synthetic account or one of its subaccounts counts as a
// movement within the desk; "150" and "501.1" merely contain the digits "50".
TEST_F(Journal, InternalMovementsFollowTheCashDesksSyntheticAccount)
{
    // Accounts that merely contain the cash desk's digits are not the cash desk's.
    addAccount("50", "Касса", "");
    addAccount("150", "Вложения", "");
    addAccount("501.1", "Не касса", "");
    // A receipt of 10.00 from account 50 itself, which turns internal whenever the cash desk's
    // account is 50 or one of its subaccounts.
    addOrder({ "d", "2024-02-01", "2", 10.00, "", "50" });
    addOrder({ "d", "2024-02-01", "3", 20.00, "", "150" });
    addOrder({ "k", "2024-02-01", "3", 40.00, "", "501.1" });

    struct Case
    {
        const char* cashAccount;
        const char* turnover; // OBORO_D | OBORO_K of everything
    };
    // Receipts 2580.00 in all (1000.00 from 51, 10.00 from 50), disbursements 890.25
    // (400.00 to 50.02).
    for (const Case& c : { Case { "50.01", "2570.00 | 490.25" }, Case { "50", "2570.00 | 490.25" },
             Case { "51", "1580.00 | 890.25" }, Case { "", "2580.00 | 890.25" },
             Case { nullptr, "2580.00 | 890.25" } }) {
        SCOPED_TRACE(c.cashAccount ? c.cashAccount : "null");
        // Each case overwrites the desk's account before reading the turnover, so the cases do not
        // depend on each other.
        setOffice({ { QStringLiteral("SCHET"), text(c.cashAccount) } });
        EXPECT_EQ(
            lines(rows(QStringLiteral("select * from RIVER_SUM(null, null, null, null, null)")),
                { QStringLiteral("OBORO_D"), QStringLiteral("OBORO_K") }),
            QStringList { QString::fromLatin1(c.turnover) });
    }
}

// Compares every column but NMR, so after the exchange the record numbers stay put and only the
// contents trade places.
TEST_F(Journal, ExchangeSwapsTheContentsOfTwoOrdersOfADay)
{
    const QString ref = QStringLiteral("select * from RIVER_REF(:N)");
    auto content = [&](const char* name) {
        return lines(rows(ref, { { QStringLiteral("N"), nmr.value(QString::fromLatin1(name)) } }),
            contentColumns);
    };
    const QStringList n1 = content("N1");
    const QStringList n9 = content("N9");
    // One row for N1 proves the order exists, and differing contents prove that a swap can be seen
    // at all.
    ASSERT_EQ(n1.size(), 1);
    ASSERT_NE(n1, n9);

    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), nmr.value(QStringLiteral("N1")) },
            { QStringLiteral("NMR2_"), nmr.value(QStringLiteral("N9")) } });
    EXPECT_EQ(content("N1"), n9);
    EXPECT_EQ(content("N9"), n1);
    // The day now lists "15а" first and "8" last.
    EXPECT_EQ(
        lines(
            rows(QStringLiteral(
                "select * from RIVER_SEL(date '2023-12-28', date '2023-12-28', null, null, null)")),
            { QStringLiteral("DOKU") }),
        QStringList({ QStringLiteral("15а"), QStringLiteral("1"), QStringLiteral("8") }));
    // The exchange neither adds nor removes orders.
    EXPECT_EQ(count(QStringLiteral("RIVER")), 9);
}

TEST_F(Journal, ExchangeRefusesOrdersOfDifferentDates)
{
    // A snapshot of every column of every order, compared after all the refused exchanges to prove
    // that none of them changed anything.
    const QStringList before
        = lines(rows(QStringLiteral("select * from RIVER_SEL(null, null, null, null, null)")),
            orderColumns);
    struct Case
    {
        const char* what;
        int first;
        int second;
    };
    // The cases cover different days of one year, the last day of one year against the first of
    // the next, and a record number that no order has.
    for (const Case& c : { Case { "different dates", nmr.value(QStringLiteral("N1")),
                               nmr.value(QStringLiteral("N3")) },
             Case { "across the year end", nmr.value(QStringLiteral("N5")),
                 nmr.value(QStringLiteral("N6")) },
             Case { "an order that is gone", nmr.value(QStringLiteral("N1")), 999999 } }) {
        SCOPED_TRACE(c.what);
        const auto e = dbError([&] {
            call(QStringLiteral("RIVER_CHNMR"),
                { { QStringLiteral("NMR1_"), c.first }, { QStringLiteral("NMR2_"), c.second } });
        });
        // An error is optional, but if one is raised its message must be in Russian; either way
        // the snapshot below must hold.
        if (e) {
            EXPECT_TRUE(hasCyrillic(e->message())) << e->message().toStdString();
        }
    }
    EXPECT_EQ(lines(rows(QStringLiteral("select * from RIVER_SEL(null, null, null, null, null)")),
                  orderColumns),
        before);
}

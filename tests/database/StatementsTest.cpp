// The cash desk's balances, the cash book (КО-4), the register of orders (КО-3), the
// turnover and settlement statements and the lists behind the other printed forms.

#include "CashFixture.h"

#include <set>

using namespace qor;
using namespace qor::test;

namespace {

using Statements = CashJournalTest;

// Turns UTF-8 literals into a QStringList, because the expected lines contain Cyrillic text
// written as const char*.
QStringList utf8Lines(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

// Takes the list by value and returns it sorted, for results whose row order the test does not
// fix.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Builds the DF_/DT_ parameters from ISO date strings through date(). The cases pass nullptr for
// an open end.
Params period(const char* df, const char* dt)
{
    return { { QStringLiteral("DF_"), date(df) }, { QStringLiteral("DT_"), date(dt) } };
}

} // namespace

TEST_F(Statements, BalancesAtTheStartAndEndOfAPeriod)
{
    struct Case
    {
        const char* df;
        const char* dt;
        const char* balances; // SALDO_F | SALDO_T
    };
    const QString sql = QStringLiteral("select * from PR_SALDO(:DF_, :DT_)");
    const QStringList cols { QStringLiteral("SALDO_F"), QStringLiteral("SALDO_T") };
    // Worked example for 2023-12-31: the day opens at 1349.50 (1000.00 +349.50 from 2023-12-28)
    // and closes at 2499.75. A period without orders, such as 2023-12-29 to 2023-12-30, shows the
    // carried balance at both ends.
    for (const Case& c : { Case { nullptr, nullptr, "1000.00 | 2699.75" },
             Case { "2023-12-31", "2023-12-31", "1349.50 | 2499.75" },
             Case { "2023-12-29", "2023-12-30", "1349.50 | 1349.50" },
             Case { "2024-01-02", "2024-01-09", "2799.75 | 2799.75" },
             Case { "2023-01-01", nullptr, "1000.00 | 2699.75" },
             Case { nullptr, "2024-01-01", "1000.00 | 2799.75" },
             Case { "2024-01-10", "2024-01-10", "2799.75 | 2699.75" },
             Case { "2025-01-01", nullptr, "2699.75 | 2699.75" } }) {
        SCOPED_TRACE(std::string(c.df ? c.df : "null") + " - " + (c.dt ? c.dt : "null"));
        EXPECT_EQ(lines(rows(sql, period(c.df, c.dt)), cols),
            QStringList { QString::fromLatin1(c.balances) });
    }

    // Everything rests on the opening balance; none counts as 0.
    setOffice({ { QStringLiteral("SALDO"), QVariant() } });
    // With SALDO null the balances count from 0.00. The whole movement of the orders is 1699.75,
    // which is 2699.75 − 1000.00.
    EXPECT_EQ(lines(rows(sql, period(nullptr, nullptr)), cols),
        QStringList { QStringLiteral("0.00 | 1699.75") });
    // 2024-01-01 opens at 1499.75 (2499.75 − 1000.00) and gains 300.00, ending at 1799.75.
    EXPECT_EQ(lines(rows(sql, period("2024-01-01", "2024-01-01")), cols),
        QStringList { QStringLiteral("1499.75 | 1799.75") });
    setOffice({ { QStringLiteral("SALDO"), -0.25 } });
    // A negative opening balance is kept as given. The start is 1349.50 − 1000.00 − 0.25 = 349.25
    // and the end is 1699.75 − 0.25 = 1699.50.
    EXPECT_EQ(lines(rows(sql, period("2023-12-31", nullptr)), cols),
        QStringList { QStringLiteral("349.25 | 1699.50") });
}

TEST_F(Statements, CashBookHasOneSheetPerDayWithItsFigures)
{
    const QString sql = QStringLiteral("select * from PR_KNIGA(:DF_, :DT_, '-', '')");
    // One row per order. The four days get sheets 5 to 8 in turn. Each row repeats its day's
    // opening and closing balance and its day's receipt and disbursement counts, e.g. 2023-12-28
    // has 2 receipts and 1 disbursement. The last order has no account, so its SCHET is null.
    EXPECT_EQ(lines(rows(sql, period(nullptr, nullptr)),
                  { QStringLiteral("LIST"), QStringLiteral("DATA"), QStringLiteral("DOKU"),
                      QStringLiteral("NAMEP"), QStringLiteral("SCHET"), QStringLiteral("SALDO_F"),
                      QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("SALDO_T"),
                      QStringLiteral("NUM_D"), QStringLiteral("NUM_K") }),
        utf8Lines({
            "5 | 2023-12-28 | 8 | Иванов И.И. | 62.01 | 1000.00 | 500.00 | null | 1349.50 | 2 | 1",
            "5 | 2023-12-28 | 1 | Петров П.П. | 71 | 1000.00 | null | 200.00 | 1349.50 | 2 | 1",
            "5 | 2023-12-28 | 15а | Сидорова А.А. | 62.02 | 1000.00 | 49.50 | null | 1349.50 | 2 | "
            "1",
            "6 | 2023-12-31 | 9 | Петров П.П. | 62.02 | 1349.50 | 300.50 | null | 2499.75 | 2 | 1",
            "6 | 2023-12-31 | 10 | ПАО «Банк» | 51 | 1349.50 | 1000.00 | null | 2499.75 | 2 | 1",
            "6 | 2023-12-31 | 2 | Иванов И.И. | 62.01 | 1349.50 | null | 150.25 | 2499.75 | 2 | 1",
            "7 | 2024-01-01 | 1 | Иванов И.И. | 62.01 | 2499.75 | 700.00 | null | 2799.75 | 1 | 1",
            "7 | 2024-01-01 | 1 | Касса №2 | 50.02 | 2499.75 | null | 400.00 | 2799.75 | 1 | 1",
            "8 | 2024-01-10 | 2 | Петров П.П. | null | 2799.75 | null | 100.00 | 2699.75 | 0 | 1",
        }));

    // A period that starts between days: the first sheet opens with the balance of its day.
    const QStringList sheet { QStringLiteral("LIST"), QStringLiteral("DATA"),
        QStringLiteral("SALDO_F"), QStringLiteral("SALDO_T"), QStringLiteral("NUM_D"),
        QStringLiteral("NUM_K") };
    // The period starts between days, so numbering starts from the book's first sheet at the first
    // day with orders. 2023-12-31 is sheet 5 here, not 6 as in the full book.
    EXPECT_EQ(lines(rows(sql, period("2023-12-29", "2024-01-05")), sheet),
        utf8Lines({ "5 | 2023-12-31 | 1349.50 | 2499.75 | 2 | 1",
            "5 | 2023-12-31 | 1349.50 | 2499.75 | 2 | 1",
            "5 | 2023-12-31 | 1349.50 | 2499.75 | 2 | 1",
            "6 | 2024-01-01 | 2499.75 | 2799.75 | 1 | 1",
            "6 | 2024-01-01 | 2499.75 | 2799.75 | 1 | 1" }));
    // A period with no orders yields no rows at all, not an empty sheet.
    EXPECT_TRUE(rows(sql, period("2024-01-02", "2024-01-09")).isEmpty());
}

TEST_F(Statements, CashBookSheetsStartFromTheBooksFirstNumber)
{
    struct Case
    {
        QVariant first;
        int sheet;
    };
    // The first sheet takes S_OFFIC.LIST. Zero and null both start at 1.
    for (const Case& c :
        { Case { 12, 12 }, Case { 1, 1 }, Case { 0, 1 }, Case { QVariant(), 1 } }) {
        SCOPED_TRACE(show(c.first).toStdString());
        setOffice({ { QStringLiteral("LIST"), c.first } });
        QStringList sheets;
        // distinct LIST, DATA ordered by DATA gives one entry per day. The four days then give,
        // e.g. with LIST 12, the sheets 12, 13, 14 and 15.
        for (const Row& r : rows(QStringLiteral(
                 "select distinct LIST, DATA from PR_KNIGA(null, null, '+', 'a') order by DATA")))
            sheets << show(r.value(QStringLiteral("LIST")));
        EXPECT_EQ(sheets,
            (QStringList { QString::number(c.sheet), QString::number(c.sheet + 1),
                QString::number(c.sheet + 2), QString::number(c.sheet + 3) }));
    }
}

TEST_F(Statements, RegisterPairsReceiptsWithDisbursements)
{
    const QString sql = QStringLiteral("select * from PR_REGIS(:DF_, :DT_)");
    const QStringList cols { QStringLiteral("DATA_D"), QStringLiteral("DOKU_D"),
        QStringLiteral("SUMMA_D"), QStringLiteral("DATA_K"), QStringLiteral("DOKU_K"),
        QStringLiteral("SUMMA_K") };
    const QList<Row> all = rows(sql, period(nullptr, nullptr));
    // Receipts and disbursements each run in their own order and are paired row by row. With 5
    // receipts and 4 disbursements, the last receipt stands alone with null disbursement fields.
    EXPECT_EQ(lines(all, cols),
        utf8Lines({
            "2023-12-28 | 8 | 500.00 | 2023-12-28 | 1 | 200.00",
            "2023-12-28 | 15а | 49.50 | 2023-12-31 | 2 | 150.25",
            "2023-12-31 | 9 | 300.50 | 2024-01-01 | 1 | 400.00",
            "2023-12-31 | 10 | 1000.00 | 2024-01-10 | 2 | 100.00",
            "2024-01-01 | 1 | 700.00 | null | null | null",
        }));
    // The note goes with its order, whole.
    EXPECT_EQ(lines(all, { QStringLiteral("PRM_D"), QStringLiteral("PRM_K") }),
        (QStringList { QStringLiteral("срочно | "), QStringLiteral(" | "), QStringLiteral(" | "),
            QStringLiteral(" | ") + QString::fromUtf8(longNote), QStringLiteral(" | null") }));

    // Here the receipts run out first.
    EXPECT_EQ(lines(rows(sql, period("2024-01-01", nullptr)), cols),
        utf8Lines({ "2024-01-01 | 1 | 700.00 | 2024-01-01 | 1 | 400.00",
            "null | null | null | 2024-01-10 | 2 | 100.00" }));
    // On 2023-12-31 two receipts meet one disbursement, so receipt 10 has no partner.
    EXPECT_EQ(lines(rows(sql, period("2023-12-31", "2023-12-31")), cols),
        utf8Lines({ "2023-12-31 | 9 | 300.50 | 2023-12-31 | 2 | 150.25",
            "2023-12-31 | 10 | 1000.00 | null | null | null" }));
    // A period without orders yields no register rows.
    EXPECT_TRUE(rows(sql, period("2024-01-02", "2024-01-09")).isEmpty());
}

TEST_F(Statements, TurnoverPerAccountOrSyntheticAccount)
{
    struct Case
    {
        const char* what;
        const char* df;
        const char* dt;
        QVariant subAccounts;
        std::initializer_list<const char*> groups; // SCHET | SCHET_NAMEV | DEBIT | CREDIT, sorted
    };
    // STS_ true groups by the account as typed. False or null folds sub-accounts into their
    // synthetic account, e.g. 62.01's 1200.00 plus 62.02's 350.00 gives 62's 1550.00. Orders
    // without an account form their own null group.
    for (const Case& c :
        { Case { "accounts as typed", nullptr, nullptr, true,
              { "50.02 | Операционная касса | 0.00 | 400.00",
                  "51 | Расчётные счета | 1000.00 | 0.00",
                  "62.01 | Покупатели: договоры | 1200.00 | 150.25",
                  "62.02 | Покупатели: розница | 350.00 | 0.00",
                  "71 | Подотчётные лица | 0.00 | 200.00", "null | null | 0.00 | 100.00" } },
            Case { "synthetic accounts", nullptr, nullptr, false,
                { "50 | null | 0.00 | 400.00", "51 | Расчётные счета | 1000.00 | 0.00",
                    "62 | Расчёты с покупателями | 1550.00 | 150.25",
                    "71 | Подотчётные лица | 0.00 | 200.00", "null | null | 0.00 | 100.00" } },
            Case { "synthetic accounts when not told", "2024-01-01", "2024-01-01", QVariant(),
                { "50 | null | 0.00 | 400.00", "62 | Расчёты с покупателями | 700.00 | 0.00" } },
            Case { "a day as typed", "2023-12-28", "2023-12-28", true,
                { "62.01 | Покупатели: договоры | 500.00 | 0.00",
                    "62.02 | Покупатели: розница | 49.50 | 0.00",
                    "71 | Подотчётные лица | 0.00 | 200.00" } },
            Case { "no orders", "2024-01-02", "2024-01-09", false, {} } }) {
        SCOPED_TRACE(c.what);
        // Sorted because the test does not fix the order of the groups.
        EXPECT_EQ(sorted(lines(rows(QStringLiteral("select * from PR_OBORO(:DF_, :DT_, :STS_)"),
                                   { { QStringLiteral("DF_"), date(c.df) },
                                       { QStringLiteral("DT_"), date(c.dt) },
                                       { QStringLiteral("STS_"), c.subAccounts } }),
                      { QStringLiteral("SCHET"), QStringLiteral("SCHET_NAMEV"),
                          QStringLiteral("DEBIT"), QStringLiteral("CREDIT") })),
            utf8Lines(c.groups));
    }
}

TEST_F(Statements, SettlementsPerClientAndAccount)
{
    struct Case
    {
        const char* what;
        const char* df;
        const char* dt;
        const char* klien;
        const char* schet;
        std::initializer_list<const char*> pairs; // sorted
    };
    // KLIEN | SCHET | KLNAP | SLD_D | SLD_K | SUM_D | SUM_K | ITG_D | ITG_K
    for (const Case& c :
        { Case { "every pair up to the period's end", "2023-12-31", "2024-01-01", nullptr, nullptr,
              { "null | 50.02 | null | 0.00 | 0.00 | 0.00 | 400.00 | 0.00 | 400.00",
                  "null | 51 | null | 0.00 | 0.00 | 1000.00 | 0.00 | 1000.00 | 0.00",
                  "null | 62.02 | null | 49.50 | 0.00 | 0.00 | 0.00 | 49.50 | 0.00",
                  "ИВАНОВ | 62.01 | Иванов Иван Иванович | 500.00 | 0.00 | 700.00 | 150.25 | "
                  "1049.75 | 0.00",
                  "ПЕТРОВ | 62.02 | Петров Пётр Петрович | 0.00 | 0.00 | 300.50 | 0.00 | 300.50 | "
                  "0.00",
                  "ПЕТРОВ | 71 | Петров Пётр Петрович | 0.00 | 200.00 | 0.00 | 0.00 | 0.00 | "
                  "200.00" } },
            Case { "one client, all time", nullptr, nullptr, "ПЕТРОВ", "",
                { "ПЕТРОВ | 62.02 | Петров Пётр Петрович | 0.00 | 0.00 | 300.50 | 0.00 | 300.50 | "
                  "0.00",
                    "ПЕТРОВ | 71 | Петров Пётр Петрович | 0.00 | 0.00 | 0.00 | 200.00 | 0.00 | "
                    "200.00",
                    "ПЕТРОВ | null | Петров Пётр Петрович | 0.00 | 0.00 | 0.00 | 100.00 | 0.00 | "
                    "100.00" } },
            Case { "one pair, balance carried in", "2024-01-01", nullptr, "ИВАНОВ", "62.01",
                { "ИВАНОВ | 62.01 | Иванов Иван Иванович | 349.75 | 0.00 | 700.00 | 0.00 | 1049.75 "
                  "| 0.00" } },
            Case { "one account, disbursement balance", "2024-01-01", "2024-12-31", nullptr, "71",
                { "ПЕТРОВ | 71 | Петров Пётр Петрович | 0.00 | 200.00 | 0.00 | 0.00 | 0.00 | "
                  "200.00" } },
            Case { "before any order", "2020-01-01", "2020-12-31", nullptr, nullptr, {} } }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            sorted(lines(
                rows(QStringLiteral("select * from PR_SCHET(:DF_, :DT_, :KLIEN_, :SCHET_)"),
                    { { QStringLiteral("DF_"), date(c.df) }, { QStringLiteral("DT_"), date(c.dt) },
                        { QStringLiteral("KLIEN_"), text(c.klien) },
                        { QStringLiteral("SCHET_"), text(c.schet) } }),
                { QStringLiteral("KLIEN"), QStringLiteral("SCHET"), QStringLiteral("KLNAP"),
                    QStringLiteral("SLD_D"), QStringLiteral("SLD_K"), QStringLiteral("SUM_D"),
                    QStringLiteral("SUM_K"), QStringLiteral("ITG_D"), QStringLiteral("ITG_K") })),
            utf8Lines(c.pairs));
    }
}

TEST_F(Statements, SettlementDetailListsThePairsOrders)
{
    struct Case
    {
        const char* df;
        const char* dt;
        const char* klien;
        const char* schet;
        std::initializer_list<const char*> orders; // OPER | DATA | DOKU | SUM_D | SUM_K
    };
    // Null and "" for the client give the same single 62.02 order, the one without a client. So
    // here an empty client narrows to that pair rather than lifting the filter. ПЕТРОВ with ""
    // likewise picks only his order without an account.
    for (const Case& c :
        { Case { "2023-12-31", "2024-01-01", "ИВАНОВ", "62.01",
              { "k | 2023-12-31 | 2 | null | 150.25", "d | 2024-01-01 | 1 | 700.00 | null" } },
            Case { nullptr, nullptr, "", "62.02", { "d | 2023-12-28 | 15а | 49.50 | null" } },
            Case { nullptr, nullptr, nullptr, "62.02", { "d | 2023-12-28 | 15а | 49.50 | null" } },
            Case { nullptr, nullptr, "ПЕТРОВ", "62.02", { "d | 2023-12-31 | 9 | 300.50 | null" } },
            Case { nullptr, nullptr, "ПЕТРОВ", "", { "k | 2024-01-10 | 2 | null | 100.00" } },
            Case { "2024-01-02", nullptr, "ИВАНОВ", "62.01", {} } }) {
        SCOPED_TRACE(std::string(c.klien ? c.klien : "null") + "/" + (c.schet ? c.schet : "null"));
        EXPECT_EQ(lines(rows(QStringLiteral("select * from PR_SCHET_DET(:DF_, :DT_, :K, :S)"),
                            { { QStringLiteral("DF_"), date(c.df) },
                                { QStringLiteral("DT_"), date(c.dt) },
                                { QStringLiteral("K"), text(c.klien) },
                                { QStringLiteral("S"), text(c.schet) } }),
                      { QStringLiteral("OPER"), QStringLiteral("DATA"), QStringLiteral("DOKU"),
                          QStringLiteral("SUM_D"), QStringLiteral("SUM_K") }),
            utf8Lines(c.orders));
    }
}

TEST_F(Statements, OperationsOfAPeriodNameTheClient)
{
    // The book's name of the client, else the order's own "from whom" text.
    EXPECT_EQ(lines(rows(QStringLiteral("select * from PR_OPERA(:DF_, :DT_)"),
                        period("2023-12-28", "2023-12-31")),
                  { QStringLiteral("OPER"), QStringLiteral("KLIEN_NAMEP"), QStringLiteral("SCHET"),
                      QStringLiteral("DATA"), QStringLiteral("DOKU"), QStringLiteral("SUMMA"),
                      QStringLiteral("OSNOV") }),
        utf8Lines({
            "d | Иванов Иван Иванович | 62.01 | 2023-12-28 | 8 | 500.00 | Оплата по договору №12",
            "k | Петров Пётр Петрович | 71 | 2023-12-28 | 1 | 200.00 | Под отчёт на командировку",
            "d | Сидорова А.А. | 62.02 | 2023-12-28 | 15а | 49.50 | Продажа канцтоваров",
            "d | Петров Пётр Петрович | 62.02 | 2023-12-31 | 9 | 300.50 | Оплата счёта №45",
            "d | ПАО «Банк» | 51 | 2023-12-31 | 10 | 1000.00 | Получено с расчётного счёта",
            "k | Иванов Иван Иванович | 62.01 | 2023-12-31 | 2 | 150.25 | Возврат аванса",
        }));
    // Null bounds cover all nine orders.
    EXPECT_EQ(rows(QStringLiteral("select * from PR_OPERA(null, null)")).size(), 9);
}

TEST_F(Statements, OrdersOfOneKindByClientAndAccount)
{
    struct Case
    {
        const char* oper;
        const char* df;
        const char* dt;
        const char* klien;
        const char* schet;
        std::initializer_list<const char*> orders; // DATA | DOKU | SUMMA | KLIEN_NAMEP | SCHET
    };
    // The first argument picks one kind, 'd' or 'k'. An empty account code for ПЕТРОВ lists both
    // his disbursements, including the one with a null account.
    for (const Case& c : { Case { "d", nullptr, nullptr, nullptr, nullptr,
                               { "2023-12-28 | 8 | 500.00 | Иванов Иван Иванович | 62.01",
                                   "2023-12-28 | 15а | 49.50 | Сидорова А.А. | 62.02",
                                   "2023-12-31 | 9 | 300.50 | Петров Пётр Петрович | 62.02",
                                   "2023-12-31 | 10 | 1000.00 | ПАО «Банк» | 51",
                                   "2024-01-01 | 1 | 700.00 | Иванов Иван Иванович | 62.01" } },
             Case { "k", nullptr, nullptr, "ПЕТРОВ", "",
                 { "2023-12-28 | 1 | 200.00 | Петров Пётр Петрович | 71",
                     "2024-01-10 | 2 | 100.00 | Петров Пётр Петрович | null" } },
             Case { "k", nullptr, nullptr, "ИВАНОВ", nullptr,
                 { "2023-12-31 | 2 | 150.25 | Иванов Иван Иванович | 62.01" } },
             Case { "d", "2023-12-31", "2024-12-31", nullptr, "62.01",
                 { "2024-01-01 | 1 | 700.00 | Иванов Иван Иванович | 62.01" } },
             Case { "k", "2024-01-02", nullptr, nullptr, nullptr,
                 { "2024-01-10 | 2 | 100.00 | Петров Пётр Петрович | null" } },
             Case { "d", "2024-01-02", nullptr, nullptr, nullptr, {} } }) {
        SCOPED_TRACE(
            std::string(c.oper) + " " + (c.klien ? c.klien : "") + "/" + (c.schet ? c.schet : ""));
        EXPECT_EQ(lines(rows(QStringLiteral(
                                 "select * from PR_RASH(:OPER_, :DF_, :DT_, :KLIEN_, :SCHET_)"),
                            { { QStringLiteral("OPER_"), text(c.oper) },
                                { QStringLiteral("DF_"), date(c.df) },
                                { QStringLiteral("DT_"), date(c.dt) },
                                { QStringLiteral("KLIEN_"), text(c.klien) },
                                { QStringLiteral("SCHET_"), text(c.schet) } }),
                      { QStringLiteral("DATA"), QStringLiteral("DOKU"), QStringLiteral("SUMMA"),
                          QStringLiteral("KLIEN_NAMEP"), QStringLiteral("SCHET") }),
            utf8Lines(c.orders));
    }
}

TEST_F(Statements, YearsWithOrdersAndTheCurrentYearLatestFirst)
{
    // The expected years depend on the clock, because PR_GOD always includes the current year.
    const int current = QDate::currentDate().year();
    auto years = [&] {
        QList<int> out;
        for (const Row& r : rows(QStringLiteral("select GOD from PR_GOD")))
            out << r.value(QStringLiteral("GOD")).toInt();
        return out;
    };
    // std::set drops a duplicate when the current year already has orders. Reading it backwards
    // gives the latest year first.
    auto expected = [&](std::set<int> ys) {
        ys.insert(current);
        return QList<int>(ys.rbegin(), ys.rend());
    };
    EXPECT_EQ(years(), expected({ 2023, 2024 }));

    // A year with a gap before it, and one after the current year.
    addOrder({ "d", "2020-12-31", "1", 5.00 });
    EXPECT_EQ(years(), expected({ 2020, 2023, 2024 }));
    // An order dated next year is listed ahead of the current year.
    addOrder(
        { "k", QDate(current + 1, 1, 1).toString(Qt::ISODate).toLatin1().constData(), "1", 5.00 });
    EXPECT_EQ(years(), expected({ 2020, 2023, 2024, current + 1 }));

    // With every order cleared, only the current year remains.
    call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), QStringLiteral("DOC") } });
    EXPECT_EQ(years(), QList<int> { current });
}

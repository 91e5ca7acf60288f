/*
 * Provides the shared pieces of the report tests: template XML built around band markup, lookups
 * of prepared items by name and page, and a fixture over a test database. SetUpTestSuite creates
 * three tables once per suite and fills them. SetUp then opens fresh datasets over those tables
 * for every test and registers them in that test's report. A test calls load with its bands, calls
 * prepare on the report, and reads the result back through textsOf, pageTexts or itemOf. A global
 * environment creates the widget application before the first test of any suite runs.
 */
#include "ReportSupport.h"

#include "support/GuiApp.h"

namespace qor::test {

namespace {

// Fonts are measured while reports are prepared, and the editor tests need widgets: the
// whole test program has the one application object of the widget tests.
class GuiEnvironment : public ::testing::Environment
{
public:
    // Running in the environment's SetUp puts the application in place before any suite's
    // SetUpTestSuite.
    void SetUp() override { guiApp(); }
};

// The call has to run during static initialisation, and the pointer is kept only so that it can.
// Google Test owns the environment object.
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

// Each literal is decoded as UTF-8, so Cyrillic expectations compare equal to the QString texts
// that the report produces.
QStringList strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

QByteArray reportXml(const QString& bands, const QString& pageAttributes)
{
    return (
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n<page ")
        + pageAttributes + QStringLiteral(">\n") + bands + QStringLiteral("\n</page>\n</report>\n"))
        .toUtf8();
}

// A negative page reads every page. A page past the last one gives an empty list, because the loop
// never reaches it.
QStringList textsOf(const report::PreparedReport& r, const QString& name, int page)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) {
        if (page >= 0 && p != page)
            continue;
        for (const auto& it : r.page(p).items)
            if (it.name == name)
                out << it.text;
    }
    return out;
}

// The page is indexed directly, so it must exist. Lines and other non-text items are skipped.
QStringList pageTexts(const report::PreparedReport& r, int page)
{
    QStringList out;
    for (const auto& it : r.page(page).items)
        if (it.kind == report::PreparedItem::Kind::Text)
            out << it.text;
    return out;
}

const report::PreparedItem& itemOf(
    const report::PreparedReport& r, int page, const QString& name, int n)
{
    // The empty item lets the caller keep its reference and go on after ADD_FAILURE, instead of
    // crashing on a dangling result.
    static const report::PreparedItem none;
    if (page >= r.pageCount()) {
        ADD_FAILURE() << "no page " << page;
        return none;
    }
    for (const auto& it : r.page(page).items)
        if (it.name == name && n-- == 0)
            return it;
    ADD_FAILURE() << "no item " << name.toStdString() << " on page " << page;
    return none;
}

void ReportDbTest::SetUpTestSuite()
{
    testDb = std::make_unique<TestDb>();
    database = testDb->connect();
    Exec(*database,
        QStringLiteral("create table SALES (ID integer not null primary key, DATA date, "
                       "CLIENT varchar(30), AMOUNT numeric(15,2), NOTE varchar(300))"),
        false);
    Exec(*database,
        QStringLiteral("create table ITEMS (ID integer not null primary key, SALE integer, "
                       "NAME varchar(20), QTY integer)"),
        false);
    Exec(*database,
        QStringLiteral("create table NUMS (N integer not null primary key, V numeric(15,2))"),
        false);
    // The dates give three days: sales 1 and 2 on 01.03, sales 3 to 5 on 02.03, and sale 6 on
    // 05.03. Only sales 1 and 3 have items.
    Exec(*database,
        QStringLiteral(
            "execute block as begin "
            "insert into SALES values (1, '2024-03-01', 'Альфа', 100.50, 'Бумага и ручки'); "
            "insert into SALES values (2, '2024-03-01', 'Бета', 200.00, null); "
            "insert into SALES values (3, '2024-03-02', 'Альфа', 50.25, 'Возврат неиспользованного "
            "аванса по "
            "командировке в город Тверь согласно авансовому отчёту номер сорок два от первого "
            "марта, с приложением "
            "проездных документов и счёта гостиницы'); "
            "insert into SALES values (4, '2024-03-02', 'Гамма', 10.00, null); "
            "insert into SALES values (5, '2024-03-02', 'Бета', 0.75, null); "
            "insert into SALES values (6, '2024-03-05', 'Альфа', 1000.00, null); "
            "insert into ITEMS values (1, 1, 'Бумага', 2); "
            "insert into ITEMS values (2, 1, 'Ручки', 10); "
            "insert into ITEMS values (3, 3, 'Скрепки', 5); "
            "end"),
        false);
    Exec(*database,
        QStringLiteral("execute block as declare n integer = 1; begin "
                       "while (n <= 120) do begin insert into NUMS values (:n, :n * 1.5); n = n + "
                       "1; end end"),
        false);
}

// The connection is released before the test database it points to.
void ReportDbTest::TearDownTestSuite()
{
    database.reset();
    testDb.reset();
}

// New datasets for every test mean that positions, parameters and edit states set by one test
// never reach the next.
void ReportDbTest::SetUp()
{
    sales = std::make_unique<db::Dataset>(*database);
    sales->setSelectSql(
        QStringLiteral("select ID, DATA, CLIENT, AMOUNT, NOTE from SALES order by ID"));
    sales->setDefaultDisplayFormat(db::FieldType::Money, QStringLiteral("### ##0.00"));
    sales->setDefaultDisplayFormat(db::FieldType::Date, QStringLiteral("dd.mm.yyyy"));
    items = std::make_unique<db::Dataset>(*database);
    items->setSelectSql(
        QStringLiteral("select ID, SALE, NAME, QTY from ITEMS where SALE = :ID order by ID"));
    // The master link fills the ITEMS query's :ID from the current sale's ID.
    items->setMaster(sales.get(), { { QStringLiteral("ID"), QStringLiteral("ID") } });
    nums = std::make_unique<db::Dataset>(*database);
    nums->setSelectSql(QStringLiteral("select N, V from NUMS where N <= :MAXN order by N"));
    nums->setParam(QStringLiteral("MAXN"), 120);
    sales->open();
    items->open();
    nums->open();
    report.setDataset(QStringLiteral("frxSALES"), sales.get());
    report.setDataset(QStringLiteral("frxITEMS"), items.get());
    report.setDataset(QStringLiteral("frxNUMS"), nums.get());
}

// The name "test" is the template name that errors report.
void ReportDbTest::load(const QString& bands, const QString& pageAttributes)
{
    report.loadFromXml(reportXml(bands, pageAttributes), QStringLiteral("test"));
}

} // namespace qor::test

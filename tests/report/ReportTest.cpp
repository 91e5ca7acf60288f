// Preparing templates over datasets of a fresh database: what lands on which page, where,
// with which text, and that the datasets are left where they were.

#include "ReportSupport.h"
#include "report/ReportError.h"
#include "report/Template.h"
#include "report/TextLayout.h"
#include "support/QtPrinters.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <numeric>
#include <random>

using namespace qor;
using namespace qor::test;
using report::PreparedItem;
using report::ReportError;

namespace {

// Gives the tests in this file their own suite name over the shared fixture.
class ReportTest : public ReportDbTest
{
};

// The last two markers are filled in a single arg call. A % sequence inside extra therefore cannot
// be taken for the text's marker. Every row sits at the top of its band and is 5 mm high.
QString row(const QString& name, double left, double width, const QString& text,
    const QString& extra = QString())
{
    return QStringLiteral(
        "<text name=\"%1\" left=\"%2\" top=\"0\" width=\"%3\" height=\"5\" %4>%5</text>\n")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(extra, text);
}

} // namespace

TEST_F(ReportTest, DataBandPrintsEveryRowAndLeavesTheDatasetWhereItWas)
{
    load(QStringLiteral(
             "<band type=\"masterData\" name=\"Rows\" dataset=\"frxSALES\" height=\"5\">\n")
        + row(QStringLiteral("Client"), 0, 50, QStringLiteral("[frxSALES.\"CLIENT\"]"))
        + row(QStringLiteral("Amount"), 50, 30, QStringLiteral("[frxSALES.\"AMOUNT\"]"),
            QStringLiteral("align=\"right\""))
        + row(QStringLiteral("Day"), 80, 30, QStringLiteral("[frxsales.data]"))
        + QStringLiteral("</band>"));
    // recNo counts from 0, so row 3 is sale 4. Starting away from the first row shows that prepare
    // really puts the dataset back.
    sales->setRecNo(3);
    // The spies are attached after the move, so they count only what prepare emits.
    QSignalSpy moves(sales.get(), &db::Dataset::currentChanged);
    QSignalSpy resets(sales.get(), &db::Dataset::reset);
    report.prepare();

    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Client")),
        strings({ "Альфа", "Бета", "Альфа", "Гамма", "Бета", "Альфа" }));
    // A field alone shows by its display format; so do dates.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Amount")),
        strings({ "100.50", "200.00", "50.25", "10.00", "0.75", "1 000.00" }));
    // The dataset and field names are written in lower case here, and they still resolve.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Day")).first(), QStringLiteral("01.03.2024"));

    for (int i = 0; i < 6; ++i) {
        const PreparedItem& client = itemOf(prepared(), 0, QStringLiteral("Client"), i);
        // The A4 margins put the page origin at 10 mm. Row i starts at 10 + 5i, so row 2 is at 20.
        EXPECT_EQ(client.rect, QRectF(10, 10 + 5 * i, 50, 5)) << i;
        // The text inside a box starts 0.25 mm below its top.
        EXPECT_NEAR(client.baseline, client.rect.top() + 0.25 + client.ascent, 1e-9);
        // The first line starts 0.5 mm right of the box's left edge, at 10 + 0.5.
        EXPECT_DOUBLE_EQ(client.lineX[0], 10.5);
    }
    // Right alignment: a longer number starts further left, and both end at the same place.
    const PreparedItem& small = itemOf(prepared(), 0, QStringLiteral("Amount"), 4);
    const PreparedItem& large = itemOf(prepared(), 0, QStringLiteral("Amount"), 5);
    EXPECT_GT(small.lineX[0], large.lineX[0]);
    const report::FontMetrics metrics(prepared().fonts().at(size_t(large.font)));
    // Amount's box runs from 10 + 50 = 60 to 90 mm on the sheet. Less the 0.5 mm inner margin,
    // right-aligned text ends at 89.5.
    EXPECT_NEAR(large.lineX[0] + metrics.width(large.lines[0]), 89.5, 1e-6);
    EXPECT_NEAR(small.lineX[0] + metrics.width(small.lines[0]), 89.5, 1e-6);
    // The item keeps the raw amount and its format next to the formatted text.
    EXPECT_EQ(large.value, QVariant::fromValue(Money::fromRoubles(1000)));
    EXPECT_EQ(large.format, QStringLiteral("### ##0.00"));

    // Back on its row, and the grids were told once, at the end, not row by row.
    EXPECT_EQ(sales->recNo(), 3);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(resets.count(), 1);
    // Prepare must turn controls back on after disabling them while it walks the rows.
    EXPECT_FALSE(sales->controlsDisabled());
}

TEST_F(ReportTest, FieldsOutsideDataBandsReadTheCurrentRow)
{
    load(QStringLiteral("<band type=\"reportTitle\" height=\"5\">")
        + row(QStringLiteral("Head"), 0, 90, QStringLiteral("[frxSALES.CLIENT], N=[frxNUMS.N]"))
        + QStringLiteral("</band>")
        + QStringLiteral("<band type=\"masterData\" dataset=\"frxSALES\" height=\"5\">")
        + row(QStringLiteral("Row"), 0, 50, QStringLiteral("[frxSALES.CLIENT]"))
        + QStringLiteral("</band>") + QStringLiteral("<band type=\"reportSummary\" height=\"5\">")
        + row(QStringLiteral("Tail"), 0, 90, QStringLiteral("[frxSALES.CLIENT]"))
        + QStringLiteral("</band>"));
    sales->setRecNo(3);
    nums->setRecNo(4);
    report.prepare();
    // The title reads the current rows: sales row 3 is Гамма, and nums row 4 is N = 5.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Head")), strings({ "Гамма, N=5" }));
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Row")).size(), 6);
    // The summary reads Гамма again, so the data band put the dataset back on row 3 before the
    // summary was printed.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Tail")), strings({ "Гамма" }));
}

TEST_F(ReportTest, GroupsPrintHeadersFootersAndTheirTotals)
{
    load(QStringLiteral(R"(
<band type="groupHeader" name="DayHead" height="6" condition="frxSALES.DATA">
  <text name="T" width="80" height="6">Дата [frxSALES."DATA"]</text>
</band>
<band type="masterData" name="Rows" dataset="frxSALES" height="5">
  <text name="T" width="80" height="5">[Line]. [frxSALES."CLIENT"]</text>
</band>
<band type="groupFooter" name="DayFoot" height="6">
  <text name="T" width="80" height="6">[FormatDateTime('dd.mm', frxSALES.DATA)]: [COUNT()] на [FormatFloat('0.00', SUM(frxSALES."AMOUNT"))]</text>
</band>
<band type="reportSummary" height="6">
  <text name="T" width="80" height="6">Всего [COUNT(Rows)] на [SUM(frxSALES.AMOUNT, rows)]</text>
</band>)"));
    report.prepare();
    // Line counts across groups without starting again. The day totals are 100.50 + 200.00 =
    // 300.50 and 50.25 + 10.00 + 0.75 = 61.00. The report total, without FormatFloat, prints as
    // 1361.5 with no trailing zero.
    EXPECT_EQ(pageTexts(prepared(), 0),
        strings({ "Дата 01.03.2024", "1. Альфа", "2. Бета", "01.03: 2 на 300.50", //
            "Дата 02.03.2024", "3. Альфа", "4. Гамма", "5. Бета", "02.03: 3 на 61.00", //
            "Дата 05.03.2024", "6. Альфа", "05.03: 1 на 1000.00", "Всего 6 на 1361.5" }));
}

// Rows gathered by a value the dataset is not ordered by: the band's sort orders them, rows of
// equal value keep the dataset's order, and the dataset is left where it was.
TEST_F(ReportTest, SortGathersTheRowsOfAGroup)
{
    load(QStringLiteral(R"(
<band type="groupHeader" name="ClientHead" height="6" condition="frxSALES.CLIENT">
  <text name="T" width="80" height="6">[frxSALES."CLIENT"]</text>
</band>
<band type="masterData" name="Rows" dataset="frxSALES" height="5" sort="frxSALES.CLIENT">
  <text name="T" width="80" height="5">[Line]. [frxSALES."ID"]</text>
</band>
<band type="groupFooter" height="6">
  <text name="T" width="80" height="6">[COUNT()] на [FormatFloat('0.00', SUM(frxSALES."AMOUNT"))]</text>
</band>)"));
    sales->setRecNo(3);
    report.prepare();
    // The sorted order is Альфа 1, 3 and 6 (100.50 + 50.25 + 1000.00 = 1150.75), then Бета 2 and
    // 5, then Гамма 4. Line numbers follow the sorted order.
    EXPECT_EQ(pageTexts(prepared(), 0),
        strings({ "Альфа", "1. 1", "2. 3", "3. 6", "3 на 1150.75", "Бета", "4. 2", "5. 5",
            "2 на 200.75", "Гамма", "6. 4", "1 на 10.00" }));
    EXPECT_EQ(sales->recNo(), 3);
    // Only a master data band has an order of its own.
    EXPECT_THROW(load(QStringLiteral(
                     "<band type=\"groupHeader\" height=\"5\" condition=\"1\" sort=\"1\"/>")),
        report::ReportError);
}

// A group that runs over a sheet: a sum that names the group's header, standing in a page
// band, is the group's running total at the foot of one sheet and the head of the next; it
// starts again with the next group.
TEST_F(ReportTest, PageBandsCarryTheSumsOfTheGroupUnderWay)
{
    // The parameter takes effect only when the dataset is reopened, which cuts the rows to 24.
    nums->close();
    nums->setParam(QStringLiteral("MAXN"), 24);
    nums->open();
    load(QStringLiteral(R"(
<band type="pageHeader" height="5" visible="COUNT(Tens) &gt; 0">
  <text name="Head" width="80" height="5">из [COUNT(Tens)] на [SUM(frxNUMS.N, Tens)]</text>
</band>
<band type="groupHeader" name="Tens" height="5" condition="frxNUMS.N div 10" newPage="true">
  <text name="Group" width="80" height="5">[frxNUMS.N div 10]</text>
</band>
<band type="masterData" name="Rows" dataset="frxNUMS" height="5">
  <text name="N" width="20" height="5">[frxNUMS.N]</text>
</band>
<band type="pageFooter" height="5" visible="COUNT(Tens) &gt; 0">
  <text name="Foot" width="80" height="5">до [COUNT(Tens)] на [SUM(frxNUMS.N, Tens)]</text>
</band>)"),
        QStringLiteral("paper=\"custom\" width=\"100\" height=\"60\" top=\"10\" bottom=\"10\""));
    // The sheet is 60 mm with 10 mm margins at top and bottom, and the 5 mm footer leaves 35 mm.
    report.prepare();
    // 35 mm a sheet above the footer. Sheet 1: header, 1..6; sheet 2: the carry, 7..9; the
    // next group starts a sheet, where nothing is carried: sheet 3: header, 10..15; sheet 4:
    // the carry, 16..19; sheet 5: header, 20..24 and (the last sheet) their sum.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Foot")),
        strings({ "до 6 на 21", "до 6 на 75", "до 5 на 110" }));
    // The header appears only on sheets 2 and 4, the only sheets that do not open a new group.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Head")), strings({ "из 6 на 21", "из 6 на 75" }));
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Head"), 1), strings({ "из 6 на 21" }));
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("N"), 1), strings({ "7", "8", "9" }));
}

// Declaring the dataset after the fixture's datasets makes it be destroyed first, while the
// database it uses still exists.
TEST_F(ReportTest, InnerGroupsStartAgainWhenAnOuterGroupChanges)
{
    db::Dataset byClient(*database);
    byClient.setSelectSql(
        QStringLiteral("select CLIENT, DATA, AMOUNT from SALES order by CLIENT, DATA, ID"));
    byClient.open();
    report.setDataset(QStringLiteral("frxBYCLIENT"), &byClient);
    load(QStringLiteral(R"(
<band type="groupHeader" height="5" condition="frxBYCLIENT.CLIENT"><text name="T" width="80" height="5">К:[frxBYCLIENT.CLIENT]</text></band>
<band type="groupHeader" height="5" condition="frxBYCLIENT.DATA"><text name="T" width="80" height="5">Д:[FormatDateTime('dd.mm', frxBYCLIENT.DATA)]</text></band>
<band type="masterData" name="Rows" dataset="frxBYCLIENT" height="5"><text name="T" width="80" height="5">[frxBYCLIENT.AMOUNT]</text></band>
<band type="groupFooter" height="5"><text name="T" width="80" height="5">д=[SUM(frxBYCLIENT.AMOUNT)]</text></band>
<band type="groupFooter" height="5"><text name="T" width="80" height="5">к=[SUM(frxBYCLIENT.AMOUNT)]/[COUNT()]</text></band>)"));
    // This dataset has no money display format, so its amounts print as bare numbers such as
    // 100.5.
    report.prepare();
    // Бета and Гамма both have a sale on 02.03: the day group still closes with the client's.
    EXPECT_EQ(pageTexts(prepared(), 0),
        strings(
            { "К:Альфа", "Д:01.03", "100.5", "д=100.5", "Д:02.03", "50.25", "д=50.25", "Д:05.03",
                "1000", "д=1000", "к=1150.75/3", "К:Бета", "Д:01.03", "200", "д=200", "Д:02.03",
                "0.75", "д=0.75", "к=200.75/2", "К:Гамма", "Д:02.03", "10", "д=10", "к=10/1" }));
}

// Sums of decimals of up to four places (money) are exact; other summands keep every place
// a double holds, also when they come after decimal ones.
TEST_F(ReportTest, SumsOfWhatIsNoMoneyKeepTheirFractions)
{
    load(QStringLiteral(R"(
<band type="masterData" name="Rows" dataset="frxNUMS" height="0"/>
<band type="reportSummary" height="15">
  <text name="Sevenths" width="80" height="5">[FormatFloat('0.000000', SUM(frxNUMS.N / 7, Rows))]</text>
  <text name="Late" top="5" width="80" height="5">[SUM(IIF(frxNUMS.N = 120, 1 / 7, frxNUMS.V), Rows)]</text>
  <text name="Signs" top="10" width="80" height="5">[SUM(IIF(frxNUMS.N mod 2 = 0, frxNUMS.V, 0 - frxNUMS.V), Rows)]</text>
</band>)"));
    // The sum of 1..120 is 7260, and 7260 / 7 is 1037.142857.
    report.prepare();
    // 7260 / 7; each seventh cut to four places would give 1037.142900
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Sevenths")), strings({ "1037.142857" }));
    // 1.5 * (1 + ... + 119) + 1/7
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Late")), strings({ "10710.1428571429" }));
    // Each pair of an odd and the next even N adds 1.5, and 60 pairs give 90.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Signs")), strings({ "90" }));
}

TEST_F(ReportTest, PagesBreakWithHeadersFootersAndPageTotals)
{
    // rowsPerPage holds the N items on each sheet. A trailing 0 is a sheet that holds only the
    // summary.
    struct Case
    {
        const char* what;
        int rows;
        double rowHeight;
        double titleHeight;
        std::vector<int> rowsPerPage;
    };
    // A 100 x 100 mm sheet with 10 mm margins, a 10 mm page header and footer and a 5 mm
    // column header: rows go from 25 to 80 mm, 55 mm a page (below a title on the first).
    const Case cases[] = {
        { "summary fits on the last page", 30, 5, 0, { 11, 11, 8 } },
        { "summary alone on a new page", 33, 5, 0, { 11, 11, 11, 0 } },
        { "title on the first page", 30, 5, 20, { 7, 11, 11, 1 } },
        { "rows that do not divide the page", 20, 7, 0, { 7, 7, 6 } },
        { "no rows", 0, 5, 0, { 0 } },
        { "rows taller than a page", 3, 60, 0, { 1, 1, 1, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening applies this case's MAXN.
        nums->close();
        nums->setParam(QStringLiteral("MAXN"), c.rows);
        nums->open();
        QString bands;
        if (c.titleHeight > 0)
            bands += QStringLiteral("<band type=\"reportTitle\" height=\"%1\">").arg(c.titleHeight)
                + row(QStringLiteral("Title"), 0, 80, QStringLiteral("Заголовок"))
                + QStringLiteral("</band>");
        bands += QStringLiteral(R"(
<band type="pageHeader" height="10"><text name="Head" width="80" height="5">Лист [Page] из [TotalPages#]</text></band>
<band type="columnHeader" height="5"><text name="Cols" width="80" height="5">N</text></band>
<band type="masterData" name="Rows" dataset="frxNUMS" height="%1"><text name="N" width="20" height="5">[frxNUMS.N]</text></band>
<band type="reportSummary" height="5"><text name="Total" width="80" height="5">[SUM(frxNUMS.V)]</text></band>
<band type="pageFooter" height="10"><text name="Foot" width="80" height="5">[FormatFloat('0.0', SUM(frxNUMS.V))]/[COUNT()]</text></band>
)")
                     .arg(c.rowHeight);
        // With the default 10 mm margins on a 100 mm sheet, the footer sits from 80 to 90 mm, and
        // rows must end by 80.
        load(bands, QStringLiteral("paper=\"custom\" width=\"100\" height=\"100\""));
        report.prepare();

        const int pages = int(c.rowsPerPage.size());
        ASSERT_EQ(report.pageCount(), pages);
        int n = 0;
        for (int p = 0; p < pages; ++p) {
            EXPECT_EQ(report.pageSize(p), QSizeF(100, 100));
            const QStringList ns = textsOf(prepared(), QStringLiteral("N"), p);
            EXPECT_EQ(ns.size(), c.rowsPerPage[size_t(p)]) << "page " << p + 1;
            double pageSum = 0;
            for (int i = 0; i < ns.size(); ++i) {
                ++n;
                EXPECT_EQ(ns[i].toInt(), n);
                // The page footer's SUM and COUNT cover only this page's rows, so the expectation
                // sums V = N * 1.5 page by page.
                pageSum += n * 1.5;
                const PreparedItem& it = itemOf(prepared(), p, QStringLiteral("N"), i);
                // Rows start below the 10 mm header and the 5 mm column header, at 25 mm, plus the
                // title's height on page 1.
                const double top = (p == 0 ? 25 + c.titleHeight : 25) + i * c.rowHeight;
                EXPECT_NEAR(it.rect.top(), top, 1e-9) << "page " << p + 1 << " row " << i;
                // Rows taller than the room a page has are the only ones allowed to pass the
                // footer.
                EXPECT_TRUE(c.rowHeight > 55 || it.rect.top() + c.rowHeight <= 80 + 1e-9);
            }
            // The header needs the final page count even on the first page, for example "Лист 1 из
            // 3" with 30 rows.
            EXPECT_EQ(textsOf(prepared(), QStringLiteral("Head"), p),
                QStringList({ QStringLiteral("Лист %1 из %2").arg(p + 1).arg(pages) }));
            EXPECT_EQ(textsOf(prepared(), QStringLiteral("Cols"), p).size(), 1);
            EXPECT_EQ(textsOf(prepared(), QStringLiteral("Foot"), p),
                QStringList({ QStringLiteral("%1/%2").arg(pageSum, 0, 'f', 1).arg(ns.size()) }));
            EXPECT_NEAR(itemOf(prepared(), p, QStringLiteral("Foot")).rect.top(), 80, 1e-9);
        }
        EXPECT_EQ(n, c.rows);
        // The last page's summary is the sum over all pages. For 30 rows that is 1.5 × 30 × 31 / 2
        // = 697.5.
        EXPECT_EQ(textsOf(prepared(), QStringLiteral("Total"), pages - 1),
            QStringList({ QString::number(1.5 * c.rows * (c.rows + 1) / 2) }));
        EXPECT_EQ(textsOf(prepared(), QStringLiteral("Title")).size(), c.titleHeight > 0 ? 1 : 0);
        if (c.titleHeight > 0) { // the title opens the first page, above the page header
            EXPECT_LT(itemOf(prepared(), 0, QStringLiteral("Title")).rect.top(),
                itemOf(prepared(), 0, QStringLiteral("Head")).rect.top());
        }
    }
}

TEST_F(ReportTest, GroupsOnNewPagesAndPageBandsOnChosenPages)
{
    load(QStringLiteral(R"(
<band type="pageHeader" height="5" onFirstPage="false"><text name="Head" width="80" height="5">Лист [Page]</text></band>
<band type="groupHeader" height="5" condition="frxSALES.DATA" newPage="true"><text name="Day" width="80" height="5">[frxSALES.DATA]</text></band>
<band type="masterData" dataset="frxSALES" height="5"><text name="Row" width="80" height="5">[frxSALES.ID]</text></band>
<band type="pageFooter" height="5" onLastPage="false"><text name="Foot" width="80" height="5">- [Page] -</text></band>)"));
    QList<int> progress;
    // The handler receives the 1-based number of each page as it is prepared.
    report.setProgressHandler([&](int page) { progress << page; });
    report.prepare();
    EXPECT_EQ(progress, QList<int>({ 1, 2, 3 }));
    ASSERT_EQ(report.pageCount(), 3);
    // The first page has no header (onFirstPage), and the last has no footer (onLastPage).
    EXPECT_EQ(pageTexts(prepared(), 0), strings({ "01.03.2024", "1", "2", "- 1 -" }));
    EXPECT_EQ(
        pageTexts(prepared(), 1), strings({ "Лист 2", "02.03.2024", "3", "4", "5", "- 2 -" }));
    EXPECT_EQ(pageTexts(prepared(), 2), strings({ "Лист 3", "05.03.2024", "6" }));
    // The header is absent on page 1, so the day band starts at the top margin of 10 mm. On page 2
    // it starts below the 5 mm header.
    EXPECT_DOUBLE_EQ(itemOf(prepared(), 0, QStringLiteral("Day")).rect.top(), 10);
    EXPECT_DOUBLE_EQ(itemOf(prepared(), 1, QStringLiteral("Day")).rect.top(), 15);
}

TEST_F(ReportTest, StretchingTextGrowsItsBandAndWhatFollowsIt)
{
    load(QStringLiteral(R"(
<band type="masterData" name="Rows" dataset="frxSALES" height="5">
  <text name="Client" width="30" height="5" frame="all" stretch="band">[frxSALES."CLIENT"]</text>
  <text name="Note" left="30" width="60" height="5" stretch="grow">[frxSALES."NOTE"]</text>
  <text name="Cut" left="90" width="20" height="5">[frxSALES."NOTE"]</text>
  <line name="Rule" x1="0" y1="5" x2="110" y2="5"/>
  <line name="Side" x1="110" y1="0" x2="110" y2="5" stretch="band"/>
</band>)"));
    report.prepare();
    const auto& r = prepared();
    // The third row is sale 3, which has the long note.
    const PreparedItem& note = itemOf(r, 0, QStringLiteral("Note"), 2);
    ASSERT_GT(note.lines.size(), 3);
    // Wrapping breaks only at spaces and drops them, so joining the lines with one space gives
    // back the note.
    EXPECT_EQ(note.lines.join(QLatin1Char(' ')), sales->value(2, 4).toString());
    // The lines' height, plus the 0.25 mm padding above and below, gives the grown height.
    const double grown = note.lines.size() * note.lineHeight + 0.5;
    EXPECT_NEAR(note.rect.height(), grown, 1e-9);
    // The neighbour reaches the band's new bottom; the next row starts below it.
    EXPECT_NEAR(itemOf(r, 0, QStringLiteral("Client"), 2).rect.height(), grown, 1e-9);
    // The third row starts at 10 + 5 + 5 = 20. The fourth row starts right where the grown band
    // ends.
    EXPECT_NEAR(itemOf(r, 0, QStringLiteral("Client"), 3).rect.top(), 20 + grown, 1e-9);
    EXPECT_NEAR(itemOf(r, 0, QStringLiteral("Side"), 2).line.y2(), 20 + grown, 1e-9);
    // The fixed rule stays at the designed height: 20 + 5 = 25.
    EXPECT_NEAR(itemOf(r, 0, QStringLiteral("Rule"), 2).line.y1(), 25, 1e-9); // fixed lines stay
    // Rows with short notes keep the designed height; an empty note has no lines.
    EXPECT_EQ(itemOf(r, 0, QStringLiteral("Client"), 1).rect, QRectF(10, 15, 30, 5));
    EXPECT_TRUE(itemOf(r, 0, QStringLiteral("Note"), 1).lines.isEmpty());
    // A text that does not stretch keeps its box and is cut at its edges.
    const PreparedItem& cut = itemOf(r, 0, QStringLiteral("Cut"), 2);
    EXPECT_DOUBLE_EQ(cut.rect.height(), 5);
    // clip is set only when the text does not fit its fixed box. Row 1's empty note leaves it
    // unset.
    EXPECT_TRUE(cut.clip);
    EXPECT_FALSE(itemOf(r, 0, QStringLiteral("Cut"), 1).clip);
}

TEST_F(ReportTest, HiddenBandsAndObjectsTakeNoRoomAndCountNoRows)
{
    load(QStringLiteral(R"(
<band type="reportTitle" height="8" visible="false"><text name="Never" width="10" height="5">x</text></band>
<band type="masterData" name="Rows" dataset="frxSALES" height="5" visible="frxSALES.AMOUNT &gt;= 100">
  <text name="Client" width="30" height="5">[Line]: [frxSALES.CLIENT]</text>
  <text name="Big" left="30" width="30" height="5" visible="frxSALES.AMOUNT &gt; 500">крупная</text>
</band>
<band type="reportSummary" height="5"><text name="Count" width="30" height="5">[COUNT()] из 6</text></band>)"));
    report.prepare();
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Never")).size(), 0);
    // Only sales 1, 2 and 6 reach 100. Line numbers count the printed rows only, 1 to 3.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Client")),
        strings({ "1: Альфа", "2: Бета", "3: Альфа" }));
    // The third printed row is at 20, because neither the hidden title nor the hidden rows took
    // any room.
    EXPECT_DOUBLE_EQ(itemOf(prepared(), 0, QStringLiteral("Client"), 2).rect.top(), 20);
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Big")), strings({ "крупная" }));
    EXPECT_DOUBLE_EQ(itemOf(prepared(), 0, QStringLiteral("Big")).rect.top(), 20);
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Count")), strings({ "3 из 6" }));
}

TEST_F(ReportTest, DetailBandRunsOverItsMastersRows)
{
    load(QStringLiteral(R"(
<band type="masterData" name="Sales" dataset="frxSALES" height="5"><text name="T" width="30" height="5">[frxSALES.ID]</text></band>
<band type="detailData" name="Items" dataset="frxITEMS" height="5"><text name="T" left="10" width="60" height="5">[Line]) [frxITEMS.NAME] x [frxITEMS.QTY]</text></band>
<band type="reportSummary" height="5"><text name="T" width="30" height="5">[SUM(frxITEMS.QTY, Items)] шт.</text></band>)"));
    // recNo 2 is sale 3, so the detail dataset stands on its single item.
    sales->setRecNo(2);
    ASSERT_EQ(items->field(QStringLiteral("NAME")).asString(), QStringLiteral("Скрепки"));
    report.prepare();
    EXPECT_EQ(pageTexts(prepared(), 0),
        strings({ "1", "1) Бумага x 2", "2) Ручки x 10", "2", "3", "1) Скрепки x 5", "4", "5", "6",
            "17 шт." }));
    EXPECT_EQ(sales->recNo(), 2);
    // Putting the master back also brings the detail dataset back to the master's items.
    EXPECT_EQ(items->field(QStringLiteral("NAME")).asString(), QStringLiteral("Скрепки"));
}

TEST_F(ReportTest, RegisteredFunctionsAnswerInAnyLetterCase)
{
    QVariantList seen;
    report.registerFunction(
        QStringLiteral("QorSummaString"),
        [&](const QVariantList& a) {
            seen << a[0];
            // The amount 100.50 reaches the function as money, and valueText gives it as 100.5.
            return QVariant(QStringLiteral("сумма %1").arg(report::valueText(a[0])));
        },
        1, 1);
    const char* spellings[]
        = { "QorSummaString", "qorsummastring", "QORSUMMASTRING", "qORsUMMAsTRING" };
    QString bands = QStringLiteral("<band type=\"reportTitle\" height=\"20\">");
    for (int i = 0; i < 4; ++i)
        bands += row(QStringLiteral("F%1").arg(i), 0, 80,
            QStringLiteral("[%1(frxSALES.AMOUNT)]").arg(QLatin1String(spellings[i])));
    bands += row(QStringLiteral("Builtin"), 0, 80,
        QStringLiteral("[formatFLOAT('0.0', 2)][FormatFloat('0.0', 3)]"));
    load(bands + QStringLiteral("</band>"));
    report.prepare();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(textsOf(prepared(), QStringLiteral("F%1").arg(i)), strings({ "сумма 100.5" }))
            << spellings[i];
    // The two calls stand side by side with no separator, so "2.0" and "3.0" join into one text.
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("Builtin")), strings({ "2.03.0" }));
    ASSERT_EQ(seen.size(), 4);
    EXPECT_TRUE(qor::isMoney(seen[0])); // a money field arrives as an amount
}

TEST_F(ReportTest, VariablesAreExpressionsAndCanBeCleared)
{
    report.loadFromXml(
        QStringLiteral(
            R"(<report><variables><variable name="Org" value="'ООО «Ромашка»'"/></variables>
<page><band type="reportTitle" height="5"><text name="T" width="80" height="5">[org]</text></band></page></report>)")
            .toUtf8(),
        QStringLiteral("vars"));
    // The name keeps the case it was declared with.
    EXPECT_EQ(report.variableNames(), strings({ "Org" }));
    report.prepare();
    EXPECT_EQ(textsOf(prepared(), QStringLiteral("T")), strings({ "ООО «Ромашка»" }));

    // Once the template's own variables are removed, it refers to nothing.
    report.clearVariables();
    // Without Org, the reference [org] is unknown. The failed prepare leaves no pages behind.
    EXPECT_THROW(report.prepare(), ReportError);
    EXPECT_EQ(report.pageCount(), 0);

    load(QStringLiteral("<band type=\"reportTitle\" height=\"5\">")
        + row(QStringLiteral("T"), 0, 80, QStringLiteral("[DF_] - [dt_] [N * 2]"))
        + QStringLiteral("</band>"));
    report.setVariable(QStringLiteral("DF_"), QStringLiteral("'01.01.2024'"));
    report.setVariable(QStringLiteral("DT_"), QStringLiteral("'    .   .    '"));
    report.setVariable(QStringLiteral("N"), QStringLiteral("2 + frxSALES.ID"));
    // "n" replaces "N" instead of adding a second variable. The title reads sale 1, so n = 3 + 1 =
    // 4, and N * 2 = 8.
    report.setVariable(
        QStringLiteral("n"), QStringLiteral("3 + frxSALES.ID")); // same name, any case
    report.prepare();
    EXPECT_EQ(
        textsOf(prepared(), QStringLiteral("T")), strings({ "01.01.2024 -     .   .     8" }));
    // The lookup ignores case and returns the expression text, quotes included.
    EXPECT_EQ(report.variable(QStringLiteral("df_")), QStringLiteral("'01.01.2024'"));

    // A variable that refers to itself is an error, not endless recursion.
    report.setVariable(QStringLiteral("DF_"), QStringLiteral("DT_"));
    report.setVariable(QStringLiteral("DT_"), QStringLiteral("DF_ + 1"));
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("вычисляется через саму себя")))
            << e.what();
    }
}

// Each variable is evaluated inside the expression that names it, so a chain of variables
// goes as deep as all their trees together: a few are fine, a long chain is refused.
TEST_F(ReportTest, VariablesThroughVariablesStopBeforeTheStackDoes)
{
    // V0 = V1 + 1 + ... + 1, V1 = V2 + 1 + ..., and so on to Vn = 0.
    auto chainOf = [&](int variables, int ones) {
        load(QStringLiteral("<band type=\"reportTitle\" height=\"5\">\n")
            + row(QStringLiteral("T"), 0, 80, QStringLiteral("[V0]")) + QStringLiteral("</band>"));
        for (int i = 0; i < variables; ++i)
            report.setVariable(QStringLiteral("V%1").arg(i),
                QStringLiteral("V%1").arg(i + 1) + QStringLiteral(" + 1").repeated(ones));
        report.setVariable(QStringLiteral("V%1").arg(variables), QStringLiteral("0"));
    };
    struct Case
    {
        int variables;
        int ones;
        bool refused;
    };
    const Case cases[] = {
        { 4, 990, false }, // close to the most the engine takes
        { 100, 1, false },
        { 200, 900, true },
        { 5000, 0, true },
    };
    for (const Case& c : cases) {
        chainOf(c.variables, c.ones);
        try {
            report.prepare();
            EXPECT_FALSE(c.refused) << c.variables << " variables";
            EXPECT_EQ(textsOf(prepared(), QStringLiteral("T")),
                QStringList { QString::number(c.variables * c.ones) });
        } catch (const ReportError& e) {
            EXPECT_TRUE(c.refused) << c.variables << " variables: " << e.what();
            // The error names the text object whose expression started the chain, not a variable.
            EXPECT_EQ(e.objectName(), QStringLiteral("T"));
            EXPECT_TRUE(e.message().contains(QStringLiteral("слишком глубоко"))) << e.what();
            // The text stays short even for a chain of 5000 variables.
            EXPECT_LT(e.text().size(), 300) << e.what();
            EXPECT_EQ(report.pageCount(), 0);
        }
    }
}

TEST_F(ReportTest, FaultsNameTemplateObjectAndLineAndLeaveDatasetsInPlace)
{
    struct Case
    {
        const char* what;
        const char* text; // put into a text object T on line 5 of a data band over frxSALES
        const char* message;
    };
    const Case cases[] = {
        { "unknown dataset", "[frxNOPE.X]", "неизвестный набор данных «frxNOPE»" },
        { "unknown field", "[frxSALES.\"SUMA\"]", "в наборе данных «frxSALES» нет поля «SUMA»" },
        { "unknown function", "[Frobnicate(1)]", "неизвестная функция «Frobnicate»" },
        { "unknown variable", "[Nope]", "неизвестная переменная «Nope»" },
        { "wrong arguments", "[Copy('a')]", "Copy: аргументов 1, а нужно 3" },
        { "sum over no data band", "[SUM(1, T)]", "SUM: «T» не бэнд данных" },
        { "division by zero on row 3", "[100 / (frxSALES.ID - 3)]", "деление на ноль" },
        { "text as number", "[frxSALES.CLIENT * 2]", "не число: «Альфа»" },
    };
    for (const Case& c : cases) {
        load(QStringLiteral(
                 "<band type=\"masterData\" name=\"Rows\" dataset=\"frxSALES\" height=\"5\">\n")
            + QStringLiteral("<text name=\"T\" width=\"80\" height=\"5\">%1</text></band>")
                  .arg(QString::fromUtf8(c.text)));
        // Row 4 is sale 5. The division fails on sale 3, after the band has already moved the
        // dataset, so putting it back is tested on the error path too.
        sales->setRecNo(4);
        try {
            report.prepare();
            ADD_FAILURE() << c.what << ": prepared";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.templateName(), QStringLiteral("test")) << c.what;
            EXPECT_EQ(e.objectName(), QStringLiteral("T")) << c.what;
            EXPECT_EQ(e.line(), 5) << c.what;
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.what();
        }
        EXPECT_EQ(report.pageCount(), 0) << c.what;
        EXPECT_EQ(sales->recNo(), 4) << c.what;
        EXPECT_FALSE(sales->controlsDisabled()) << c.what;
    }

    // A data band never moves off a row being edited (that would post it).
    sales->setUpdateSql(QStringLiteral("update SALES set CLIENT = :CLIENT where ID = :OLD_ID"));
    sales->edit();
    sales->field(QStringLiteral("CLIENT")).setValue(QStringLiteral("Дельта"));
    load(QStringLiteral(
        "<band type=\"masterData\" name=\"Rows\" dataset=\"frxSALES\" height=\"5\"/>"));
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.objectName(), QStringLiteral("Rows"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("«frxSALES» редактируется"))) << e.what();
    }
    EXPECT_EQ(sales->state(), db::Dataset::State::Edit);
    sales->cancel();
    // Cancelling restores row 4's client, Бета, which shows that prepare neither posted nor moved
    // the row.
    EXPECT_EQ(sales->field(QStringLiteral("CLIENT")).asString(),
        QStringLiteral("Бета")); // row 4, as it was

    // A band over a dataset the report does not have names the band.
    load(QStringLiteral(
        "<band type=\"masterData\" name=\"Lost\" dataset=\"frxGONE\" height=\"5\"/>"));
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(),
            QStringLiteral(
                "Шаблон «test», объект «Lost», строка 4: неизвестный набор данных «frxGONE»"));
    }

    // A registered function's own errors: ours get the place, others pass unchanged.
    report.registerFunction(QStringLiteral("Picky"),
        [](const QVariantList&) -> QVariant { throw ReportError(QStringLiteral("не то")); });
    report.registerFunction(QStringLiteral("Broken"),
        [](const QVariantList&) -> QVariant { throw std::runtime_error("server gone"); });
    // P and B are evaluated in order, so P's error arrives first and carries its place.
    load(QStringLiteral("<band type=\"reportTitle\" height=\"5\">\n<text name=\"P\" width=\"9\" "
                        "height=\"5\">[picky()]</text>\n"
                        "<text name=\"B\" width=\"9\" height=\"5\">[broken()]</text></band>"));
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Шаблон «test», объект «P», строка 5: не то"));
    }
    load(QStringLiteral("<band type=\"reportTitle\" height=\"5\">\n<text name=\"B\" width=\"9\" "
                        "height=\"5\">[broken()]</text></band>"));
    // A non-report exception from a function passes through prepare unchanged.
    EXPECT_THROW(report.prepare(), std::runtime_error);
    // A second run catches the exception by type, to show it was not wrapped in ReportError.
    try {
        report.prepare();
    } catch (const ReportError&) {
        ADD_FAILURE() << "the function's own error was wrapped";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "server gone");
    }
}

TEST_F(ReportTest, MissingAndBrokenFiles)
{
    QTemporaryDir dir;
    // A missing file returns false rather than throwing. Prepare with no template gives no pages.
    EXPECT_FALSE(report.loadFromFile(dir.filePath(QStringLiteral("p_none.fr3"))));
    EXPECT_FALSE(report.hasTemplate());
    report.prepare();
    EXPECT_EQ(report.pageCount(), 0);

    QFile f(dir.filePath(QStringLiteral("pr_broken.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report>\n<page>\n<band type=\"reportTitle\" height=\"5\">\n</page>\n</report>\n");
    f.close();
    try {
        report.loadFromFile(f.fileName());
        ADD_FAILURE() << "loaded";
    } catch (const ReportError& e) {
        // The template name is the file name without its directory or extension.
        EXPECT_EQ(e.templateName(), QStringLiteral("pr_broken"));
        EXPECT_EQ(e.line(), 4);
    }
    EXPECT_FALSE(report.hasTemplate());
}

// The worked example of the template writers' page, over a journal made of the sales.
TEST_F(ReportTest, DocumentedExamplePreparesAsDescribed)
{
    QFile readme(QStringLiteral(RIVER_SOURCE_DIR "/reports/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(readme.readAll());
    // Adding 7 skips "```xml" and its newline. If the fence is missing, the startsWith check stops
    // the test.
    const qsizetype start = doc.indexOf(QStringLiteral("```xml\n")) + 7;
    const QString example = doc.mid(start, doc.indexOf(QStringLiteral("```"), start) - start);
    ASSERT_TRUE(example.startsWith(QStringLiteral("<?xml")));

    db::Dataset journal(*database);
    // Sale 2 becomes the only disbursement, and the others are receipts. Receipts total 1361.50 −
    // 200.00 = 1161.50. The _G columns leave the empty side as an empty text.
    journal.setSelectSql(QStringLiteral("select DATA, 'ПКО ' || ID as DOK_G, CLIENT as NAMEP, "
                                        "'50.1' as SCHET, iif(ID = 2, 0, AMOUNT) as DT, "
                                        "iif(ID = 2, AMOUNT, 0) as KT, iif(ID = 2, '', AMOUNT) as "
                                        "DT_G, iif(ID = 2, AMOUNT, '') as KT_G "
                                        "from SALES order by DATA, ID"));
    journal.open();
    report.setDataset(QStringLiteral("frxRIVER"), &journal);
    // As the preview window does: load, then set the variables of the report code.
    auto loadExample = [&](const QByteArray& xml) {
        report.loadFromXml(xml, QStringLiteral("p_river"));
        report.setVariable(QStringLiteral("DF_"), QStringLiteral("'01.03.2024'"));
        report.setVariable(QStringLiteral("DT_"), QStringLiteral("'31.03.2024'"));
        report.setVariable(QStringLiteral("FLT_"), QStringLiteral("'/ , /'"));
    };
    loadExample(example.toUtf8());
    report.prepare();
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(pageTexts(prepared(), 0).mid(0, 14),
        strings({ "Журнал кассовых ордеров", "за период с 01.03.2024 по 31.03.2024 / , /",
            "Документ", "От кого получено / кому выдано", "Счёт", "Приход", "Расход", "01.03.2024",
            "ПКО 1", "Альфа", "50.1", "100.50", "", "ПКО 2" }));
    const QStringList texts = pageTexts(prepared(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Итого за день, ордеров: 3")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1 161.50"))); // receipts of the month
    EXPECT_TRUE(texts.contains(QStringLiteral("200.00"))); // the one disbursement
    EXPECT_FALSE(
        texts.contains(QStringLiteral("Лист 1 из 1"))); // no sheet number on the first sheet

    // The error the page shows is the error a misspelt field gives.
    loadExample(example.toUtf8().replace("frxRIVER.\"NAMEP\"", "frxRIVER.\"NAMPE\""));
    try {
        report.prepare();
        ADD_FAILURE() << "prepared";
    } catch (const ReportError& e) {
        EXPECT_TRUE(doc.contains(e.text())) << e.what();
    }
}

// Damaged templates of every kind: each must load and prepare, or fail with ReportError;
// nothing may crash, hang or throw anything else, and the datasets stay where they were.
TEST_F(ReportTest, MutatedTemplatesNeverCrash)
{
    // Every kind of band, several attributes and the aggregates appear here, so that mutations
    // reach each part of the loader and the preparer.
    const QByteArray base = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" font="Arial" fontSize="9">
<variables><variable name="DF_" value="'01.03.2024'"/></variables>
<page paper="A5" orientation="landscape" left="10" top="10" right="10" bottom="10">
<band type="reportTitle" height="12"><text name="Title" width="150" height="8" size="14" bold="true" align="center">Продажи с [DF_]</text></band>
<band type="pageHeader" height="6"><text name="Head" width="150" height="5" align="right">Лист [Page] из [TotalPages]</text></band>
<band type="columnHeader" height="6"><text name="C1" width="40" height="6" frame="all">Клиент</text><rect width="190" height="6" fill="#eeeeee"/></band>
<band type="groupHeader" name="G" height="6" condition="frxSALES.DATA" newPage="false"><text name="GH" width="60" height="6">[frxSALES.DATA]</text></band>
<band type="masterData" name="Rows" dataset="frxSALES" height="5" visible="frxSALES.ID &lt;&gt; 0">
<text name="Client" width="40" height="5" frame="left right" stretch="band">[frxSALES."CLIENT"]</text>
<text name="Note" left="40" width="60" height="5" stretch="grow" wrap="true">[frxSALES."NOTE"]</text>
<text name="Amount" left="100" width="30" height="5" align="right" format="### ##0.00">[frxSALES.AMOUNT / 1]</text>
<line x1="0" y1="5" x2="190" y2="5" lineWidth="0.1" stretch="band"/>
</band>
<band type="detailData" name="Items" dataset="frxITEMS" height="5"><text name="Item" left="10" width="60" height="5">[Line]) [frxITEMS.NAME]</text></band>
<band type="groupFooter" height="6"><text name="GF" width="130" height="6" align="right">[IIF(COUNT() &gt; 1, FormatFloat('0.00', SUM(frxSALES.AMOUNT)), '-')]</text></band>
<band type="reportSummary" height="8"><text name="Sum" width="130" height="8" valign="center">Итого [SUM(frxSALES.AMOUNT, Rows)]</text></band>
<band type="pageFooter" height="6"><text name="Foot" width="150" height="5">[Page]</text></band>
</page>
</report>
)")
                                .toUtf8();
    report.loadFromXml(base, QStringLiteral("fuzz"));
    report.prepare();
    ASSERT_GT(report.pageCount(), 0);

    const QByteArray alphabet = "<>/=\"'[]()&;.,- 0123456789eE+*x\n";
    const QByteArray operators = "+-*/()',.0123456789 =[]\"";
    // A fixed seed makes the same mutations happen on every run.
    std::mt19937 random(20240301);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Every iteration asserts this position afterwards, including after refused templates.
    sales->setRecNo(1);
    int prepared = 0, refused = 0;
    QImage image(600, 450, QImage::Format_RGB32);
    for (int i = 0; i < 1000; ++i) {
        QByteArray xml = base;
        // Each mutant has one or two mutations.
        for (int m = 1 + pick(2); m > 0; --m) {
            int at = pick(int(xml.size()));
            const int kind = pick(8);
            // Kinds 4 and 5 move at forward to the next digit, and kinds 6 and 7 to the next '['.
            // When there is none, that mutation is skipped.
            if (kind >= 4) { // keep the markup: change a number, or a character of an expression
                const char target = kind < 6 ? '0' : '[';
                while (at < xml.size()
                    && (kind < 6 ? !std::isdigit(uchar(xml[at])) : xml[at] != target))
                    ++at;
                if (at >= xml.size())
                    continue;
            }
            switch (kind) {
            case 0: // replace a byte
                xml[at] = alphabet[pick(int(alphabet.size()))];
                break;
            case 1: // drop a span
                xml.remove(at, 1 + pick(12));
                break;
            case 2: // repeat a span
                xml.insert(at, xml.mid(at, 1 + pick(40)));
                break;
            case 3: // insert a byte
                xml.insert(at, alphabet[pick(int(alphabet.size()))]);
                break;
            case 4: // a size, position or count changes
                xml[at] = char('0' + pick(10));
                break;
            case 5: // ... or grows
                xml.insert(at, QByteArray(1 + pick(3), char('0' + pick(10))));
                break;
            default: // an expression changes
                // Changes a character 1 to 12 bytes after the '[', clamped to the last byte.
                xml[qMin(at + 1 + pick(12), int(xml.size()) - 1)]
                    = operators[pick(int(operators.size()))];
                break;
            }
        }
        try {
            report.loadFromXml(xml, QStringLiteral("fuzz"));
            report.prepare();
            ++prepared;
            // Painting the last page also tests drawing of whatever the mutant prepared.
            if (report.pageCount() > 0) {
                QPainter painter(&image);
                report.paintPage(report.pageCount() - 1, painter);
            }
        } catch (const ReportError& e) {
            ++refused;
            EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        }
        // ASSERT ends the loop at the first mutant that leaves the dataset moved or its controls
        // off.
        ASSERT_EQ(sales->recNo(), 1) << "mutation " << i;
        ASSERT_FALSE(sales->controlsDisabled()) << "mutation " << i;
    }
    // Both ways were taken many times, so the loop did test something.
    RecordProperty("prepared", prepared);
    RecordProperty("refused", refused);
    EXPECT_GT(prepared, 40);
    EXPECT_GT(refused, 40);
}

// Line breaking, font metrics and page flow: the plain parts of layout, each checked with a
// table of cases.

#include "ReportSupport.h"
#include "report/PageFlow.h"
#include "report/Template.h"
#include "report/TextLayout.h"
#include "report/XlsExporter.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qor::report;

namespace {

// Every character one millimetre wide: line breaks can be worked out by hand.
class Monospace : public TextMeasure
{
public:
    double width(QStringView text) const override { return double(text.size()); }
    double widthBound(qsizetype count) const override { return double(count); }
};

} // namespace

TEST(BreakLines, FillsLinesWordByWord)
{
    struct Case
    {
        const char* text;
        double width;
        bool wrap;
        std::initializer_list<const char*> lines;
    };
    const Case cases[] = {
        { "", 10, true, { "" } },
        { "short", 10, true, { "short" } },
        { "один два три", 7, true, { "один", "два три" } },
        { "один два три", 100, true, { "один два три" } },
        { "a\nb\r\n\nc", 10, true, { "a", "b", "", "c" } },
        { "abcdefghij", 4, true, { "abcd", "efgh", "ij" } },
        { "ab abcdefghij", 4, true, { "ab", "abcd", "efgh", "ij" } },
        { "  indented text", 10, true, { "  indented", "text" } },
        { "word    word", 4, true, { "word", "word" } },
        { "trailing   ", 8, true, { "trailing" } },
        { "long line here", 3, false, { "long line here" } },
        { "x y", 0, true, { "x", "y" } },
    };
    Monospace m;
    for (const Case& c : cases)
        EXPECT_EQ(
            breakLines(QString::fromUtf8(c.text), c.width, c.wrap, m), qor::test::strings(c.lines))
            << c.text << " / " << c.width;
}

TEST(FontMetrics, MeasuresInMillimetresAndBoundsEveryText)
{
    const FontMetrics ten(makeFont(QStringLiteral("Arial"), 10, false, false, false));
    const FontMetrics twenty(makeFont(QStringLiteral("Arial"), 20, false, false, false));
    const QString sample = QStringLiteral("Кассовая книга 2024");
    // A 10-point line is a little over 3.5 mm high; twice the size, twice the width.
    EXPECT_GT(ten.lineHeight(), 3.5);
    EXPECT_LT(ten.lineHeight(), 5.5);
    EXPECT_GT(ten.ascent(), 2.0);
    EXPECT_NEAR(twenty.width(sample) / ten.width(sample), 2.0, 0.03);
    EXPECT_GT(ten.width(QStringLiteral("ШШШШ")), ten.width(QStringLiteral("iiii")));
    // The bound lets short texts skip measuring: no text may exceed it.
    for (const QString& s : { QStringLiteral("WWWW"), QStringLiteral("ШШШШ"),
             QStringLiteral("@@@@"), QStringLiteral("Щ%Ж—") })
        EXPECT_LE(ten.width(s), ten.widthBound(s.size())) << s.toStdString();
    // What fits by measure stays on one line.
    EXPECT_EQ(breakLines(sample, ten.width(sample) + 0.01, true, ten).size(), 1);
    EXPECT_EQ(breakLines(sample, ten.width(sample) - 0.5, true, ten).size(), 2);
}

TEST(PageFlow, BreaksWhereTheNextBandDoesNotFit)
{
    struct Band
    {
        double height;
        bool newPage;
        int page; // expected
        double y; // expected
    };
    struct Case
    {
        const char* what;
        std::vector<Band> bands;
    };
    // Body from 10 to 50 mm on every page.
    const Case cases[] = {
        { "fills exactly", { { 20, false, 1, 10 }, { 20, false, 1, 30 }, { 0.1, false, 2, 10 } } },
        { "fractions add up",
            { { 13.3, false, 1, 10 }, { 13.3, false, 1, 23.3 }, { 13.4, false, 1, 36.6 },
                { 1, false, 2, 10 } } },
        { "new page when asked", { { 5, false, 1, 10 }, { 5, true, 2, 10 }, { 5, false, 2, 15 } } },
        { "no empty page for a first band that asks", { { 5, true, 1, 10 }, { 5, false, 1, 15 } } },
        { "too tall goes on a fresh page",
            { { 5, false, 1, 10 }, { 100, false, 2, 10 }, { 5, false, 3, 10 } } },
        { "too tall first", { { 100, false, 1, 10 }, { 100, false, 2, 10 } } },
        { "empty bands",
            { { 0, false, 1, 10 }, { 40, false, 1, 10 }, { 0, false, 1, 50 },
                { 0, true, 2, 10 } } },
    };
    for (const Case& c : cases) {
        PageFlow flow;
        flow.startPage(10, 50);
        for (size_t i = 0; i < c.bands.size(); ++i) {
            const Band& b = c.bands[i];
            if (flow.needsBreak(b.height, b.newPage))
                flow.startPage(10, 50);
            const double y = flow.place(b.height);
            EXPECT_EQ(flow.page(), b.page) << c.what << ", band " << i;
            EXPECT_NEAR(y, b.y, 1e-9) << c.what << ", band " << i;
        }
    }
    // Headers take room without making the page count as used.
    PageFlow flow;
    flow.startPage(10, 50);
    EXPECT_DOUBLE_EQ(flow.placeFixed(15), 10);
    EXPECT_FALSE(flow.hasContents());
    EXPECT_FALSE(flow.needsBreak(100, true));
    EXPECT_DOUBLE_EQ(flow.place(5), 25);
    // The title: a band that asks for a page of its own stays under it, one that does not
    // fit under it goes on.
    flow.startPage(10, 50);
    EXPECT_DOUBLE_EQ(flow.placeTitle(30), 10);
    EXPECT_FALSE(flow.needsBreak(10, true));
    EXPECT_TRUE(flow.needsBreak(11));
    EXPECT_DOUBLE_EQ(flow.place(10), 40);
    EXPECT_TRUE(flow.needsBreak(0, true));
}

TEST(PaperSize, KnowsTheNamedSheets)
{
    EXPECT_EQ(paperSize(QStringLiteral("A4")), QSizeF(210, 297));
    EXPECT_EQ(paperSize(QStringLiteral("a5")), QSizeF(148, 210));
    EXPECT_EQ(paperSize(QStringLiteral("A3")), QSizeF(297, 420));
    EXPECT_TRUE(paperSize(QStringLiteral("Letter")).isEmpty());
}

TEST(XlsExporter, TurnsDisplayFormatsIntoExcelFormats)
{
    struct Case
    {
        const char* ours;
        bool date;
        const char* excel;
    };
    const Case cases[] = {
        { "### ### ##0.00", false, "#,##0.00" },
        { "#,##0.00;-#,##0.00;0", false, "#,##0.00" },
        { "0.00", false, "0.00" },
        { "0.###", false, "0.###" },
        { "0", false, "0" },
        { "", false, "" },
        { "dd.mm.yyyy", true, "dd\\.mm\\.yyyy" },
        { "dd.mm.yy hh:nn AMPM", true, "dd\\.mm\\.yy hh:mm AM/PM" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XlsExporter::excelFormat(QString::fromLatin1(c.ours), c.date),
            QString::fromLatin1(c.excel))
            << c.ours;
}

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

// Every character one millimetre wide: line breaks can be worked out by hand. It counts the
// characters it is given to measure, the work of breaking lines.
class Monospace : public TextMeasure
{
public:
    double width(QStringView text) const override
    {
        measured += text.size();
        return double(text.size());
    }
    double widthBound(qsizetype count) const override { return double(count); }
    mutable qint64 measured = 0;
};

// The rule of breakLines, checked on one paragraph without working the lines out: they are
// the text in order less the blanks at the breaks; each fits, or is one character; and
// none could have taken the next word, or the next character of a word it breaks.
void expectFullLines(const QString& para, double width, const TextMeasure& m)
{
    const QStringList lines = breakLines(para, width, true, m);
    const QChar blank = QLatin1Char(' ');
    qsizetype pos = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        ASSERT_TRUE(QStringView(para).mid(pos).startsWith(line)) << "line " << i;
        EXPECT_TRUE(line.size() == 1 || m.width(line) <= width) << line.toStdString();
        const qsizetype end = pos + line.size();
        qsizetype next = end;
        while (next < para.size() && para[next] == blank)
            ++next;
        if (i + 1 == lines.size()) {
            EXPECT_EQ(next, para.size()) << "text left after the last line";
            break;
        }
        qsizetype longer = end + 1;
        if (para[end] == blank) {
            longer = next;
            while (longer < para.size() && para[longer] != blank)
                ++longer;
        }
        EXPECT_GT(m.width(QStringView(para).mid(pos, longer - pos)), width)
            << "line " << i << " could take more: " << line.toStdString();
        pos = next;
    }
}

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
        // exactly fitting
        { "abcd", 4, true, { "abcd" } },
        { "abcd efgh", 4, true, { "abcd", "efgh" } },
        { "abcd efgh ij", 9, true, { "abcd efgh", "ij" } },
        { "aaaaaaaaaaaa", 4, true, { "aaaa", "aaaa", "aaaa" } },
        // long unbroken words, alone, among blanks, after leading blanks, in a box too narrow
        // for one character
        { "abcdefghijklmnopqrst", 6, true, { "abcdef", "ghijkl", "mnopqr", "st" } },
        { "ab  abcdefghij  c", 4, true, { "ab", "abcd", "efgh", "ij", "c" } },
        { "x abcdefghij y", 5, true, { "x", "abcde", "fghij", "y" } },
        { "   abcdefgh", 4, true, { "   a", "bcde", "fgh" } },
        { "abc", 0.5, true, { "a", "b", "c" } },
        // Cyrillic
        { "приходный кассовый ордер", 10, true, { "приходный", "кассовый", "ордер" } },
        { "абвгдеёжзийклмнопрстуфхцчшщъыьэюя", 10, true,
            { "абвгдеёжзи", "йклмнопрст", "уфхцчшщъыь", "эюя" } },
        { "Итого: двадцатитысячный", 8, true, { "Итого:", "двадцати", "тысячный" } },
        // a word too wide breaks after a hyphen that fits, a blank before it is taken first,
        // a hyphen that begins or ends the word is no break point
        { "Производственно-коммерческая фирма", 20, true,
            { "Производственно-", "коммерческая фирма" } },
        { "ab-cd-efgh-ij", 7, true, { "ab-cd-", "efgh-ij" } },
        { "Заречье-1", 8, true, { "Заречье-", "1" } },
        { "ab cd-ef", 6, true, { "ab", "cd-ef" } },
        { "abcdefgh-ij", 4, true, { "abcd", "efgh", "-ij" } },
        { "-abcdef", 4, true, { "-abc", "def" } },
    };
    Monospace m;
    for (const Case& c : cases)
        EXPECT_EQ(
            breakLines(QString::fromUtf8(c.text), c.width, c.wrap, m), qor::test::strings(c.lines))
            << c.text << " / " << c.width;
}

TEST(BreakLines, RealFontLinesFitAndAreFull)
{
    const FontMetrics m(makeFont(QStringLiteral("Arial"), 10, false, false, false));
    const QString word = QStringLiteral("Кассоваякнигаприходныйордер").repeated(20);
    const QString latin = QStringLiteral("WillLayOutWithoutBreaksiiilllWWW").repeated(15);
    const QString texts[] = {
        word,
        latin,
        QStringLiteral("Принято от ") + word + QStringLiteral(" по ордеру № 15 за смену"),
        QStringLiteral("Основание: ") + latin + QLatin1Char(' ') + word,
        QStringLiteral("  двадцать тысяч   рублей 00 копеек, без НДС; кассир Иванова М. П."),
    };
    for (const QString& text : texts)
        for (const double width : { 2.0, 25.0, 60.0 }) {
            SCOPED_TRACE(text.left(20).toStdString() + " / " + std::to_string(width));
            expectFullLines(text, width, m);
        }
}

// Breaking a long word, or a text of many words, measures each character a few times
// however long the paragraph: the work grows with its length, not with its square.
TEST(BreakLines, WorkGrowsWithTheLengthOfTheText)
{
    auto work = [](const QString& text, double width) {
        Monospace m;
        breakLines(text, width, true, m);
        return m.measured;
    };
    // Texts of about n characters: one word, a word among short ones, many short words.
    using Text = QString (*)(int n);
    const Text texts[] = {
        [](int n) { return QString(n, QLatin1Char('x')); },
        [](int n) {
            return QStringLiteral("a ") + QString(n / 2, QLatin1Char('x')) + QStringLiteral(" b ")
                + QString(n / 2, QLatin1Char('y'));
        },
        [](int n) { return QStringLiteral("kassa ").repeated(n / 6); },
    };
    for (const double width : { 7.0, 60.0 })
        for (const Text text : texts) {
            const qint64 once = work(text(10000), width);
            const qint64 fourTimes = work(text(40000), width);
            EXPECT_LT(fourTimes, 5 * once)
                << text(20).toStdString() << "... in lines of " << width << ": measured " << once
                << " characters for 10000, " << fourTimes << " for 40000";
        }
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

// The count of characters that fit is the longest start of the text whose measured width is
// no more than the room: the same whether the advances are added up (plain text) or the
// text is measured whole (a combining accent, a character outside the basic plane), and at
// the edges: no room, room for exactly the start, room for all.
TEST(FontMetrics, FittingLengthIsTheLongestStartThatFits)
{
    const FontMetrics m(makeFont(QStringLiteral("Arial"), 9, false, false, false));
    const QString texts[] = {
        QStringLiteral("ООО «Клиент номер 7», Иванова Мария Петровна"),
        QStringLiteral("Кассовая книга WWW iii 2024"),
        QString::fromUtf8("Ива\xcc\x81нова Мари\xcc\x81я, касса\xcc\x81 номер два"),
        QString::fromUtf8("Приход \xf0\x9d\x90\x80\xf0\x9d\x90\x81 по ордеру № 15"),
        QString(),
    };
    for (const QString& text : texts) {
        auto expected = [&](double width) {
            qsizetype n = 0;
            while (n < text.size() && m.width(QStringView(text).left(n + 1)) <= width)
                ++n;
            return n;
        };
        QList<double> widths = { 0, 0.3, 5, 17.5, 40, 1000 };
        // Exactly the width of a start: that start fits, one character more does not.
        for (const qsizetype n : { qsizetype(1), text.size() / 2, text.size() })
            widths << m.width(QStringView(text).left(n));
        for (const double width : widths)
            EXPECT_EQ(m.fittingLength(text, width), expected(width))
                << text.toStdString() << " in " << width << " mm";
    }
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

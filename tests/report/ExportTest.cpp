// The exporters read back: the PDF through poppler's tools, the RTF's text, the
// spreadsheet's cells, the HTML's text.

#include "ReportSupport.h"
#include "report/PdfExporter.h"
#include "report/ReportError.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/Tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

using namespace qor;
using namespace qor::test;
using report::ReportError;

namespace {

// Three pages of an A5 landscape sheet: one day to a page, with totals.
const char* kSalesReport = R"(
<band type="reportTitle" height="10"><text name="Title" width="150" height="8" size="14" bold="true">Продажи за март</text></band>
<band type="columnHeader" height="6">
  <text width="40" height="6" frame="all" fill="#dddddd">Клиент</text>
  <text left="40" width="30" height="6" frame="all" fill="#dddddd">Дата</text>
  <text left="70" width="40" height="6" frame="all" fill="#dddddd" align="right">Сумма</text>
</band>
<band type="groupHeader" height="6" condition="frxSALES.DATA" newPage="true"><text width="110" height="6" italic="true">День [frxSALES.DATA]</text></band>
<band type="masterData" name="Rows" dataset="frxSALES" height="6">
  <text width="40" height="6" frame="all">[frxSALES.CLIENT]</text>
  <text left="40" width="30" height="6" frame="all">[frxSALES.DATA]</text>
  <text left="70" width="40" height="6" frame="all" align="right">[frxSALES.AMOUNT]</text>
  <line x1="0" y1="6" x2="110" y2="6"/>
</band>
<band type="groupFooter" height="6"><text left="70" width="40" height="6" align="right" format="### ##0.00">[SUM(frxSALES.AMOUNT)]</text></band>
<band type="reportSummary" height="8"><rect width="110" height="8" lineWidth="0.5"/><text width="110" height="8">Итого: [FormatFloat('### ##0.00', SUM(frxSALES.AMOUNT))]</text></band>
<band type="pageFooter" height="6"><text width="110" height="6" align="center">Лист [Page] из [TotalPages]</text></band>
)";

// Fixture that loads the three-day sales report on A5 landscape, prepares it and gives each test a
// temporary folder to export into.
class ExportTest : public ReportDbTest
{
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        // Every export goes into this folder, so a folder that could not be created stops the test
        // before any export.
        ASSERT_TRUE(dir.isValid());
        load(QString::fromUtf8(kSalesReport),
            QStringLiteral("paper=\"A5\" orientation=\"landscape\""));
        report.prepare();
        // The tests below count pages, sections, breaks and footers on the basis of exactly three
        // pages.
        ASSERT_EQ(report.pageCount(), 3);
    }

    // Reads a whole exported file; if it cannot be opened, a failure naming the path is recorded
    // and the result is empty.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    // QTemporaryDir removes the folder and its exports when the fixture is destroyed.
    QTemporaryDir dir;
};

// The text of an RTF document: groups that are destinations (\*, font and colour tables,
// document info) are skipped, \uN is a character with its one stand-in skipped, \par and
// \line end lines.
QString rtfText(const QByteArray& rtf)
{
    QString out;
    // One flag per open group, starting with the outermost; a new group inherits its parent's
    // flag, so everything nested in a skipped group is skipped as well.
    std::vector<bool> skip { false };
    int skipChars = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            skip.push_back(skip.back());
        } else if (c == '}') {
            // The outermost flag is never popped, so an extra closing brace cannot empty the
            // stack.
            if (skip.size() > 1)
                skip.pop_back();
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const char n = rtf[i + 1];
            // Escaped backslash and braces are literal text, and the escaped character is
            // consumed.
            if (n == '\\' || n == '{' || n == '}') {
                if (!skip.back())
                    out += QLatin1Char(n);
                ++i;
            } else if (n == '*') {
                skip.back() = true;
                ++i;
            } else {
                // A control word is its letters, an optional sign or first digit, more digits, and
                // one optional space that is part of the word, not text.
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                    ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                    ++k;
                const int number = rtf.mid(j, k - j).toInt();
                if (k < rtf.size() && rtf[k] == ' ')
                    ++k;
                // Set one short of the next unread character, because the loop's ++i moves past
                // it.
                i = k - 1;
                // The table word follows the group's opening brace, so the flag set here covers
                // that whole group.
                if (word == "fonttbl" || word == "colortbl" || word == "info")
                    skip.back() = true;
                else if (skip.back())
                    continue;
                else if (word == "u") {
                    out += QChar(char16_t(number < 0 ? number + 65536 : number));
                    skipChars = 1;
                } else if (word == "par" || word == "line")
                    out += QLatin1Char('\n');
                else if (word == "tab")
                    out += QLatin1Char('\t');
            }
        } else if (c != '\n' && c != '\r' && !skip.back()) {
            if (skipChars > 0)
                --skipChars;
            else
                out += QLatin1Char(c);
        }
    }
    return out;
}

} // namespace

TEST_F(ExportTest, RegistryKnowsTheFiveExportersAndTheirFiles)
{
    // The registry lists exporters in this order.
    EXPECT_EQ(report.exporters().names(), strings({ "rtf", "xls", "pdf", "html", "csv" }));
    // The plain text of the CSV is the smallest of them.
    const std::tuple<const char*, const char*, int> files[] = { { "rtf", "report.doc", 500 },
        { "XLS", "report.xls", 500 }, { "pdf", "report.pdf", 500 }, { "html", "report.htm", 500 },
        { "csv", "report.csv", 300 } };
    for (const auto& [name, file, least] : files) {
        const QString path = report.exportTo(QString::fromLatin1(name), dir.path());
        EXPECT_EQ(path, dir.filePath(QString::fromLatin1(file)));
        EXPECT_GT(QFileInfo(path).size(), least) << file;
    }
    // An unknown exporter name raises ReportError with the name in its message rather than writing
    // anything.
    try {
        report.exportTo(QStringLiteral("odt"), dir.path());
        ADD_FAILURE() << "exported";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("нет экспорта «odt»"));
    }
    // A folder that does not exist also raises ReportError instead of returning a path.
    EXPECT_THROW(
        report.exportTo(QStringLiteral("pdf"), dir.filePath(QStringLiteral("no/such/folder"))),
        ReportError);
}

// An export that cannot be written whole (a full disk) fails with the file's name, and an
// earlier export of the same name stays as it was.
TEST_F(ExportTest, FailedExportLeavesTheEarlierFile)
{
    const QString path = report.exportTo(QStringLiteral("html"), dir.path());
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // The first export is over 1000 bytes, so a limit of 500 surely cuts the second one short.
    ASSERT_GT(before.size(), 1000);
    {
        // The limit holds only inside the braces, so the reading below is not limited.
        qor::test::FileSizeLimit limit(500);
        EXPECT_THROW(report.exportTo(QStringLiteral("html"), dir.path()), ReportError);
    }
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // Byte for byte the same: the failed export did not touch the earlier file.
    EXPECT_EQ(earlier.readAll(), before);
}

TEST_F(ExportTest, PdfHasThePagesTheirSizeTheTextsAndEmbeddedFonts)
{
    const QString path = report.exportTo(QStringLiteral("pdf"), dir.path());
    const QString info = RunTool(QStringLiteral("pdfinfo"), { path });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
        << info.toStdString();
    // A5 landscape is 595 points wide; a height of 419 or 420 allows rounding either way.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 4(19|20)(\\.\\d+)? pts"))))
        << info.toStdString();

    const QString text = RunTool(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    // pdftotext ends each page with a form feed, so the split gives one piece per page.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Продажи за март")));
    EXPECT_TRUE(pages[0].contains(
        QRegularExpression(QStringLiteral("Альфа\\s+01\\.03\\.2024\\s+100\\.50"))));
    // The first day's total: 100.50 + 200.00.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("300.50")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Лист 1 из 3")));
    EXPECT_TRUE(pages[1].contains(
        QRegularExpression(QStringLiteral("Гамма\\s+02\\.03\\.2024\\s+10\\.00"))));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("1 000.00")));
    // The grand total is the three day totals 300.50 + 61.00 + 1 000.00.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого: 1 361.50")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Лист 3 из 3")));

    // mid(2) drops the two header lines of pdffonts' table.
    const QStringList fonts = RunTool(QStringLiteral("pdffonts"), { path })
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    // The field is counted from the end because a font type can hold spaces; the object ID takes
    // the last two fields, so the fifth from the end is the "emb" column.
    for (const QString& line : fonts) // name type encoding emb sub uni object ID
        EXPECT_EQ(line.split(QLatin1Char(' '), Qt::SkipEmptyParts)
                      .value(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() - 5),
            QStringLiteral("yes"))
            << line.toStdString();

    // A second export replaces the first without asking; settings of the exporter hold.
    report.exporters()
        .get<report::PdfExporter>(QStringLiteral("pdf"))
        ->setTitle(QStringLiteral("Касса"));
    load(QStringLiteral("<band type=\"reportTitle\" height=\"5\"><text width=\"50\" "
                        "height=\"5\">Другой отчёт</text></band>"));
    report.prepare();
    // Exporting again to the same folder returns the same path and overwrites the file.
    EXPECT_EQ(report.exportTo(QStringLiteral("pdf"), dir.path()), path);
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), { path })
                    .contains(QRegularExpression(QStringLiteral("Title:\\s+Касса"))));
    // Only the second report's text is in the file; nothing of the first remains.
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") }).trimmed(),
        QStringLiteral("Другой отчёт"));
}

TEST_F(ExportTest, RtfHoldsTheTextsPageByPage)
{
    const QByteArray rtf = read(report.exportTo(QStringLiteral("rtf"), dir.path()));
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
    // Braces balance once escaped ones are subtracted.
    EXPECT_EQ(rtf.count("{") - rtf.count("\\{"), rtf.count("}") - rtf.count("\\}"));
    // One section per page.
    EXPECT_EQ(rtf.count("\\sectd"), 3);
    EXPECT_TRUE(rtf.contains("\\pgwsxn11906\\pghsxn8391"));
    // Six drawn lines, one for each data row, since the masterData band draws a line under each.
    EXPECT_EQ(rtf.count("\\dpline\\dpptx"), 6);
    // The only rectangle is the one in the summary band.
    EXPECT_EQ(rtf.count("\\dprect"), 1);

    // Empty lines are dropped, so the list holds only the texts in page order.
    const QStringList lines = rtfText(rtf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected = strings({ "Продажи за март", "Клиент", "Дата", "Сумма",
        "День 01.03.2024", "Альфа", "01.03.2024", "100.50", "Бета", "01.03.2024", "200.00",
        "300.50", "Лист 1 из 3", "Клиент", "Дата", "Сумма", "День 02.03.2024", "Альфа",
        "02.03.2024", "50.25", "Гамма", "02.03.2024", "10.00", "Бета", "02.03.2024", "0.75",
        "61.00", "Лист 2 из 3", "Клиент", "Дата", "Сумма", "День 05.03.2024", "Альфа", "05.03.2024",
        "1 000.00", "1 000.00", "Итого: 1 361.50", "Лист 3 из 3" });
    EXPECT_EQ(lines, expected);
}

TEST_F(ExportTest, SpreadsheetKeepsNumbersAsNumbers)
{
    const QString path = report.exportTo(QStringLiteral("xls"), dir.path());
    // The workbook is a zip package, checked by its leading signature.
    ASSERT_TRUE(read(path).startsWith("PK\x03\x04"));
    // unzip checks every entry's CRC and length; "[[]" is its pattern for "[".
    RunTool(QStringLiteral("unzip"), { QStringLiteral("-tq"), path });
    const auto entry = [&](const char* name) {
        return RunTool(
            QStringLiteral("unzip"), { QStringLiteral("-p"), path, QLatin1String(name) });
    };
    for (const char* part :
        { "[[]Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels" })
        EXPECT_TRUE(entry(part).startsWith(QStringLiteral("<?xml"))) << part;

    // The styles: each cell format's number format code.
    QHash<int, QString> codes; // numFmtId -> code
    // Indexed by an xf's position within cellXfs, which is what a cell's s attribute refers to.
    QList<QString> formats; // cell format -> its number format code
    QXmlStreamReader styles(entry("xl/styles.xml"));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        // Ends collection at the close of cellXfs, so xf elements elsewhere in the styles are not
        // taken as cell formats.
        if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!styles.isStartElement())
            continue;
        const auto a = styles.attributes();
        if (styles.name() == QLatin1String("numFmt"))
            codes.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                a.value(QStringLiteral("formatCode")).toString());
        else if (styles.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && styles.name() == QLatin1String("xf"))
            formats << codes.value(a.value(QStringLiteral("numFmtId")).toInt());
    }
    ASSERT_FALSE(styles.hasError()) << styles.errorString().toStdString();

    QStringList shared;
    QXmlStreamReader sst(entry("xl/sharedStrings.xml"));
    while (!sst.atEnd())
        if (sst.readNext() == QXmlStreamReader::StartElement && sst.name() == QLatin1String("t"))
            shared << sst.readElementText();
    ASSERT_FALSE(sst.hasError()) << sst.errorString().toStdString();

    // "C12" -> row 12, column 3.
    const auto place = [](QStringView name) {
        int col = 0;
        qsizetype i = 0;
        for (; i < name.size() && name[i].isLetter(); ++i)
            col = col * 26 + (name[i].unicode() - 'A' + 1);
        return std::pair { name.mid(i).toInt(), col };
    };
    QList<double> numbers;
    QStringList texts;
    int dates = 0, breaks = 0;
    QSet<QPair<int, int>> covered;
    QHash<QString, QString> page;
    QXmlStreamReader x(entry("xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        // A cell with a t attribute must hold a shared string, and its value is an index into
        // shared.
        if (x.name() == QLatin1String("c") && a.hasAttribute(QStringLiteral("t"))) {
            EXPECT_EQ(a.value(QStringLiteral("t")), QLatin1String("s"));
            // Moves to the cell's v element, whose text is the index.
            ASSERT_TRUE(x.readNextStartElement());
            texts << shared.value(x.readElementText().toInt());
        } else if (x.name() == QLatin1String("c")) {
            const QString format = formats.value(a.value(QStringLiteral("s")).toInt());
            // A cell with no child has no value, as under a merged one, and counts neither as
            // number nor as date.
            if (!x.readNextStartElement())
                continue; // a cell under a merged one
            const QString v = x.readElementText();
            // A format code holding "yy" marks a date cell, whose value is a serial day number.
            if (format.contains(QStringLiteral("yy"))) {
                ++dates;
                EXPECT_EQ(format, QStringLiteral("dd\\.mm\\.yyyy"));
                EXPECT_GE(v.toDouble(), 45352); // 1 March 2024 and after
                EXPECT_LE(v.toDouble(), 45356);
            } else {
                numbers << v.toDouble();
                // Every other valued cell must carry the grouped two-decimal number format.
                EXPECT_EQ(format, QStringLiteral("#,##0.00")) << v.toStdString();
            }
        } else if (x.name() == QLatin1String("mergeCell")) {
            // Each merge must span more than one cell, and no cell may belong to two merges.
            const QStringList ends
                = a.value(QStringLiteral("ref")).toString().split(QLatin1Char(':'));
            ASSERT_EQ(ends.size(), 2);
            const auto [r0, c0] = place(ends[0]);
            const auto [r1, c1] = place(ends[1]);
            EXPECT_TRUE(r1 > r0 || c1 > c0) << ends.join(QLatin1Char(':')).toStdString();
            for (int r = r0; r <= r1; ++r)
                for (int k = c0; k <= c1; ++k) {
                    EXPECT_FALSE(covered.contains({ r, k }))
                        << "cells overlap at " << r << "," << k;
                    covered.insert({ r, k });
                }
        } else if (x.name() == QLatin1String("brk")) {
            // Page breaks between printed pages: two for three sheets.
            ++breaks;
        } else if (x.name() == QLatin1String("pageSetup")) {
            // Every attribute of pageSetup is kept by name for the checks at the end.
            for (const auto& attribute : a)
                page.insert(attribute.name().toString(), attribute.value().toString());
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();

    // The six amounts and the three day totals, as numbers, in order.
    EXPECT_EQ(numbers, QList<double>({ 100.5, 200, 300.5, 50.25, 10, 0.75, 61, 1000, 1000 }));
    EXPECT_TRUE(texts.contains(QStringLiteral("Гамма")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Итого: 1 361.50")));
    // The column header is repeated on each of the three pages.
    EXPECT_EQ(texts.count(QStringLiteral("Клиент")), 3);
    // The six data rows each have one date cell; the day headings are text, not dates.
    EXPECT_EQ(dates, 6);
    EXPECT_FALSE(covered.isEmpty());
    // Three A5 landscape sheets, each on a printed page of its own.
    EXPECT_EQ(breaks, 2);
    EXPECT_EQ(page.value(QStringLiteral("paperSize")), QStringLiteral("11"));
    EXPECT_EQ(page.value(QStringLiteral("orientation")), QStringLiteral("landscape"));
    EXPECT_EQ(page.value(QStringLiteral("fitToWidth")), QStringLiteral("1"));
    EXPECT_EQ(page.value(QStringLiteral("fitToHeight")), QStringLiteral("3"));
}

TEST_F(ExportTest, HtmlIsOneSelfContainedFile)
{
    const QByteArray html = read(report.exportTo(QStringLiteral("html"), dir.path()));
    // One page element for each prepared page.
    EXPECT_EQ(html.count("<div class=\"page\""), 3);
    // None of these markers may appear, so the file refers to nothing outside itself.
    for (const char* outside : { "src=", "href=", "url(", "@import" })
        EXPECT_FALSE(html.contains(outside)) << outside;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(html));
    const QString plain = doc.toPlainText();
    for (const char* text : { "Продажи за март", "Альфа", "100.50", "День 02.03.2024", "61.00",
             "Итого: 1 361.50", "Лист 3 из 3" })
        EXPECT_TRUE(plain.contains(QString::fromUtf8(text))) << text;
    // The first page's footer comes before the second day's heading, so the pages keep their
    // order.
    const qsizetype firstFooter = plain.indexOf(QStringLiteral("Лист 1 из 3"));
    EXPECT_GE(firstFooter, 0);
    EXPECT_LT(firstFooter, plain.indexOf(QStringLiteral("День 02.03.2024")));
}

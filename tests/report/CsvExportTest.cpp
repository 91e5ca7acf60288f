// The semicolon-separated export: a spreadsheet's rows and columns from the texts of the
// pages, values as a Russian spreadsheet reads them, and the quoting of fields.

#include "ReportSupport.h"
#include "db/Money.h"
#include "report/CsvExporter.h"
#include "report/PreparedReport.h"
#include "support/Text.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace qor;
using namespace qor::test;
using report::CsvExporter;
using report::PreparedItem;
using report::PreparedReport;

namespace {

PreparedItem Text(double left, double top, const QString& text, const QVariant& value = {})
{
    PreparedItem it;
    it.rect = QRectF(left, top, 30, 5);
    it.text = text;
    it.value = value;
    return it;
}

QByteArray Written(const PreparedReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvExporter().write(report, buffer);
    return buffer.data();
}

// Amounts exact to the kopeck with a decimal comma and no groups, whatever their size and sign;
// numbers and dates as a spreadsheet takes them; other values as printed.
TEST(CsvExport, CellTextOfValues)
{
    struct Case
    {
        QVariant value;
        const char* printed;
        const char* cell;
    };
    const Case cases[] = {
        { QVariant::fromValue(Money::fromKopecks(123450)), "1 234-50", "1234,50" },
        { QVariant::fromValue(Money::fromKopecks(-5)), "-0,05", "-0,05" },
        { QVariant::fromValue(Money::fromKopecks(999999999999999)), "x", "9999999999999,99" },
        { QVariant::fromValue(Money::fromKopecks(0)), "", "0,00" },
        { QVariant(42), "42,00", "42" },
        { QVariant(qlonglong(-7000000000)), "", "-7000000000" },
        { QVariant(2.5), "2.50", "2,5" },
        { QVariant(QDate(2024, 3, 1)), "1 марта", "01.03.2024" },
        { QVariant(QDateTime(QDate(2024, 3, 1), QTime(13, 5, 9))), "", "01.03.2024 13:05:09" },
        { QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), "", "01.03.2024" },
        { QVariant(QStringLiteral("abc")), "Итого: 1 361.50", "Итого: 1 361.50" },
        { QVariant(), "Лист 1 из 3", "Лист 1 из 3" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvExporter::cellText(c.value, U(c.printed)), U(c.cell)) << c.cell;
}

TEST(CsvExport, QuotesFieldsThatHoldSeparatorsQuotesOrLineBreaks)
{
    struct Case
    {
        const char* field;
        const char* written;
    };
    const Case cases[] = {
        { "просто текст", "просто текст" },
        { "", "" },
        { "a;b", "\"a;b\"" },
        { "ООО \"Лада\"", "\"ООО \"\"Лада\"\"\"" },
        { "две\nстроки", "\"две\nстроки\"" },
        { "cr\rlf", "\"cr\rlf\"" },
        { "1,5", "1,5" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvExporter::quoted(U(c.field)), U(c.written)) << c.field;
}

// Texts that start at one height (within the snap) are one row, left edges make the columns
// over all pages, two texts in one cell are joined, lines and empty texts are left out; the
// file has the byte order mark, semicolons and CR LF.
TEST(CsvExport, RowsAndColumnsOfPreparedPages)
{
    PreparedReport report;
    {
        auto& page = report.addPage(QSizeF(210, 297));
        page.items.push_back(Text(10, 10, U("Журнал")));
        page.items.push_back(Text(10, 20, U("Клиент")));
        page.items.push_back(Text(50.3, 20.4, U("Сумма")));
        page.items.push_back(Text(90, 20, U("Примечание")));
        page.items.push_back(Text(10, 26, U("ООО \"Лада\"; филиал")));
        page.items.push_back(
            Text(50, 26, U("1 234-50"), QVariant::fromValue(Money::fromKopecks(123450))));
        page.items.push_back(Text(90, 26, U("первая\nвторая")));
        PreparedItem line;
        line.kind = PreparedItem::Kind::Line;
        line.line = QLineF(10, 31, 120, 31);
        page.items.push_back(line);
        page.items.push_back(Text(10, 32, QString()));
        page.items.push_back(Text(50, 32, U("Итого"))); // nothing left of it in its row
        page.items.push_back(Text(50, 32, U("1 234-50"),
            QVariant::fromValue(Money::fromKopecks(123450)))); // the same cell
    }
    {
        auto& page = report.addPage(QSizeF(210, 297));
        page.items.push_back(Text(90, 10, U("только справа")));
        page.items.push_back(Text(50, 16, U("-0-01"), QVariant::fromValue(Money::fromKopecks(-1))));
    }
    const QByteArray bytes = Written(report);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
        U("Журнал\r\n"
          "Клиент;Сумма;Примечание\r\n"
          "\"ООО \"\"Лада\"\"; филиал\";1234,50;\"первая\nвторая\"\r\n"
          ";Итого 1234,50\r\n"
          ";;только справа\r\n"
          ";-0,01\r\n"));
}

// The engine's report through the registry: report.csv, with a row for each line of the
// printed table and the sums exact.
TEST_F(ReportDbTest, CsvOfAPreparedReport)
{
    load(QStringLiteral(R"(
<band type="columnHeader" height="6">
  <text width="40" height="6">Клиент</text>
  <text left="40" width="30" height="6">Дата</text>
  <text left="70" width="40" height="6" align="right">Сумма</text>
</band>
<band type="masterData" name="Rows" dataset="frxSALES" height="6">
  <text width="40" height="6">[frxSALES.CLIENT]</text>
  <text left="40" width="30" height="6">[frxSALES.DATA]</text>
  <text left="70" width="40" height="6" align="right" format="### ##0.00">[frxSALES.AMOUNT]</text>
</band>
<band type="reportSummary" height="6"><text left="70" width="40" height="6" format="### ##0.00">[SUM(frxSALES.AMOUNT)]</text></band>
)"));
    report.prepare();
    QTemporaryDir dir;
    const QString path = report.exportTo(QStringLiteral("csv"), dir.path());
    EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("report.csv")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(rows,
        strings({ "Клиент;Дата;Сумма", "Альфа;01.03.2024;100,50", "Бета;01.03.2024;200,00",
            "Альфа;02.03.2024;50,25", "Гамма;02.03.2024;10,00", "Бета;02.03.2024;0,75",
            "Альфа;05.03.2024;1000,00", ";;1361,50", "" }));
}

} // namespace

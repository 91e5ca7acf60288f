#include "XlsExporter.h"

#include "Expression.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "Template.h"

#include <QDateTime>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qor::report {

namespace {

// Edges closer than this are one edge: boxes drawn by hand do not line up exactly.
constexpr double kSnap = 0.6;

double points(double mm)
{
    return mm * 72.0 / 25.4;
}

// Sorted edges with near ones merged; index() finds the nearest.
class Edges
{
public:
    void add(double v) { m_raw.push_back(v); }
    void build()
    {
        std::sort(m_raw.begin(), m_raw.end());
        for (double v : m_raw)
            if (m_edges.empty() || v - m_edges.back() > kSnap)
                m_edges.push_back(v);
    }
    int index(double v) const
    {
        const auto it = std::lower_bound(m_edges.begin(), m_edges.end(), v);
        size_t i = size_t(it - m_edges.begin());
        if (i == m_edges.size() || (i > 0 && v - m_edges[i - 1] < m_edges[i] - v))
            --i;
        return int(i);
    }
    size_t size() const { return m_edges.size(); }
    double at(size_t i) const { return m_edges[i]; }

private:
    std::vector<double> m_raw;
    std::vector<double> m_edges;
};

struct Cell
{
    const PreparedItem* item = nullptr;
    int col = 0;
    int across = 0;
    int down = 0;
    QString style;
};

QString styleKey(const PreparedItem& it, const QString& numberFormat)
{
    return QString::number(it.font) + QLatin1Char('|') + QString::number(int(it.align))
        + QLatin1Char('|') + QString::number(it.frame) + QLatin1Char('|') + it.color.name()
        + QLatin1Char('|') + (it.fill.isValid() ? it.fill.name() : QString()) + QLatin1Char('|')
        + numberFormat + QLatin1Char('|') + QString::number(it.lines.size() > 1);
}

// Excel's number of a paper size (9 A4, 8 A3, 11 A5), whichever way the sheet lies.
int paperSizeIndex(const QSizeF& size)
{
    const double shorter = std::min(size.width(), size.height());
    if (std::abs(shorter - 297) < 1)
        return 8;
    if (std::abs(shorter - 148) < 1)
        return 11;
    return 9;
}

} // namespace

QString XlsExporter::excelFormat(const QString& displayFormat, bool date)
{
    if (displayFormat.isEmpty())
        return {};
    if (date) {
        QString f;
        const QString s = displayFormat;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == QLatin1Char('n') || c == QLatin1Char('N'))
                f += QLatin1Char('m');
            else if (s.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                f += QStringLiteral("AM/PM");
                i += 3;
            } else if (c.isLetter() || c == QLatin1Char(':') || c == QLatin1Char(' '))
                f += c;
            else
                f += QLatin1Char('\\') + c;
        }
        return f;
    }
    const QString section = displayFormat.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? section : section.left(point);
    QString f = (whole.contains(QLatin1Char(' ')) || whole.contains(QLatin1Char(',')))
        ? QStringLiteral("#,##0")
        : QStringLiteral("0");
    if (point >= 0) {
        QString frac;
        for (const QChar c : section.mid(point + 1))
            if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                frac += c;
        if (!frac.isEmpty())
            f += QLatin1Char('.') + frac;
    }
    return f;
}

void XlsExporter::write(const PreparedReport& report, QIODevice& device) const
{
    // The grid: every text box's edges, the pages stacked one under another.
    Edges xs, ys;
    std::vector<std::pair<const PreparedItem*, double>> items; // with its page's offset
    std::vector<double> pageTops;
    double offset = 0;
    for (const PreparedPage& page : report.pages()) {
        pageTops.push_back(offset);
        ys.add(offset);
        for (const PreparedItem& it : page.items) {
            if (it.kind != PreparedItem::Kind::Text
                || (it.text.isEmpty() && !it.frame && !it.fill.isValid()))
                continue;
            items.emplace_back(&it, offset);
            xs.add(it.rect.left());
            xs.add(it.rect.right());
            ys.add(offset + it.rect.top());
            ys.add(offset + it.rect.bottom());
        }
        offset += page.size.height();
    }
    ys.add(offset);
    xs.add(0);
    xs.build();
    ys.build();

    // Cells by row; a box whose first cell is already taken (boxes that overlap) is left
    // out, and a box is cut where it would cover a taken cell, so that no merges overlap.
    std::map<int, std::vector<Cell>> rows;
    std::set<std::pair<int, int>> taken;
    std::map<QString, QString> styles; // key -> id
    std::vector<std::pair<QString, const PreparedItem*>> styleItems;
    std::vector<QString> styleFormats;
    for (const auto& [item, top] : items) {
        const PreparedItem& it = *item;
        const int r0 = ys.index(top + it.rect.top());
        const int c0 = xs.index(it.rect.left());
        int r1 = std::max(r0 + 1, ys.index(top + it.rect.bottom()));
        int c1 = std::max(c0 + 1, xs.index(it.rect.right()));
        if (taken.count({ r0, c0 }))
            continue;
        for (int c = c0 + 1; c < c1; ++c)
            if (taken.count({ r0, c }))
                c1 = c;
        for (int r = r0 + 1; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                if (taken.count({ r, c }))
                    r1 = r;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                taken.insert({ r, c });
        const bool number = isNumber(it.value);
        const bool date = isDateLike(it.value);
        const QString format = (number || date) ? excelFormat(it.format, date) : QString();
        const QString key = styleKey(it, format);
        auto found = styles.find(key);
        if (found == styles.end()) {
            found = styles.emplace(key, QStringLiteral("s%1").arg(styles.size() + 1)).first;
            styleItems.emplace_back(found->second, &it);
            styleFormats.push_back(format);
        }
        rows[r0].push_back(Cell { &it, c0, c1 - c0 - 1, r1 - r0 - 1, found->second });
    }

    QXmlStreamWriter x(&device);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeProcessingInstruction(
        QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    x.writeDefaultNamespace(ss);
    x.writeNamespace(ss, QStringLiteral("ss"));
    x.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:excel"), QStringLiteral("x"));
    x.writeStartElement(ss, QStringLiteral("Workbook"));

    x.writeStartElement(ss, QStringLiteral("Styles"));
    x.writeStartElement(ss, QStringLiteral("Style"));
    x.writeAttribute(ss, QStringLiteral("ID"), QStringLiteral("Default"));
    x.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Normal"));
    x.writeEmptyElement(ss, QStringLiteral("Alignment"));
    x.writeAttribute(ss, QStringLiteral("Vertical"), QStringLiteral("Top"));
    x.writeEndElement();
    for (size_t i = 0; i < styleItems.size(); ++i) {
        const auto& [id, it] = styleItems[i];
        x.writeStartElement(ss, QStringLiteral("Style"));
        x.writeAttribute(ss, QStringLiteral("ID"), id);
        x.writeEmptyElement(ss, QStringLiteral("Alignment"));
        x.writeAttribute(ss, QStringLiteral("Horizontal"),
            (it->align & Qt::AlignRight)         ? QStringLiteral("Right")
                : (it->align & Qt::AlignHCenter) ? QStringLiteral("Center")
                                                 : QStringLiteral("Left"));
        x.writeAttribute(ss, QStringLiteral("Vertical"),
            (it->align & Qt::AlignBottom)        ? QStringLiteral("Bottom")
                : (it->align & Qt::AlignVCenter) ? QStringLiteral("Center")
                                                 : QStringLiteral("Top"));
        if (it->lines.size() > 1)
            x.writeAttribute(ss, QStringLiteral("WrapText"), QStringLiteral("1"));
        if (it->frame) {
            x.writeStartElement(ss, QStringLiteral("Borders"));
            const std::pair<int, const char*> sides[] = { { FrameLeft, "Left" },
                { FrameTop, "Top" }, { FrameRight, "Right" }, { FrameBottom, "Bottom" } };
            for (const auto& [bit, name] : sides) {
                if (!(it->frame & bit))
                    continue;
                x.writeEmptyElement(ss, QStringLiteral("Border"));
                x.writeAttribute(ss, QStringLiteral("Position"), QLatin1String(name));
                x.writeAttribute(ss, QStringLiteral("LineStyle"), QStringLiteral("Continuous"));
                x.writeAttribute(ss, QStringLiteral("Weight"),
                    QString::number(std::clamp(int(std::lround(it->penWidth / 0.25)), 1, 3)));
                x.writeAttribute(ss, QStringLiteral("Color"), it->penColor.name());
            }
            x.writeEndElement();
        }
        if (it->font >= 0) {
            const QFont& f = report.fonts()[size_t(it->font)];
            x.writeEmptyElement(ss, QStringLiteral("Font"));
            x.writeAttribute(ss, QStringLiteral("FontName"), f.family());
            x.writeAttribute(ss, QStringLiteral("Size"), QString::number(f.pointSizeF()));
            x.writeAttribute(ss, QStringLiteral("Color"), it->color.name());
            if (f.bold())
                x.writeAttribute(ss, QStringLiteral("Bold"), QStringLiteral("1"));
            if (f.italic())
                x.writeAttribute(ss, QStringLiteral("Italic"), QStringLiteral("1"));
            if (f.underline())
                x.writeAttribute(ss, QStringLiteral("Underline"), QStringLiteral("Single"));
        }
        if (it->fill.isValid()) {
            x.writeEmptyElement(ss, QStringLiteral("Interior"));
            x.writeAttribute(ss, QStringLiteral("Color"), it->fill.name());
            x.writeAttribute(ss, QStringLiteral("Pattern"), QStringLiteral("Solid"));
        }
        if (!styleFormats[i].isEmpty()) {
            x.writeEmptyElement(ss, QStringLiteral("NumberFormat"));
            x.writeAttribute(ss, QStringLiteral("Format"), styleFormats[i]);
        }
        x.writeEndElement();
    }
    x.writeEndElement(); // Styles

    x.writeStartElement(ss, QStringLiteral("Worksheet"));
    x.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Лист1"));
    x.writeStartElement(ss, QStringLiteral("Table"));
    const int columns = std::max(1, int(xs.size()) - 1);
    const int rowCount = std::max(1, int(ys.size()) - 1);
    x.writeAttribute(ss, QStringLiteral("ExpandedColumnCount"), QString::number(columns));
    x.writeAttribute(ss, QStringLiteral("ExpandedRowCount"), QString::number(rowCount));
    for (int c = 0; c < columns; ++c) {
        x.writeEmptyElement(ss, QStringLiteral("Column"));
        x.writeAttribute(ss, QStringLiteral("AutoFitWidth"), QStringLiteral("0"));
        const double w = size_t(c + 1) < xs.size() ? xs.at(size_t(c + 1)) - xs.at(size_t(c)) : 10;
        x.writeAttribute(ss, QStringLiteral("Width"), QString::number(points(w), 'f', 2));
    }
    for (int r = 0; r < rowCount; ++r) {
        x.writeStartElement(ss, QStringLiteral("Row"));
        x.writeAttribute(ss, QStringLiteral("Index"), QString::number(r + 1));
        x.writeAttribute(ss, QStringLiteral("AutoFitHeight"), QStringLiteral("0"));
        x.writeAttribute(ss, QStringLiteral("Height"),
            QString::number(points(ys.at(size_t(r + 1)) - ys.at(size_t(r))), 'f', 2));
        auto found = rows.find(r);
        if (found != rows.end()) {
            std::vector<Cell>& cells = found->second;
            std::sort(cells.begin(), cells.end(),
                [](const Cell& a, const Cell& b) { return a.col < b.col; });
            for (const Cell& cell : cells) {
                const PreparedItem& it = *cell.item;
                x.writeStartElement(ss, QStringLiteral("Cell"));
                x.writeAttribute(ss, QStringLiteral("Index"), QString::number(cell.col + 1));
                if (cell.across > 0)
                    x.writeAttribute(
                        ss, QStringLiteral("MergeAcross"), QString::number(cell.across));
                if (cell.down > 0)
                    x.writeAttribute(ss, QStringLiteral("MergeDown"), QString::number(cell.down));
                x.writeAttribute(ss, QStringLiteral("StyleID"), cell.style);
                if (!it.text.isEmpty()) {
                    x.writeStartElement(ss, QStringLiteral("Data"));
                    if (isNumber(it.value)) {
                        x.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("Number"));
                        x.writeCharacters(QString::number(it.value.toDouble(), 'g', 15));
                    } else if (isDateLike(it.value)) {
                        const QDateTime dt = it.value.typeId() == QMetaType::QDate
                            ? midnight(it.value.toDate())
                            : it.value.toDateTime();
                        x.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("DateTime"));
                        x.writeCharacters(dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
                    } else {
                        x.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("String"));
                        x.writeCharacters(it.text);
                    }
                    x.writeEndElement();
                }
                x.writeEndElement(); // Cell
            }
        }
        x.writeEndElement(); // Row
    }
    x.writeEndElement(); // Table

    // Printing: the sheet's size and orientation, no margins (the report's own are part of
    // the grid), each report sheet fitted to one printed page.
    const QString xl = QStringLiteral("urn:schemas-microsoft-com:office:excel");
    const QSizeF sheet = report.isEmpty() ? QSizeF(210, 297) : report.page(0).size;
    x.writeStartElement(xl, QStringLiteral("WorksheetOptions"));
    x.writeStartElement(xl, QStringLiteral("PageSetup"));
    x.writeEmptyElement(xl, QStringLiteral("Layout"));
    x.writeAttribute(xl, QStringLiteral("Orientation"),
        sheet.width() > sheet.height() ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
    x.writeEmptyElement(xl, QStringLiteral("PageMargins"));
    for (const char* side : { "Bottom", "Left", "Right", "Top" })
        x.writeAttribute(xl, QLatin1String(side), QStringLiteral("0"));
    x.writeEndElement(); // PageSetup
    x.writeEmptyElement(xl, QStringLiteral("FitToPage"));
    x.writeStartElement(xl, QStringLiteral("Print"));
    x.writeTextElement(xl, QStringLiteral("FitWidth"), QStringLiteral("1"));
    x.writeTextElement(
        xl, QStringLiteral("FitHeight"), QString::number(std::max(1, report.pageCount())));
    x.writeEmptyElement(xl, QStringLiteral("ValidPrinterInfo"));
    x.writeTextElement(
        xl, QStringLiteral("PaperSizeIndex"), QString::number(paperSizeIndex(sheet)));
    x.writeEndElement(); // Print
    x.writeEndElement(); // WorksheetOptions
    if (pageTops.size() > 1) {
        x.writeStartElement(
            QStringLiteral("urn:schemas-microsoft-com:office:excel"), QStringLiteral("PageBreaks"));
        x.writeStartElement(
            QStringLiteral("urn:schemas-microsoft-com:office:excel"), QStringLiteral("RowBreaks"));
        for (size_t p = 1; p < pageTops.size(); ++p) {
            x.writeStartElement(QStringLiteral("urn:schemas-microsoft-com:office:excel"),
                QStringLiteral("RowBreak"));
            x.writeTextElement(QStringLiteral("urn:schemas-microsoft-com:office:excel"),
                QStringLiteral("Row"), QString::number(ys.index(pageTops[p])));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndElement();
    }
    x.writeEndElement(); // Worksheet
    x.writeEndElement(); // Workbook
    x.writeEndDocument();
    if (x.hasError())
        throw ReportError(QStringLiteral("XLS не записан: %1").arg(device.errorString()));
}

} // namespace qor::report

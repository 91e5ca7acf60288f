/*
 * Exports a prepared report as a single-sheet XLSX package, laying every page's text boxes onto
 * one grid of columns and rows. write() first collects the boxes' edges into two GridEdges,
 * stacking pages by adding each page's height to the vertical offsets. It then maps each box to a
 * merged block of cells, giving way to boxes already placed, and gives each distinct look one cell
 * format. From those cells it writes the worksheet, the style sheet, the shared strings, the
 * workbook and the package's relationship and content-type parts. Finally it zips them through
 * ZipWriter.
 */
#include "XlsExporter.h"

#include "Expression.h"
#include "GridEdges.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "Template.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace qor::report {

namespace {

// Millimetres to typographic points, 72 to the inch: 25.4 mm gives 72 pt.
double points(double mm)
{
    return mm * 72.0 / 25.4;
}

// One box placed on the grid, kept in the row of its top-left cell. across and down count the
// extra columns and rows it merges beyond the first, so 0 and 0 is a single cell.
struct Cell
{
    const PreparedItem* item = nullptr;
    int col = 0;
    int across = 0;
    int down = 0;
    int style = 0; ///< into the cell formats: 0 is the plain one
};

// Two boxes with equal keys share one cell format. The key joins, with '|', everything the style
// sheet writes for a box: font, alignment, frame, text and fill colours, number format, and
// whether it wraps. The pen width and pen colour of a frame are not in it, so the first box with a
// key sets them for all boxes sharing it.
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
    // Only the shorter side is compared, within 1 mm, so 420×297 and 297×420 both give A3's 8. Any
    // size not near 297 or 148 gets A4's 9.
    const double shorter = std::min(size.width(), size.height());
    if (std::abs(shorter - 297) < 1)
        return 8;
    if (std::abs(shorter - 148) < 1)
        return 11;
    return 9;
}

const QString kMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelations
    = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// "A1" for row 0, column 0; "AB12" for row 11, column 27.
QString cellName(int row, int col)
{
    QString name;
    // Bijective base 26: for column 27, c = 28 gives 'B', then c = 1 gives 'A', then c = 0 stops,
    // so the result is "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
    return name + QString::number(row + 1);
}

// A column's width in the widths of a digit of the default font (Arial 10: 7 pixels at
// 96 dpi), the unit the format measures columns in.
double characters(double mm)
{
    // Through points to 96-dpi pixels, divided by 7: 25.4 mm is 72 pt, 96 px, about 13.71
    // characters.
    return points(mm) * 96.0 / 72.0 / 7.0;
}

// A date as a spreadsheet keeps it: days since 30 December 1899, the time a fraction.
double serialDate(const QVariant& value)
{
    // A QDate counts from midnight; anything else is read as a QDateTime.
    const QDateTime dt
        = value.typeId() == QMetaType::QDate ? midnight(value.toDate()) : value.toDateTime();
    // 1 January 1900 gives 2, and noon on it gives 2.5.
    return double(QDate(1899, 12, 30).daysTo(dt.date()))
        + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// One XML part of the package, written by `body`.
QByteArray xmlPart(const std::function<void(QXmlStreamWriter&)>& body)
{
    // Each part is written standalone, with an XML declaration, by its own writer into its own
    // buffer.
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    body(x);
    x.writeEndDocument();
    return out;
}

// A relationships part: each relation's type and target, numbered rId1, rId2, ….
QByteArray relationships(const std::vector<std::pair<QString, QString>>& relations)
{
    return xmlPart([&](QXmlStreamWriter& x) {
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
        // The ids follow the vector's order: the first relation is rId1, which a part referring to
        // it depends on.
        for (size_t i = 0; i < relations.size(); ++i) {
            x.writeEmptyElement(QStringLiteral("Relationship"));
            x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(i + 1));
            x.writeAttribute(QStringLiteral("Type"), relations[i].first);
            x.writeAttribute(QStringLiteral("Target"), relations[i].second);
        }
        x.writeEndElement();
    });
}

// The texts of the cells, each once; a cell names its text by number.
class SharedStrings
{
public:
    // Returns the text's position in the table, adding the text at the end when it is new. Equal
    // texts get one entry and one number.
    int index(const QString& text)
    {
        // Every call is counted, duplicates included, because the table's count attribute is the
        // number of uses, not of texts.
        m_uses++;
        const auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return *found;
        m_texts.push_back(text);
        // The new text's index is the last slot of m_texts, so table order and indices stay in
        // step.
        return *m_index.insert(text, int(m_texts.size()) - 1);
    }
    void write(QXmlStreamWriter& x) const
    {
        x.writeStartElement(QStringLiteral("sst"));
        x.writeDefaultNamespace(kMain);
        x.writeAttribute(QStringLiteral("count"), QString::number(m_uses));
        x.writeAttribute(QStringLiteral("uniqueCount"), QString::number(m_texts.size()));
        for (const QString& text : m_texts) {
            x.writeStartElement(QStringLiteral("si"));
            x.writeStartElement(QStringLiteral("t"));
            // Leading and trailing spaces and line breaks are part of the text.
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(text);
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }

private:
    QHash<QString, int> m_index;
    std::vector<QString> m_texts;
    int m_uses = 0;
};

// QColor::name() gives "#rrggbb". Dropping the '#' and upper-casing, behind an opaque FF alpha,
// gives "FFRRGGBB".
QString argb(const QColor& c)
{
    return QStringLiteral("FF") + c.name().mid(1).toUpper();
}

// The style sheet: a font, a fill and a border of each cell format's own (after the ones
// the format requires first), the number formats the cells use, and the cell formats: 0 the
// plain one, then one for each item of `items`.
void writeStyles(QXmlStreamWriter& x, const PreparedReport& report,
    const std::vector<const PreparedItem*>& items, const std::vector<QString>& formats)
{
    x.writeStartElement(QStringLiteral("styleSheet"));
    x.writeDefaultNamespace(kMain);

    // Equal codes collapse into one entry. The ids are given below in the map's sorted order of
    // codes, starting at 164, and cellXfs looks them up by code.
    std::map<QString, int> numberFormats; // code -> id; ids below 164 are built in
    for (const QString& f : formats)
        if (!f.isEmpty())
            numberFormats.emplace(f, 0);
    if (!numberFormats.empty()) {
        x.writeStartElement(QStringLiteral("numFmts"));
        x.writeAttribute(QStringLiteral("count"), QString::number(numberFormats.size()));
        int id = 164;
        for (auto& [code, number] : numberFormats) {
            number = id++;
            x.writeEmptyElement(QStringLiteral("numFmt"));
            x.writeAttribute(QStringLiteral("numFmtId"), QString::number(number));
            x.writeAttribute(QStringLiteral("formatCode"), code);
        }
        x.writeEndElement();
    }

    x.writeStartElement(QStringLiteral("fonts"));
    // Font 0 is the plain Arial 10 in black; font i belongs to items[i - 1].
    x.writeAttribute(QStringLiteral("count"), QString::number(items.size() + 1));
    const auto font = [&x](const QFont& f, const QColor& color) {
        x.writeStartElement(QStringLiteral("font"));
        if (f.bold())
            x.writeEmptyElement(QStringLiteral("b"));
        if (f.italic())
            x.writeEmptyElement(QStringLiteral("i"));
        if (f.underline())
            x.writeEmptyElement(QStringLiteral("u"));
        x.writeEmptyElement(QStringLiteral("sz"));
        x.writeAttribute(QStringLiteral("val"), QString::number(f.pointSizeF()));
        x.writeEmptyElement(QStringLiteral("color"));
        x.writeAttribute(QStringLiteral("rgb"), argb(color));
        x.writeEmptyElement(QStringLiteral("name"));
        x.writeAttribute(QStringLiteral("val"), f.family());
        x.writeEndElement();
    };
    const QFont plain(QStringLiteral("Arial"), 10);
    font(plain, Qt::black);
    for (const PreparedItem* it : items)
        font(it->font >= 0 ? report.fonts()[size_t(it->font)] : plain, it->color);
    x.writeEndElement(); // fonts

    x.writeStartElement(QStringLiteral("fills"));
    // Two more fills than items: the format requires "none" and "gray125" as fills 0 and 1, so
    // items[i - 1] owns fill i + 1.
    x.writeAttribute(QStringLiteral("count"), QString::number(items.size() + 2));
    for (const char* pattern : { "none", "gray125" }) {
        x.writeStartElement(QStringLiteral("fill"));
        x.writeEmptyElement(QStringLiteral("patternFill"));
        x.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
        x.writeEndElement();
    }
    for (const PreparedItem* it : items) {
        x.writeStartElement(QStringLiteral("fill"));
        x.writeStartElement(QStringLiteral("patternFill"));
        x.writeAttribute(QStringLiteral("patternType"),
            it->fill.isValid() ? QStringLiteral("solid") : QStringLiteral("none"));
        if (it->fill.isValid()) {
            x.writeEmptyElement(QStringLiteral("fgColor"));
            x.writeAttribute(QStringLiteral("rgb"), argb(it->fill));
        }
        x.writeEndElement();
        x.writeEndElement();
    }
    x.writeEndElement(); // fills

    x.writeStartElement(QStringLiteral("borders"));
    x.writeAttribute(QStringLiteral("count"), QString::number(items.size() + 1));
    const std::pair<int, const char*> sides[] = { { FrameLeft, "left" }, { FrameRight, "right" },
        { FrameTop, "top" }, { FrameBottom, "bottom" }, { 0, "diagonal" } };
    // Border 0, for the plain format, has every side empty, as does any side of a box whose frame
    // lacks that side's bit. The diagonal's bit 0 never matches, so it stays empty.
    for (size_t i = 0; i <= items.size(); ++i) {
        const PreparedItem* it = i ? items[i - 1] : nullptr;
        x.writeStartElement(QStringLiteral("border"));
        for (const auto& [bit, name] : sides) {
            if (!it || !(it->frame & bit)) {
                x.writeEmptyElement(QLatin1String(name));
                continue;
            }
            static const char* const weights[] = { "thin", "medium", "thick" };
            x.writeStartElement(QLatin1String(name));
            // The pen width is rounded to quarters and clamped to 1..3: 0.25 or 0.1 gives thin,
            // 0.5 gives medium, and 0.75 or more gives thick.
            x.writeAttribute(QStringLiteral("style"),
                QLatin1String(
                    weights[std::clamp(int(std::lround(it->penWidth / 0.25)), 1, 3) - 1]));
            x.writeEmptyElement(QStringLiteral("color"));
            x.writeAttribute(QStringLiteral("rgb"), argb(it->penColor));
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement(); // borders

    x.writeStartElement(QStringLiteral("cellStyleXfs"));
    x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    x.writeEmptyElement(QStringLiteral("xf"));
    // A single base format, all ids 0, that every cell format below points to through xfId 0.
    for (const char* a : { "numFmtId", "fontId", "fillId", "borderId" })
        x.writeAttribute(QLatin1String(a), QStringLiteral("0"));
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("cellXfs"));
    x.writeAttribute(QStringLiteral("count"), QString::number(items.size() + 1));
    // Cell format i uses font i, fill i + 1 and border i. Format 0 uses fill 0. This numbering
    // matches the style numbers write() gives, since styleItems[i - 1] is style i.
    for (size_t i = 0; i <= items.size(); ++i) {
        const PreparedItem* it = i ? items[i - 1] : nullptr;
        const QString format = i ? formats[i - 1] : QString();
        x.writeStartElement(QStringLiteral("xf"));
        x.writeAttribute(QStringLiteral("numFmtId"),
            QString::number(format.isEmpty() ? 0 : numberFormats.at(format)));
        x.writeAttribute(QStringLiteral("fontId"), QString::number(i));
        x.writeAttribute(QStringLiteral("fillId"), QString::number(i ? i + 1 : 0));
        x.writeAttribute(QStringLiteral("borderId"), QString::number(i));
        x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        for (const char* a :
            { "applyNumberFormat", "applyFont", "applyFill", "applyBorder", "applyAlignment" })
            x.writeAttribute(QLatin1String(a), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("alignment"));
        // Only a box's format sets a horizontal alignment. Right wins over centre, and anything
        // else is left; vertical defaults to top.
        if (it) {
            x.writeAttribute(QStringLiteral("horizontal"),
                (it->align & Qt::AlignRight)         ? QStringLiteral("right")
                    : (it->align & Qt::AlignHCenter) ? QStringLiteral("center")
                                                     : QStringLiteral("left"));
        }
        x.writeAttribute(QStringLiteral("vertical"),
            !it                                  ? QStringLiteral("top")
                : (it->align & Qt::AlignBottom)  ? QStringLiteral("bottom")
                : (it->align & Qt::AlignVCenter) ? QStringLiteral("center")
                                                 : QStringLiteral("top"));
        // Only a box broken into more than one line wraps, which lets the line feeds joined into
        // its text start new lines in the cell.
        if (it && it->lines.size() > 1)
            x.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("1"));
        x.writeEndElement();
    }
    x.writeEndElement(); // cellXfs

    x.writeStartElement(QStringLiteral("cellStyles"));
    x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    x.writeEmptyElement(QStringLiteral("cellStyle"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    x.writeEndElement();
    x.writeEndElement(); // styleSheet
}

} // namespace

// Turns the report's display format into a spreadsheet number format code, or an empty string when
// there is none.
QString XlsExporter::excelFormat(const QString& displayFormat, bool date)
{
    if (displayFormat.isEmpty())
        return {};
    if (date) {
        QString f;
        const QString s = displayFormat;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            // Every 'n' or 'N' becomes 'm', and "ampm" in any case becomes "AM/PM". Skipping three
            // more characters drops the rest of "ampm".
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
    // Only the first ';' section counts, and of its whole part only whether it groups thousands.
    // Both "# ##0.00" and "#,##0.00" give "#,##0.00"; "0.###" stays "0.###".
    const QString section = displayFormat.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? section : section.left(point);
    QString f = (whole.contains(QLatin1Char(' ')) || whole.contains(QLatin1Char(',')))
        ? QStringLiteral("#,##0")
        : QStringLiteral("0");
    if (point >= 0) {
        QString frac;
        // Only '0' and '#' after the point are kept, so "0." or "0.-" gives plain "0".
        for (const QChar c : section.mid(point + 1))
            if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                frac += c;
        if (!frac.isEmpty())
            f += QLatin1Char('.') + frac;
    }
    return f;
}

// The three blocks must run in this order: placing cells fills styleItems and styleFormats, and
// writing the sheet fills strings and merges. The styles and strings parts are built only after
// that.
void XlsExporter::write(const PreparedReport& report, QIODevice& device) const
{
    // The grid: every text box's edges, the pages stacked one under another.
    GridEdges xs, ys;
    std::vector<std::pair<const PreparedItem*, double>> items; // with its page's offset
    std::vector<double> pageTops;
    double offset = 0;
    // Each page sits below the previous ones: offset is the sum of the earlier pages' heights, and
    // its value at each page start is kept in pageTops for the row breaks.
    for (const PreparedPage& page : report.pages()) {
        pageTops.push_back(offset);
        ys.add(offset);
        // The paper's right edge: the right margin is a column of the grid too, so that a
        // report sheet fitted to a printed page keeps its margin on the right as on the left.
        xs.add(page.size.width());
        for (const PreparedItem& it : page.items) {
            // Only text boxes are placed, and of them only those that show something: text, a
            // frame or a fill.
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
    // The bottom of the last page and the paper's left edge close the grid, so top and left
    // margins become their own row and column.
    ys.add(offset);
    xs.add(0);
    xs.build();
    ys.build();

    // Cells by row; a box whose first cell is already taken (boxes that overlap) is left
    // out, and a box is cut where it would cover a taken cell, so that no merges overlap.
    std::map<int, std::vector<Cell>> rows;
    std::set<std::pair<int, int>> taken;
    std::map<QString, int> styles; // key -> cell format
    std::vector<const PreparedItem*> styleItems;
    std::vector<QString> styleFormats;
    for (const auto& [item, top] : items) {
        const PreparedItem& it = *item;
        // Row and column indices come from the built edges. A box's vertical edges are offset by
        // its page's top, the same way they were added.
        const int r0 = ys.index(top + it.rect.top());
        const int c0 = xs.index(it.rect.left());
        // A box whose bottom maps to its top row, such as one of zero height, still takes one row,
        // and likewise one column.
        int r1 = std::max(r0 + 1, ys.index(top + it.rect.bottom()));
        int c1 = std::max(c0 + 1, xs.index(it.rect.right()));
        // The first box to claim a cell keeps it. A later box starting on a taken cell is dropped
        // entirely, text included.
        if (taken.count({ r0, c0 }))
            continue;
        // The box is narrowed to end at the first taken cell in its top row. Lowering c1 also ends
        // the loop there.
        for (int c = c0 + 1; c < c1; ++c)
            if (taken.count({ r0, c }))
                c1 = c;
        // It is then cut above the first row in which any of its remaining columns is taken, so
        // the block it claims is a free rectangle.
        for (int r = r0 + 1; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                if (taken.count({ r, c }))
                    r1 = r;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                taken.insert({ r, c });
        const bool number = isNumber(it.value);
        const bool date = isDateLike(it.value);
        // A date without a format of its own is still shown as a date, not as its serial.
        const QString format = number ? excelFormat(it.format, false)
            : date
            ? excelFormat(it.format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : it.format, true)
            : QString();
        const QString key = styleKey(it, format);
        auto found = styles.find(key);
        if (found == styles.end()) {
            // New keys are numbered from 1 in order of first use, so style n is styleItems[n - 1];
            // format 0 stays for plain cells.
            found = styles.emplace(key, int(styles.size()) + 1).first;
            styleItems.push_back(&it);
            styleFormats.push_back(format);
        }
        // With c0 = 2 and c1 = 5, across is 2: the box spans columns 2, 3 and 4.
        rows[r0].push_back(Cell { &it, c0, c1 - c0 - 1, r1 - r0 - 1, found->second });
    }

    // Every cell a box covers carries its style, so that Excel draws a merged cell's
    // borders on all its sides; only the first holds the value.
    std::map<int, std::map<int, std::pair<const Cell*, int>>> grid; // row -> col -> cell
    // The Cell pointers point into the vectors of rows. That is why this runs only after every
    // Cell has been pushed, when no vector can reallocate any more.
    for (auto& [r0, cells] : rows)
        for (const Cell& cell : cells)
            for (int r = r0; r <= r0 + cell.down; ++r)
                for (int c = cell.col; c <= cell.col + cell.across; ++c)
                    grid[r][c] = { r == r0 && c == cell.col ? &cell : nullptr, cell.style };

    // The edges bound columns and rows, so one fewer of each than edges. At least one of each is
    // kept for the dimension and print area.
    const int columns = std::max(1, int(xs.size()) - 1);
    const int rowCount = std::max(1, int(ys.size()) - 1);
    SharedStrings strings;
    std::vector<std::pair<QString, QString>> merges;
    const QByteArray sheetXml = xmlPart([&](QXmlStreamWriter& x) {
        x.writeStartElement(QStringLiteral("worksheet"));
        x.writeDefaultNamespace(kMain);
        // Each report sheet fitted to one printed page: fitToPage itself is here.
        x.writeStartElement(QStringLiteral("sheetPr"));
        x.writeEmptyElement(QStringLiteral("pageSetUpPr"));
        x.writeAttribute(QStringLiteral("fitToPage"), QStringLiteral("1"));
        x.writeEndElement();
        x.writeEmptyElement(QStringLiteral("dimension"));
        x.writeAttribute(
            QStringLiteral("ref"), QStringLiteral("A1:") + cellName(rowCount - 1, columns - 1));
        x.writeStartElement(QStringLiteral("cols"));
        for (int c = 0; c < columns; ++c) {
            // A column's width is the gap between its edges. The 10 mm fallback applies only when
            // the grid has fewer than two horizontal edges.
            const double w
                = size_t(c + 1) < xs.size() ? xs.at(size_t(c + 1)) - xs.at(size_t(c)) : 10;
            x.writeEmptyElement(QStringLiteral("col"));
            x.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
            x.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
            x.writeAttribute(QStringLiteral("width"), QString::number(characters(w), 'f', 2));
            x.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        }
        x.writeEndElement(); // cols
        x.writeStartElement(QStringLiteral("sheetData"));
        for (int r = 0; r < rowCount; ++r) {
            // The heights are the layout's: a wrapped box spans rows tall enough for its lines.
            x.writeStartElement(QStringLiteral("row"));
            x.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
            // A row's height in points is the gap between its vertical edges: a 5 mm gap gives
            // 14.17.
            x.writeAttribute(QStringLiteral("ht"),
                QString::number(points(ys.at(size_t(r + 1)) - ys.at(size_t(r))), 'f', 2));
            x.writeAttribute(QStringLiteral("customHeight"), QStringLiteral("1"));
            const auto found = grid.find(r);
            if (found != grid.end()) {
                for (const auto& [c, slot] : found->second) {
                    const auto& [cell, style] = slot;
                    x.writeStartElement(QStringLiteral("c"));
                    x.writeAttribute(QStringLiteral("r"), cellName(r, c));
                    x.writeAttribute(QStringLiteral("s"), QString::number(style));
                    // Only a block's top-left cell records its merge, as the range to its
                    // bottom-right cell. The other covered cells are written with the style alone.
                    if (cell && (cell->across > 0 || cell->down > 0))
                        merges.emplace_back(
                            cellName(r, c), cellName(r + cell->down, c + cell->across));
                    // A box with empty text writes no value, only its style, for its frame or
                    // fill.
                    if (cell && !cell->item->text.isEmpty()) {
                        const PreparedItem& it = *cell->item;
                        // Money is tested before plain numbers and written by its short string.
                        // Numbers keep 15 significant digits, and dates are written as serials, so
                        // all of them stay numbers the number format can show.
                        if (isMoney(it.value)) {
                            x.writeTextElement(
                                QStringLiteral("v"), it.value.value<Money>().toShortString());
                        } else if (isNumber(it.value)) {
                            x.writeTextElement(
                                QStringLiteral("v"), QString::number(it.value.toDouble(), 'g', 15));
                        } else if (isDateLike(it.value)) {
                            x.writeTextElement(QStringLiteral("v"),
                                QString::number(serialDate(it.value), 'g', 15));
                        } else {
                            // A wrapped text breaks where the layout broke it: the
                            // spreadsheet's own breaking may need more lines than the rows
                            // hold, and would hide the last ones.
                            x.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
                            // Text goes into the shared table and the cell holds its index. A box
                            // broken into several lines is written as those lines joined by line
                            // feeds.
                            x.writeTextElement(QStringLiteral("v"),
                                QString::number(strings.index(it.lines.size() > 1
                                        ? it.lines.join(QLatin1Char('\n'))
                                        : it.text)));
                        }
                    }
                    x.writeEndElement(); // c
                }
            }
            x.writeEndElement(); // row
        }
        x.writeEndElement(); // sheetData
        // The merges are written after sheetData, the order the worksheet schema requires. They
        // are collected while the rows are written.
        if (!merges.empty()) {
            x.writeStartElement(QStringLiteral("mergeCells"));
            x.writeAttribute(QStringLiteral("count"), QString::number(merges.size()));
            for (const auto& [from, to] : merges) {
                x.writeEmptyElement(QStringLiteral("mergeCell"));
                x.writeAttribute(QStringLiteral("ref"), from + QLatin1Char(':') + to);
            }
            x.writeEndElement();
        }

        // Printing: the sheet's size and orientation, no margins (the report's own are part
        // of the grid), one report sheet to a printed page, a page break between sheets.
        const QSizeF sheet = report.isEmpty() ? QSizeF(210, 297) : report.page(0).size;
        x.writeEmptyElement(QStringLiteral("pageMargins"));
        for (const char* side : { "left", "right", "top", "bottom", "header", "footer" })
            x.writeAttribute(QLatin1String(side), QStringLiteral("0"));
        x.writeEmptyElement(QStringLiteral("pageSetup"));
        x.writeAttribute(QStringLiteral("paperSize"), QString::number(paperSizeIndex(sheet)));
        x.writeAttribute(QStringLiteral("fitToWidth"), QStringLiteral("1"));
        // Fitting to one page wide and as many pages tall as the report has pages, together with
        // the manual breaks, prints each report page on a page of its own.
        x.writeAttribute(
            QStringLiteral("fitToHeight"), QString::number(std::max(1, report.pageCount())));
        x.writeAttribute(QStringLiteral("orientation"),
            sheet.width() > sheet.height() ? QStringLiteral("landscape")
                                           : QStringLiteral("portrait"));
        if (pageTops.size() > 1) {
            x.writeStartElement(QStringLiteral("rowBreaks"));
            x.writeAttribute(QStringLiteral("count"), QString::number(pageTops.size() - 1));
            x.writeAttribute(
                QStringLiteral("manualBreakCount"), QString::number(pageTops.size() - 1));
            for (size_t p = 1; p < pageTops.size(); ++p) {
                // The number of rows above the break.
                x.writeEmptyElement(QStringLiteral("brk"));
                // The id is the index of the edge at a page's top, which is where that page's
                // first row begins.
                x.writeAttribute(QStringLiteral("id"), QString::number(ys.index(pageTops[p])));
                // 16383 is the last column index of a sheet, so each break spans the full width.
                x.writeAttribute(QStringLiteral("max"), QStringLiteral("16383"));
                x.writeAttribute(QStringLiteral("man"), QStringLiteral("1"));
            }
            x.writeEndElement();
        }
        x.writeEndElement(); // worksheet
    });

    const QByteArray stylesXml
        = xmlPart([&](QXmlStreamWriter& x) { writeStyles(x, report, styleItems, styleFormats); });
    // Built only now because the worksheet lambda above is what filled the table.
    const QByteArray stringsXml = xmlPart([&](QXmlStreamWriter& x) { strings.write(x); });
    // The print area is the whole grid, the empty margin columns and rows included: left to
    // itself, a spreadsheet prints only the cells that hold something.
    QString area = QStringLiteral("A1:") + cellName(rowCount - 1, columns - 1);
    // Every cell reference is made absolute: "A1:AB12" becomes "$A$1:$AB$12".
    area.replace(
        QRegularExpression(QStringLiteral("([A-Z]+)([0-9]+)")), QStringLiteral("$\\1$\\2"));
    const QByteArray workbookXml = xmlPart([&area](QXmlStreamWriter& x) {
        x.writeStartElement(QStringLiteral("workbook"));
        x.writeDefaultNamespace(kMain);
        x.writeNamespace(kRelations, QStringLiteral("r"));
        x.writeStartElement(QStringLiteral("sheets"));
        x.writeEmptyElement(QStringLiteral("sheet"));
        // The sheet's rId1 is the first relation in workbookRels, the worksheet. The print area
        // below names the sheet by this same name.
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Лист1"));
        x.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        x.writeAttribute(kRelations, QStringLiteral("id"), QStringLiteral("rId1"));
        x.writeEndElement(); // sheets
        x.writeStartElement(QStringLiteral("definedNames"));
        x.writeStartElement(QStringLiteral("definedName"));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("_xlnm.Print_Area"));
        x.writeAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
        x.writeCharacters(QStringLiteral("'Лист1'!") + area);
        x.writeEndElement();
        x.writeEndElement(); // definedNames
        x.writeEndElement();
    });

    const QString type = QStringLiteral("application/vnd.openxmlformats-officedocument.");
    const QString sml = type + QStringLiteral("spreadsheetml.");
    const QByteArray contentTypes = xmlPart([&](QXmlStreamWriter& x) {
        x.writeStartElement(QStringLiteral("Types"));
        x.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        x.writeEmptyElement(QStringLiteral("Default"));
        x.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
        x.writeAttribute(QStringLiteral("ContentType"),
            QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
        x.writeEmptyElement(QStringLiteral("Default"));
        x.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
        x.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
        // Each part written below gets an override naming its content type. Any other .xml or
        // .rels part falls back to the two defaults above.
        const std::pair<const char*, const char*> parts[] = { { "/xl/workbook.xml",
                                                                  "sheet.main+xml" },
            { "/xl/worksheets/sheet1.xml", "worksheet+xml" }, { "/xl/styles.xml", "styles+xml" },
            { "/xl/sharedStrings.xml", "sharedStrings+xml" } };
        for (const auto& [part, content] : parts) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), QLatin1String(part));
            x.writeAttribute(QStringLiteral("ContentType"), sml + QLatin1String(content));
        }
        x.writeEndElement();
    });
    const QString officeRel
        = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    const QByteArray packageRels = relationships(
        { { officeRel + QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml") } });
    // The worksheet must come first here so that it gets the rId1 the workbook's sheet element
    // refers to.
    const QByteArray workbookRels = relationships(
        { { officeRel + QStringLiteral("worksheet"), QStringLiteral("worksheets/sheet1.xml") },
            { officeRel + QStringLiteral("styles"), QStringLiteral("styles.xml") },
            { officeRel + QStringLiteral("sharedStrings"), QStringLiteral("sharedStrings.xml") } });

    ZipWriter zip(device);
    const std::pair<const char*, const QByteArray&> entries[]
        = { { "[Content_Types].xml", contentTypes }, { "_rels/.rels", packageRels },
              { "xl/workbook.xml", workbookXml }, { "xl/_rels/workbook.xml.rels", workbookRels },
              { "xl/styles.xml", stylesXml }, { "xl/sharedStrings.xml", stringsXml },
              { "xl/worksheets/sheet1.xml", sheetXml } };
    // Each part is zipped under the path its overrides and relationships name. The first part that
    // fails to write, or a failing finish, ends the export with a ReportError carrying the
    // device's error text.
    for (const auto& [name, data] : entries)
        if (!zip.add(QLatin1String(name), data))
            throw ReportError(QStringLiteral("XLS не записан: %1").arg(device.errorString()));
    if (!zip.finish())
        throw ReportError(QStringLiteral("XLS не записан: %1").arg(device.errorString()));
}

} // namespace qor::report

/*
 * Writes a prepared report as semicolon-separated text: UTF-8 with a byte order mark, CRLF line
 * ends, decimal commas and dd.MM.yyyy dates. Only non-empty text items count. Their left edges
 * give one column grid for the whole report, and their top edges give a row grid per page, both
 * through GridEdges. Items meeting in one cell are joined by a space, and each row stops at its
 * last filled cell.
 */
#include "CsvExporter.h"

#include "GridEdges.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "db/Money.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>

namespace qor::report {

QString CsvExporter::cellText(const QVariant& value, const QString& printed)
{
    if (isMoney(value))
        return value.value<Money>().toString(2, QLatin1Char(','));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a date alone.
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                    : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        // Strings and any other type keep the text the report printed.
        return printed;
    }
}

QString CsvExporter::quoted(const QString& field)
{
    // Quotes only fields that hold a semicolon, a double quote, CR or LF, doubling inner quotes:
    // a"b becomes "a""b".
    for (const QChar c : field)
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            return QLatin1Char('"')
                + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\""))
                + QLatin1Char('"');
    return field;
}

void CsvExporter::write(const PreparedReport& report, QIODevice& device) const
{
    const auto written = [](const PreparedItem& it) {
        return it.kind == PreparedItem::Kind::Text && !it.text.isEmpty();
    };
    GridEdges columns;
    for (const PreparedPage& page : report.pages())
        for (const PreparedItem& it : page.items)
            if (written(it))
                columns.add(it.rect.left());
    columns.build();

    QString out(QChar(0xFEFF));
    for (const PreparedPage& page : report.pages()) {
        GridEdges rows;
        for (const PreparedItem& it : page.items)
            if (written(it))
                rows.add(it.rect.top());
        rows.build();
        std::vector<std::vector<QString>> cells(rows.size(), std::vector<QString>(columns.size()));
        std::vector<std::vector<bool>> taken(rows.size(), std::vector<bool>(columns.size()));
        for (const PreparedItem& it : page.items) {
            if (!written(it))
                continue;
            const size_t r = size_t(rows.index(it.rect.top()));
            const size_t c = size_t(columns.index(it.rect.left()));
            QString& cell = cells[r][c];
            // A second item in a taken cell follows the first after a space, in the page's item
            // order.
            if (taken[r][c])
                cell += QLatin1Char(' ');
            cell += cellText(it.value, it.text);
            taken[r][c] = true;
        }
        for (size_t r = 0; r < cells.size(); ++r) {
            size_t last = cells[r].size();
            // Trailing cells that no item filled are dropped, so a row ends without empty
            // separators.
            while (last > 0 && !taken[r][last - 1])
                --last;
            for (size_t c = 0; c < last; ++c) {
                if (c > 0)
                    out += QLatin1Char(';');
                out += quoted(cells[r][c]);
            }
            out += QStringLiteral("\r\n");
        }
    }
    const QByteArray bytes = out.toUtf8();
    // A short write throws ReportError with the device's error text; the whole output is built in
    // memory and goes to the device in this one call.
    if (device.write(bytes) != bytes.size())
        throw ReportError(QStringLiteral("CSV не записан: %1").arg(device.errorString()));
}

} // namespace qor::report

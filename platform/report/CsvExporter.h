#pragma once

#include "Exporter.h"

#include <QVariant>

namespace qor::report {

/// Text separated by semicolons (report.csv), as a spreadsheet of a Russian desktop opens it:
/// UTF-8 with the byte order mark, lines ending CR LF. The texts of every page make the rows,
/// one page after another: texts whose boxes start at one height are one row, and the left
/// edges of the boxes over all pages are the columns, so that a column of a table stays one
/// column. Two texts in one cell are joined by a blank. A text that is one value alone is
/// written as a spreadsheet reads it (cellText); others as they are printed. A field with a
/// semicolon, a double quote or a line break is put in double quotes, its quotes doubled.
/// Lines and rectangles are left out.
class CsvExporter final : public Exporter
{
public:
    CsvExporter()
        : Exporter(QStringLiteral("report.csv"))
    { }
    QString name() const override { return QStringLiteral("csv"); }
    void write(const PreparedReport& report, QIODevice& device) const override;

    /// A cell's text for a value: an amount with a decimal comma and its two decimals, no
    /// groups ("-1234,50"), a whole number as it is, a fraction with a decimal comma, a date
    /// as dd.mm.yyyy (with hh:mm:ss when it has a time); `printed` for other values.
    static QString cellText(const QVariant& value, const QString& printed);
    /// The field as written: quoted when it holds ";", "\"", "\r" or "\n".
    static QString quoted(const QString& field);
};

} // namespace qor::report

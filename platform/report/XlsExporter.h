#pragma once

#include "Exporter.h"

namespace qor::report {

/// Excel's XML Spreadsheet 2003 (SpreadsheetML), which Excel opens from report.xls. The
/// texts of all pages go onto one sheet, one page under another with a page break between
/// them: the edges of the text boxes make the columns and rows, a box wider or higher
/// than one cell is a merged cell. A text that is one number or date alone is a number
/// cell or a date cell with the text's display format; frames are cell borders. Lines
/// and rectangles are left out.
class XlsExporter final : public Exporter
{
public:
    XlsExporter()
        : Exporter(QStringLiteral("report.xls"))
    { }
    QString name() const override { return QStringLiteral("xls"); }
    void write(const PreparedReport& report, QIODevice& device) const override;

    /// The number format Excel is given for a display format of ours ("### ##0.00" gives
    /// "#,##0.00", "dd.mm.yy" gives "dd\.mm\.yy"); empty for the general format.
    static QString excelFormat(const QString& displayFormat, bool date);
};

} // namespace qor::report

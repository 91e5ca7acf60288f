#pragma once

#include "Exporter.h"

namespace qor::report {

/// An Office Open XML spreadsheet (.xlsx) under the name report.xls, which Excel and
/// LibreOffice Calc both recognise by its content. The texts of all pages go onto one sheet,
/// one page under another with a page break between them: the edges of the text boxes make
/// the columns and rows, a box wider or higher than one cell is a merged cell. A text that is
/// one number or date alone is a number cell with the text's display format; other texts are
/// text cells as they are; frames are cell borders, a text broken into lines wraps. The
/// sheet prints on the report's paper, one report page to a printed page. Lines and
/// rectangles are left out.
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

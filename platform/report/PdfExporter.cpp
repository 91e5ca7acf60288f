/*
 * Lets the report print itself on a QPdfWriter over the device at 1200 dpi, with the title and
 * creator set, and throws ReportError when print() reports failure.
 */
#include "PdfExporter.h"

#include "PreparedReport.h"
#include "ReportError.h"

#include <QPdfWriter>

namespace qor::report {

void PdfExporter::write(const PreparedReport& report, QIODevice& device) const
{
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setTitle(m_title);
    writer.setCreator(m_creator);
    if (!report.print(writer))
        throw ReportError(QStringLiteral("PDF не записан"));
}

} // namespace qor::report

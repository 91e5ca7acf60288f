#pragma once

#include "Exporter.h"

namespace qor::report {

/// RTF, for Word (the file is named report.doc, which Word opens as RTF). Each page is a
/// section of its own sheet size; texts are frames placed on the page with their font,
/// alignment, frame lines and fill, lines and rectangles are drawing objects.
class RtfExporter final : public Exporter
{
public:
    RtfExporter()
        : Exporter(QStringLiteral("report.doc"))
    { }
    QString name() const override { return QStringLiteral("rtf"); }
    void write(const PreparedReport& report, QIODevice& device) const override;
};

} // namespace qor::report

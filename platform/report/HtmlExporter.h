#pragma once

#include "Exporter.h"

namespace qor::report {

/// One self-contained HTML file: the pages one under another at their paper size, texts
/// in absolutely placed boxes with the lines they were broken into, lines and rectangles
/// as inline SVG. Nothing outside the file is referred to.
class HtmlExporter final : public Exporter
{
public:
    HtmlExporter()
        : Exporter(QStringLiteral("report.htm"))
    { }
    QString name() const override { return QStringLiteral("html"); }
    void write(const PreparedReport& report, QIODevice& device) const override;
};

} // namespace qor::report

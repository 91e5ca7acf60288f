#pragma once

#include "Exporter.h"

namespace qor::report {

/// PDF through QPdfWriter: every page drawn by PreparedReport::paintPage at 1200 dpi, its
/// sheet size and orientation its own, the fonts embedded (as subsets).
class PdfExporter final : public Exporter
{
public:
    PdfExporter()
        : Exporter(QStringLiteral("report.pdf"))
    { }
    QString name() const override { return QStringLiteral("pdf"); }
    void write(const PreparedReport& report, QIODevice& device) const override;

    /// Document properties; empty by default.
    void setTitle(const QString& title) { m_title = title; }
    void setCreator(const QString& creator) { m_creator = creator; }

private:
    QString m_title;
    QString m_creator;
};

} // namespace qor::report

#include "Exporter.h"

#include "CsvExporter.h"
#include "HtmlExporter.h"
#include "PdfExporter.h"
#include "ReportError.h"
#include "RtfExporter.h"
#include "XlsExporter.h"

#include <QSaveFile>

namespace qor::report {

void Exporter::exportToFile(const PreparedReport& report, const QString& path) const
{
    QSaveFile file(path);
    // Another program may have the old file open: replace it by writing it over.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(
            QStringLiteral("файл «%1» не записывается: %2").arg(path, file.errorString()));
    write(report, file);
    // flush() before commit(): a short write of the buffered tail (a full disk) shows only in
    // its result, and commit() alone would put the cut file in place.
    if (!file.flush() || !file.commit())
        throw ReportError(QStringLiteral("файл «%1» не записан: %2").arg(path, file.errorString()));
}

ExporterRegistry::ExporterRegistry()
{
    add(std::make_unique<RtfExporter>());
    add(std::make_unique<XlsExporter>());
    add(std::make_unique<PdfExporter>());
    add(std::make_unique<HtmlExporter>());
    add(std::make_unique<CsvExporter>());
}

ExporterRegistry::~ExporterRegistry() = default;

void ExporterRegistry::add(std::unique_ptr<Exporter> exporter)
{
    for (auto& e : m_exporters) {
        if (e->name().compare(exporter->name(), Qt::CaseInsensitive) == 0) {
            e = std::move(exporter);
            return;
        }
    }
    m_exporters.push_back(std::move(exporter));
}

Exporter* ExporterRegistry::find(const QString& name) const
{
    for (const auto& e : m_exporters)
        if (e->name().compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

QStringList ExporterRegistry::names() const
{
    QStringList out;
    for (const auto& e : m_exporters)
        out << e->name();
    return out;
}

} // namespace qor::report

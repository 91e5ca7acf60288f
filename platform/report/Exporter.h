#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace qor::report {

class PreparedReport;

/// Writes a prepared report into a file of some format, under the file name of its kind.
class Exporter
{
public:
    virtual ~Exporter() = default;
    /// The name programs ask for it by: "rtf", "xls", "pdf", "html", "csv".
    virtual QString name() const = 0;
    /// The name of the file it writes into a folder ("report.pdf").
    QString fileName() const { return m_fileName; }

    /// Writes the whole report to a device open for writing. Throws ReportError when the
    /// device refuses the data.
    virtual void write(const PreparedReport& report, QIODevice& device) const = 0;
    /// Writes the report into a file, replacing an earlier one only once the new one is
    /// complete. Throws ReportError naming the file when it cannot be written.
    void exportToFile(const PreparedReport& report, const QString& path) const;

protected:
    explicit Exporter(const QString& fileName)
        : m_fileName(fileName)
    { }

private:
    QString m_fileName;
};

/// The exporters of a report by name. A new registry holds the five of the engine:
/// "rtf" (report.doc), "xls" (report.xls), "pdf" (report.pdf), "html" (report.htm) and "csv"
/// (report.csv).
class ExporterRegistry
{
public:
    ExporterRegistry();
    ~ExporterRegistry();
    /// Adds an exporter, replacing one of the same name.
    void add(std::unique_ptr<Exporter> exporter);
    /// The exporter of that name (any letter case); null when none.
    Exporter* find(const QString& name) const;
    /// The exporter of that name and class, for its settings; null when none.
    template <class T> T* get(const QString& name) const { return dynamic_cast<T*>(find(name)); }
    QStringList names() const;

private:
    std::vector<std::unique_ptr<Exporter>> m_exporters;
};

} // namespace qor::report

#pragma once

#include "Exporter.h"
#include "Functions.h"
#include "PreparedReport.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

namespace qor::db {
class Dataset;
} // namespace qor::db

namespace qor::report {

struct ReportTemplate;

/// The report object of a program: a loaded template, the report variables, datasets and
/// functions the template may use, the pages prepared from them, and the exporters.
///
/// A typical use:
///
///     report.loadFromFile(path);                  // a missing file leaves it empty
///     report.clearVariables();
///     report.setVariable("DF_", "'01.01.2024'"); // a value is an expression
///     report.prepare();                           // ReportError for a broken template
///     report.paintPage(0, painter);
///     report.exportTo("pdf", tempFolder);         // writes tempFolder/report.pdf
///
/// Preparing needs a QGuiApplication (fonts are measured). Everything runs in the thread
/// that owns the datasets.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // ---- The template ----
    /// Clears the report (template, prepared pages, variables), then loads the file. A file
    /// that does not exist leaves the report empty and returns false; a file that exists but
    /// is no valid template throws ReportError (the report stays empty). The template's name
    /// in errors is the file's name without the extension. Its declared variables become
    /// the report's variables.
    bool loadFromFile(const QString& path);
    /// The same from the text of a template.
    void loadFromXml(const QByteArray& xml, const QString& name);
    /// Forgets the template, the variables and the prepared pages.
    void clear();
    bool hasTemplate() const { return m_template != nullptr; }
    QString templateName() const;
    /// The loaded template, null when none.
    const ReportTemplate* reportTemplate() const { return m_template.get(); }

    // ---- Variables: a value is an expression text, e.g. "'01.01.2024'" for a text ----
    void setVariable(const QString& name, const QString& expression);
    /// The expression of a variable, empty when there is none (names in any letter case).
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    QStringList variableNames() const;
    void removeVariable(const QString& name);
    void clearVariables();

    // ---- Datasets, by report name (any letter case); not owned ----
    void setDataset(const QString& name, db::Dataset* dataset);
    void removeDataset(const QString& name);
    void clearDatasets();
    QStringList datasetNames() const;

    // ---- Functions ----
    /// Adds a function that templates call by `name` in any letter case (see FunctionTable).
    void registerFunction(
        const QString& name, Function function, int minArgs = 0, int maxArgs = -1);
    const FunctionTable& functions() const { return m_functions; }

    // ---- Preparing and the prepared pages ----
    /// Prepares the pages anew (the earlier pages are dropped first). An empty report has
    /// no pages. Throws ReportError naming the template, object and line of a fault, and
    /// passes on the errors of datasets and registered functions; the pages are then empty.
    void prepare();
    /// Puts pages made elsewhere in place of the prepared ones: the pages of several
    /// preparations joined (PreparedReport::append), several templates making one report.
    void setPrepared(PreparedReport pages) { m_prepared = std::move(pages); }
    /// Told the number of each new page while preparing (a preview shows progress with it).
    void setProgressHandler(std::function<void(int page)> handler)
    {
        m_progress = std::move(handler);
    }
    const PreparedReport& prepared() const { return m_prepared; }
    int pageCount() const { return m_prepared.pageCount(); }
    /// The size of a prepared page in millimetres.
    QSizeF pageSize(int page) const;
    /// Draws a prepared page; see PreparedReport::paintPage.
    void paintPage(int page, QPainter& painter) const { m_prepared.paintPage(page, painter); }
    void clearPrepared() { m_prepared.clear(); }

    // ---- Export ----
    ExporterRegistry& exporters() { return m_exporters; }
    /// Writes the prepared pages with the exporter of that name ("rtf", "xls", "pdf",
    /// "html") into `folder` under the exporter's file name, replacing an earlier file;
    /// returns the file's path. Throws ReportError for an unknown exporter or a file that
    /// cannot be written.
    QString exportTo(const QString& exporter, const QString& folder) const;

private:
    std::unique_ptr<ReportTemplate> m_template;
    std::vector<std::pair<QString, QString>> m_variables;
    QMap<QString, db::Dataset*> m_datasets; // lower-case name
    QMap<QString, QString> m_datasetNames; // lower-case name -> as given
    FunctionTable m_functions;
    PreparedReport m_prepared;
    ExporterRegistry m_exporters;
    std::function<void(int)> m_progress;
};

} // namespace qor::report

/*
 * Keeps a report's template, its case-insensitive variables and its datasets, and hands them to
 * the engine to build the prepared pages that drawing and export read. Loading and preparing clear
 * their earlier results first, so a failure leaves no template or no pages rather than a mix of
 * old and new.
 */
#include "Report.h"

#include "Engine.h"
#include "ReportError.h"
#include "Template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace qor::report {

Report::Report() = default;
Report::~Report() = default;

bool Report::loadFromFile(const QString& path)
{
    // Cleared before anything else, so a missing or unreadable file leaves the report empty.
    clear();
    QFile f(path);
    if (!f.exists())
        return false;
    const QString name = QFileInfo(path).completeBaseName();
    if (!f.open(QIODevice::ReadOnly)) {
        ReportError e(QStringLiteral("файл шаблона не читается: %1").arg(f.errorString()));
        e.setContext(name, QString(), 0);
        throw e;
    }
    loadFromXml(f.readAll(), name);
    return true;
}

void Report::loadFromXml(const QByteArray& xml, const QString& name)
{
    clear();
    // m_template is set only after readTemplate returns, so a template that throws leaves the
    // report without one. The template's declared variables become the starting variables.
    auto t = std::make_unique<ReportTemplate>(readTemplate(xml, name));
    m_variables = t->variables;
    m_template = std::move(t);
}

void Report::clear()
{
    m_template.reset();
    m_variables.clear();
    m_prepared.clear();
}

QString Report::templateName() const
{
    return m_template ? m_template->name : QString();
}

void Report::setVariable(const QString& name, const QString& expression)
{
    // A name matching in any letter case is replaced in place, taking the new spelling and keeping
    // its position; only a new name is appended.
    for (auto& [n, e] : m_variables) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            n = name;
            e = expression;
            return;
        }
    }
    m_variables.emplace_back(name, expression);
}

QString Report::variable(const QString& name) const
{
    for (const auto& [n, e] : m_variables)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

bool Report::hasVariable(const QString& name) const
{
    return std::any_of(m_variables.begin(), m_variables.end(),
        [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList Report::variableNames() const
{
    QStringList out;
    for (const auto& v : m_variables)
        out << v.first;
    return out;
}

void Report::removeVariable(const QString& name)
{
    m_variables.erase(
        std::remove_if(m_variables.begin(), m_variables.end(),
            [&](const auto& v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; }),
        m_variables.end());
}

void Report::clearVariables()
{
    m_variables.clear();
}

void Report::setDataset(const QString& name, db::Dataset* dataset)
{
    if (!dataset) {
        removeDataset(name);
        return;
    }
    // Both maps use the lower-cased name as key, so a name differing only in case replaces the
    // dataset and its recorded spelling.
    m_datasets.insert(name.toLower(), dataset);
    m_datasetNames.insert(name.toLower(), name);
}

void Report::removeDataset(const QString& name)
{
    m_datasets.remove(name.toLower());
    m_datasetNames.remove(name.toLower());
}

void Report::clearDatasets()
{
    m_datasets.clear();
    m_datasetNames.clear();
}

QStringList Report::datasetNames() const
{
    // In QMap's order of the lower-cased keys, each in the spelling given last.
    return m_datasetNames.values();
}

void Report::registerFunction(const QString& name, Function function, int minArgs, int maxArgs)
{
    m_functions.add(name, std::move(function), minArgs, maxArgs);
}

void Report::prepare()
{
    m_prepared.clear();
    if (!m_template)
        return;
    EngineInput in;
    // The engine gets copies of the variables and dataset pointers, and a pointer to this report's
    // function table.
    in.variables = m_variables;
    for (auto it = m_datasets.cbegin(); it != m_datasets.cend(); ++it)
        in.datasets.insert(it.key(), it.value());
    in.functions = &m_functions;
    in.progress = m_progress;
    try {
        prepareReport(*m_template, in, m_prepared);
    } catch (...) {
        m_prepared.clear();
        throw;
    }
}

QSizeF Report::pageSize(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    return m_prepared.page(page).size;
}

QString Report::exportTo(const QString& exporter, const QString& folder) const
{
    const Exporter* e = m_exporters.find(exporter);
    if (!e)
        throw ReportError(QStringLiteral("нет экспорта «%1»").arg(exporter));
    // The file name is the exporter's own, so each export with it replaces the same file in
    // `folder`.
    const QString path = QDir(folder).filePath(e->fileName());
    e->exportToFile(m_prepared, path);
    return path;
}

} // namespace qor::report

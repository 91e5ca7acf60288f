#pragma once

#include "Functions.h"
#include "PreparedReport.h"
#include "Template.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qor::db {
class Dataset;
} // namespace qor::db

namespace qor::report {

/// What a template is prepared with.
struct EngineInput
{
    /// Report variables: name and expression, later names of the same name (any case) win.
    std::vector<std::pair<QString, QString>> variables;
    /// Report datasets by lower-case report name.
    QHash<QString, db::Dataset*> datasets;
    const FunctionTable* functions = nullptr;
    /// Told the number of each new page, so that a long preparation can show progress.
    std::function<void(int page)> progress;
};

/// Prepares one template into pages: binds its names, runs the bands over the datasets
/// (twice when a text shows the total page count), and leaves every dataset on the row
/// where it found it. Throws ReportError for a fault of the template.
void prepareReport(const ReportTemplate& tpl, const EngineInput& input, PreparedReport& out);

} // namespace qor::report

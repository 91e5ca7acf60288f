#pragma once

// What every benchmark shares: a fresh copy of the cash database through the local server,
// and a reporter that keeps each run's time so the ratio can be printed last.

#include "db/Database.h"
#include "db/Query.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <stdexcept>
#include <string>

namespace qor::bench {

/// A copy of the database built from database/, connected; gone with the object.
struct FreshDatabase
{
    QTemporaryDir dir { QStringLiteral("/tmp/river-bench-XXXXXX") };
    QString path;
    db::Database db;

    FreshDatabase()
    {
        path = dir.filePath(QStringLiteral("river.fdb"));
        if (!QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), path))
            throw std::runtime_error("cannot copy the template database");
        const QByteArray env = qgetenv("QOR_DB_PASSWORD");
        db::ConnectParams p;
        p.databaseName = QStringLiteral("127.0.0.1:") + path;
        p.password = env.isEmpty() ? QStringLiteral("quorvinel") : QString::fromUtf8(env);
        db.setParams(p);
        db.open();
    }

    /// Runs one statement (an EXECUTE BLOCK too) and commits it.
    void exec(const QString& sql)
    {
        db::Query q(db, db.writeTransaction());
        q.setAutoCommit(true);
        q.setParamCheck(false);
        q.setSql(sql);
        q.execute();
    }
};

/// The console output, keeping each benchmark's time per iteration by its function's name.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    /// The time of the benchmark `function`; a benchmark that did not run is an error, not 0.
    double time(const std::string& function) const
    {
        const auto it = m_times.find(function);
        if (it == m_times.end())
            throw std::runtime_error("no time for the benchmark " + function);
        return it->second;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace qor::bench

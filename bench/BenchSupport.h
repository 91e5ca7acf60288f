#pragma once

// What the benchmarks over the database share: a fresh copy of the cash database through the
// local server, and the reporter that keeps each run's time so the ratio can be printed last.

#include "RatioReporter.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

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

    /// What the program's start does after a bulk load such as the fixtures': folds the
    /// monthly totals of the cash desk that the load wrote a row per order.
    void foldTotals() { exec(QStringLiteral("execute procedure CASH_TOTAL_FOLD_ALL")); }
};

} // namespace qor::bench

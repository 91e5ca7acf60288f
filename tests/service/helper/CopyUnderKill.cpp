// A copy for a test to kill half-way: "backup <database> <target>" or "restore <database>
// <source>". It says "copying" on its first progress and then waits to be killed.

#include "db/Database.h"
#include "service/qorDbCopy.h"

#include <QString>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dbFile = QString::fromLocal8Bit(argv[2]);
    const QString other = QString::fromLocal8Bit(argv[3]);
    qor::db::ConnectParams params;
    params.databaseName = QStringLiteral("127.0.0.1:") + dbFile;
    params.password = qEnvironmentVariable("QOR_DB_PASSWORD", QStringLiteral("quorvinel"));
    const auto stall = [](qint64, qint64) {
        std::puts("copying");
        std::fflush(stdout);
        QThread::sleep(60);
    };
    if (mode == QLatin1String("backup")) {
        qor::db::Database db;
        db.setParams(params);
        db.open();
        CopyLiveDatabase(db, dbFile, other, stall);
    } else {
        ReplaceDatabase(params, dbFile, other, stall);
    }
    return 0;
}

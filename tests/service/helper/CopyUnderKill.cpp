// A copy for a test to kill half-way: "backup <database> <target>", "restore <database>
// <source>" or "archive <program folder> <name>". It says "copying" on its first progress and then
// waits to be killed. With RIVER_CRASH_AT set it runs through instead, to be killed by the crash
// point named there.

#include "core/uQorDm.h"
#include "db/Database.h"
#include "service/qorDbCopy.h"
#include "service/uZZ_ArchiveBlank.h"

#include <QApplication>
#include <QString>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString other = QString::fromLocal8Bit(argv[3]);
    qor::db::ConnectParams params;
    params.databaseName = QStringLiteral("127.0.0.1:") + path;
    params.password = qEnvironmentVariable("QOR_DB_PASSWORD", QStringLiteral("quorvinel"));
    TCopyProgress stall = [](qint64, qint64) {
        std::puts("copying");
        std::fflush(stdout);
        QThread::sleep(60);
    };
    if (qEnvironmentVariableIsSet("RIVER_CRASH_AT"))
        stall = {};
    if (mode == QLatin1String("archive")) {
        TQorDm dm(path);
        return dm.Ready && TZZ_ArchiveBlank::MakeArchive(dm, other, stall) ? 0 : 1;
    }
    if (mode == QLatin1String("backup")) {
        qor::db::Database db;
        db.setParams(params);
        db.open();
        CopyLiveDatabase(db, path, other, stall);
    } else {
        ReplaceDatabase(params, path, other, stall);
    }
    return 0;
}

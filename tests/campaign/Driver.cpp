// One operation of the programs, headless, on a test installation, for the kill campaign to end
// at any moment with SIGKILL. It does what the windows do, through the same routines:
//   backup  <installation> <name>    a backup into the backup folder (CopyLiveDatabase)
//   restore <installation> <name>    the restore of that backup over the database, the working
//                                    data kept as a backup first
//   archive <installation> <name>    an archive copy of the installation (TProgramArchive)
//   clear   <installation> <name>    the backup taken before clearing, then the orders cleared
//   export  <installation>           the journal as kniga.dbf into the exchange folder
//   orders  <installation> <count>   receipts saved one by one, each numbered by RIVER_NEXT and
//                                    posted through the journal's dataset, one transaction each
//   update  <distribution> <installation> <desktop>   setup's update of an older installation
// It writes "ready" to stdout once connected, when the operation itself begins. Exit code 0
// when the operation succeeded; the reason of a failure goes to stderr.

#include "cash/KnigaDbf.h"
#include "cash/RiverProcs.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "qorlib/QorErrors.h"
#include "service/qorDbCopy.h"
#include "service/uZZ_ArchiveBlank.h"
#include "service/uZZ_BackupForm.h"
#include "setup/SetupJob.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cstdio>
#include <exception>

namespace {

void Ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

void OpenJournal(TDm& data)
{
    for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" })
        data.qRIVER.setParam(QLatin1String(name), QVariant());
    data.qRIVER.open();
}

// Receipts of 100.00 dated today, each saved as the entry form saves a new order: the number
// RIVER_NEXT proposes, then the post of the journal's row, which commits, under the numbering
// rule (a number another workstation took meanwhile gives way to the next free one).
void SaveOrders(TQorDm& dm, int count)
{
    TDm data(dm.db);
    dm.SetDataModule(&data);
    OpenJournal(data);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < count; ++i) {
        qor::db::Dataset& ds = data.qRIVER;
        ds.insert();
        ds.field(QStringLiteral("NMR")).setValue(dm.NewId());
        ds.field(QStringLiteral("OPER")).setValue(QStringLiteral("d"));
        ds.field(QStringLiteral("KLIEN")).setValue(QStringLiteral("ABC"));
        ds.field(QStringLiteral("SCHET")).setValue(QStringLiteral("50.01"));
        ds.field(QStringLiteral("DATA")).setValue(today);
        const QVariant proposed = ProposedNumber(dm.db, QStringLiteral("d"), today);
        ds.field(QStringLiteral("SUMMA"))
            .setValue(QVariant::fromValue(qor::Money::fromKopecks(10000)));
        ds.field(QStringLiteral("OSNOV")).setValue(QStringLiteral("Заказ %1").arg(i + 1));
        ds.field(QStringLiteral("STS")).setValue(0);
        StoreNumbered(dm.db, QStringLiteral("d"), today, proposed, [&ds](const QVariant& number) {
            ds.field(QStringLiteral("DOKU")).setValue(number);
            ds.post();
        });
    }
    dm.SetDataModule(nullptr);
}

void ClearOrders(TQorDm& dm, const QString& name)
{
    CopyLiveDatabase(dm.db, dm.DBPath, dm.BackupDir + QLatin1Char('/') + name, {}, "clear.locked");
    dm.sp.close();
    dm.sp.setProcName(QStringLiteral("ZZ_CLEAR"));
    dm.sp.setParam(QStringLiteral("T_"), QStringLiteral("DOC"));
    dm.sp.execute();
    dm.sp.close();
}

void Export(TQorDm& dm)
{
    TDm data(dm.db);
    OpenJournal(data);
    cash::KnigaDbf(data.qRIVER, QDate::currentDate())
        .Save(dm.BufferDir + QStringLiteral("/kniga.dbf"));
}

bool Update(const QString& dist, const QString& installation, const QString& desktop)
{
    TSetupJob job;
    job.SetupDir = dist;
    if (!job.ReadSetupIni())
        return false;
    job.DesktopDir = desktop;
    job.MenuDir = desktop;
    job.Machine.isRunning = [] { return true; };
    job.OnLine = [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); };
    job.CheckFolder(installation);
    if (!job.CanUpdate) {
        std::fprintf(stderr, "%s\n", qPrintable(job.DetectText));
        return false;
    }
    Ready();
    return job.UpdateProgram();
}

bool Run(const QStringList& args)
{
    const QString& op = args.at(0);
    if (op == QLatin1String("update"))
        return args.size() == 4 && Update(args[1], args[2], args[3]);
    TQorDm dm(args.at(1));
    if (!dm.Ready) {
        std::fprintf(stderr, "start: %s\n", qPrintable(dm.StartResult.Message));
        return false;
    }
    const QString arg = args.value(2);
    Ready();
    if (op == QLatin1String("backup"))
        CopyLiveDatabase(dm.db, dm.DBPath, dm.BackupDir + QLatin1Char('/') + arg);
    else if (op == QLatin1String("restore")) {
        const qor::db::ConnectParams params = dm.db.params();
        dm.Disconnect();
        // As the backup list restores: the backup checked, the working data kept first.
        ReplaceDatabase(params, dm.DBPath, dm.BackupDir + QLatin1Char('/') + arg, {},
            dm.BackupDir + QLatin1Char('/')
                + TZZ_BackupForm::KeptName(dm, QDateTime::currentDateTime()),
            [&dm](const QString& file) { return TZZ_BackupForm::CheckBackup(dm, file); });
    } else if (op == QLatin1String("archive"))
        return TZZ_ArchiveBlank::MakeArchive(dm, arg);
    else if (op == QLatin1String("clear"))
        ClearOrders(dm, arg);
    else if (op == QLatin1String("export"))
        Export(dm);
    else if (op == QLatin1String("orders"))
        SaveOrders(dm, arg.toInt());
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (args.size() < 2)
        return 2;
    try {
        return Run(args) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
        return 1;
    }
}

#include "core/uQorDm.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"
#include "service/qorRecovery.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/GuiApp.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/ServerValidation.h"
#include "support/TestDb.h"
#include "support/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace qor;
using namespace qor::test;

namespace {

void AddOrder(db::Database& db)
{
    Exec(db,
        U("insert into RIVER (NMR, OPER, DATA, SUMMA) "
          "values (gen_id(ENTITY_ID, 1), 'd', '2011-09-26', 10)"));
}

int Orders(const QString& file)
{
    return Scalar(*ConnectFile(file), U("select count(*) from RIVER")).toInt();
}

db::ConnectParams ParamsOf(const QString& file)
{
    db::ConnectParams p;
    p.databaseName = U("127.0.0.1:") + file;
    p.password = serverPassword();
    return p;
}

// Why the server refuses a connection to `file`: the first status code, 0 when it connects.
intptr_t Refusal(const QString& file)
{
    db::Database db;
    db.setParams(ParamsOf(file));
    try {
        db.open();
    } catch (const db::DbError& e) {
        return e.code();
    }
    return 0;
}

bool Locked(const QString& file)
{
    return BackupLocked(*ConnectFile(file));
}

// Our own remains in `folder`: temporary copies, unfinished archive copies, restore markers.
QStringList Leftovers(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(
             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (name.endsWith(U(".part")) || name.contains(U(".part-")) || name.endsWith(U(".restore"))
            || name.endsWith(U(".delta")))
            found << name;
    return found;
}

// An installation as the program has it: data/river.fdb with one order, a backup b.fdb of
// it before the order, the archive and exchange folders.
struct Installation
{
    QTemporaryDir dir { U("/tmp/river-recovery-XXXXXX") };
    QString db, backupDir, archiveDir, exchangeDir;

    Installation()
    {
        LayProgramFolder(dir.path());
        QFile ini(dir.filePath(U("river.ini")));
        ini.open(QIODevice::Append);
        ini.write("[backup]\r\ndir=\\backup\r\n[archive]\r\ndir=\\archive\r\n"
                  "[buffer]\r\ndir=\\buffer\r\n");
        ini.close();
        db = dir.filePath(U("data/river.fdb"));
        backupDir = dir.filePath(U("backup"));
        archiveDir = dir.filePath(U("archive"));
        exchangeDir = dir.filePath(U("buffer"));
        for (const QString& f : { backupDir, archiveDir, exchangeDir })
            QDir().mkpath(f);
        auto c = ConnectFile(db);
        CopyLiveDatabase(*c, db, backup(U("b.fdb")));
        AddOrder(*c);
    }
    QString backup(const QString& name) const { return backupDir + U("/") + name; }
    TInstallationFolders folders() const
    {
        return { dir.path(), QString(), db, backupDir, archiveDir, exchangeDir };
    }
    QString recover() const { return RecoverInterruptedWork(ParamsOf(db), db, folders()); }
    QStringList leftovers() const
    {
        QStringList all;
        for (const QString& f : { QFileInfo(db).path(), backupDir, archiveDir, exchangeDir })
            all << Leftovers(f);
        return all;
    }
};

// Runs the helper's operation `mode` until the crash point `point` kills it.
void CrashAt(const char* point, const QString& mode, const QString& a, const QString& b)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(U("QOR_DB_PASSWORD"), serverPassword());
    env.insert(U("RIVER_CRASH_AT"), U(point));
    p.setProcessEnvironment(env);
    p.start(U(COPY_UNDER_KILL), { mode, a, b });
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit)
        << point << " not reached: " << p.readAllStandardError().toStdString();
}

} // namespace

// Each narrow window of backup, archive and restore, killed there: the next recovery leaves
// the database online, sound and with exactly the old or the new orders, says what it did,
// and leaves none of our files behind.
TEST(Recovery, EachOperationKilledAtANarrowWindowIsFinishedOrUndone)
{
    guiApp(); // the archive's helper starts the program's data module
    const struct
    {
        const char* point;
        const char* mode;
        int orders; // 1 the old data, 0 the backup's
        const char* said;
    } cases[] = {
        { "backup.locked", "backup", 1, "Снята блокировка базы данных" },
        { "backup.copied", "backup", 1, "Удалены незавершённые копии файлов" },
        { "archive.locked", "archive", 1, "Снята блокировка базы данных" },
        { "restore.checked", "restore", 1, "Оно отменено: в работе прежние данные." },
        { "restore.shutdown", "restore", 1, "Оно отменено: в работе прежние данные." },
        { "restore.renamed", "restore", 0, "Оно завершено: в работе данные из резервной копии." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        Installation inst;
        const QString mode = U(c.mode);
        if (mode == U("backup"))
            CrashAt(c.point, mode, inst.db, inst.backup(U("k.fdb")));
        else if (mode == U("archive"))
            CrashAt(c.point, mode, inst.dir.path(), U("a1"));
        else
            CrashAt(c.point, mode, inst.db, inst.backup(U("b.fdb")));
        ASSERT_FALSE(inst.leftovers().isEmpty()) << "the kill left nothing to recover";

        const QString said = inst.recover();
        EXPECT_TRUE(said.contains(U(c.said))) << said.toStdString();
        EXPECT_EQ(Refusal(inst.db), 0) << "online";
        EXPECT_FALSE(Locked(inst.db));
        EXPECT_EQ(Orders(inst.db), c.orders);
        EXPECT_EQ(ServerValidation(inst.db), QString());
        EXPECT_EQ(inst.leftovers(), QStringList());
        EXPECT_EQ(Orders(inst.backup(U("b.fdb"))), 0) << "the backup is untouched";
        EXPECT_EQ(inst.recover(), QString()) << "nothing is left to do";
    }
}

// What the killed restore left is seen before the start connects: a database left shut down
// would refuse the connection (the program said another user had shut it down, for good).
TEST(Recovery, TheStartOfTheProgramBringsBackADatabaseARestoreLeftShutDown)
{
    guiApp();
    Installation inst;
    CrashAt("restore.shutdown", U("restore"), inst.db, inst.backup(U("b.fdb")));
    ASSERT_EQ(Refusal(inst.db), db::gds::shutdown);

    TQorDm dm(inst.dir.path());
    EXPECT_TRUE(dm.Ready) << dm.StartResult.Message.toStdString();
    EXPECT_EQ(dm.RecoveryNotice,
        U("Восстановление данных из резервной копии «b.fdb» было прервано.\n"
          "Оно отменено: в работе прежние данные."));
    EXPECT_EQ(inst.leftovers(), QStringList());
}

// Our own remains go, whoever's they look like otherwise stay: a user's files, hidden folders
// of its own, and the files of a copy that runs (held) on another workstation.
TEST(Recovery, OnlyOurOwnLeftoversThatNobodyHoldsAreRemoved)
{
    Installation inst;
    const QStringList ours { U("backup/k.fdb.part"), U("backup/k.fdb.part.part.part"),
        U("buffer/kniga.dbf.part"),
        U("archive/.river_20261213.part-Ab12Cd/data/river.fdb.part.part"),
        U("data/river.fdb.part.part"), U("river.part"), U("reports/p_d.fr3.part") };
    const QStringList theirs { U("backup/notes.part.txt"), U("backup/.config/x"),
        U("archive/river_20261212/data/river.fdb.part"), U("archive/.partial/x"),
        U("backup/running.fdb.part"), U("data/sub/x.part") };
    for (const QString& f : ours + theirs)
        WriteFile(inst.dir.filePath(f), "x");
    const TInUse running(inst.dir.filePath(U("backup/running.fdb.part")));
    ASSERT_TRUE(running.Held());

    EXPECT_EQ(inst.recover(),
        U("Удалены незавершённые копии файлов, оставшиеся от прерванной работы (7)."));
    for (const QString& f : theirs)
        EXPECT_TRUE(QFileInfo::exists(inst.dir.filePath(f))) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(inst.dir.filePath(U("archive/.river_20261213.part-Ab12Cd"))));
    EXPECT_EQ(inst.leftovers(), QStringList { U("running.fdb.part") });
    EXPECT_EQ(Orders(inst.db), 1);
}

// A backup that runs on another workstation holds its lock: neither the recovery nor another
// copy ends it, and a restore meanwhile is refused with the true reason.
// A change that commits step by step (setup's update scripts) and is killed half-way: the
// copy taken before it goes back; while the change runs, and once it is finished, the data
// stay as they are.
TEST(Recovery, AnUndoableChangeKilledHalfWayGetsTheCopyBeforeItBack)
{
    Installation inst;
    const QString before = inst.backup(U("before_update.fdb"));
    CopyLiveDatabase(*ConnectFile(inst.db), inst.db, before);
    const QString marker = UndoMarkerFile(inst.db);
    {
        TUndoableChange change(inst.db, before);
        AddOrder(*ConnectFile(inst.db));
        EXPECT_EQ(inst.recover(), QString()); // running: left to it
        EXPECT_EQ(Orders(inst.db), 2);
        EXPECT_THROW(TUndoableChange(inst.db, before), db::Error);
    } // killed before Finish: its lock is gone, its marker stays
    ASSERT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(inst.recover(),
        U("Обновление базы данных было прервано. Данные возвращены к состоянию до обновления "
          "из копии «")
            + before + U("»; запустите обновление ещё раз."));
    EXPECT_EQ(Orders(inst.db), 1);
    EXPECT_EQ(Refusal(inst.db), 0);
    EXPECT_EQ(ServerValidation(inst.db), QString());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(inst.leftovers(), QStringList());
    EXPECT_EQ(inst.recover(), QString());

    {
        TUndoableChange change(inst.db, before);
        AddOrder(*ConnectFile(inst.db));
        change.Finish();
    }
    EXPECT_EQ(inst.recover(), QString());
    EXPECT_EQ(Orders(inst.db), 2);

    // A marker whose copy is gone: nothing is replaced, and the user is told where to look.
    {
        TUndoableChange change(inst.db, inst.backup(U("gone.fdb")));
    }
    try {
        inst.recover();
        ADD_FAILURE() << "not refused";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(U("не найдена"))) << e.message().toStdString();
    }
    EXPECT_EQ(Orders(inst.db), 2);
}

TEST(Recovery, ALockThatARunningBackupHoldsIsLeftToIt)
{
    Installation inst;
    auto other = ConnectFile(inst.db);
    const TInUse copying(BackupLockFile(inst.db), true);
    ASSERT_TRUE(copying.Held());
    Exec(*other, U("ALTER DATABASE BEGIN BACKUP"));

    EXPECT_EQ(inst.recover(), QString());
    EXPECT_TRUE(Locked(inst.db));
    auto ours = ConnectFile(inst.db);
    try {
        CopyLiveDatabase(*ours, inst.db, inst.backup(U("second.fdb")));
        ADD_FAILURE() << "a second copy ended the lock of the running one";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(),
            U("Копию базы данных сейчас делает другое рабочее место. Повторите позже."));
    }
    EXPECT_TRUE(Locked(inst.db));
    AddOrder(*other); // the database works on under the lock
    Exec(*other, U("ALTER DATABASE END BACKUP"));
    EXPECT_EQ(Orders(inst.db), 2);
}

// A restore refused for a database that is locked or shut down says so, in Russian, rather
// than blaming other users with the tool's English text; nothing is touched.
TEST(Recovery, ARestoreOverALockedOrShutDownDatabaseTellsTheTrueReason)
{
    Installation inst;
    const struct
    {
        const char* name;
        const char* lock;
        const char* unlock;
        const char* message;
    } cases[] = {
        { "locked by a running backup", "ALTER DATABASE BEGIN BACKUP", "ALTER DATABASE END BACKUP",
            "Копию базы данных сейчас делает другое рабочее место. Повторите позже." },
        { "shut down by somebody else", nullptr, nullptr,
            "База данных закрыта для работы (переведена в однопользовательский режим). "
            "Восстановление невозможно." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TInUse copying(BackupLockFile(inst.db), true);
        QString output;
        if (c.lock)
            Exec(*ConnectFile(inst.db), U(c.lock));
        else
            ASSERT_EQ(RunFirebirdTool(U("gfix"),
                          { U("-shut"), U("full"), U("-force"), U("0"), U("127.0.0.1:") + inst.db },
                          ParamsOf(inst.db), output),
                0)
                << output.toStdString();
        try {
            ReplaceDatabase(ParamsOf(inst.db), inst.db, inst.backup(U("b.fdb")));
            ADD_FAILURE() << "replaced";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), U(c.message));
        }
        if (c.unlock)
            Exec(*ConnectFile(inst.db), U(c.unlock));
        else
            RunFirebirdTool(
                U("gfix"), { U("-online"), U("127.0.0.1:") + inst.db }, ParamsOf(inst.db), output);
        EXPECT_EQ(Orders(inst.db), 1);
        EXPECT_EQ(inst.leftovers(), QStringList());
    }
}

namespace {

// The page of the file that holds the first name of the journal's procedure in its
// definition: a page in use, of the system tables, whose loss breaks the journal.
qint64 PageOfTheJournalProcedure(const QByteArray& bytes, int pageSize)
{
    const qsizetype at = bytes.lastIndexOf("RIVER_SEL");
    return at < 0 ? -1 : at / pageSize;
}

} // namespace

// A broken backup never replaces the working data: refused in Russian, from a private copy,
// with the database untouched and nothing left behind. The page of random bytes is the case
// that came through before: the backup's requisites still read.
TEST(Recovery, ABrokenBackupIsRefusedAndTheDataStays)
{
    Installation inst;
    const QByteArray good = ReadFile(inst.backup(U("b.fdb")));
    constexpr int kPage = 16384;
    const qint64 page = PageOfTheJournalProcedure(good, kPage);
    ASSERT_GT(page, 0);
    QByteArray randomPage = good;
    QRandomGenerator random(27);
    for (qint64 i = page * kPage; i < (page + 1) * kPage; ++i)
        randomPage[i] = char(random.bounded(256));
    QByteArray noise(good.size(), Qt::Uninitialized);
    for (char& b : noise)
        b = char(random.bounded(256));
    const struct
    {
        const char* file;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        { "page.fdb", randomPage,
            "Файл «page.fdb» поврежден: проверка нашла ошибки в структуре базы данных." },
        { "half.fdb", good.left(good.size() / 2),
            "Файл «half.fdb» поврежден или не является базой данных." },
        { "empty.fdb", QByteArray(), "Файл «empty.fdb» поврежден или не является базой данных." },
        { "noise.fdb", noise, "Файл «noise.fdb» поврежден или не является базой данных." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = inst.backup(U(c.file));
        WriteFile(file, c.bytes);
        if (QByteArray(c.file) == "page.fdb") {
            // What the restore checked before: the requisites read.
            QFile copy(file + U(".look"));
            ASSERT_TRUE(QFile::copy(file, copy.fileName()));
            EXPECT_EQ(Scalar(*ConnectFile(copy.fileName()), U("select PROGR from S_OFFIC")),
                QVariant(U("river")));
            copy.remove();
        }
        const QByteArray before = ReadFile(file);
        try {
            ReplaceDatabase(ParamsOf(inst.db), inst.db, file, {}, inst.backup(U("kept.fdb")));
            ADD_FAILURE() << "replaced";
        } catch (const ERefusedSource& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
        EXPECT_EQ(ReadFile(file), before) << "checked on a private copy";
        EXPECT_EQ(Orders(inst.db), 1);
        EXPECT_EQ(ServerValidation(inst.db), QString());
        EXPECT_FALSE(QFileInfo::exists(inst.backup(U("kept.fdb"))));
        EXPECT_EQ(inst.leftovers(), QStringList());
    }
}

TEST(Recovery, ARestoreKeepsTheReplacedDataAsABackupFirst)
{
    Installation inst;
    const QString kept = inst.backup(U("river_до_восстановления_20261213_120000.fdb"));
    ReplaceDatabase(ParamsOf(inst.db), inst.db, inst.backup(U("b.fdb")), {}, kept);
    EXPECT_EQ(Orders(inst.db), 0);
    EXPECT_EQ(Orders(kept), 1);
    EXPECT_EQ(ServerValidation(kept), QString());
    EXPECT_EQ(inst.leftovers(), QStringList());
}

namespace {

// A folder of its own file system, tiny or read-only, where the system allows mounting one
// (root); elsewhere the same failures come from a file size limit and the folder's
// permissions, each with its own cause.
class SmallFolder
{
public:
    SmallFolder(const QString& path, bool readOnly)
        : m_path(path)
    {
        QDir().mkpath(path);
        if (::geteuid() == 0) {
            const QString options = readOnly ? U("ro,size=64k") : U("size=1m");
            m_mounted = QProcess::execute(
                            U("mount"), { U("-t"), U("tmpfs"), U("-o"), options, U("tmpfs"), path })
                == 0;
        }
        if (!m_mounted && readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~SmallFolder()
    {
        if (m_mounted)
            QProcess::execute(U("umount"), { m_path });
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

// A backup into a full or read-only folder: the message names the file that could not be
// written and why; the lock is ended and nothing is left in the folder.
TEST(Recovery, ABackupIntoAFullOrReadOnlyFolderNamesTheFileAndTheCause)
{
    Installation inst;
    for (const bool readOnly : { false, true }) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        const QString folder = inst.dir.filePath(readOnly ? U("ro") : U("full"));
        const SmallFolder small(folder, readOnly);
        const QString cause = small.mounted()
            ? (readOnly ? U("диск защищён от записи") : U("нет места на диске"))
            : (readOnly ? U("нет прав доступа") : U("превышен допустимый размер файла"));
        const QString target = folder + U("/k.fdb");
        auto c = ConnectFile(inst.db);
        try {
            std::optional<FileSizeLimit> limit;
            if (!small.mounted() && !readOnly)
                limit.emplace(1 << 20);
            CopyLiveDatabase(*c, inst.db, target);
            ADD_FAILURE() << "copied";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(),
                U("Ошибка при копировании файла базы данных «") + inst.db + U("» в «") + target
                    + U("»: ") + cause + U("."));
        }
        EXPECT_FALSE(BackupLocked(*c));
        EXPECT_EQ(Leftovers(folder), QStringList());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

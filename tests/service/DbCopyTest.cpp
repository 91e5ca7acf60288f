/*
 * Tests for copying a live database and putting a backup in its place, run against the server at
 * 127.0.0.1. The fixture opens two connections to one test database, `ours` and `other`, so one
 * can copy while the other writes, or stay attached while a restore is tried. Counts of rows in
 * RIVER show which data survived. Validate checks a file's structure through gfix. KillHalfWay
 * runs a helper program and kills it mid-copy, to show that an interrupted backup, restore or
 * archive leaves the database usable and leaves no half-made file.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "service/qorDbCopy.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"
#include "support/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// Each call adds exactly one RIVER row, taking a fresh key from the ENTITY_ID generator, so Orders
// rises by one.
void AddOrder(db::Database& db)
{
    Exec(db,
        QStringLiteral("insert into RIVER (NMR, OPER, DATA, SUMMA) "
                       "values (gen_id(ENTITY_ID, 1), 'd', '2011-09-26', 10)"));
}

int Orders(db::Database& db)
{
    return Scalar(db, QStringLiteral("select count(*) from RIVER")).toInt();
}

// gfix's full validation through the server; its output names every fault it finds.
QString Validate(const QString& file)
{
    // A sound file yields exactly "0": exit code 0 followed by empty trimmed output. Any fault
    // adds text after the code.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), serverPassword());
    p.setProcessEnvironment(env);
    // Merges stderr into the captured text, so errors gfix prints there also make the result
    // differ from "0".
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gfix"), { U("-v"), U("-full"), U("127.0.0.1:") + file });
    p.waitForFinished(60000);
    return QString::number(p.exitCode()) + QString::fromLocal8Bit(p.readAll()).trimmed();
}

// Members initialise in declaration order, so testDb must stay above the two connections it makes.
class DbCopy : public ::testing::Test
{
protected:
    TestDb testDb;
    std::unique_ptr<db::Database> ours = testDb.connect();
    std::unique_ptr<db::Database> other = testDb.connect();
};

} // namespace

TEST_F(DbCopy, ACopyTakenWhileAnotherConnectionWritesOpensOnItsOwnAndIsSound)
{
    AddOrder(*other);
    AddOrder(*other);
    // Counted before the copy starts; the copy must hold exactly this many rows.
    const int before = Orders(*ours);
    const QString target = testDb.folder() + QStringLiteral("/copy.fdb");
    int writtenDuring = 0;
    // The progress callback runs during the copy, and each call inserts a row through the other
    // connection.
    CopyLiveDatabase(*ours, testDb.path(), target, [&](qint64, qint64) {
        AddOrder(*other); // the other workstation goes on working
        ++writtenDuring;
    });
    // With no callback there were no concurrent writes, and the checks below would prove nothing.
    ASSERT_GT(writtenDuring, 0);
    // The name with kCopySuffix appended twice must not remain once the copy is done.
    EXPECT_FALSE(QFileInfo::exists(target + U(kCopySuffix) + U(kCopySuffix)));
    AddOrder(*other);

    EXPECT_EQ(Validate(target), QStringLiteral("0"));
    auto copy = ConnectFile(target);
    EXPECT_EQ(Orders(*copy), before) << "the copy holds the state when it began";
    // Example: before = 2 and three callbacks give 2 + 3 + 1 = 6. The +1 is the row added after
    // the copy.
    EXPECT_EQ(Orders(*ours), before + writtenDuring + 1) << "nothing written meanwhile is lost";
    EXPECT_EQ(OtherAttachments(*ours), 1) << "the other workstation, not the server's workers";
}

TEST_F(DbCopy, ReplacingIsRefusedWhileSomebodyIsAttachedAndLeavesTheDatabaseAsItWas)
{
    // The backup is taken while RIVER is still empty; the row added next makes the live count 1.
    const QString backup = testDb.folder() + QStringLiteral("/b.fdb");
    CopyLiveDatabase(*ours, testDb.path(), backup);
    AddOrder(*ours);
    // `other` stays attached, so the replacement below has to be refused.
    ours->close();
    try {
        ReplaceDatabase(testDb.params(), testDb.path(), backup);
        FAIL() << "replaced under an attached connection";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("База данных используется")))
            << e.message().toStdString();
    }
    // The refused replace keeps the single row written after the backup.
    EXPECT_EQ(Orders(*other), 1) << "the database still works with its data";
    auto again = testDb.connect();
    EXPECT_EQ(Orders(*again), 1);
}

TEST_F(DbCopy, ReplacingPutsTheBackupInPlaceAndTheDatabaseOpens)
{
    const QString backup = testDb.folder() + QStringLiteral("/b.fdb");
    CopyLiveDatabase(*ours, testDb.path(), backup);
    AddOrder(*ours);
    AddOrder(*ours);
    ours->close();
    other->close();
    ReplaceDatabase(testDb.params(), testDb.path(), backup);
    auto again = testDb.connect();
    // The backup predates both inserts, so 0 rows show that it replaced the database.
    EXPECT_EQ(Orders(*again), 0);
    EXPECT_FALSE(QFileInfo::exists(testDb.path() + U(kCopySuffix) + U(kCopySuffix)));
}

TEST_F(DbCopy, AMissingBackupLeavesTheOldDatabaseOnline)
{
    AddOrder(*ours);
    ours->close();
    other->close();
    // A missing source throws before the old file is touched; its one row is still there.
    EXPECT_THROW(ReplaceDatabase(testDb.params(), testDb.path(), testDb.folder() + U("/none.fdb")),
        db::Error);
    auto again = testDb.connect();
    EXPECT_EQ(Orders(*again), 1);
}

namespace {

// Starts the helper on `mode` and kills it (SIGKILL) once its copy is under way.
void KillHalfWay(const QString& mode, const QString& dbFile, const QString& other)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(U("QOR_DB_PASSWORD"), serverPassword());
    p.setProcessEnvironment(env);
    // The helper gets the database password through QOR_DB_PASSWORD and takes the mode followed by
    // two paths.
    p.start(U(COPY_UNDER_KILL), { mode, dbFile, other });
    ASSERT_TRUE(p.waitForReadyRead(30000)) << p.readAllStandardError().toStdString();
    // The helper's first stdout line must be "copying". Only then is the kill known to land
    // mid-operation.
    ASSERT_EQ(p.readLine().trimmed(), QByteArray("copying"));
    p.kill();
    ASSERT_TRUE(p.waitForFinished(10000));
    // A kill ends the process as CrashExit, not a normal exit.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

QStringList Listed(const QString& folder)
{
    QStringList names;
    ListFiles(folder + U("/*.fdb"), names);
    return names;
}

} // namespace

TEST_F(DbCopy, ABackupKilledHalfWayLeavesNoBackupAndTheDatabaseWorksOn)
{
    AddOrder(*other);
    QDir().mkpath(testDb.folder() + U("/backup"));
    const QString target = testDb.folder() + U("/backup/killed.fdb");
    KillHalfWay(U("backup"), testDb.path(), target);
    AddOrder(*other); // written under the lock the killed copy left
    // The killed copy left no *.fdb in the backup folder.
    EXPECT_EQ(Listed(testDb.folder() + U("/backup")), QStringList());

    ours->close();
    // A fresh connection reads the two rows written before and after the kill.
    ours = testDb.connect();
    EXPECT_EQ(Orders(*ours), 2);
    // The next backup ends the stale lock and is whole.
    CopyLiveDatabase(*ours, testDb.path(), target);
    EXPECT_EQ(Validate(target), U("0"));
    EXPECT_EQ(Orders(*ConnectFile(target)), 2);
}

TEST_F(DbCopy, ARestoreKilledHalfWayLeavesTheOldDatabaseInUse)
{
    const QString backup = testDb.folder() + U("/b.fdb");
    CopyLiveDatabase(*ours, testDb.path(), backup);
    AddOrder(*ours);
    ours->close();
    other->close();
    KillHalfWay(U("restore"), testDb.path(), backup);
    auto again = testDb.connect();
    EXPECT_EQ(Orders(*again), 1);
    // The folder holds only the backup and the original river.fdb, sorted by name.
    EXPECT_EQ(Listed(testDb.folder()), (QStringList { U("b.fdb"), U("river.fdb") }));
}

TEST(ArchiveKill, AnArchiveKilledHalfWayIsNotListedAndTheBackupsStay)
{
    // This test is not a fixture test: it lays out a whole program folder in a temporary
    // directory.
    QTemporaryDir dir(U("/tmp/river-archive-XXXXXX"));
    LayProgramFolder(dir.path());
    QFile ini(dir.filePath(U("river.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // Appends sections to river.ini setting the backup and archive folders relative to the program
    // folder.
    ini.write("[backup]\r\ndir=\\backup\r\n[archive]\r\ndir=\\archive\r\n");
    ini.close();
    QDir(dir.path()).mkpath(U("archive"));
    QDir(dir.path()).mkpath(U("backup"));
    // A backup file that must outlive the killed archive.
    QFile::copy(dir.filePath(U("data/river.fdb")), dir.filePath(U("backup/b1.fdb")));

    KillHalfWay(U("archive"), dir.path(), U("a1"));

    QStringList archives;
    // No archive subfolder may remain; -1 is passed as ListSubdirs' last argument.
    ListSubdirs(dir.filePath(U("archive/")), archives, -1);
    EXPECT_EQ(archives, QStringList());
    EXPECT_EQ(Listed(dir.filePath(U("backup"))), QStringList { U("b1.fdb") });
    db::Database working;
    db::ConnectParams p;
    p.databaseName = U("127.0.0.1:") + dir.filePath(U("data/river.fdb"));
    p.password = serverPassword();
    working.setParams(p);
    working.open();
    AddOrder(working);
    // The data file started with no rows, so one insert gives 1.
    EXPECT_EQ(Orders(working), 1);
}

// An installation under Cyrillic folders: the database, its backup folder and the backup's
// name all Cyrillic. The copy opens on its own, and a restore puts it back in place.
TEST_F(DbCopy, BackupAndRestoreWorkUnderCyrillicFolders)
{
    const QString folder = testDb.folder() + U("/Касса ООО «Ёлка»/данные");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(testDb.folder() + U("/Касса ООО «Ёлка»/резерв")));
    const QString file = folder + U("/касса.fdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), file));
    // Adds owner write and group read/write to the copied template's permissions.
    QFile(file).setPermissions(QFile(file).permissions() | QFileDevice::WriteOwner
        | QFileDevice::WriteGroup | QFileDevice::ReadGroup);
    const QString backup = testDb.folder() + U("/Касса ООО «Ёлка»/резерв/копия от 13 декабря.fdb");
    {
        // The scope closes this connection before ReplaceDatabase, which is refused while anyone
        // is attached.
        auto db = ConnectFile(file);
        AddOrder(*db);
        CopyLiveDatabase(*db, file, backup);
        AddOrder(*db);
        EXPECT_EQ(Orders(*db), 2);
        auto copy = ConnectFile(backup);
        // The copy holds the one row present when it was taken.
        EXPECT_EQ(Orders(*copy), 1);
    }
    ReplaceDatabase(testDb.params(), file, backup);
    auto again = ConnectFile(file);
    EXPECT_EQ(Orders(*again), 1);
}

/*
 * Starts the data module TQorDm against a private copy of the template database in a temporary
 * program folder and checks what start-up, refusal, reconnection and logging do. ProgramFolder
 * must be prepared first: that creates the data folder and sets dbPath. A test then writes
 * river.ini, may change the copy by SQL, and calls start(). start() runs Start on a thread of its
 * own and turns a refusal into the dialog texts shown, which a DialogWatcher captures. Refusal
 * cases each build their own folder, so damage to one database cannot reach the next case.
 */
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "qorlib/QorErrors.h"
#include "support/DialogWatcher.h"
#include "support/Files.h"
#include "support/GuiApp.h"
#include "support/TestDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace qor;
using namespace qor::test;

namespace {

/// A program folder with a copy of the cash database in data/ and a river.ini of the
/// test's choosing.
struct ProgramFolder
{
    // Uses the default pattern of the dir member below.
    ProgramFolder() = default;
    /// A program folder made from the temporary folder pattern `pattern`.
    explicit ProgramFolder(const QString& pattern)
        : dir(pattern)
    { }

    // The ASSERTs inside return only from this function, not from the calling test, so after a
    // failed copy the caller goes on with a missing database file.
    void prepare(const QString& dataFolder = QStringLiteral("data"))
    {
        guiApp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(dataFolder));
        dbPath = dir.filePath(dataFolder + QStringLiteral("/river.fdb"));
        // RIVER_TEMPLATE_DB names the template database; each folder gets its own copy, which
        // tests may edit, damage or remove.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), dbPath));
    }

    // Puts `bytes` in place of the database file.
    void replaceDatabase(const QByteArray& bytes)
    {
        QFile f(dbPath);
        // Truncate makes sure no tail of the old database survives shorter content; an empty array
        // leaves a file of zero length.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    void writeIni(const QString& text)
    {
        QFile f(dir.filePath(QStringLiteral("river.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString body = text;
        // When the test server's password is set, differs from the one literal checked here, and
        // the text names no password of its own, a password line is inserted right after the
        // header. The replace only matches a "[db]" line ending in CRLF.
        if (!serverPassword().isEmpty() && serverPassword() != QLatin1String("quorvinel")
            && !body.contains(QStringLiteral("password=")))
            body.replace(QStringLiteral("[db]\r\n"),
                QStringLiteral("[db]\r\npassword=") + serverPassword() + QStringLiteral("\r\n"));
        f.write(body.toUtf8());
    }

    void standardIni(const QString& server = QString(),
        const QString& path = QStringLiteral("\\data\\river.fdb"))
    {
        // An empty server means a local connection on 127.0.0.1. The backslash paths are resolved
        // by the program; the first test shows \\nas\backup becoming <folder>/nas/backup while the
        // exchange folder \\nas\exchange stays as written.
        writeIni(QStringLiteral("[db]\r\nserver=") + server + QStringLiteral("\r\npath=") + path
            + QStringLiteral("\r\n[backup]\r\ndir=\\\\nas\\backup\r\nname=yyyymmddhh\r\n[archive]"
                             "\r\ndir=\\archive\r\n"
                             "name=yyyymmdd\r\n[buffer]\r\ndir=\\\\nas\\exchange\r\n"));
    }

    // Changes the requisites row of the copy directly, before the program starts.
    void sqlOnCopy(const QString& statement) { Exec(*ConnectFile(dbPath), statement, false); }

    /// Starts the data module as the program does, the start-up sequence on a thread of its
    /// own; returns the messages shown when it refused (the module itself shows none).
    QStringList start()
    {
        // Created before the module, so dialogs raised during construction or Start are captured
        // as well.
        DialogWatcher watcher;
        // TStart::Later keeps the constructor from starting. Start then runs on another thread,
        // and join makes this thread wait until it ends.
        dm = std::make_unique<TQorDm>(dir.path(), TQorDm::TStart::Later);
        std::thread([this] { dm->Start(); }).join();
        // Any message present before ShowStartResult came from the module itself; that case is
        // reported as one distinct text so it cannot pass for a refusal message.
        if (!watcher.messages.isEmpty())
            return { QStringLiteral("the data module showed a dialog itself") };
        // Only a refused start shows its result, so a good start returns an empty list.
        if (!dm->Ready)
            dm->ShowStartResult();
        return watcher.messages;
    }

    int logBlocks() const
    {
        QFile f(dir.filePath(QStringLiteral("error.log")));
        // No log file means no block was written, so the count is zero.
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count(
            "\xC8\xF1\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE5: \r\n")); // "Исключение: " in cp1251
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-start-XXXXXX") };
    QString dbPath;
    std::unique_ptr<TQorDm> dm;
};

// Each test gets a freshly prepared folder; the ProgramFolder members are called directly from the
// test body.
class Startup : public ::testing::Test, public ProgramFolder
{
protected:
    void SetUp() override { prepare(); }
};

} // namespace

TEST_F(Startup, OpensAGoodDatabaseAndReadsTheSettings)
{
    standardIni();
    EXPECT_EQ(start(), QStringList());
    ASSERT_TRUE(dm->Ready);
    EXPECT_EQ(dm->db.params().databaseName,
        QStringLiteral("127.0.0.1:") + dir.path() + QStringLiteral("/data/river.fdb"));
    EXPECT_EQ(dm->DBPath, dbPath);
    EXPECT_EQ(dm->BufferDir, QStringLiteral("\\\\nas\\exchange"))
        << "a network exchange folder stays as written";
    EXPECT_EQ(dm->BackupDir, dir.path() + QStringLiteral("/nas/backup"))
        << "a backup folder gets the program folder in front";
    EXPECT_EQ(dm->ArchiveDir, dir.path() + QStringLiteral("/archive"));
    EXPECT_EQ(dm->BackupName, QStringLiteral("yyyymmddhh"));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("temp"))).exists());
    // 123.45 is spelled as roubles in words, with the kopecks kept as digits.
    dm->QorCurrToWord.SetValue(123.45);
    EXPECT_EQ(dm->QorCurrToWord.InWords(), QStringLiteral("Сто двадцать три рубля 45 копеек"));
    // Each NewId is a new, larger number, also when the previous one was never used.
    const qlonglong a = dm->NewId().toLongLong();
    const qlonglong b = dm->NewId().toLongLong();
    EXPECT_GT(b, a);
}

// blocks is the number of error.log blocks each refusal must leave: zero for refusals found before
// or without a server error, one where an exception reached the log.
TEST_F(Startup, RefusalsShowTheirMessageAndLogOnlyWhatTheyMust)
{
    struct Case
    {
        const char* what;
        std::function<void(ProgramFolder&)> prepare;
        const char* message;
        int blocks;
    };
    const Case cases[] = {
        { "no river.ini", [](ProgramFolder&) {}, "river.ini  не найден", 0 },
        { "river.ini that cannot be read",
            [](ProgramFolder& s) { QDir(s.dir.path()).mkdir(QStringLiteral("river.ini")); },
            "river.ini  не найден", 0 },
        { "empty path", [](ProgramFolder& s) { s.standardIni(QString(), QString()); },
            "База данных не найдена", 0 },
        { "missing file",
            [](ProgramFolder& s) {
                s.standardIni(QString(), QStringLiteral("\\data\\nothing.fdb"));
            },
            "База данных не найдена", 0 },
        { "missing file, localhost",
            [](ProgramFolder& s) {
                // A lower-case localhost gets a local file check, so the missing file is refused
                // without a log block. The upper-case LOCALHOST case below skips that check, and
                // the server's error is logged.
                s.standardIni(QStringLiteral("localhost"), QStringLiteral("/nowhere/river.fdb"));
            },
            "База данных не найдена", 0 },
        { "wrong password",
            [](ProgramFolder& s) {
                s.writeIni(QStringLiteral(
                    "[db]\r\npassword=wrong\r\nserver=\r\npath=\\data\\river.fdb\r\n"));
            },
            "Неправильное имя пользователя или пароль сервера баз данных", 1 },
        { "server does not answer",
            [](ProgramFolder& s) { s.standardIni(QStringLiteral("127.0.0.1/3999"), s.dbPath); },
            "Сервер баз данных в сети недоступен. Продолжение работы невозможно", 1 },
        { "LOCALHOST is remote: no local check, the server says the path is wrong",
            [](ProgramFolder& s) {
                s.standardIni(QStringLiteral("LOCALHOST"), QStringLiteral("/nowhere/river.fdb"));
            },
            "Неправильно указан путь к базе данных", 1 },
        { "another program",
            [](ProgramFolder& s) {
                s.standardIni();
                // A different program name and a different version are refused with their own
                // messages and log nothing.
                s.sqlOnCopy(QStringLiteral("update S_OFFIC set PROGR = 'kassa'"));
            },
            "База данных другой программы", 0 },
        { "another version",
            [](ProgramFolder& s) {
                s.standardIni();
                s.sqlOnCopy(QStringLiteral("update S_OFFIC set VER = '14.12.2026'"));
            },
            "База данных другой версии программы", 0 },
        { "no requisites row",
            [](ProgramFolder& s) {
                s.standardIni();
                // A missing requisites row, like an empty VER, is reported as a database that does
                // not match, with one log block.
                s.sqlOnCopy(QStringLiteral("delete from S_OFFIC"));
            },
            "База данных не соответствует", 1 },
        { "empty VER",
            [](ProgramFolder& s) {
                s.standardIni();
                s.sqlOnCopy(QStringLiteral("update S_OFFIC set VER = null"));
            },
            "База данных не соответствует", 1 },
        { "a database without the program's tables",
            [](ProgramFolder& s) {
                s.standardIni();
                QFile::remove(s.dbPath);
                // isql-fb creates an empty database at the same path, using the test server's
                // credentials from the environment. The program's tables are therefore missing
                // while the file is still a valid database.
                QProcess isql;
                auto env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
                env.insert(QStringLiteral("ISC_PASSWORD"), serverPassword());
                isql.setProcessEnvironment(env);
                isql.start(QStringLiteral("isql-fb"), { QStringLiteral("-q") });
                isql.write(QStringLiteral(
                    "create database '127.0.0.1:%1' default character set WIN1251;\n")
                               .arg(s.dbPath)
                               .toUtf8());
                isql.closeWriteChannel();
                ASSERT_TRUE(isql.waitForFinished(30000));
                ASSERT_TRUE(QFile::exists(s.dbPath));
            },
            "База данных не соответствует", 1 },
        { "an empty file as the database",
            [](ProgramFolder& s) {
                s.standardIni();
                s.replaceDatabase(QByteArray());
            },
            "Файл базы данных поврежден или не является базой данных", 1 },
        { "a file shorter than a database page",
            [](ProgramFolder& s) {
                s.standardIni();
                s.replaceDatabase(QByteArray("not a database\n"));
            },
            "Файл базы данных поврежден или не является базой данных", 1 },
        { "a file of random bytes as the database",
            [](ProgramFolder& s) {
                s.standardIni();
                // 64 KiB of pseudo-random bytes from a fixed seed, so every run sees the same
                // file.
                QByteArray noise(64 * 1024, Qt::Uninitialized);
                QRandomGenerator gen(20110927);
                for (char& c : noise)
                    c = char(gen.bounded(256));
                s.replaceDatabase(noise);
            },
            "Файл базы данных поврежден или не является базой данных", 1 },
        { "a server name the client library refuses",
            [](ProgramFolder& s) { s.standardIni(QString(70000, QLatin1Char('h')), s.dbPath); },
            "Не удалось подключиться к базе данных\n"
            "Firebird::string - length exceeds predefined limit",
            1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder s;
        s.prepare();
        c.prepare(s);
        const QStringList shown = s.start();
        EXPECT_FALSE(s.dm->Ready);
        EXPECT_EQ(shown, QStringList { QString::fromUtf8(c.message) });
        EXPECT_EQ(s.logBlocks(), c.blocks);
        EXPECT_TRUE(QDir(s.dir.filePath(QStringLiteral("temp"))).exists())
            << "temp is made whatever happens";
        // A "not found" refusal that logs nothing must not leave the connection open.
        EXPECT_FALSE(s.dm->db.isOpen() && c.blocks == 0
            && QString::fromUtf8(c.message).contains(QStringLiteral("не найден")));
    }
}

TEST_F(Startup, ReconnectOpensTheConnectionAndTheRequisitesAgain)
{
    standardIni();
    ASSERT_EQ(start(), QStringList());
    ASSERT_TRUE(dm->Ready);
    // A TDm over the same connection, registered with SetDataModule, so that Disconnect and
    // Reconnect reach its queries.
    TDm data(dm->db);
    dm->SetDataModule(&data);
    data.qS_OFFIC.open();
    data.qS_KLIEN.open();

    // Disconnect closes the connection together with every open query of the registered module.
    dm->Disconnect();
    EXPECT_FALSE(dm->db.isOpen());
    EXPECT_FALSE(data.qS_OFFIC.isOpen());
    EXPECT_FALSE(data.qS_KLIEN.isOpen());

    // The file is away (as during a restore): the reconnect fails with the server's error
    // and leaves the connection closed.
    const QString aside = dbPath + QStringLiteral(".aside");
    // Moving the file away makes the reconnect fail, the way it does while a restore is running.
    ASSERT_TRUE(QFile::rename(dbPath, aside));
    EXPECT_THROW(dm->Reconnect(), db::DbError);
    EXPECT_FALSE(dm->db.isOpen());
    // An empty file in its place: outside the start-up the code's message is the table's.
    replaceDatabase(QByteArray());
    try {
        dm->Reconnect();
        ADD_FAILURE() << "an empty file opened";
    } catch (const db::DbError& e) {
        DialogWatcher w;
        // Outside start-up, ShowDbError maps the error of an empty file to the path message, not
        // to the damaged-file text shown at start-up.
        dm->ShowDbError(nullptr, e);
        EXPECT_EQ(
            w.messages, QStringList { QStringLiteral("Неправильно указан путь к базе данных") });
    }
    // The empty file goes and the real database comes back before the successful reconnect.
    ASSERT_TRUE(QFile::remove(dbPath));
    ASSERT_TRUE(QFile::rename(aside, dbPath));

    dm->Reconnect();
    EXPECT_TRUE(dm->db.isOpen());
    ASSERT_TRUE(data.qS_OFFIC.isOpen());
    EXPECT_EQ(data.qS_OFFIC.field(QStringLiteral("PROGR")).value().toString().toLower(),
        QStringLiteral("river"));
    // Reconnect reopens qS_OFFIC but leaves qS_KLIEN closed.
    EXPECT_FALSE(data.qS_KLIEN.isOpen()) << "only the requisites are reopened";
    EXPECT_GT(dm->NewId().toLongLong(), 0);
}

TEST(StartupPaths, OpensADatabaseUnderCyrillicFolderNames)
{
    // Both the program folder and the data folder carry Cyrillic names; the ini path uses the
    // Cyrillic data folder too.
    ProgramFolder s(QStringLiteral("/tmp/river-Касса-XXXXXX"));
    s.prepare(QStringLiteral("данные"));
    s.standardIni(QString(), QStringLiteral("\\данные\\river.fdb"));
    EXPECT_EQ(s.start(), QStringList());
    ASSERT_TRUE(s.dm->Ready);
    EXPECT_EQ(s.dm->DBPath, s.dbPath);
    EXPECT_TRUE(s.dm->DBPath.contains(QStringLiteral("Касса-")));
    EXPECT_GT(s.dm->NewId().toLongLong(), 0);
}

TEST_F(Startup, AcceptsTheProgramInAnyCaseAndTheVersionDayAtAnyTime)
{
    standardIni(QStringLiteral("localhost"), dbPath);
    // An upper-case program name and a VER turned into a timestamp with a time of day must both
    // still pass the start-up checks.
    sqlOnCopy(QStringLiteral("update S_OFFIC set PROGR = 'RIVER'"));
    // The version column as another installation may hold it: with a time of day.
    sqlOnCopy(QStringLiteral("alter table S_OFFIC alter VER type timestamp"));
    sqlOnCopy(QStringLiteral("update S_OFFIC set VER = '15.12.2026 17:45:10'"));
    EXPECT_EQ(start(), QStringList());
    EXPECT_TRUE(dm->Ready);
    EXPECT_TRUE(dm->db.params().databaseName.startsWith(QStringLiteral("localhost:")));
}

TEST_F(Startup, LocalhostInCapitalsIsARemoteServer)
{
    standardIni(QStringLiteral("LOCALHOST"), dbPath);
    EXPECT_EQ(start(), QStringList());
    EXPECT_TRUE(dm->Ready);
    // An upper-case host name goes into the database name unchanged.
    EXPECT_EQ(dm->db.params().databaseName, QStringLiteral("LOCALHOST:") + dbPath);
}

TEST_F(Startup, TwoFailingRunsLeaveBothBlocksOldestFirst)
{
    standardIni();
    sqlOnCopy(QStringLiteral("delete from S_OFFIC"));
    // dm.reset ends the first module before the copy is changed again, so the second start uses a
    // new module and appends to the same log.
    start();
    dm.reset();
    // The second run fails for another reason: the row exists but VER is null.
    sqlOnCopy(QStringLiteral("insert into S_OFFIC (PROGR, VER) values ('river', null)"));
    start();
    dm.reset();
    QFile f(dir.filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(logBlocks(), 2);
    // Seven lines per block times two gives 14; split adds an empty last piece after the final
    // newline, giving 15.
    EXPECT_EQ(lines.size(), 15) << "two blocks of seven lines and the end";
    // Every line except that empty last piece must end in CR, that is, in CRLF.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << "line " << i;
    // Line 3 of each block: the title and the time.
    EXPECT_TRUE(lines[2].startsWith("  Qor \xB7 Durov 2.00 ("));
    EXPECT_TRUE(lines[9].startsWith("  Qor \xB7 Durov 2.00 ("));
    // The first run found no row; the second an empty version.
    EXPECT_NE(lines[5], lines[12]);
    // The server password written into river.ini must not appear anywhere in the log.
    EXPECT_FALSE(bytes.contains("quorvinel")) << "the password is never logged";
}

// Folders that overlap stop the start before the connection, with the one message naming
// both folders; the program comes up with none of its commands, so nothing is deleted.
TEST(StartupFolders, OverlappingFoldersAreRefusedAndNothingIsDeleted)
{
    const struct
    {
        const char* name;
        const char* folders; ///< river.ini after [db]
        const char* message; ///< with %1 for the program folder
    } cases[] = {
        { "backups in the program folder", "[backup]\r\ndir=\\\r\n[archive]\r\ndir=\\archive\r\n",
            "Каталог резервных копий данных «%1» совпадает с каталогом программы «%1»." },
        { "archives inside the backup folder",
            "[backup]\r\ndir=\\backup\r\n[archive]\r\ndir=\\backup\\arch\r\n",
            "Каталог архивных копий программы «%1/backup/arch» находится внутри каталога "
            "резервных копий данных «%1/backup»." },
        { "the exchange folder is the data folder",
            "[backup]\r\ndir=\\backup\r\n[buffer]\r\ndir=\\data\r\n",
            "Каталог импорта/экспорта данных «%1/data» совпадает с каталогом базы данных "
            "«%1/data»." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder s;
        s.prepare();
        // Only the folder sections vary; a program file, a report and an existing backup are
        // written so the test can see that none of them disappears.
        s.writeIni(QStringLiteral("[db]\r\nserver=\r\npath=\\data\\river.fdb\r\n")
            + QString::fromUtf8(c.folders));
        WriteFile(s.dir.filePath(QStringLiteral("river")), "the program\n");
        WriteFile(s.dir.filePath(QStringLiteral("reports/p_d.fr3")), "<report/>");
        WriteFile(s.dir.filePath(QStringLiteral("backup/b1.fdb")), "a backup");
        // Lists every file below the program folder with its size, sorted, so the lists taken
        // before and after the start can be compared.
        const auto files = [&s] {
            QStringList out;
            QDirIterator it(s.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                out << file + QLatin1Char(' ') + QString::number(QFileInfo(file).size());
            }
            out.sort();
            return out;
        };
        const QStringList before = files();
        // %1 is replaced by the program folder. A backup dir of "\" resolves to that folder
        // itself, giving the first case's message.
        EXPECT_EQ(s.start(), QStringList { QString::fromUtf8(c.message).arg(s.dir.path()) });
        EXPECT_FALSE(s.dm->Ready);
        EXPECT_FALSE(s.dm->db.isOpen());
        // No log block: the refusal comes before any connection.
        EXPECT_EQ(s.logBlocks(), 0);
        const QStringList after = files();
        // Every file that existed before must still exist with the same size; files added by the
        // start are allowed.
        for (const QString& file : before)
            EXPECT_TRUE(after.contains(file)) << file.toStdString();
    }
}

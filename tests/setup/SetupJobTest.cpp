/*
 * Drives TSetupJob in-process through the fixture: the folder check, a fresh install, refusals
 * before anything is written (no write permission, no room on the disk), a disk that fills
 * half-way and is rolled back, the database-server step over a scripted Machine, and the naming of
 * desktop shortcuts. Each test first calls CheckFolder, which sets CanInstall, CanUpdate,
 * DetectText and InstallDir. Only then does it call InstallProgram, whose progress arrives in the
 * fixture's lines through OnLine. Entries lists a folder with hidden files included, so a test can
 * prove that a failed run left nothing behind.
 */
#include "SetupFixture.h"
#include "os/DesktopLink.h"
#include "service/qorFileUtils.h"
#include "support/FileSizeLimit.h"
#include "support/PermissionsApply.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace qor::test {
namespace {

// Adds nothing to the fixture; it only gathers these tests under one name.
class SetupInstall : public SetupFixture
{
};

TEST_F(SetupInstall, IntoAnEmptyCyrillicFolder)
{
    EXPECT_EQ(job.ProgName, QStringLiteral("river"));
    // Joins setup.ini's root with its name: "/opt/Программы" + "/" + "River".
    EXPECT_EQ(job.DefaultFolder(), QStringLiteral("/opt/Программы/River"));
    // The folder is typed with a trailing slash, and the check below expects InstallDir to come
    // back without it.
    const QString folder = base + QStringLiteral("/Программы/Касса/");
    job.CheckFolder(folder);
    ASSERT_TRUE(job.CanInstall);
    EXPECT_FALSE(job.CanUpdate);
    EXPECT_EQ(job.DetectText, QString());
    EXPECT_EQ(job.InstallDir, base + QStringLiteral("/Программы/Касса"));

    // On failure, Progress() joins every kept line so the whole run is shown.
    ASSERT_TRUE(job.InstallProgram()) << Progress().toStdString();
    const QDir inst(job.InstallDir);
    // Every subfolder an installation lays must exist as a directory; the name is streamed so that
    // a failure points at the missing one.
    for (const char* sub :
        { "archive", "backup", "buffer", "e-otch", "sprav", "temp", "data", "reports" })
        EXPECT_TRUE(QFileInfo(inst.filePath(QString::fromLatin1(sub))).isDir()) << sub;
    EXPECT_EQ(ReadFile(inst.filePath(QStringLiteral("river"))), QByteArray("the new program\n"));
    EXPECT_TRUE(QFileInfo::exists(inst.filePath(QStringLiteral("reports/p_d.fr3"))));
    // The configuration, its sections and keys in order, and the password only when unusual.
    QByteArray expected = "[db]\r\nserver=\r\npath=\\data\\river.fdb\r\n";
    // The password key is written only when the server's password differs from the default, the
    // same rule LayOlderInstallation follows.
    if (serverPassword() != QLatin1String(TSetupJob::kDefaultPassword))
        expected += "password=" + serverPassword().toUtf8() + "\r\n";
    expected += "[backup]\r\ndir=\\backup\r\nname=yyyymmddhh\r\n[archive]\r\ndir=\\archive\r\nname="
                "yyyymmdd\r\n"
                "[buffer]\r\ndir=\\buffer\r\n[sprav]\r\nserver=\r\ndir=\\sprav\r\n[e-otch]\r\ndir="
                "\\e-otch\r\n";
    EXPECT_EQ(ReadFile(inst.filePath(QStringLiteral("river.ini"))), expected);
    // The installed database opens through the server and belongs to the program.
    EXPECT_EQ(ServerValue(inst.filePath(QStringLiteral("data/river.fdb")),
                  QStringLiteral("select PROGR from S_OFFIC")),
        QStringLiteral("river"));

    // Each step has its heading, then " · Готово", then an empty line before the next step, and
    // ends with the shortcut heading and the link's file name.
    const QStringList progress
        = { QStringLiteral(" · Установка программы ..."), QStringLiteral(" · Готово"), QString(),
              QStringLiteral(" · Создание ярлыков ..."), QStringLiteral(" · Готово"), QString(),
              QStringLiteral("Ярлык для запуска Программы на Рабочем столе"),
              QStringLiteral(" · Касса.desktop") };
    EXPECT_EQ(lines, progress);
    const QString link = job.DesktopDir + QStringLiteral("/Касса.desktop");
    // The shortcut read back must point at the installed program, not at the distribution's copy.
    EXPECT_EQ(os::GetLinkTarget(link), inst.filePath(QStringLiteral("river")));
    EXPECT_TRUE(QFileInfo(link).isExecutable());
    // Exactly one menu entry is made alongside the desktop shortcut.
    ASSERT_EQ(QDir(job.MenuDir).entryList(QDir::Files).size(), 1);

    // Installed at the delivered version: nothing more to do there.
    job.CheckFolder(folder);
    // The second check finds the database just installed at kDelivered, so neither flag is set.
    EXPECT_FALSE(job.CanInstall || job.CanUpdate);
    EXPECT_EQ(job.DetectText,
        QStringLiteral("содержит программу версии от 15.12.2026. Обновление не требуется."));
}

TEST_F(SetupInstall, FailsWhereTheFolderCannotBeMade)
{
    // A plain file stands where a parent folder is needed; CheckFolder still allows the install,
    // so only the creation itself fails.
    WriteFile(base + QStringLiteral("/file"), "x");
    job.CheckFolder(base + QStringLiteral("/file/River"));
    ASSERT_TRUE(job.CanInstall);
    // The failure comes back as false, and the last progress line names the path and the cause.
    EXPECT_FALSE(job.InstallProgram());
    EXPECT_EQ(lines.last(),
        QStringLiteral(" · Невозможно создать каталог ") + base
            + QStringLiteral("/file/River: в пути указан файл, а не каталог."));
}

/// The entries of a folder, hidden ones too; "-" when the folder is missing.
QStringList Entries(const QString& folder)
{
    // Returning "-" for a missing folder keeps it distinct from an empty folder, which gives an
    // empty list.
    if (!QFileInfo(folder).isDir())
        return { QStringLiteral("-") };
    // Hidden entries are counted so that a stray dot-file left by a failed run would also show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A folder nobody may write into (root included, held to the permissions here): refused
// before anything is made, with a line that names the folder and the cause.
TEST_F(SetupInstall, RefusedWhereNothingCanBeWritten)
{
    // Owner read and execute only, so nothing can be created inside.
    const QString locked = base + QStringLiteral("/Только чтение");
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const struct
    {
        const char* name;
        QString typed;
    } cases[] = {
        { "the folder itself, empty", locked },
        { "a new folder within it", locked + QStringLiteral("/Касса/River") },
    };
    PermissionsApply permissions;
    // The cases rely on this guard reporting ok before any of them runs.
    ASSERT_TRUE(permissions.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.CheckFolder(c.typed);
        // The folder check does not test writing; the refusal is expected from InstallProgram.
        ASSERT_TRUE(job.CanInstall);
        EXPECT_FALSE(job.InstallProgram());
        // Both cases name the locked folder itself, the nearest one that exists, even when the
        // typed folder lies deeper.
        EXPECT_EQ(lines.last(),
            QStringLiteral(" · Нет прав на запись в каталог ") + locked + QLatin1Char('.'));
        // No step may have reached "Готово": the refusal comes before any work.
        EXPECT_FALSE(Progress().contains(QStringLiteral("Готово"))) << Progress().toStdString();
        // Even the nested case must leave the locked folder empty, with no partial path made.
        EXPECT_EQ(Entries(locked), QStringList());
    }
}

// Files larger than the free room of the disk: refused before anything is made.
TEST_F(SetupInstall, RefusedWithoutRoomForTheFiles)
{
    const QString parent = base + QStringLiteral("/Программы");
    QDir().mkpath(parent);
    // A sparse file: as large as the disk's free room and a gigabyte more, taking none of it.
    QFile huge(dist + QStringLiteral("/river/data/archive.fdb"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Free room on the disk that holds the target's parent.
    const qint64 free = QStorageInfo(parent).bytesAvailable();
    ASSERT_GT(free, 0);
    // The size is free + 2^30 bytes; with 10 GiB free the file claims 11 GiB while, being sparse,
    // using no blocks.
    ASSERT_TRUE(huge.resize(free + (qint64(1) << 30)));
    huge.close();

    job.CheckFolder(parent + QStringLiteral("/Касса"));
    ASSERT_TRUE(job.CanInstall);
    EXPECT_FALSE(job.InstallProgram());
    // The captures are the folder, the megabytes needed and the megabytes free.
    static const QRegularExpression said(QStringLiteral(
        "^ · На диске недостаточно места для установки в каталог (.+): нужно (\\d+) МБ, "
        "свободно (\\d+) МБ\\.$"));
    const QRegularExpressionMatch m = said.match(lines.last());
    ASSERT_TRUE(m.hasMatch()) << lines.last().toStdString();
    EXPECT_EQ(m.captured(1), job.InstallDir);
    // free >> 20 turns bytes into MiB (10 GiB free gives 10240), so the needed figure must be
    // above it.
    EXPECT_GT(m.captured(2).toLongLong(), free >> 20);
    EXPECT_LT(m.captured(3).toLongLong(), m.captured(2).toLongLong());
    // The parent stays empty: the refusal came before the Касса folder was made.
    EXPECT_EQ(Entries(parent), QStringList());
}

// The disk fills half-way (a file may grow no more, which stops root too): the line names the
// file and the cause, everything the run made is removed and nothing else, and a second run
// into the same folder installs.
TEST_F(SetupInstall, AFullDiskHalfWayLeavesNothingBehind)
{
    const QString parent = base + QStringLiteral("/Программы");
    // Someone else's file beside the targets; every rollback must keep both its presence and its
    // content.
    WriteFile(parent + QStringLiteral("/чужой файл"), "kept\n");
    const struct
    {
        const char* name;
        QString folder;
        QString checked; ///< the nearest folder that existed before, and what it held
        QStringList held;
    } cases[] = {
        { "an empty folder", parent + QStringLiteral("/Пустая"), parent + QStringLiteral("/Пустая"),
            {} },
        { "a new folder", parent + QStringLiteral("/Касса"), parent,
            { QStringLiteral("Пустая"), QStringLiteral("чужой файл") } },
        { "new parents too", parent + QStringLiteral("/Новая/Ещё/Касса"), parent,
            { QStringLiteral("Пустая"), QStringLiteral("чужой файл") } },
    };
    // Made before the loop: it is the first case's target and also an entry the other cases expect
    // to find in the parent.
    QDir().mkpath(parent + QStringLiteral("/Пустая"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.CheckFolder(c.folder);
        ASSERT_TRUE(job.CanInstall);
        bool installed = true;
        {
            // Scoped so that the 64 KiB file-size limit lifts before the second run; the database
            // copy exceeds it.
            FileSizeLimit limit(64 * 1024);
            installed = job.InstallProgram();
        }
        EXPECT_FALSE(installed);
        EXPECT_TRUE(lines.contains(QStringLiteral(" · Невозможно записать файл ") + c.folder
            + QStringLiteral("/data/river.fdb: превышен допустимый размер файла.")))
            << Progress().toStdString();
        // The rollback announces itself as the final line.
        EXPECT_EQ(lines.last(), QStringLiteral(" · Созданные файлы и каталоги удалены."));
        // The nearest folder that existed before the run holds exactly what it held then.
        EXPECT_EQ(Entries(c.checked), c.held);
        EXPECT_EQ(ReadFile(parent + QStringLiteral("/чужой файл")), QByteArray("kept\n"));

        // Without the limit the same folder installs, which proves the rollback left it usable.
        job.CheckFolder(c.folder);
        ASSERT_TRUE(job.CanInstall) << job.DetectText.toStdString();
        EXPECT_TRUE(job.InstallProgram()) << Progress().toStdString();
        EXPECT_EQ(ServerValue(c.folder + QStringLiteral("/data/river.fdb"),
                      QStringLiteral("select PROGR from S_OFFIC")),
            QStringLiteral("river"));
        // Out of the way of the next case.
        ASSERT_TRUE(DeleteDir(c.folder));
        // DeleteDir removed Пустая in the first case, so it is laid again for the cases that
        // follow.
        QDir().mkpath(parent + QStringLiteral("/Пустая"));
        // rmpath removes the emptied Новая/Ещё chain left by the third case, stopping at the first
        // folder that is not empty.
        QDir(parent).rmpath(QStringLiteral("Новая/Ещё"));
    }
}

// What the folder check tells for each kind of folder.
TEST_F(SetupInstall, FolderCheck)
{
    // Every case works on this one folder, and each lay builds on what earlier cases left, so the
    // order of the vector matters.
    const QString inst = base + QStringLiteral("/inst");
    struct Case
    {
        const char* name;
        std::function<void()> lay;
        QString typed;
        bool canInstall, canUpdate;
        QString text;
    };
    // The text for a non-empty folder that holds no installation this job recognises.
    const QString cannot
        = QStringLiteral("Каталог установки Программы не пуст. Установка невозможна.");
    const auto rewriteIni
        = [inst](const QByteArray& text) { WriteFile(inst + QStringLiteral("/river.ini"), text); };
    // Writes VER straight into the laid database to set the data version a case sees.
    const auto SetDataVersion = [inst](const QString& isoDate) {
        auto c = ConnectFile(inst + QStringLiteral("/data/river.fdb"));
        Exec(*c, QStringLiteral("UPDATE S_OFFIC SET VER = DATE '") + isoDate + QLatin1Char('\''));
    };
    const std::vector<Case> cases = {
        { "network path", [] {}, QStringLiteral("\\\\server\\River"), false, false,
            QStringLiteral("Укажите корректный путь.") },
        { "relative path", [] {}, QStringLiteral("River"), false, false,
            QStringLiteral("Укажите корректный путь.") },
        { "missing folder", [] {}, inst + QStringLiteral("/new"), true, false, QString() },
        { "foreign files", [inst] { WriteFile(inst + QStringLiteral("/.hidden"), "x"); }, inst,
            false, false, cannot },
        { "program without configuration",
            [inst] {
                // Removing the hidden file leaves only the program file, still with no
                // configuration beside it.
                WriteFile(inst + QStringLiteral("/river"), "p");
                QFile::remove(inst + QStringLiteral("/.hidden"));
            },
            inst, false, false, cannot },
        { "data on another computer",
            [&] { rewriteIni("[db]\r\nserver=other\r\npath=\\data\\river.fdb\r\n"); }, inst, false,
            false,
            QStringLiteral(
                "содержит программу с данными на другом компьютере. Обновление невозможно.") },
        { "no database file",
            [&] { rewriteIni("[DB]\r\nServer=127.0.0.1\r\nPath=\\data\\river.fdb\r\n"); }, inst,
            false, false,
            QStringLiteral("содержит программу неизвестной версии. Обновление не возможно. "
                           "Настройте программу.") },
        { "no database in the file",
            [inst] { WriteFile(inst + QStringLiteral("/data/river.fdb"), "not a database"); }, inst,
            false, false,
            QStringLiteral("содержит программу неизвестной версии. Обновление невозможно. "
                           "Настройте программу.") },
        { "older data, inspected locally for localhost",
            [&] {
                // The database file is removed first, since QFile::copy inside
                // LayOlderInstallation does not overwrite an existing file.
                QFile::remove(inst + QStringLiteral("/data/river.fdb"));
                LayOlderInstallation(inst, false, QStringLiteral("01.01.2010"));
            },
            inst, false, true,
            QStringLiteral("содержит программу версии от 01.01.2010 для обновления.") },
        { "data at the delivered version", [&] { SetDataVersion(QStringLiteral("2026-12-15")); },
            inst, false, false,
            QStringLiteral("содержит программу версии от 15.12.2026. Обновление не требуется.") },
        { "data newer than the delivered", [&] { SetDataVersion(QStringLiteral("2027-01-01")); },
            inst, false, false,
            QStringLiteral("содержит программу версии от 01.01.2027. Обновление не требуется.") },
        { "another program's data",
            [&] {
                // A foreign PROGR marks the data as another program's.
                auto c = ConnectFile(inst + QStringLiteral("/data/river.fdb"));
                Exec(*c, QStringLiteral("UPDATE S_OFFIC SET PROGR = 'ocean'"));
            },
            inst, false, false,
            QStringLiteral("содержит данные от другой программы. Обновление невозможно.") },
        { "no version columns to probe",
            [&] {
                auto c = ConnectFile(inst + QStringLiteral("/data/river.fdb"));
                // The older data laid above have these procedures dropped already.
                for (const char* proc : { "S_OFFIC_UPD", "S_OFFIC_REF" })
                    Exec(*c,
                        QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS (SELECT 1 FROM "
                                       "RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1')) THEN "
                                       "EXECUTE STATEMENT 'DROP PROCEDURE %1'; END")
                            .arg(QLatin1String(proc)));
                // With PROGR and VER gone there is nothing to probe, and the text is the same as
                // for a foreign PROGR.
                Exec(*c, QStringLiteral("ALTER TABLE S_OFFIC DROP PROGR, DROP VER"));
            },
            inst, false, false,
            QStringLiteral("содержит данные от другой программы. Обновление невозможно.") },
        { "older form: the fixed data version",
            [&] {
                // In the older config.ini form the data version is the fixed 01.04.2009 rather
                // than one read from the database.
                QFile::remove(inst + QStringLiteral("/river.ini"));
                WriteFile(
                    inst + QStringLiteral("/config.ini"), "[DB]\r\nPath=\\data\\river.fdb\r\n");
            },
            inst, false, true,
            QStringLiteral("содержит программу версии от 01.04.2009 для обновления.") },
    };
    for (const Case& c : cases) {
        c.lay();
        job.CheckFolder(c.typed);
        // The case name is streamed so that a failure identifies which state was being checked.
        EXPECT_EQ(job.CanInstall, c.canInstall) << c.name;
        EXPECT_EQ(job.CanUpdate, c.canUpdate) << c.name;
        EXPECT_EQ(job.DetectText, c.text) << c.name;
    }
    // After the last case the job keeps the older form's configuration name and its fixed data
    // version.
    EXPECT_EQ(job.ConfigName, QStringLiteral("config"));
    EXPECT_EQ(job.DataVersion, QStringLiteral("01.04.2009"));
}

// The server: started when installed, installed by the package tool when we are root, and
// otherwise a line says what to install.
TEST_F(SetupInstall, DatabaseServer)
{
    // Each command the job runs is recorded as "program args".
    QStringList ran;
    bool running = false, installed = false, admin = false;
    // start succeeds only once installed is set, and run sets it, so starting works only after an
    // install.
    job.Machine.isRunning = [&] { return running; };
    job.Machine.isInstalled = [&] { return installed; };
    job.Machine.start = [&] { return running = installed; };
    job.Machine.isAdmin = [&] { return admin; };
    job.Machine.run = [&](const QString& program, const QStringList& args) {
        ran << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        installed = true;
        return 0;
    };
    // Not running, not installed and not admin: nothing runs, and the second line tells the user
    // what to install with apt-get.
    EXPECT_FALSE(job.InstallFirebird());
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral(" · Сервер баз данных Firebird 3 не установлен.")));
    EXPECT_TRUE(
        lines[1].contains(QStringLiteral("apt-get install firebird3.0-server firebird3.0-utils")));
    // The note heads the progress of the installation that follows, which empties the list.
    const QString note = lines[1];
    // The program still installs without the server.
    job.CheckFolder(base + QStringLiteral("/without-server"));
    ASSERT_TRUE(job.InstallProgram());
    // The note is kept at the head of the progress, and the installation step follows it.
    EXPECT_EQ(lines[0], note);
    EXPECT_EQ(lines[2], QStringLiteral(" · Установка программы ..."));

    lines.clear();
    // As admin, the non-interactive apt-get command runs once, the fake start then succeeds, and
    // no line is written.
    admin = true;
    EXPECT_TRUE(job.InstallFirebird());
    EXPECT_EQ(ran,
        QStringList { QStringLiteral("apt-get install -y firebird3.0-server firebird3.0-utils") });
    EXPECT_TRUE(lines.isEmpty());

    // Running already: nothing is run, nothing said.
    EXPECT_TRUE(job.InstallFirebird());
    // Still one command: a running server needs nothing installed.
    EXPECT_EQ(ran.size(), 1);
    EXPECT_TRUE(lines.isEmpty());
}

// The shortcut's name: an existing one of this program is kept; otherwise the first free of
// "Касса", "Касса (2)", "Касса (3)"...
TEST_F(SetupInstall, ShortcutNaming)
{
    const QDir desk(job.DesktopDir);
    // Quotes, "$" and "%" in the folder must survive the shortcut, since the target read back must
    // equal ProgramFile().
    job.InstallDir = base + QStringLiteral("/one \"$dir\" 100%");
    EXPECT_EQ(job.CreateDesktopLink(), QStringLiteral("Касса.desktop"));
    EXPECT_EQ(os::GetLinkTarget(desk.filePath(QStringLiteral("Касса.desktop"))), job.ProgramFile());
    // Again for the same program: the same shortcut, no new file.
    EXPECT_EQ(job.CreateDesktopLink(), QStringLiteral("Касса.desktop"));
    // The existing shortcut of the same program is reused, and no second file appears.
    EXPECT_EQ(desk.entryList(QDir::Files).size(), 1);

    job.InstallDir = base + QStringLiteral("/two");
    EXPECT_EQ(job.CreateDesktopLink(), QStringLiteral("Касса (2).desktop"));
    // A foreign shortcut takes "(3)" with another Exec, so the naming must skip past it.
    WriteFile(desk.filePath(QStringLiteral("Касса (3).desktop")),
        "[Desktop Entry]\nExec=/usr/bin/other\n");
    job.InstallDir = base + QStringLiteral("/three");
    EXPECT_EQ(job.CreateDesktopLink(), QStringLiteral("Касса (4).desktop"));
    job.InstallDir = base + QStringLiteral("/two");
    // The second program's shortcut is found again under "(2)" and not renamed.
    EXPECT_EQ(job.CreateDesktopLink(), QStringLiteral("Касса (2).desktop"));
    // The desktop holds Касса, (2), the foreign (3) and (4), while the menu holds only the job's
    // own three entries.
    EXPECT_EQ(desk.entryList(QDir::Files).size(), 4);
    EXPECT_EQ(QDir(job.MenuDir).entryList(QDir::Files).size(), 3);
}

} // namespace
} // namespace qor::test

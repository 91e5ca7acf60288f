/*
 * Tests TProgramArchive, which copies a program installation into a named folder under ArchiveDir
 * and then moves out of the backup folder those backups whose copies equal them. The copy holds
 * the program file, the reports, the backups, a database copy written through the CopyDatabase
 * hook and a configuration filled in through the Configure hook. The ProgramArchive fixture lays
 * out an installation in a temporary folder and collects every message given to
 * SetFileErrorReporter. Tree renders a folder as sorted "path: content" lines, so whole layouts
 * compare as single strings. The tests cover a good archive, a failed copy, each failing step, and
 * folders that overlap.
 */
#include "os/IniFile.h"
#include "service/qorArchive.h"
#include "service/qorFileUtils.h"
#include "support/FileSizeLimit.h"
#include "support/Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using qor::test::U;

namespace {

// Creates the parent folders first, so nested paths such as backup/old/b3.fdb can be written in
// one call. A failed open ends only this function, though gtest still records the failure.
void Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // "<missing>" makes an unreadable file stand out in a comparison instead of reading as empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// An installation without a database server: the program, a report, backups in the backup
/// folder and one below it, and an archive whose database copy is a plain file.
class ProgramArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every file error message is collected for comparison. TearDown clears the reporter so
        // that it does not outlive this fixture.
        SetFileErrorReporter([this](const QString& m) { messages << m; });
        // The installation folder has a Cyrillic name, so all the paths below pass through
        // non-ASCII text.
        prog = dir.path() + U("/Касса");
        Write(prog + U("/river"), "the program\n");
        Write(prog + U("/reports/p_d.fr3"), "<report/>");
        Write(prog + U("/backup/b1.fdb"), "first backup");
        Write(prog + U("/backup/b2.fdb"), "second backup");
        Write(prog + U("/backup/old/b3.fdb"), "third backup");
        QDir().mkpath(prog + U("/archive"));
        archive.ProgramDir = prog;
        archive.ProgCode = U("river");
        archive.BackupDir = prog + U("/backup");
        archive.ArchiveDir = prog + U("/archive");
        archive.Name = U("a1");
        archive.ConfigName = U("river");
        // The database hook only writes a plain file at the target it is given; in a good archive
        // that file ends up as data/river.fdb.
        archive.CopyDatabase = [](const QString& target) { Write(target, "the database"); };
        // The configuration hook records the copy's path, so a good archive's river.ini holds
        // "[test]" and "copy=<copy path>" with CRLF line ends.
        archive.Configure = [](qor::os::IniFile& ini, const QString& copy) {
            ini.setValue(U("test"), U("copy"), copy);
        };
    }
    void TearDown() override { SetFileErrorReporter({}); }

    /// Every file under `folder` with its content, relative paths, sorted, one a line.
    static std::string Tree(const QString& folder)
    {
        QStringList out;
        // Hidden files are included, so a leftover hidden build folder would show up in any
        // comparison.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            out << QDir(folder).relativeFilePath(file) + U(": ") + QString::fromUtf8(Read(file));
        }
        // The iterator's order is not fixed, so the lines are sorted to make the string stable.
        out.sort();
        return out.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir dir;
    QString prog;
    TProgramArchive archive;
    QStringList messages;
};

// The copy is whole, and of the backups only those whose copy equals them leave the backup
// folder: one changed and one written while the archive was made stay.
TEST_F(ProgramArchive, MovesOnlyTheBackupsItCopiedWhole)
{
    // The hook runs during Make. The copy's b2.fdb still reads "second backup", so the backups
    // were copied before the hook changed b2 and added b4. Because b2 no longer equals its copy
    // and b4 has none, both stay in the backup folder, while b1 and old/b3 leave it.
    archive.CopyDatabase = [&](const QString& target) {
        Write(target, "the database");
        Write(prog + U("/backup/b2.fdb"), "second backup, written again");
        Write(prog + U("/backup/b4.fdb"), "a backup made meanwhile");
    };
    ASSERT_TRUE(archive.Make()) << archive.Error.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(U("\n")).toStdString();
    const QString copy = prog + U("/archive/a1");
    EXPECT_EQ(Tree(copy),
        (QStringList { U("backup/b1.fdb: first backup"), U("backup/b2.fdb: second backup"),
             U("backup/old/b3.fdb: third backup"), U("data/river.fdb: the database"),
             U("reports/p_d.fr3: <report/>"), U("river.ini: [test]\r\ncopy=") + copy + U("\r\n"),
             U("river: the program\n") })
            .join(QLatin1Char('\n'))
            .toStdString());
    // These folders hold no files, so Tree cannot show them; they are checked one by one to exist
    // as empty folders.
    for (const char* empty : { "archive", "buffer", "e-otch", "sprav" })
        EXPECT_TRUE(QFileInfo(copy + U("/") + U(empty)).isDir()) << empty;
    EXPECT_EQ(Tree(prog + U("/backup")),
        "b2.fdb: second backup, written again\nb4.fdb: a backup made meanwhile");
    // Only a1 remains in the archive folder: no hidden build folder is left after a good archive.
    EXPECT_EQ(QDir(prog + U("/archive"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { U("a1") });
}

// A copy that fails (a disk that is full stops root too): the user is told, the backups and
// the installation are as they were, and no copy is left, not even a hidden one.
TEST_F(ProgramArchive, AFailedCopyKeepsEverything)
{
    // The 64 KiB backup cannot be written under the 16 KiB file size limit. The limit lives only
    // inside the inner block, so Tree and the checks after it run without it.
    Write(prog + U("/backup/big.fdb"), QByteArray(64 * 1024, 'x'));
    const std::string before = Tree(prog);
    bool made = true;
    {
        qor::test::FileSizeLimit limit(16 * 1024);
        made = archive.Make();
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(messages,
        QStringList {
            U("Ошибка при копировании файла big.fdb: превышен допустимый размер файла.") });
    EXPECT_EQ(archive.Error,
        U("Ошибка при копировании каталога ") + prog + U("/backup в архивную копию."));
    // The whole installation, including big.fdb and every other backup, is exactly as it was
    // before Make.
    EXPECT_EQ(Tree(prog), before);
    EXPECT_EQ(QDir(prog + U("/archive"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// The program file, the database copy and the configuration each stop the work when they
// fail, with the backups in place.
TEST_F(ProgramArchive, EachFailingStepStopsWithTheBackupsInPlace)
{
    const std::string backups = Tree(prog + U("/backup"));
    const struct
    {
        const char* name;
        std::function<void()> spoil;
        QString error;
    } cases[] = {
        { "program file", [&] { QFile::remove(prog + U("/river")); },
            U("Ошибка при копировании файла river: файл или каталог не найден.") },
        { "configuration",
            [&] {
                // The copy is built in a hidden folder named ".a1.part-*" beside the final a1. A
                // folder created where river.ini should go makes writing that file fail. The
                // expected error names the final path a1/river.ini, not the hidden one.
                archive.Configure = [](qor::os::IniFile&, const QString& copy) {
                    // A folder where the configuration file is to be written in the hidden
                    // folder the copy is built in.
                    const QDir archives(QFileInfo(copy).path());
                    const QStringList building
                        = archives.entryList({ U(".a1.part-*") }, QDir::Dirs | QDir::Hidden);
                    ASSERT_EQ(building.size(), 1);
                    QDir().mkpath(archives.filePath(building.at(0) + U("/river.ini")));
                };
            },
            U("Невозможно записать файл ") + prog + U("/archive/a1/river.ini") },
    };
    for (const auto& c : cases) {
        // SetUp rebuilds the installation and resets every archive field, since the previous case
        // removed the program file or replaced Configure. It does not clear messages, so the next
        // line does.
        SetUp();
        messages.clear();
        c.spoil();
        EXPECT_FALSE(archive.Make()) << c.name;
        EXPECT_EQ(archive.Error, c.error) << c.name;
        EXPECT_EQ(messages, QStringList { c.error }) << c.name;
        EXPECT_EQ(Tree(prog + U("/backup")), backups) << c.name;
        // A failed step leaves no a1 folder at all.
        EXPECT_FALSE(QFileInfo::exists(prog + U("/archive/a1"))) << c.name;
    }
    // The database's exception passes through, with nothing left behind.
    SetUp();
    // The hook's exception leaves Make unchanged in type, and the archive folder is still empty
    // afterwards.
    archive.CopyDatabase = [](const QString&) { throw std::runtime_error("no server"); };
    EXPECT_THROW(archive.Make(), std::runtime_error);
    EXPECT_EQ(Tree(prog + U("/backup")), backups);
    EXPECT_EQ(QDir(prog + U("/archive"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// Folders that overlap are refused before anything is copied or deleted, with a message that
// names both folders.
TEST_F(ProgramArchive, OverlappingFoldersAreRefused)
{
    // outside is a sibling of the installation and elsewhere an unrelated temporary folder.
    // link-to-backup is a symbolic link to the backup folder, so a folder reached by another name
    // must still count as the same folder.
    const QString outside = dir.path() + U("/Архивы");
    const QTemporaryDir elsewhere;
    QDir().mkpath(outside);
    QFile::link(prog + U("/backup"), dir.path() + U("/link-to-backup"));
    const struct
    {
        const char* name;
        QString backupDir;
        QString archiveDir;
        QString archiveName;
        QString error; ///< empty: allowed
    } cases[] = {
        { "the usual layout", prog + U("/backup"), prog + U("/archive"), U("a1"), QString() },
        { "an archive folder elsewhere", prog + U("/backup"), outside, U("a1"), QString() },
        { "backups in the program's folder", prog, prog + U("/archive"), U("a1"),
            U("Каталог резервных копий данных «") + prog + U("» совпадает с каталогом программы «")
                + prog + U("».") },
        { "archives in the backup folder", prog + U("/backup"), prog + U("/backup/arch"), U("a1"),
            U("Каталог архивных копий программы «") + prog
                + U("/backup/arch» находится внутри каталога резервных копий данных «") + prog
                + U("/backup».") },
        { "archives and backups in one folder", prog + U("/backup"), prog + U("/backup"), U("a1"),
            U("Каталог архивных копий программы «") + prog
                + U("/backup» совпадает с каталогом резервных копий данных «") + prog
                + U("/backup».") },
        { "the backup folder by another name", prog + U("/backup"),
            dir.path() + U("/link-to-backup"), U("a1"),
            U("Каталог архивных копий программы «") + dir.path()
                + U("/link-to-backup» совпадает с каталогом резервных копий данных «") + prog
                + U("/backup».") },
        { "a copy in place of the program's folder", prog + U("/backup"), dir.path(), U("Касса"),
            U("Каталог программы «") + prog
                + U("» находится внутри каталога архивных копий программы «") + dir.path()
                + U("».") },
        { "a copy holding the backup folder", outside + U("/a1/backup"), outside, U("a1"),
            U("Каталог резервных копий данных «") + outside
                + U("/a1/backup» находится внутри каталога архивных копий программы «") + outside
                + U("».") },
        { "backups above the program's folder", dir.path(), elsewhere.path(), U("a1"),
            U("Каталог программы «") + prog
                + U("» находится внутри каталога резервных копий данных «") + dir.path()
                + U("».") },
        { "a name that leads out of the archive folder", prog + U("/backup"), prog + U("/archive"),
            U("../backup/a1"), U("Недопустимое имя архивной копии «../backup/a1».") },
    };
    // The whole temporary folder is snapshotted, so a refused Make is shown to change nothing
    // anywhere.
    const std::string before = Tree(dir.path());
    for (const auto& c : cases) {
        archive.BackupDir = c.backupDir;
        archive.ArchiveDir = c.archiveDir;
        archive.Name = c.archiveName;
        // For example, in "a copy in place of the program's folder", ArchiveDir dir.path() with
        // the name "Касса" would put the copy exactly at the program's folder.
        EXPECT_EQ(archive.FolderConflict(), c.error) << c.name;
        // Allowed layouts are checked only through FolderConflict, so this loop never builds an
        // archive.
        if (c.error.isEmpty())
            continue;
        messages.clear();
        EXPECT_FALSE(archive.Make()) << c.name;
        EXPECT_EQ(archive.Error, c.error) << c.name;
        EXPECT_EQ(messages, QStringList { c.error }) << c.name;
        EXPECT_EQ(Tree(dir.path()), before) << c.name;
    }
}

} // namespace

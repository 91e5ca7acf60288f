/*
 * Tests FolderConflict, which checks an installation's folder settings and returns the refusal
 * text, and IsLocalServer. Each case changes one copy of the usual layout and states the exact
 * expected message; an empty message means the settings are allowed. Real folders and two symbolic
 * links are made first, so that both resolved links and plain path comparison are covered.
 */
#include "service/qorFolders.h"
#include "support/Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qor::test::U;

namespace {

// The folder settings of an installation in P against the rule: the usual layout and folders
// elsewhere pass; a folder that is the program's, holds it, or meets another working folder
// is refused with both named, also through a link and under Cyrillic names; a database on
// another computer and a network exchange folder take no part.
TEST(InstallationFolders, TheRuleOverTheFolderSettings)
{
    const QTemporaryDir dir;
    const QString root = dir.path();
    const QString p = root + U("/Касса");
    // Makes data, backup/arch, archive and buffer under the program folder P.
    for (const char* sub : { "data", "backup/arch", "archive", "buffer" })
        ASSERT_TRUE(QDir(p).mkpath(U(sub)));
    ASSERT_TRUE(QDir(root).mkpath(U("Архив/Копии")));
    // ссылка points at P/backup and программа at P itself; the link cases below compare these by
    // target.
    ASSERT_TRUE(QFile::link(p + U("/backup"), root + U("/ссылка")));
    ASSERT_TRUE(QFile::link(p, root + U("/программа")));

    const QString db = p + U("/data/river.fdb");
    // The first folder is quoted as written in the settings, with any trailing separator or link
    // name, while the second is the real folder it met.
    const auto same = [](const char* a, const QString& pa, const char* b, const QString& pb) {
        return U("Каталог ") + U(a) + U(" «") + pa + U("» совпадает с каталогом ") + U(b) + U(" «")
            + pb + U("».");
    };
    const auto inside = [](const char* a, const QString& pa, const char* b, const QString& pb) {
        return U("Каталог ") + U(a) + U(" «") + pa + U("» находится внутри каталога ") + U(b)
            + U(" «") + pb + U("».");
    };
    const char* program = "программы";
    const char* data = "базы данных";
    const char* backup = "резервных копий данных";
    const char* archive = "архивных копий программы";
    const char* exchange = "импорта/экспорта данных";
    // Fields in order: program folder, server (empty means this computer), database file, backup,
    // archive, exchange.
    const TInstallationFolders usual { p, QString(), db, p + U("/backup"), p + U("/archive"),
        p + U("/buffer") };
    // Copies the usual layout and applies one change, so each case differs from it in only what
    // the lambda sets.
    const auto with = [&usual](auto change) {
        TInstallationFolders f = usual;
        change(f);
        return f;
    };
    const struct
    {
        const char* name;
        TInstallationFolders folders;
        QString refusal; ///< empty: allowed
    } cases[] = {
        { "the usual layout, data in the program's subfolder", usual, QString() },
        { "folders elsewhere, trailing separators", with([&](auto& f) {
             f.Backup = root + U("/Архив/");
             f.Archive = root + U("/archives");
             f.Exchange = root + U("/обмен/");
         }),
            QString() },
        { "folders not set", { p, QString(), db, QString(), QString(), QString() }, QString() },
        { "a network exchange folder and a database on another computer", with([](auto& f) {
             // A non-local server removes the database path from the check, so a path inside
             // P/backup passes.
             f.Server = U("server");
             f.Database = U("/Касса/backup/river.fdb");
             f.Exchange = U("\\\\nas\\exchange");
         }),
            QString() },
        { "a remote database path in [db] path",
            with([&](auto& f) { f.Database = U("server:") + p + U("/backup/river.fdb"); }),
            QString() },
        { "the backup folder is the program's", with([&](auto& f) { f.Backup = p; }),
            same(backup, p, program, p) },
        { "the backup folder is the program's, written with a trailing separator",
            with([&](auto& f) { f.Backup = p + U("/"); }), same(backup, p + U("/"), program, p) },
        { "the data folder is the program's",
            with([&](auto& f) { f.Database = p + U("/river.fdb"); }), same(data, p, program, p) },
        { "a database on localhost is local", with([&](auto& f) {
             // localhost counts as local, so the database folder P/backup clashes with the backup
             // folder.
             f.Server = U("localhost");
             f.Database = p + U("/backup/river.fdb");
         }),
            same(backup, p + U("/backup"), data, p + U("/backup")) },
        { "the exchange folder is the program's through a link",
            with([&](auto& f) { f.Exchange = root + U("/программа"); }),
            same(exchange, root + U("/программа"), program, p) },
        { "an archive folder holding the program's", with([&](auto& f) { f.Archive = root; }),
            inside(program, p, archive, root) },
        { "the archive inside the backup folder",
            with([&](auto& f) { f.Archive = p + U("/backup/arch"); }),
            inside(archive, p + U("/backup/arch"), backup, p + U("/backup")) },
        { "the archive and backup folders one",
            with([&](auto& f) { f.Archive = p + U("/backup"); }),
            same(archive, p + U("/backup"), backup, p + U("/backup")) },
        { "the archive folder is the backup folder through a link",
            with([&](auto& f) { f.Archive = root + U("/ссылка"); }),
            same(archive, root + U("/ссылка"), backup, p + U("/backup")) },
        { "the backup folder inside the archive folder, Cyrillic names", with([&](auto& f) {
             f.Backup = root + U("/Архив/Копии");
             f.Archive = root + U("/Архив");
         }),
            inside(backup, root + U("/Архив/Копии"), archive, root + U("/Архив")) },
        { "the exchange folder inside the data folder",
            with([&](auto& f) { f.Exchange = p + U("/data/обмен"); }),
            inside(exchange, p + U("/data/обмен"), data, p + U("/data")) },
        { "a folder not made yet inside another",
            with([&](auto& f) { f.Exchange = p + U("/archive/нет/ещё"); }),
            inside(exchange, p + U("/archive/нет/ещё"), archive, p + U("/archive")) },
        { "a name that only begins like another folder's",
            with([&](auto& f) { f.Archive = p + U("/backup2"); }), QString() },
    };
    // Each row is checked on its own, and its name is printed when it fails.
    for (const auto& c : cases)
        EXPECT_EQ(FolderConflict(c.folders), c.refusal) << c.name;
}

TEST(InstallationFolders, OnlyThisComputerIsALocalServer)
{
    // An empty server name counts as local.
    for (const char* local : { "", "localhost", "127.0.0.1" })
        EXPECT_TRUE(IsLocalServer(U(local))) << local;
    // The check is by exact text: upper case, a port suffix or another address is not local.
    for (const char* remote : { "server", "LOCALHOST", "127.0.0.1/3050", "192.168.0.2" })
        EXPECT_FALSE(IsLocalServer(U(remote))) << remote;
}

} // namespace

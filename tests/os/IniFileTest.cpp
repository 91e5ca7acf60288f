/*
 * Tests IniFile on files written into a temporary directory. Sections and keys are looked up
 * without regard to case, blanks around names and values are trimmed, comment and blank lines are
 * skipped, and CRLF and LF lines both read. Bytes that are not UTF-8 are read as cp1251 and saved
 * back in that encoding. A save rewrites the whole file with CRLF, keeping other lines in order
 * and in their own case, adding new keys at the end of their section and new sections at the end
 * of the file. A missing file reads as empty, and a save that cannot finish leaves the old file
 * untouched.
 */
#include "os/IniFile.h"

#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qor::os::IniFile;

namespace {

/// river.ini in `dir` holding `bytes`.
QString write(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // Every call writes the same name, so a directory holds one ini file at a time.
    const QString path = dir.filePath(QStringLiteral("river.ini"));
    qor::test::WriteFile(path, bytes);
    return path;
}

} // namespace

TEST(IniFile, ReadsByWindowsRules)
{
    QTemporaryDir dir;
    IniFile ini(write(dir,
        "; установка\r\n[DB]\r\nServer = 127.0.0.1 "
        "\r\nPATH=\\data\\river.fdb\r\n\r\n[buffer]\ndir=\\\\nas\\обмен\n"));
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    // A missing key and a missing section both read as an empty string; only hasKey tells them
    // apart from an empty value.
    for (const Case& c : { Case { "db", "server", "127.0.0.1" },
             Case { "Db", "path", "\\data\\river.fdb" }, Case { "BUFFER", "Dir", "\\\\nas\\обмен" },
             Case { "db", "name", "" }, Case { "backup", "dir", "" } })
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
            QString::fromUtf8(c.value))
            << c.section << "/" << c.key;
    EXPECT_TRUE(ini.hasKey(QStringLiteral("DB"), QStringLiteral("Path")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("db"), QStringLiteral("password")));
    // Section lines come back as key=value with the blanks removed and the key's own case kept;
    // comments and blank lines are left out.
    EXPECT_EQ(ini.sectionLines(QStringLiteral("db")),
        QStringList(
            { QStringLiteral("Server=127.0.0.1"), QStringLiteral("PATH=\\data\\river.fdb") }));
}

TEST(IniFile, FileThatIsNotUtf8IsReadAsCp1251AndWrittenBackSo)
{
    QTemporaryDir dir;
    // "[buffer]\r\ndir=\\Обмен\r\n" in cp1251.
    const QString path = write(dir, "[buffer]\r\ndir=\\\xCE\xE1\xEC\xE5\xED\r\n");
    IniFile ini(path);
    EXPECT_EQ(
        ini.value(QStringLiteral("buffer"), QStringLiteral("dir")), QStringLiteral("\\Обмен"));
    ini.setValue(QStringLiteral("buffer"), QStringLiteral("dir"), QStringLiteral("\\Выгрузка"));
    // The saved bytes must be cp1251 again, not UTF-8.
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(qor::test::ReadFile(path),
        QByteArray("[buffer]\r\ndir=\\\xC2\xFB\xE3\xF0\xF3\xE7\xEA\xE0\r\n"));
}

TEST(IniFile, RewriteKeepsEverythingElseInOrderWithCrLf)
{
    QTemporaryDir dir;
    const QString path = write(dir,
        "; "
        "comment\n[db]\nserver=\npath=\\data\\river.fdb\n[Buffer]\nDir=\\old\n[archive]\ndir="
        "\\archive\n");
    IniFile ini(path);
    ini.setValue(QStringLiteral("buffer"), QStringLiteral("dir"), QStringLiteral("\\\\srv\\new"));
    ini.setValue(QStringLiteral("db"), QStringLiteral("password"), QStringLiteral("секрет"));
    ini.setValue(QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("\\backup"));
    ASSERT_TRUE(ini.save(path));
    // Each LF became CRLF, "Dir" keeps its case though it was set as "dir", "password" lands after
    // the last key of [db], and the new [backup] section comes last.
    EXPECT_EQ(QString::fromUtf8(qor::test::ReadFile(path)),
        QStringLiteral(
            "; "
            "comment\r\n[db]\r\nserver=\r\npath=\\data\\river.fdb\r\npassword=секрет\r\n[Buffer]"
            "\r\n"
            "Dir=\\\\srv\\new\r\n[archive]\r\ndir=\\archive\r\n[backup]\r\ndir=\\backup\r\n"));
}

TEST(IniFile, MissingFileReadsAsEmpty)
{
    IniFile ini;
    EXPECT_FALSE(ini.load(QStringLiteral("/nonexistent/river.ini")));
    EXPECT_EQ(ini.value(QStringLiteral("db"), QStringLiteral("path")), QString());
}

// A save that cannot be written whole (a full disk) says so and leaves the old file as it was,
// with no temporary file beside it.
TEST(IniFile, FailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QByteArray old("[db]\r\nserver=\r\n");
    const QString path = write(dir, old);
    IniFile ini(path);
    // Three thousand characters make the file larger than the 1000-byte limit below.
    ini.setValue(QStringLiteral("buffer"), QStringLiteral("dir"), QString(3000, QLatin1Char('x')));
    {
        qor::test::FileSizeLimit limit(1000);
        EXPECT_FALSE(ini.save(path));
    }
    EXPECT_EQ(qor::test::ReadFile(path), old);
    // No temporary file is left beside the ini file after the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("river.ini") });
}

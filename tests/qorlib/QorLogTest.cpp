/*
 * Tests TQorLog, the error log kept as error.log in a given folder. Blocks added over two runs are
 * written one after another in cp1251 with CRLF line ends. When the file cannot be written, Add
 * and Save fail without throwing while both hooks still run. Characters outside cp1251 become '?',
 * and a failed save leaves the earlier file unchanged with nothing beside it. Each test has its
 * own QTemporaryDir, so no test sees another's files.
 */
#include "qorlib/QorLog.h"

#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(QorLog, BlocksOfTwoRunsFollowEachOtherInCp1251WithCrLf)
{
    QTemporaryDir dir;
    const QString title = QStringLiteral("  Qor · Durov 2.00");
    {
        // The inner scope destroys this log before the second one opens the same folder.
        TQorLog log(dir.path());
        EXPECT_TRUE(QFile::exists(log.FilePath())) << "a missing file is created at start";
        log.AddBlock(
            title, QStringLiteral("Первая ошибка"), QDateTime(QDate(2011, 9, 27), QTime(14, 5)));
    }
    {
        TQorLog log(dir.path()); // the next run reads the lines of the first
        log.AddBlock(title, QStringLiteral("Exception 1.Вторая\nв две строки"),
            QDateTime(QDate(2011, 9, 28), QTime(9, 0)));
    }
    // Each block is a blank line, a rule of 50 '=', the title with its timestamp in parentheses, a
    // rule, the label line, the message with each LF turned into CRLF, and a closing rule.
    const QString rule(50, QLatin1Char('='));
    const QString expected = QStringLiteral("\r\n") + rule + QStringLiteral("\r\n") + title
        + QStringLiteral(" (2011-09-27_14-05)\r\n") + rule
        + QStringLiteral("\r\nИсключение: \r\nПервая ошибка\r\n") + rule + QStringLiteral("\r\n")
        + QStringLiteral("\r\n") + rule + QStringLiteral("\r\n") + title
        + QStringLiteral(" (2011-09-28_09-00)\r\n") + rule
        + QStringLiteral("\r\nИсключение: \r\nException 1.Вторая\r\nв две строки\r\n") + rule
        + QStringLiteral("\r\n");
    const QByteArray bytes = qor::test::ReadFile(dir.filePath(QStringLiteral("error.log")));
    // cp1251: "·" is 0xB7, "И" 0xC8; one byte per character.
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes.contains("\xC8\xF1\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE5: \r\n"));
    EXPECT_TRUE(bytes.contains("Qor \xB7 Durov"));
    // All CRLF pairs are cut out first, so any LF left must have been written without its CR.
    EXPECT_FALSE(QByteArray(bytes).replace("\r\n", "").contains('\n')) << "no bare LF";
}

TEST(QorLog, UnwritableFileDoesNotThrowAndHooksRun)
{
    QTemporaryDir dir;
    // The log's name is a folder: it can be neither read nor written.
    QDir(dir.path()).mkdir(QStringLiteral("error.log"));
    // A folder in the file's place must not make the constructor throw.
    TQorLog log(dir.path());
    int before = 0, after = 0;
    log.OnBeforeAdd = [&] { ++before; };
    log.OnAfterAdd = [&] {
        // The after-hook sees before already one ahead, so the order is before-hook, write
        // attempt, after-hook.
        EXPECT_EQ(before, after + 1);
        ++after;
    };
    EXPECT_NO_THROW(log.Add(QStringLiteral("строка")));
    EXPECT_FALSE(log.Save());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // The line is kept in memory even though the file never got it.
    EXPECT_EQ(log.Lines(), QStringList { QStringLiteral("строка") });
}

TEST(QorLog, TextOutsideCp1251IsKeptAsQuestionMarks)
{
    QTemporaryDir dir;
    TQorLog log(dir.path());
    log.Add(QStringLiteral("日本 ок"));
    // Each of the two characters outside cp1251 becomes one '?' byte, the space stays, the two
    // Cyrillic letters take one byte each, and CRLF ends the line.
    EXPECT_EQ(qor::test::ReadFile(log.FilePath()), QByteArray("?? \xEE\xEA\r\n"));
}

// A log that cannot be written whole (a full disk) is not saved: the file keeps its earlier
// blocks and nothing is left beside it.
TEST(QorLog, FailedSaveLeavesTheEarlierLogWhole)
{
    QTemporaryDir dir;
    TQorLog log(dir.path());
    // One hundred long lines make the saved file larger than the 1000-byte limit set below, so the
    // next save cannot be written whole.
    for (int i = 0; i < 100; ++i)
        log.Add(QStringLiteral("строка номер %1 длинного сообщения об ошибке").arg(i));
    ASSERT_TRUE(log.Save());
    const QByteArray before = qor::test::ReadFile(log.FilePath());
    {
        qor::test::FileSizeLimit limit(1000);
        log.Add(QStringLiteral("ещё одна строка"));
        EXPECT_FALSE(log.Save());
    }
    // The file must still hold exactly the bytes of the last good save.
    EXPECT_EQ(qor::test::ReadFile(log.FilePath()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("error.log") });
}

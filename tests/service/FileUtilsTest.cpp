/*
 * Tests for the file helpers: copying trees and files, making and clearing folders, listing, and a
 * copy cancelled from its progress window. The fixture routes each error report into `messages`
 * through SetFileErrorReporter, so a test can check the exact reported text. TearDown clears the
 * reporter, because its lambda points into a fixture that is about to be destroyed. Paths are
 * built inside a temporary directory with at().
 */
#include "qorlib/QorJob.h"
#include "service/qorFileUtils.h"
#include "support/Files.h"
#include "support/GuiApp.h"
#include "support/Text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using qor::test::ReadFile;
using qor::test::U;
using qor::test::WriteFile;

namespace {

class FileUtils : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFileErrorReporter([this](const QString& m) { messages << m; });
    }
    void TearDown() override { SetFileErrorReporter({}); }
    QString at(const char* rel) const { return dir.filePath(QString::fromUtf8(rel)); }
    QTemporaryDir dir;
    QStringList messages;
};

} // namespace

TEST_F(FileUtils, CopyDirCopiesTheTreeWithEmptyFoldersAndLeavesHiddenFoldersOut)
{
    WriteFile(at("src/a.txt"), "a");
    WriteFile(at("src/.hidden-file"), "h");
    WriteFile(at("src/sub/b.txt"), "b");
    WriteFile(at("src/sub/deeper/c.txt"), "c");
    QDir().mkpath(at("src/empty/inner"));
    WriteFile(at("src/.git/config"), "x");
    WriteFile(at("dst/a.txt"), "old");
    WriteFile(at("dst/keep.txt"), "k");

    // An existing file is overwritten and the target's other files stay. Hidden files are copied,
    // hidden folders such as .git are not, and empty folders are recreated.
    EXPECT_TRUE(CopyDir(at("src/"), at("dst/")));
    EXPECT_EQ(ReadFile(at("dst/a.txt")), "a") << "an existing file is overwritten";
    EXPECT_EQ(ReadFile(at("dst/keep.txt")), "k") << "other files of the target stay";
    EXPECT_EQ(ReadFile(at("dst/.hidden-file")), "h");
    EXPECT_EQ(ReadFile(at("dst/sub/deeper/c.txt")), "c");
    EXPECT_TRUE(QFileInfo(at("dst/empty/inner")).isDir());
    EXPECT_FALSE(QFileInfo::exists(at("dst/.git")));
    EXPECT_TRUE(messages.isEmpty());
    // An empty target path makes CopyDir return false.
    EXPECT_FALSE(CopyDir(at("src/"), QString()));
}

TEST_F(FileUtils, AFileThatFailsIsReportedAndTheCopyGoesOn)
{
    WriteFile(at("src/a.txt"), "a");
    WriteFile(at("src/z.txt"), "z");
    // A folder where the copy of a.txt should go: its rename cannot replace it.
    QDir().mkpath(at("dst/a.txt/x"));
    // The target is given without a trailing separator here; the failure of a.txt makes the result
    // false.
    EXPECT_FALSE(CopyDir(at("src/"), at("dst")));
    EXPECT_EQ(messages,
        QStringList { QStringLiteral(
            "Ошибка при копировании файла a.txt: на месте файла находится каталог.") });
    EXPECT_EQ(ReadFile(at("dst/z.txt")), "z");
    QStringList left;
    ListFiles(at("dst/"), left);
    // The copy made no hidden temporary file beside z.txt.
    EXPECT_EQ(left, QStringList { QStringLiteral("z.txt") }) << "no temporary file stays behind";
}

TEST_F(FileUtils, CopyFileToMakesAReadOnlySourcesCopyWritableAndTellsProgress)
{
    // 40 << 20 is 41,943,040 bytes, enough for more than one call of the progress callback.
    const QByteArray big(40 << 20, 'x'); // more than one piece of the copy
    WriteFile(at("ro.bin"), big);
    QFile::setPermissions(at("ro.bin"), QFile::ReadOwner | QFile::ReadGroup);
    qint64 last = 0, total = 0;
    int calls = 0;
    ASSERT_TRUE(CopyFileTo(at("ro.bin"), at("copy.bin"), [&](qint64 done, qint64 all) {
        // `done` must grow strictly on each call, and the last call must reach the full size.
        EXPECT_GT(done, last);
        last = done;
        total = all;
        ++calls;
    }));
    EXPECT_EQ(ReadFile(at("copy.bin")), big);
    EXPECT_TRUE(QFileInfo(at("copy.bin")).permissions() & QFile::WriteOwner);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(last, big.size());
    EXPECT_EQ(total, big.size());
    // A missing source returns false and does not touch the existing target.
    EXPECT_FALSE(CopyFileTo(at("missing.bin"), at("copy.bin")));
    EXPECT_EQ(ReadFile(at("copy.bin")), big) << "a failed copy leaves the old target as it was";
}

TEST_F(FileUtils, ForceDirMakesParentsAndReportsWhatItCannotMake)
{
    QString path = at("one/two/three/");
    EXPECT_TRUE(ForceDir(path));
    // ForceDir takes the path by reference and drops its trailing separator.
    EXPECT_EQ(path, at("one/two/three"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(ForceDir(path)) << "an existing folder is fine";

    WriteFile(at("file"), "f");
    // "file" is a regular file, so no folder can be made under it and the failure is reported with
    // the path.
    QString blocked = at("file/sub");
    EXPECT_FALSE(ForceDir(blocked));
    EXPECT_EQ(messages, QStringList { U("Невозможно создать каталог '") + blocked + U("'") });
}

TEST_F(FileUtils, ListingsSortIgnoreCaseAndLeaveUnfinishedCopiesOut)
{
    WriteFile(at("b/river2.fdb"), "");
    WriteFile(at("b/A.FDB"), "");
    WriteFile(at("b/note.txt"), "");
    WriteFile(at("b/half.fdb.part"), "");
    QDir().mkpath(at("b/dir.fdb"));
    QDir().mkpath(at("b/Zeta"));
    QDir().mkpath(at("b/.hidden"));
    QStringList files { QStringLiteral("stale") };
    // ListFiles replaces the list's contents, so "stale" goes. The *.fdb pattern also matches
    // A.FDB, the dir.fdb folder and half.fdb.part are left out, and the names sort ignoring case.
    ListFiles(at("b/*.fdb"), files);
    EXPECT_EQ(files, (QStringList { U("A.FDB"), U("river2.fdb") }));
    // With no pattern, every plain file is listed except the unfinished .part copy.
    ListFiles(at("b/"), files);
    EXPECT_EQ(files, (QStringList { U("A.FDB"), U("note.txt"), U("river2.fdb") }));

    QStringList dirs { QStringLiteral("p") };
    // The entry "p" already in the list stays, and each subfolder comes back as p/name. .hidden is
    // left out.
    ListSubdirs(at("b/"), dirs, 0);
    EXPECT_EQ(dirs, (QStringList { U("p"), U("p/Zeta"), U("p/dir.fdb") }));
}

TEST_F(FileUtils, ClearDirKeepsOrRemovesTheFolders)
{
    WriteFile(at("t/a"), "");
    WriteFile(at("t/s/b"), "");
    // A read-only file must still be removed.
    QFile::setPermissions(at("t/s/b"), QFile::ReadOwner);
    // Passing false removes the files but keeps subfolders such as t/s.
    EXPECT_TRUE(ClearDir(at("t"), false));
    EXPECT_TRUE(QFileInfo(at("t/s")).isDir());
    EXPECT_FALSE(QFileInfo::exists(at("t/s/b")));
    EXPECT_FALSE(QFileInfo::exists(at("t/a")));

    WriteFile(at("t/s/c"), "");
    EXPECT_TRUE(DeleteDir(at("t")));
    EXPECT_FALSE(QFileInfo::exists(at("t")));
    // DeleteDir returns false for a folder that does not exist.
    EXPECT_FALSE(DeleteDir(at("t"))) << "a missing folder";
}

TEST_F(FileUtils, ACancelledCopyLeavesNoPartialTargetAndTheOldFileAsItWas)
{
    qor::test::guiApp();
    QWidget over;
    over.show();
    // Two chunks of the copy at least, so the cancel comes between them.
    WriteFile(at("big"), QByteArray(40 << 20, 'x'));
    WriteFile(at("dst/big"), "old");
    // The window thread cancels as soon as the button is offered.
    std::atomic<bool> pressed { false };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Clicks only once the job's modal window exists and its bCancel button is enabled; each
        // earlier tick returns.
        QWidget* job = QApplication::activeModalWidget();
        auto* cancel = job ? job->findChild<QPushButton*>(U("bCancel")) : nullptr;
        if (!cancel || !cancel->isEnabled())
            return;
        QTest::mouseClick(cancel, Qt::LeftButton);
        pressed = true;
    });
    watch.start(5);
    const bool finished = RunJob(&over, U("Копирование ..."), [&](TJobProgress& progress) {
        const auto step = progress.CancellableCopy();
        CopyFileTo(at("big"), at("dst/big"), [&](qint64 done, qint64 total) {
            step(done, total);
            // Holds the copy between chunks for up to 2000 × 5 ms = 10 s, until the press. This
            // makes the cancel fall mid-copy instead of after the last chunk.
            for (int i = 0; i < 2000 && done < total && !pressed; ++i)
                QThread::msleep(5);
        });
    });
    watch.stop();
    EXPECT_FALSE(finished) << "cancelled, not done";
    EXPECT_EQ(ReadFile(at("dst/big")), "old");
    // The old target stays and no hidden partial file is left beside it.
    EXPECT_EQ(QDir(at("dst")).entryList(QDir::Files | QDir::Hidden), QStringList { U("big") });
    EXPECT_EQ(messages, QStringList());
}

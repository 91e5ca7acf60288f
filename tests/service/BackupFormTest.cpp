/*
 * Drives the backup list, the new-backup form and the clearing form by key presses against a
 * running program on a folder of its own. SetUp appends a [backup] section to river.ini with a
 * backup folder and a name pattern, then starts a TQorDm, a TDm and the main window. WhenShown
 * runs a lambda when a window of the given type appears, and that lambda steers the modal exec
 * from inside. DialogWatcher answers message boxes with the keys it is given, and the tests read
 * its recorded lines and messages. orders and backups read the results back from the database and
 * the backup folder.
 */
#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"
#include "service/qorDbCopy.h"
#include "service/uZZ_BackupBlank.h"
#include "service/uZZ_BackupForm.h"
#include "service/uZZ_ClearForm.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// A started program on a program folder of its own: river.ini with a backup folder, the
// data module connected, the data-access module and the main window.
class ServiceWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        QFile ini(dir.filePath(QStringLiteral("river.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        // The "name=yyyymmddhh" pattern is why the first test expects a proposed name of "river"
        // followed by the current date and hour.
        ini.write("[backup]\r\ndir=\\backup\r\nname=yyyymmddhh\r\n");
        ini.close();
        QDir(dir.path()).mkpath(QStringLiteral("backup"));
        dm = std::make_unique<TQorDm>(dir.path());
        // If the TQorDm is not ready, the failure message shows its start result.
        ASSERT_TRUE(dm->Ready) << dm->StartResult.Message.toStdString();
        data = std::make_unique<TDm>(dm->db);
        data->qS_OFFIC.open();
        main = std::make_unique<TMainForm>();
        main->show();
        main->activateWindow();
        // The main window must be active before the tests press keys, so that the presses reach
        // the program's windows.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of creation: the main window, then the TDm, then the
        // TQorDm whose db the TDm was built on.
        main.reset();
        data.reset();
        dm.reset();
    }

    QString backup(const char* name) const
    {
        // backup("") yields the backup folder with a trailing '/', and the clearing test joins a
        // file name onto it.
        return dir.filePath(QStringLiteral("backup/") + U(name));
    }
    QStringList backups() const
    {
        // Names are sorted, so for example older.fdb comes before other.fdb.
        return QDir(dir.filePath(QStringLiteral("backup"))).entryList(QDir::Files, QDir::Name);
    }

    void addOrder(db::Database& db)
    {
        // gen_id(ENTITY_ID, 1) gives each inserted order a new NMR.
        Exec(db,
            U("insert into RIVER (NMR, OPER, DATA, SUMMA) values (gen_id(ENTITY_ID, 1), 'd', "
              "'2011-09-26', 10)"));
    }
    int orders()
    {
        db::Query q(dm->db, dm->db.readTransaction());
        q.setSql(U("select count(*) from RIVER"));
        q.open();
        q.next();
        const int n = q.value(0).toInt();
        q.close();
        // The read transaction is committed after each count, so the next call starts fresh rather
        // than reusing this one.
        dm->db.readTransaction().commit();
        return n;
    }

    int runList()
    {
        // The list form has the main window as its parent and is deleted right after exec returns
        // its result.
        auto* form = new TZZ_BackupForm(*dm, *main, main.get());
        const int result = form->exec();
        delete form;
        return result;
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-service-XXXXXX") };
    std::unique_ptr<TQorDm> dm;
    std::unique_ptr<TDm> data;
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(ServiceWindows, TheCommandOffersANewBackupAtOnceAndMakingItClosesTheList)
{
    addOrder(dm->db);
    DialogWatcher watcher(Qt::Key_Return);
    QString proposed;
    QString focused;
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank* blank) {
        proposed = blank->eBackName->text();
        focused = FocusedName();
        blank->eBackName->setFocus();
        Retype(U("first"));
        // Ctrl+Return saves the backup under the retyped name. The test expects this also to close
        // the list, so runList returns after one backup with no further keys.
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    runList();
    EXPECT_EQ(
        proposed, U("river") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh")));
    EXPECT_EQ(focused, U("bSave"));
    EXPECT_EQ(backups(), QStringList { U("first.fdb") });
    ASSERT_EQ(watcher.lines.size(), 1);
    EXPECT_EQ(watcher.lines.at(0).at(0), U("Резервная копия данных создана"));
    EXPECT_EQ(watcher.lines.at(0).at(1), U("first.fdb"));
    // An empty string from CheckBackup means the new backup was accepted.
    EXPECT_EQ(TZZ_BackupForm::CheckBackup(*dm, backup("first.fdb")), QString());
    EXPECT_TRUE(dm->db.isOpen());
}

TEST_F(ServiceWindows, RestoreBringsBackTheBackupsDataAndDeleteRemovesIt)
{
    addOrder(dm->db);
    // The backup holds one order and the working database then holds three, so a count of 1
    // afterwards shows the restore took effect.
    CopyLiveDatabase(dm->db, dm->DBPath, backup("one.fdb"));
    addOrder(dm->db);
    addOrder(dm->db);
    ASSERT_EQ(orders(), 3);

    // Esc declines the offered backup; the list shows; Backspace restores, Del deletes.
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank*) {
        Press(Qt::Key_Escape);
        WhenShown<TZZ_BackupForm>([&](TZZ_BackupForm* list) {
            EXPECT_EQ(list->CurrentName(), U("one.fdb"));
            Press(Qt::Key_Backspace);
            EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 2; }, 20000));
            Press(Qt::Key_Delete);
            EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 3; }, 5000));
            // After the only backup is deleted, the list keeps one empty row, whose name is empty.
            EXPECT_EQ(list->CurrentName(), QString()) << "one empty row";
            Press(Qt::Key_Escape);
        });
    });
    runList();
    ASSERT_EQ(yes.lines.size(), 3);
    EXPECT_EQ(yes.lines.at(0).at(2), U("Восстановить данные из резервной копии"));
    EXPECT_EQ(yes.lines.at(1).at(0), U("База данных восстановлена из резервной копии"));
    EXPECT_EQ(yes.lines.at(2).at(1), U("Удалить резервную копию данных"));
    EXPECT_EQ(orders(), 1);
    // The TDm's qS_OFFIC query is open again after the restore.
    EXPECT_TRUE(data->qS_OFFIC.isOpen());
    EXPECT_EQ(backups(), QStringList());
}

TEST_F(ServiceWindows, RestoreIsRefusedWhileAnotherWorkstationIsAttached)
{
    addOrder(dm->db);
    CopyLiveDatabase(dm->db, dm->DBPath, backup("one.fdb"));
    addOrder(dm->db);
    db::Database other;
    other.setParams(dm->db.params());
    // This second connection stays open through the whole test, and it is what makes the restore
    // refuse.
    other.open();

    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank*) {
        Press(Qt::Key_Escape);
        WhenShown<TZZ_BackupForm>([&](TZZ_BackupForm*) {
            Press(Qt::Key_Backspace);
            EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 2; }, 20000));
            Press(Qt::Key_Escape);
        });
    });
    runList();
    ASSERT_EQ(yes.messages.size(), 2);
    EXPECT_TRUE(yes.messages.at(1).contains(U("другие рабочие места")))
        << yes.messages.at(1).toStdString();
    // The second message is the refusal, and the two orders made before the refusal are still
    // there.
    EXPECT_EQ(orders(), 2) << "the working database is untouched";
}

TEST_F(ServiceWindows, ABackupOfAnotherProgramOrVersionIsRefusedBeforeTheDatabaseIsTouched)
{
    // Both files start as equal copies of the live database; each is then spoiled in one field,
    // PROGR or VER.
    CopyLiveDatabase(dm->db, dm->DBPath, backup("other.fdb"));
    CopyLiveDatabase(dm->db, dm->DBPath, backup("older.fdb"));
    const struct
    {
        const char* file;
        const char* sql;
        const char* message;
    } cases[] = {
        { "other.fdb", "update S_OFFIC set PROGR = 'lake'", "База данных другой программы" },
        { "older.fdb", "update S_OFFIC set VER = '2010-01-01'",
            "База данных другой версии программы" },
    };
    for (const auto& c : cases) {
        db::Database b;
        db::ConnectParams p = dm->db.params();
        p.databaseName = U("127.0.0.1:") + backup(c.file);
        b.setParams(p);
        b.open();
        Exec(b, U(c.sql));
        b.close();
        EXPECT_EQ(TZZ_BackupForm::CheckBackup(*dm, backup(c.file)), U(c.message)) << c.file;
    }
    addOrder(dm->db);
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank*) {
        Press(Qt::Key_Escape);
        WhenShown<TZZ_BackupForm>([&](TZZ_BackupForm*) {
            Press(Qt::Key_Backspace);
            EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 2; }, 20000));
            Press(Qt::Key_Escape);
        });
    });
    runList();
    ASSERT_EQ(yes.messages.size(), 2);
    EXPECT_EQ(yes.messages.at(1), U("База данных другой программы"))
        << "other.fdb, the last row, is current";
    // The one order added after the copies were made is still the only one, so the refused restore
    // changed nothing.
    EXPECT_EQ(orders(), 1);
}

TEST_F(ServiceWindows, ClearingTakesABackupFirstThenDeletesTheOrders)
{
    addOrder(dm->db);
    addOrder(dm->db);
    DialogWatcher answers({ Qt::Key_Left, Qt::Key_Return });
    WhenShown<TZZ_ClearForm>([&](TZZ_ClearForm* form) {
        // The current row's text starts with three spaces.
        EXPECT_EQ(form->CurrentName(), U("   Документы"));
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.lines.size() == 2; }, 20000));
        Press(Qt::Key_Escape);
    });
    auto* form = new TZZ_ClearForm(*dm, *main, main.get());
    form->exec();
    delete form;
    ASSERT_EQ(answers.lines.size(), 2);
    EXPECT_EQ(answers.lines.at(0),
        (QStringList {
            U("Внимание!!!"), U("Все документы будут удалены."), U("Удалить документы") }));
    EXPECT_EQ(answers.lines.at(1).at(0), U("Все документы удалены"));
    EXPECT_EQ(orders(), 0);
    const QStringList taken = backups();
    ASSERT_EQ(taken.size(), 1);
    // The second line of the result message ends with the name of the backup file taken before
    // clearing.
    EXPECT_TRUE(answers.lines.at(1).at(1).endsWith(taken.at(0)));
    // The backup holds the orders as they were.
    db::Database b;
    db::ConnectParams p = dm->db.params();
    // backup("") already ends with '/', so the file name is joined directly.
    p.databaseName = U("127.0.0.1:") + backup("") + taken.at(0);
    b.setParams(p);
    b.open();
    db::Query q(b, b.readTransaction());
    q.setSql(U("select count(*) from RIVER"));
    q.open();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(ServiceWindows, ClearingAnsweredNoChangesNothing)
{
    addOrder(dm->db);
    DialogWatcher no(Qt::Key_Return); // the focus is on "Нет"
    WhenShown<TZZ_ClearForm>([&](TZZ_ClearForm*) {
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return no.lines.size() == 1; }, 5000));
        Press(Qt::Key_Escape);
    });
    auto* form = new TZZ_ClearForm(*dm, *main, main.get());
    form->exec();
    delete form;
    ASSERT_EQ(no.lines.size(), 1);
    // The third line of the question is checked. No order is deleted and no backup is taken when
    // the answer is no.
    EXPECT_EQ(no.lines.at(0).at(2), U("Удалить полностью"));
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(backups(), QStringList());
}

/*
 * Integration tests of the service windows: new backup, restore and deletion of backups, clearing
 * the orders, program archives and closing a year. ServiceWindows starts the program on a
 * temporary folder of its own. That folder has a river.ini with backup and archive folders, a
 * shell script as the program file, a report, and a connected database behind the main window.
 * Tests register WhenShown callbacks that press keys in each window, and a DialogWatcher answers
 * the questions and messages with key sequences and records their lines. The results are checked
 * on disk and by counting orders, in the live database and in copies. YearEnd adds dated orders
 * over several years to test archiving a year and carrying its cash balance.
 */
#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "os/IniFile.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "qorlib/uQorDlgForm.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"
#include "service/qorYearEnd.h"
#include "service/uZZ_ArchiveBlank.h"
#include "service/uZZ_ArchiveForm.h"
#include "service/uZZ_BackupBlank.h"
#include "service/uZZ_BackupForm.h"
#include "service/uZZ_ClearForm.h"
#include "service/uZZ_YearEndForm.h"
#include "support/DialogWatcher.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/RaisedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// A started program on a program folder of its own: river.ini with a backup folder, the
// data module connected, the data-access module and the main window.
class ServiceWindows : public ::testing::Test
{
protected:
    // Fixture setup, in dependency order: the program folder and its files first, then the
    // data-access object built on the folder, then the data module on its connection, and last the
    // main window that is given both.
    void SetUp() override
    {
        guiApp();
        LayProgramFolder(dir.path());
        QFile ini(dir.filePath(QStringLiteral("river.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        // Relative folder entries are appended to the ini file that LayProgramFolder wrote, so
        // backups and archives land inside the temporary folder.
        ini.write("[backup]\r\ndir=\\backup\r\nname=yyyymmddhh\r\n"
                  "[archive]\r\ndir=\\archive\r\nname=yyyymmdd\r\n");
        ini.close();
        for (const char* folder : { "backup", "archive", "reports/sub" })
            QDir(dir.path()).mkpath(U(folder));
        // The program file: it tells in which folder it was started.
        WriteFile(dir.filePath(U("river")), "#!/bin/sh\npwd > started\n");
        QFile::setPermissions(
            dir.filePath(U("river")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A report in a nested folder lets the archive test check that subfolders of reports are
        // copied.
        WriteFile(dir.filePath(U("reports/sub/p_d.fr3")), "<report/>");
        dm = std::make_unique<TQorDm>(dir.path());
        // A failed start fails the test at once and prints the start message.
        ASSERT_TRUE(dm->Ready) << dm->StartResult.Message.toStdString();
        data = std::make_unique<TDm>(dm->db);
        dm->SetDataModule(data.get());
        main = std::make_unique<TMainForm>(dm.get(), data.get());
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    // Destroys the window first and the data-access object last, the reverse of construction,
    // because the window was given both objects.
    void TearDown() override
    {
        main.reset();
        data.reset();
        dm.reset();
    }

    // Full path of a file in the backup folder; backup("") + name is used below for names only
    // known at run time.
    QString backup(const char* name) const
    {
        return dir.filePath(QStringLiteral("backup/") + U(name));
    }
    // Sorted by name, so comparisons do not depend on the order in which the directory lists its
    // files.
    QStringList backups() const
    {
        return QDir(dir.filePath(QStringLiteral("backup"))).entryList(QDir::Files, QDir::Name);
    }

    // One receipt ('d') of 10 per call; the clearing test's expected balance of 20,00 comes from
    // two of these.
    void addOrder(db::Database& db)
    {
        Exec(db,
            U("insert into RIVER (NMR, OPER, DATA, SUMMA) values (gen_id(ENTITY_ID, 1), 'd', "
              "'2011-09-26', 10)"));
    }
    int orders()
    {
        // The count is taken, then the read transaction is committed, so the next query starts a
        // fresh transaction.
        const int n = Scalar(dm->db, U("select count(*) from RIVER")).toInt();
        dm->db.readTransaction().commit();
        return n;
    }

    int countOrders(const QString& file)
    {
        // Opens a separate connection to a copy file, so the copy is counted without touching the
        // working database.
        return Scalar(*ConnectFile(file), U("select count(*) from RIVER")).toInt();
    }

    template <class Form = TZZ_BackupForm> int runList()
    {
        // The list form is made, run modally and deleted here; the callbacks registered before the
        // call are what drive it.
        auto* form = new Form(*dm, *main, main.get());
        const int result = form->exec();
        delete form;
        return result;
    }

    /// Declines the offered backup, then restores the list's current backup with Backspace;
    /// `yes` answers the question, and the list is left once the outcome is told.
    void restoreCurrentBackup(DialogWatcher& yes)
    {
        // The nested registration makes the list's callback apply only once the offered backup has
        // been declined. It waits for two dialog lines, the question and then the outcome.
        WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank*) {
            Press(Qt::Key_Escape);
            WhenShown<TZZ_BackupForm>([&](TZZ_BackupForm*) {
                Press(Qt::Key_Backspace);
                EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 2; }, 20000));
                Press(Qt::Key_Escape);
            });
        });
        runList();
    }

    QTemporaryDir dir { QStringLiteral("/tmp/river-service-XXXXXX") };
    std::unique_ptr<TQorDm> dm;
    std::unique_ptr<TDm> data;
    std::unique_ptr<TMainForm> main;
};

} // namespace

// Executing the list first offers a new backup. The proposed name is "river" plus the hour stamp
// from the ini's name entry, and the focus must be on Save. Saving "first" must close the list and
// tell the file and its folder in one message. The copy must pass CheckBackup, and the working
// database must still be open.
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
    EXPECT_EQ(
        watcher.lines.at(0).at(2), U("в каталоге ") + QDir::toNativeSeparators(dm->BackupDir));
    EXPECT_TRUE(watcher.whole.at(0));
    EXPECT_EQ(TZZ_BackupForm::CheckBackup(*dm, backup("first.fdb")), QString());
    EXPECT_TRUE(dm->db.isOpen());
}

TEST_F(ServiceWindows, RestoreBringsBackTheBackupsDataKeepsTheReplacedOneAndDeleteRemovesIt)
{
    // The copy gets one order, and two more are added afterwards, so a restore must bring the
    // count from 3 back to 1.
    addOrder(dm->db);
    CopyLiveDatabase(dm->db, dm->DBPath, backup("one.fdb"));
    addOrder(dm->db);
    addOrder(dm->db);
    ASSERT_EQ(orders(), 3);

    // Esc declines the offered backup; the list shows; Backspace restores, Del deletes.
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    QString kept;
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank*) {
        Press(Qt::Key_Escape);
        WhenShown<TZZ_BackupForm>([&](TZZ_BackupForm* list) {
            EXPECT_EQ(list->CurrentName(), U("one.fdb"));
            Press(Qt::Key_Backspace);
            EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 2; }, 20000));
            // The list shows the kept data beside the backup; the backup goes.
            Press(Qt::Key_Up);
            EXPECT_EQ(list->CurrentName(), U("one.fdb"));
            Press(Qt::Key_Delete);
            EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 3; }, 5000));
            kept = list->CurrentName();
            Press(Qt::Key_Escape);
        });
    });
    runList();
    ASSERT_EQ(yes.lines.size(), 3);
    EXPECT_EQ(yes.lines.at(0).at(2), U("Восстановить данные из резервной копии"));
    EXPECT_EQ(yes.lines.at(1).at(0), U("База данных восстановлена из резервной копии"));
    EXPECT_EQ(yes.lines.at(1).at(1), U("one.fdb"));
    EXPECT_TRUE(kept.startsWith(U("river_до_восстановления_"))) << kept.toStdString();
    EXPECT_EQ(yes.lines.at(1).at(2), U("Прежние данные сохранены в резервной копии ") + kept);
    EXPECT_EQ(yes.lines.at(2).at(1), U("Удалить резервную копию данных"));
    EXPECT_EQ(orders(), 1);
    EXPECT_TRUE(data->qS_OFFIC.isOpen());
    EXPECT_EQ(backups(), QStringList { kept });
    // The replaced data was saved before the restore, so its copy holds all three orders.
    EXPECT_EQ(countOrders(backup(kept.toUtf8().constData())), 3) << "the replaced data is whole";
}

TEST_F(ServiceWindows, RestoreIsRefusedWhileAnotherWorkstationIsAttached)
{
    addOrder(dm->db);
    CopyLiveDatabase(dm->db, dm->DBPath, backup("one.fdb"));
    addOrder(dm->db);
    // A second attachment kept open for the whole test; the restore must be refused while it
    // exists.
    db::Database other;
    other.setParams(dm->db.params());
    other.open();

    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    restoreCurrentBackup(yes);
    ASSERT_EQ(yes.messages.size(), 2);
    EXPECT_TRUE(yes.messages.at(1).contains(U("другие рабочие места")))
        << yes.messages.at(1).toStdString();
    // The two dialogs expected are the confirmation and then the refusal naming the other
    // workstations.
    EXPECT_EQ(orders(), 2) << "the working database is untouched";
}

TEST_F(ServiceWindows, ABackupOfAnotherProgramOrVersionIsRefusedBeforeTheDatabaseIsTouched)
{
    // Two copies of the same data; each is then altered through its own connection so that one
    // names another program and the other an older version.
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
        Exec(*ConnectFile(backup(c.file)), U(c.sql));
        // CheckBackup itself must return each refusal text before any restore is tried.
        EXPECT_EQ(TZZ_BackupForm::CheckBackup(*dm, backup(c.file)), U(c.message)) << c.file;
    }
    addOrder(dm->db);
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    restoreCurrentBackup(yes);
    ASSERT_EQ(yes.messages.size(), 2);
    EXPECT_EQ(yes.messages.at(1), U("База данных другой программы"))
        << "other.fdb, the last row, is current";
    EXPECT_EQ(orders(), 1);
}

TEST_F(ServiceWindows, ClearingTakesABackupFirstThenDeletesTheOrders)
{
    addOrder(dm->db);
    addOrder(dm->db);
    DialogWatcher answers({ Qt::Key_Left, Qt::Key_Return });
    WhenShown<TZZ_ClearForm>([&](TZZ_ClearForm* form) {
        EXPECT_EQ(form->CurrentName(), U("   Документы"));
        // Return on the current row asks the question; two lines are awaited: the question, then
        // the outcome with the backup path.
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.lines.size() == 2; }, 20000));
        Press(Qt::Key_Escape);
    });
    auto* form = new TZZ_ClearForm(*dm, *data, *main, main.get());
    form->exec();
    delete form;
    ASSERT_EQ(answers.lines.size(), 2);
    // The question's first and third lines are empty; the whole text sits in the middle line.
    EXPECT_EQ(answers.lines.at(0),
        (QStringList { QString(),
            U("Внимание!!!\nВсе документы будут удалены.\nОстаток кассы 20,00 станет входящим "
              "остатком.\nУдалить документы"),
            QString() }));
    EXPECT_EQ(answers.lines.at(1).at(0), U("Все документы удалены"));
    EXPECT_EQ(answers.lines.at(1).at(2), U("Входящий остаток: 20,00"));
    EXPECT_TRUE(answers.whole.at(1)) << "the long line with the backup's path wraps, not cut";
    EXPECT_EQ(orders(), 0);
    // The cash in the till stays: the balance of the deleted orders is the opening one now.
    EXPECT_EQ(
        Scalar(dm->db, U("select cast(SALDO as varchar(20)) from S_OFFIC")).toString(), U("20.00"));
    dm->db.readTransaction().commit();
    // Exactly one backup must be taken before the deletion; its name is only known from the
    // folder.
    const QStringList taken = backups();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(answers.lines.at(1).at(1),
        U("Резервная копия данных до удаления: ")
            + QDir::toNativeSeparators(backup("") + taken.at(0)));
    // The backup holds the orders as they were.
    EXPECT_EQ(countOrders(backup("") + taken.at(0)), 2);
}

TEST_F(ServiceWindows, ClearingAnsweredNoChangesNothing)
{
    addOrder(dm->db);
    // Only Return is pressed, so the question is answered by the button that has the focus.
    DialogWatcher no(Qt::Key_Return); // the focus is on "Нет"
    WhenShown<TZZ_ClearForm>([&](TZZ_ClearForm*) {
        // Down moves to the next row of the form; its question asks for a full deletion.
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return no.lines.size() == 1; }, 5000));
        Press(Qt::Key_Escape);
    });
    auto* form = new TZZ_ClearForm(*dm, *data, *main, main.get());
    form->exec();
    delete form;
    ASSERT_EQ(no.lines.size(), 1);
    EXPECT_EQ(no.lines.at(0).at(2), U("Удалить полностью"));
    EXPECT_EQ(orders(), 1);
    // A "no" answer must take no backup either.
    EXPECT_EQ(backups(), QStringList());
}

TEST_F(ServiceWindows, AnArchiveCopyIsMadeStartedAndDeletedByKeyboard)
{
    addOrder(dm->db);
    // The backup holds one order; the archive must carry it into its own backup folder, leaving
    // the program's backup folder empty.
    CopyLiveDatabase(dm->db, dm->DBPath, backup("b1.fdb"));
    addOrder(dm->db);
    const QString a1 = dir.filePath(U("archive/a1"));
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    QString focused, proposed;
    QByteArray startedIn;
    QStringList seen;
    // The list starts empty; Insert opens the entry form, whose focus must start on Cancel and
    // whose name is proposed from the current date.
    WhenShown<TZZ_ArchiveForm>([&](TZZ_ArchiveForm* list) {
        EXPECT_EQ(list->CurrentName(), QString());
        WhenShown<TZZ_ArchiveBlank>([&](TZZ_ArchiveBlank* blank) {
            focused = FocusedName();
            proposed = blank->eArchDir->text();
            blank->eArchDir->setFocus();
            Retype(U("a1"));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        Press(Qt::Key_Insert);
        EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 1; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->CurrentName() == U("a1"); }, 5000));
        // What the copy holds, before it is deleted below.
        seen << QString::number(countOrders(a1 + U("/data/river.fdb")))
             << QDir(a1 + U("/backup")).entryList(QDir::Files)
             << QString::fromUtf8(ReadFile(a1 + U("/reports/sub/p_d.fr3")));
        qor::os::IniFile ini(a1 + U("/river.ini"));
        seen << ini.value(U("db"), U("path")) << ini.value(U("db"), U("server"))
             << ini.value(U("backup"), U("dir"));
        // Return starts the copy's program file; the wait lasts until the script has written its
        // folder.
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !(startedIn = ReadFile(a1 + U("/started"))).isEmpty(); }, 10000));
        Press(Qt::Key_Delete);
        EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 3; }, 5000));
        Press(Qt::Key_Escape);
    });
    runList<TZZ_ArchiveForm>();
    EXPECT_EQ(focused, U("bCancel"));
    EXPECT_EQ(proposed, U("river_") + QDate::currentDate().toString(U("yyyyMMdd")));
    EXPECT_EQ(yes.lines.at(0).at(0), U("Архивная копия программы создана"));
    EXPECT_EQ(seen,
        (QStringList { U("2"), U("b1.fdb"), U("<report/>"), U("\\data\\river.fdb"), QString(),
            U("\\backup") }));
    // pwd prints the folder plus a newline, so this proves that the copy was started with its own
    // folder as working directory.
    EXPECT_EQ(startedIn, QString(a1 + U("\n")).toUtf8()) << "started in its folder";
    ASSERT_EQ(yes.lines.size(), 3);
    EXPECT_EQ(yes.lines.at(1).at(1), U("Открыть архивную копию программы"));
    EXPECT_EQ(yes.lines.at(2).at(1), U("Удалить архивную копию программы"));
    EXPECT_FALSE(QFileInfo::exists(a1));
    EXPECT_EQ(backups(), QStringList()) << "the backups moved into the archive";
}

TEST_F(ServiceWindows, AnArchiveThatFailsLeavesNoFolderAndKeepsTheBackups)
{
    CopyLiveDatabase(dm->db, dm->DBPath, backup("b1.fdb"));
    // Without the program file the archive cannot be completed; the archive folder must end with
    // no entry, not even a hidden one, and the backups must stay put.
    QFile::remove(dir.filePath(U("river"))); // the program file cannot be copied
    EXPECT_FALSE(TZZ_ArchiveBlank::MakeArchive(*dm, U("a1")));
    EXPECT_EQ(QDir(dir.filePath(U("archive")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    EXPECT_EQ(backups(), QStringList { U("b1.fdb") });
    EXPECT_TRUE(dm->db.isOpen());
}

// A copy that fails (a full disk, which stops root too) and a backup folder that is the
// program's own: the user is told, no copy is left, every backup stays.
TEST_F(ServiceWindows, AnArchiveThatFailsOrOverlapsKeepsEveryBackup)
{
    CopyLiveDatabase(dm->db, dm->DBPath, backup("b1.fdb"));
    // A second backup of 256 KiB of 'x', larger than the 64 KiB limit below, so its copy fails as
    // well; its bytes are compared afterwards.
    WriteFile(backup("b2.fdb"), QByteArray(256 * 1024, 'x'));
    QStringList messages;
    // Copy errors are collected here instead of being shown, and the reporter is reset after the
    // loop.
    SetFileErrorReporter([&messages](const QString& m) { messages << m; });
    const struct
    {
        const char* name;
        std::function<bool()> make;
        QStringList messages;
    } cases[] = {
        { "full disk",
            [&] {
                // The limit applies only while MakeArchive runs inside this scope.
                FileSizeLimit limit(64 * 1024);
                return TZZ_ArchiveBlank::MakeArchive(*dm, U("a1"));
            },
            // The copy of the folder goes on past a file that failed, then the archive stops.
            { U("Ошибка при копировании файла b1.fdb: превышен допустимый размер файла."),
                U("Ошибка при копировании файла b2.fdb: превышен допустимый размер файла.") } },
        { "backups in the program's folder",
            [&] {
                const QString saved = dm->BackupDir;
                // The backup folder is pointed at the program folder just for this call and put
                // back before the result is returned.
                dm->BackupDir = dm->ProgramDir;
                const bool made = TZZ_ArchiveBlank::MakeArchive(*dm, U("a1"));
                dm->BackupDir = saved;
                return made;
            },
            { U("Каталог резервных копий данных «") + dm->ProgramDir
                + U("» совпадает с каталогом программы «") + dm->ProgramDir + U("».") } },
    };
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_FALSE(c.make()) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(QDir(dir.filePath(U("archive")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList())
            << c.name;
        // Each case must leave both backups in the backup folder, the second byte for byte, and
        // the program file in place.
        EXPECT_EQ(backups(), (QStringList { U("b1.fdb"), U("b2.fdb") })) << c.name;
        EXPECT_EQ(ReadFile(backup("b2.fdb")), QByteArray(256 * 1024, 'x')) << c.name;
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(U("river")))) << c.name;
    }
    SetFileErrorReporter({});
    EXPECT_TRUE(dm->db.isOpen());
}

// A failing archive tells why in one message once its progress window has closed: a message
// shown under the modal progress window could not be read nor answered.
TEST_F(ServiceWindows, AnArchiveThatFailsTellsWhyAfterItsProgressWindow)
{
    QFile::remove(dir.filePath(U("river"))); // the program file cannot be copied
    // Errors are shown as dialogs here, so the probe below can see whether a progress window was
    // visible at the same time.
    SetFileErrorReporter([](const QString& m) { ShowErrorDlg(m); }); // as the program does
    // For each message: whether a progress window was up while it was shown.
    QList<bool> underProgress;
    QTimer probe;
    QPointer<QWidget> seen;
    // Polls every millisecond; for each new dialog form it records once whether a visible window
    // named JobProgress existed.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!qobject_cast<TQorDlgForm*>(modal) || modal == seen)
            return;
        seen = modal;
        bool progress = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            progress = progress || (w->objectName() == U("JobProgress") && w->isVisible());
        underProgress << progress;
    });
    probe.start(1);
    DialogWatcher watcher(Qt::Key_Return);
    WhenShown<TZZ_ArchiveBlank>([&](TZZ_ArchiveBlank* blank) {
        blank->eArchDir->setFocus();
        Retype(U("a1"));
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.messages.isEmpty(); }, 20000));
        // Leaves time for a second message to appear, so the check of exactly one message can fail
        // if one is shown.
        QTest::qWait(200); // a second message would come now
    });
    TZZ_ArchiveBlank* blank = nullptr;
    ShowFormAt(blank, 0, main.get(), nullptr, *dm, *main);
    SetFileErrorReporter({});
    EXPECT_EQ(watcher.messages,
        QStringList { U("Ошибка при копировании файла river: файл или каталог не найден.\n"
                        "Архивная копия программы НЕ создана") });
    // One message was seen, and no progress window was up when it appeared.
    EXPECT_EQ(underProgress, QList<bool> { false });
    EXPECT_TRUE(dm->db.isOpen());
}

TEST_F(ServiceWindows, AnArchiveOfAnExistingNameIsRefusedAndTheFormStays)
{
    // An existing archive folder of that name; the entry must be refused with one message and the
    // form must stay.
    QDir(dir.path()).mkpath(U("archive/a1"));
    DialogWatcher watcher;
    WhenShown<TZZ_ArchiveBlank>([&](TZZ_ArchiveBlank* blank) {
        blank->eArchDir->setFocus();
        Retype(U("a1"));
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.messages.size() == 1; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == blank; }, 3000));
        EXPECT_TRUE(blank->isVisible());
        blank->close(); // dropped without the question Esc would ask
    });
    TZZ_ArchiveBlank* blank = nullptr;
    EXPECT_EQ(ShowFormAt(blank, 0, main.get(), nullptr, *dm, *main), mrCancel);
    EXPECT_EQ(watcher.messages, QStringList { U("Повтор") });
}

TEST_F(ServiceWindows, ABackupOfAnExistingNameIsReplacedOnlyWhenTheUserSaysSo)
{
    CopyLiveDatabase(dm->db, dm->DBPath, backup("first.fdb"));
    addOrder(dm->db);
    // The backup was copied before addOrder, so it holds 0 orders until the user agrees to a
    // replacement, after which it holds 1.
    const struct
    {
        QList<Qt::Key> answer;
        int result;
        int ordersInBackup;
    } cases[] = {
        { { Qt::Key_Return }, mrCancel, 0 }, // "Нет" has the focus: the form stays, closed then
        { { Qt::Key_Left, Qt::Key_Return }, mrOk, 1 },
    };
    for (const auto& c : cases) {
        DialogWatcher watcher(c.answer);
        WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank* blank) {
            blank->eBackName->setFocus();
            Retype(U("first"));
            Press(Qt::Key_Return, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.lines.isEmpty(); }, 5000));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // The callback waits until the form has closed itself or is active again after
                    // the answer; blank is a QPointer that may already be null.
                    return !blank || !blank->isVisible() || QApplication::activeWindow() == blank;
                },
                20000));
            if (blank && blank->isVisible())
                blank->close(); // dropped without the question Esc would ask
        });
        TZZ_BackupBlank* blank = nullptr;
        EXPECT_EQ(ShowFormAt(blank, 0, main.get(), nullptr, *dm, *main), c.result);
        EXPECT_EQ(watcher.lines.at(0).at(1), U("Заменить резервную копию данных"));
        EXPECT_EQ(countOrders(backup("first.fdb")), c.ordersInBackup);
    }
}

TEST_F(ServiceWindows, ABackupRunsBehindAProgressWindowThatRefusesTheOtherCommands)
{
    addOrder(dm->db);
    DialogWatcher watcher(Qt::Key_Return);
    QStringList seen;
    QTimer watch;
    // Once the progress window is the modal widget, the label is read, then Ctrl+Return and Esc
    // are sent to the entry form underneath; "1" means the form is still visible.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* job = QApplication::activeModalWidget();
        if (!seen.isEmpty() || !job || job->objectName() != U("JobProgress"))
            return;
        seen << job->findChild<QLabel*>(U("lText"))->text();
        // The entry form's own commands: another backup, and leaving the form.
        auto* blank = qobject_cast<TZZ_BackupBlank*>(job->parentWidget());
        ASSERT_NE(blank, nullptr);
        QTest::keyClick(blank->windowHandle(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(blank->windowHandle(), Qt::Key_Escape);
        seen << QString::number(blank->isVisible());
    });
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank* blank) {
        blank->eBackName->setFocus();
        Retype(U("second"));
        // The watch runs only while Ctrl+Return saves, so it catches the progress window of this
        // one backup.
        watch.start(5);
        Press(Qt::Key_Return, Qt::ControlModifier);
        watch.stop();
    });
    runList();
    EXPECT_EQ(seen, (QStringList { U("Резервное копирование данных ..."), U("1") }));
    ASSERT_EQ(watcher.lines.size(), 1) << "one backup, told once";
    EXPECT_EQ(watcher.lines.at(0).at(0), U("Резервная копия данных создана"));
    EXPECT_EQ(backups(), QStringList { U("second.fdb") });
    EXPECT_EQ(countOrders(backup("second.fdb")), 1);
    EXPECT_EQ(TZZ_BackupForm::CheckBackup(*dm, backup("second.fdb")), QString());
}

TEST_F(ServiceWindows, ABackupThatFailsIsToldOnceAndNotAsMade)
{
    // The backup folder is removed, so writing the copy fails; the form still returns mrOk, but
    // with two messages.
    QDir(dm->BackupDir).removeRecursively(); // the copy has nowhere to go
    DialogWatcher watcher(Qt::Key_Return);
    WhenShown<TZZ_BackupBlank>([&](TZZ_BackupBlank*) {
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.messages.size() == 2; }, 20000));
    });
    TZZ_BackupBlank* blank = nullptr;
    EXPECT_EQ(ShowFormAt(blank, 0, main.get(), nullptr, *dm, *main), mrOk);
    ASSERT_EQ(watcher.messages.size(), 2);
    // The file that could not be written, and why.
    EXPECT_TRUE(watcher.messages.at(0).startsWith(U("Ошибка при копировании файла базы данных «")
        + dm->DBPath + U("» в «") + dm->BackupDir + U("/river")))
        << watcher.messages.at(0).toStdString();
    EXPECT_TRUE(watcher.messages.at(0).endsWith(U(".fdb»: файл или каталог не найден.")))
        << watcher.messages.at(0).toStdString();
    EXPECT_EQ(watcher.messages.at(1), U("Резервная копия данных НЕ создана"));
    // The backup lock was ended: the database takes orders.
    addOrder(dm->db);
    EXPECT_EQ(orders(), 1);
}

TEST_F(ServiceWindows, AClearingThatFailsDeletesNothingAndLeavesTheCommandsOn)
{
    addOrder(dm->db);
    // "river" is the program file, so no folder can be made beneath it and the backup taken before
    // clearing fails.
    dm->BackupDir = dir.filePath(U("river/backup")); // under a file: no folder can be made
    RaisedMessages watcher;
    const QStringList& raised = watcher.messages;
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    bool enabledAfter = false;
    WhenShown<TZZ_ClearForm>([&](TZZ_ClearForm* form) {
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised.size() == 1; }, 20000));
        // The clearing command must be enabled again after the failure.
        enabledAfter = form->aEnt->isEnabled();
        Press(Qt::Key_Escape);
    });
    auto* form = new TZZ_ClearForm(*dm, *data, *main, main.get());
    form->exec();
    delete form;
    EXPECT_EQ(raised, QStringList { U("Данные НЕ удалены") });
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(orders(), 1);
}

// An archive folder inside the backup folder (as `[archive] dir=\backup\arch` gives it, had
// the start not refused it already): each command that writes or clears the folders says so
// in one message and stops, and every backup, archive and order stays.
TEST_F(ServiceWindows, EachCommandRefusesFoldersThatOverlapAndDeletesNothing)
{
    addOrder(dm->db);
    CopyLiveDatabase(dm->db, dm->DBPath, backup("b1.fdb"));
    WriteFile(backup("arch/old/river"), "an archive copy");
    // An archive folder inside the backup folder; each case must end with the same conflict
    // message.
    dm->ArchiveDir = dir.filePath(U("backup/arch"));
    const QString conflict = U("Каталог архивных копий программы «") + dm->ArchiveDir
        + U("» находится внутри каталога резервных копий данных «") + dm->BackupDir + U("».");
    RaisedMessages watcher;
    const QStringList& raised = watcher.messages;
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    // Generic lambda: edit is a pointer to the entry form's name edit. The form types "a1", saves,
    // waits for a message and is closed.
    const auto entry = [&]<class Blank>(Blank*& blank, auto edit) {
        WhenShown<Blank>([&](Blank* shown) {
            (shown->*edit)->setFocus();
            Retype(U("a1"));
            Press(Qt::Key_Return, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !yes.messages.isEmpty(); }, 5000));
            shown->close(); // dropped without the question Esc would ask
        });
        ShowFormAt(blank, 0, main.get(), nullptr, *dm, *main);
    };
    const struct
    {
        const char* name;
        std::function<void()> run;
        // The main lines of the dialogs in the order they appeared: a restore first asks its
        // question, and an archive deletion asks too, before the conflict.
        QStringList shown; ///< the dialogs' main lines
    } cases[] = {
        { "archive",
            [&] {
                TZZ_ArchiveBlank* blank = nullptr;
                entry(blank, &TZZ_ArchiveBlank::eArchDir);
            },
            { conflict } },
        { "new backup",
            [&] {
                TZZ_BackupBlank* blank = nullptr;
                entry(blank, &TZZ_BackupBlank::eBackName);
            },
            { conflict } },
        { "restore", [&] { restoreCurrentBackup(yes); },
            { U("Текущие данные будут удалены."), conflict } },
        { "archive deletion",
            [&] {
                WhenShown<TZZ_ArchiveForm>([&](TZZ_ArchiveForm* list) {
                    EXPECT_EQ(list->CurrentName(), U("old"));
                    Press(Qt::Key_Delete);
                    EXPECT_TRUE(QTest::qWaitFor([&] { return yes.lines.size() == 2; }, 5000));
                    Press(Qt::Key_Escape);
                });
                runList<TZZ_ArchiveForm>();
            },
            { U("Удалить архивную копию программы"), conflict } },
    };
    // The watcher is emptied before each case, so each comparison sees only that case's dialogs.
    for (const auto& c : cases) {
        yes.messages.clear();
        yes.lines.clear();
        c.run();
        EXPECT_EQ(yes.messages, c.shown) << c.name;
        EXPECT_EQ(backups(), QStringList { U("b1.fdb") }) << c.name;
        // The archive copy inside the backup folder must survive every case.
        EXPECT_EQ(ReadFile(backup("arch/old/river")), "an archive copy") << c.name;
        EXPECT_FALSE(QFileInfo::exists(backup("arch/a1"))) << c.name;
        EXPECT_EQ(orders(), 1) << c.name;
    }
    // The clearing's error reaches the program's handler, before its backup is taken.
    WhenShown<TZZ_ClearForm>([&](TZZ_ClearForm*) {
        Press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised.size() == 1; }, 20000));
        Press(Qt::Key_Escape);
    });
    auto* form = new TZZ_ClearForm(*dm, *data, *main, main.get());
    form->exec();
    delete form;
    // The clearing's error is raised, not shown by the watcher, and its first line is the
    // conflict.
    EXPECT_EQ(raised, QStringList { conflict + U("\nДанные НЕ удалены") });
    EXPECT_EQ(backups(), QStringList { U("b1.fdb") });
    EXPECT_EQ(orders(), 1);
}

// The numbering audit's findings on the orders of one year, beyond the twins the database
// lists itself.
TEST(YearEndAudit, FindsMissingNumbersAndNumbersDatedBeforeLowerOnes)
{
    const QDate jan1(2025, 1, 1);
    const struct
    {
        const char* name;
        QList<TNumberedOrder> orders;
        QStringList findings;
    } cases[] = {
        { "in order",
            { { U("d"), U("1"), jan1 }, { U("d"), U("2"), jan1 },
                { U("d"), U("3"), jan1.addDays(1) }, { U("k"), U("1"), jan1 } },
            {} },
        { "missing numbers as ranges",
            { { U("d"), U("1"), jan1 }, { U("d"), U("3"), jan1 }, { U("d"), U("6"), jan1 },
                { U("d"), U("9"), jan1 }, { U("k"), U("2"), jan1 } },
            { U("Приходные: пропущены номера 2, 4–5, 7–8"), U("Расходные: пропущены номера 1") } },
        { "a number dated before a lower one",
            { { U("k"), U("1"), jan1.addDays(9) }, { U("k"), U("2"), jan1.addDays(4) },
                { U("k"), U("3"), jan1.addDays(9) } },
            { U("Расходные: № 2 от 05.01.2025 раньше № 1 от 10.01.2025") } },
        { "numbers that are not plain digits are left out, kinds apart",
            { { U("d"), U("1"), jan1 }, { U("d"), U("2а"), jan1 }, { U("d"), U(" 2"), jan1 },
                { U("k"), U("-1"), jan1 }, { U("k"), U("1"), jan1.addDays(3) },
                { U("d"), U("3"), jan1.addDays(2) } },
            {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberingFindings(c.orders), c.findings);
    }
}

namespace {

// The program folder of ServiceWindows with the cash book's templates, and orders in three
// years before the current one and in the current one: opening balance 1000,00; the year
// before the current one has receipt No. 3 missing and receipt No. 2 dated before No. 1.
class YearEnd : public ServiceWindows
{
protected:
    void SetUp() override
    {
        ServiceWindows::SetUp();
        for (const char* code : { "pr_kniga_o", "pr_kniga_1" }) {
            const QString file = U(code) + U(".fr3");
            // The cash-book templates come from the source tree's reports folder, whose path is
            // given by RIVER_REPORTS_DIR.
            ASSERT_TRUE(QFile::copy(
                QStringLiteral(RIVER_REPORTS_DIR "/") + file, dir.filePath(U("reports/") + file)));
        }
        Exec(dm->db, U("update S_OFFIC set SALDO = 1000"));
        // The year before the current one has receipts 1, 2 and 4, so No. 3 is missing, and No. 2
        // is dated earlier in January than No. 1. The totals by year back are: 3 years, +100; 2
        // years, +200−50; 1 year, +365−100.
        const struct
        {
            int yearsBack;
            const char* oper;
            const char* day;
            const char* doku;
            int summa;
        } orders[] = {
            { 3, "d", "03-01", "1", 100 },
            { 2, "d", "02-01", "1", 200 },
            { 2, "k", "02-01", "1", 50 },
            { 1, "d", "01-10", "1", 300 },
            { 1, "d", "01-05", "2", 25 },
            { 1, "d", "03-20", "4", 40 },
            { 1, "k", "02-15", "1", 100 },
            { 0, "d", "01-01", "1", 7 },
        };
        // Inserted with bound parameters; each date is built from the current year minus yearsBack
        // and the month-day text.
        for (const auto& o : orders)
            Exec(dm->db,
                U("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA) values "
                  "(gen_id(ENTITY_ID, 1), :OPER, :DATA, :DOKU, :SUMMA)"),
                { { U("OPER"), U(o.oper) },
                    { U("DATA"),
                        QDate::fromString(
                            QString::number(year - o.yearsBack) + U("-") + U(o.day), Qt::ISODate) },
                    { U("DOKU"), U(o.doku) }, { U("SUMMA"), o.summa } });
    }

    /// Runs the window, pressing Enter on its current year, and returns the audit it showed;
    /// `answers` types into the question and the messages.
    QString closeYear(DialogWatcher& answers, int messages)
    {
        QString shown;
        WhenShown<TZZ_YearEndForm>([&](TZZ_YearEndForm* form) {
            // The form must start on the year before the current one.
            EXPECT_EQ(form->CurrentYear(), year - 1);
            Press(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return answers.lines.size() == messages; }, 60000));
            shown = form->mAudit->toPlainText();
            Press(Qt::Key_Escape);
        });
        // Shown modally on the stack; the registered callback drives it and records the audit
        // text.
        TZZ_YearEndForm form(reports(), *main, main.get());
        form.exec();
        return shown;
    }

    QStringList archives() const
    {
        return QDir(dir.filePath(U("archive")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString saldo()
    {
        const QString s
            = Scalar(dm->db, U("select cast(SALDO as varchar(20)) from S_OFFIC")).toString();
        dm->db.readTransaction().commit();
        return s;
    }

    TReportContext reports() const { return { *dm, *data, nullptr }; }

    // Initialized before SetUp runs, so the dated inserts and the expected names use the same
    // year.
    const int year = QDate::currentDate().year();
};

} // namespace

TEST_F(YearEnd, ArchivesTheYearThenClearsItCarryingTheBalance)
{
    DialogWatcher answers({ Qt::Key_Left, Qt::Key_Return }); // "Да", then the message closed
    const QString shown = closeYear(answers, 2);
    const QString last = QStringLiteral("31.12.%1").arg(year - 1);

    // The archive: the book, the audit, the database as it was, and sums that hold.
    ASSERT_EQ(archives().size(), 1) << archives().join(U(" ")).toStdString();
    const QString archive = dir.filePath(U("archive/") + archives().at(0));
    EXPECT_TRUE(archives().at(0).startsWith(QStringLiteral("river_%1_").arg(year - 1)));
    // sha256sum -c run in the archive must pass three files, listed in SHA256SUMS.
    QProcess check;
    check.setWorkingDirectory(archive);
    check.start(U("sha256sum"), { U("-c"), U("SHA256SUMS") });
    ASSERT_TRUE(check.waitForFinished(60000));
    const QByteArray checked = check.readAllStandardOutput();
    EXPECT_EQ(check.exitCode(), 0) << checked.toStdString();
    EXPECT_EQ(checked.count(": OK"), 3) << checked.toStdString();
    // The archived database is a copy taken before clearing, so it holds all 8 orders, the current
    // year's one included.
    EXPECT_EQ(countOrders(archive + U("/") + TYearArchiveFiles::Database(year - 1)), 8);
    QFile book(archive + U("/") + TYearArchiveFiles::Book(year - 1));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_TRUE(book.read(5).startsWith("%PDF"));
    QFile audit(archive + U("/") + TYearArchiveFiles::Audit(year - 1));
    ASSERT_TRUE(audit.open(QIODevice::ReadOnly));
    const QString auditText = QString::fromUtf8(audit.readAll());
    for (const QString& finding : { U("Приходные: пропущены номера 3"),
             QStringLiteral("Приходные: № 2 от 05.01.%1 раньше № 1 от 10.01.%1").arg(year - 1) }) {
        EXPECT_TRUE(auditText.contains(finding)) << auditText.toStdString();
        EXPECT_TRUE(shown.contains(finding)) << shown.toStdString();
    }

    // The question told the balance carried; the orders before the current year are gone and
    // the requisites' opening balance is theirs: 1000 + 100 + 150 + 265.
    ASSERT_EQ(answers.lines.size(), 2);
    EXPECT_TRUE(answers.lines.at(0).at(1).contains(
        QStringLiteral("Остаток кассы на конец %1, 1 515,00, станет входящим остатком.").arg(last)))
        << answers.lines.at(0).at(1).toStdString();
    EXPECT_EQ(answers.lines.at(1).at(0), QStringLiteral("Ордера по %1 удалены").arg(last));
    EXPECT_EQ(answers.lines.at(1).at(1), U("Входящий остаток: 1 515,00"));
    // Only the current year's order remains, and both the database and the open qS_OFFIC show the
    // carried balance.
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(saldo(), U("1515.00"));
    EXPECT_EQ(data->qS_OFFIC.field(U("SALDO")).asMoney(), qor::Money::fromRoubles(1515));
}

TEST_F(YearEnd, AnsweredNoLeavesTheArchiveAndTheData)
{
    DialogWatcher no(Qt::Key_Return); // the focus is on "Нет"
    closeYear(no, 1);
    // Answering no still leaves the archive made before the question, while the orders and the
    // balance stay.
    EXPECT_EQ(archives().size(), 1);
    EXPECT_EQ(orders(), 8);
    EXPECT_EQ(saldo(), U("1000.00"));
}

// A cancel or a failure half-way (here the copy of the database) leaves no archive, not even a
// hidden one, and the data as it was.
TEST_F(YearEnd, AnArchiveCancelledOrFailingLeavesNothing)
{
    // The book is prepared first; it must run to more than one page.
    PrepareYearBook(reports(), year - 1, nullptr);
    EXPECT_GT(dm->frxReport.pageCount(), 1);
    TYearAudit audit;
    audit.year = year - 1;

    TJobProgress cancelled;
    // A job cancelled before it starts must end WriteYearArchive with EJobCancelled and leave no
    // archive.
    cancelled.Cancel();
    EXPECT_THROW(WriteYearArchive(reports(), audit, U("x"), cancelled), EJobCancelled);
    EXPECT_EQ(archives(), QStringList());

    // The database path is pointed at a file that does not exist, so copying the database throws
    // part-way; nothing may remain and the orders are untouched.
    dm->DBPath = dir.filePath(U("data/gone.fdb"));
    TJobProgress progress;
    EXPECT_THROW(WriteYearArchive(reports(), audit, U("x"), progress), std::exception);
    EXPECT_EQ(archives(), QStringList());
    EXPECT_EQ(orders(), 8);
}

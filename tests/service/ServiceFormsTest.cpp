/*
 * Drives the work-date, about and program-settings forms through the keyboard over an opener
 * window, then checks what they showed, returned and stored. Each form test registers a callback
 * with WhenShown before the form is shown modally. The callback reads the widgets, presses keys
 * and closes the form, and the test then checks the modal result and the state left behind. Opener
 * gives every fixture an active parent window, AboutTest adds a test database, and ProgrTest adds
 * a temporary program folder whose river.ini bytes are compared after a save. The folder rule of
 * the settings form is also checked directly, without a window.
 */
#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "os/IniFile.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorForms.h"
#include "service/uZZ_AboutBlank.h"
#include "service/uZZ_ProgrBlank.h"
#include "service/uZZ_WorkDateBlank.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/RaisedMessages.h"
#include "support/TestDb.h"
#include "support/Text.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// Base fixture: every form in these tests is shown modally over this opener, never over a bare
// desktop.
class Opener : public ::testing::Test
{
protected:
    // guiApp() comes first so that an application object exists before any widget is made. SetUp
    // fails the test at once if the opener never becomes the active window, because every later
    // keystroke relies on it.
    void SetUp() override
    {
        guiApp();
        TQorDm::SetProcessFormats();
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }
    // Shows a new T modally over the opener and returns its modal result (mrOk, mrCancel). Args
    // are bound as non-const lvalue references, so callers must pass named objects such as *main,
    // never temporaries. The form pointer starts null and is left to ShowFormAt.
    template <class T, class... Args> int show(Args&... args)
    {
        T* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), nullptr, args...);
    }
    // Owned for the whole test; show() and ProgrTest::run pass it as the parent of each form.
    std::unique_ptr<QWidget> opener;
};

} // namespace

// ---- The work date ----

class WorkDateTest : public Opener
{
protected:
    void SetUp() override
    {
        // Creating a main form can take the activation, so the opener is activated again and
        // awaited before any test shows a form over it.
        Opener::SetUp();
        main = std::make_unique<TMainForm>();
        // A known work date that the form must show, and that every refused or cancelled save must
        // leave in place.
        main->SetWorkDate(QDate(2011, 10, 5));
        opener->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }
    std::unique_ptr<TMainForm> main;
};

// Traces a save: the form opens showing the preset date, Ctrl+A and Backspace empty the edit,
// eight digits are typed with no separators and the edit shows them dotted, and Ctrl+Return saves
// with mrOk. Both the session's work date and the caption of the main form's date item must
// follow, and the form has no visible Cancel button.
TEST_F(WorkDateTest, SavingSetsTheWorkDateAndTheDateItemsCaption)
{
    QString shown;
    WhenShown<TZZ_WorkDateBlank>([&](TZZ_WorkDateBlank* form) {
        EXPECT_EQ(form->windowTitle(), U(" Рабочая дата"));
        EXPECT_FALSE(form->bCancel->isVisible());
        shown = form->dWorkDate->text();
        form->dWorkDate->setFocus();
        Press(Qt::Key_A, Qt::ControlModifier);
        Press(Qt::Key_Backspace);
        Type(QStringLiteral("01022011"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(show<TZZ_WorkDateBlank>(*main), mrOk);
    EXPECT_EQ(shown, QStringLiteral("05.10.2011"));
    EXPECT_EQ(main->Session().WorkDate, QDate(2011, 2, 1));
    EXPECT_EQ(main->WorkDateItem()->text(), QStringLiteral("01.02.2011"));
}

// An emptied date gets one message and the form stays with the focus on the date edit; closing it
// then returns mrCancel and leaves the preset date untouched.
TEST_F(WorkDateTest, AnEmptyDateIsRefusedAndEscKeepsTheOldDate)
{
    DialogWatcher watcher;
    WhenShown<TZZ_WorkDateBlank>([&](TZZ_WorkDateBlank* form) {
        form->dWorkDate->clearValue();
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.messages.isEmpty(); }, 3000));
        // Waits until the message box is gone: either nothing is modal, or the work-date form
        // itself is the modal widget again.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return !QApplication::activeModalWidget()
                    || dynamic_cast<TZZ_WorkDateBlank*>(QApplication::activeModalWidget());
            },
            3000));
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
        EXPECT_EQ(form->focusWidget(), form->dWorkDate);
        // The form is made active again before close(), so the close acts on the window that
        // regained the focus after the message.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 3000));
        form->close(); // dropped without the question Esc would ask
    });
    EXPECT_EQ(show<TZZ_WorkDateBlank>(*main), mrCancel);
    EXPECT_EQ(watcher.messages, QStringList { U("Укажите дату") });
    EXPECT_EQ(main->Session().WorkDate, QDate(2011, 10, 5));
    EXPECT_EQ(main->WorkDateItem()->text(), QStringLiteral("05.10.2011"));
}

// A typed date the work date cannot be is told and kept as typed; the work date stays.
TEST_F(WorkDateTest, ADateThatIsNoDateIsToldKeptAsTypedAndTheWorkDateStays)
{
    // One refused entry: the digits typed, the one message expected, and the text the edit must
    // still display afterwards.
    struct Row
    {
        const char* typed;
        const char* message;
        const char* kept;
    };
    // Two impossible days, four digits that leave the year blank (shown as spaces), and a year
    // outside 1900–2099, which has a message of its own.
    for (const Row& r : { Row { "31022026", "Неверная дата: «31.02.2026»", "31.02.2026" },
             Row { "00002026", "Неверная дата: «00.00.2026»", "00.00.2026" },
             Row { "3102", "Неверная дата: «31.02.»", "31.02.    " },
             Row { "01012100", "Год даты должен быть от 1900 до 2099: «01.01.2100»",
                 "01.01.2100" } }) {
        // Names the typed digits in every failure from this row. A fresh watcher per row means the
        // messages compared below are only this row's.
        SCOPED_TRACE(r.typed);
        DialogWatcher watcher;
        WhenShown<TZZ_WorkDateBlank>([&](TZZ_WorkDateBlank* form) {
            form->dWorkDate->setFocus();
            Press(Qt::Key_A, Qt::ControlModifier);
            Press(Qt::Key_Backspace);
            Type(QString::fromUtf8(r.typed));
            Press(Qt::Key_Return, Qt::ControlModifier);
            // The wait needs both the message and the form active again; an ASSERT failing here
            // leaves only the callback, not the test.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !watcher.messages.isEmpty() && form->isActiveWindow(); }, 3000));
            EXPECT_TRUE(form->isVisible()) << "the form stays open";
            EXPECT_EQ(form->focusWidget(), form->dWorkDate);
            EXPECT_EQ(form->dWorkDate->displayText(), QString::fromUtf8(r.kept));
            form->close(); // dropped without the question Esc would ask
        });
        EXPECT_EQ(show<TZZ_WorkDateBlank>(*main), mrCancel);
        EXPECT_EQ(watcher.messages, QStringList { U(r.message) });
        EXPECT_EQ(main->Session().WorkDate, QDate(2011, 10, 5));
        EXPECT_EQ(main->WorkDateItem()->text(), QStringLiteral("05.10.2011"));
    }
}

// ---- The about box ----

class AboutTest : public Opener
{
protected:
    void SetUp() override
    {
        // The data module under test is built on the connection that testDb.connect() returns, so
        // setVer's SQL and the form read the same data.
        Opener::SetUp();
        db = testDb.connect();
        dm = std::make_unique<TDm>(*db);
    }
    // ver is spliced into the SQL as is, so a caller passes a quoted literal or null. qS_OFFIC is
    // opened afterwards so the form reads the updated value.
    void setVer(const QString& ver)
    {
        Exec(*db, QStringLiteral("update S_OFFIC set VER = ") + ver);
        dm->qS_OFFIC.open();
    }
    TestDb testDb;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<TDm> dm;
};

TEST_F(AboutTest, ShowsTheVersionDateOfTheRequisitesAndCloses)
{
    const struct
    {
        const char* ver;
        const char* expected;
    } cases[] = {
        { "'15.12.2026'", "Версия 2.00 от 15.12.2026" },
        { "null", "Версия 2.00 от     .   .    " },
    };
    // The query is closed before setVer opens it again, so each case reads its own VER and not the
    // previous case's rows.
    for (const auto& c : cases) {
        dm->qS_OFFIC.close();
        setVer(QLatin1String(c.ver));
        QString ver, caption, button, hint;
        bool saveShown = true;
        // Values are read inside the callback because the form no longer exists once show()
        // returns. Esc must close it with mrCancel, and the Save button must stay hidden.
        WhenShown<TZZ_AboutBlank>([&](TZZ_AboutBlank* form) {
            ver = form->lVer->text();
            caption = form->windowTitle();
            button = form->bCancel->text();
            hint = form->bCancel->toolTip();
            saveShown = form->bSave->isVisible();
            Press(Qt::Key_Escape);
        });
        EXPECT_EQ(show<TZZ_AboutBlank>(*dm), mrCancel);
        EXPECT_EQ(ver, U(c.expected)) << c.ver;
        EXPECT_EQ(caption, U(" О программе"));
        EXPECT_EQ(button, U("Закрыть"));
        EXPECT_EQ(hint, U("Закрыть"));
        EXPECT_FALSE(saveShown);
    }
}

// ---- The program settings ----

TEST(ProgrFolderRule, AFolderBelowTheProgramFolderIsStoredRelative)
{
    // Expected rule: a chosen folder strictly below the program folder, matched without regard to
    // case, is stored as a relative path with a leading backslash. The program folder itself, a
    // sibling that only shares its prefix ("RiverOld"), another drive and a network share all stay
    // absolute.
    const QString prog = QStringLiteral("C:\\Qor\\River");
    const struct
    {
        const char* chosen;
        const char* stored;
    } cases[] = {
        { "C:\\Qor\\River\\buffer", "\\buffer" },
        { "c:\\qor\\river\\Buffer\\in", "\\Buffer\\in" },
        { "D:\\exchange", "D:\\exchange" },
        { "C:\\Qor\\River", "C:\\Qor\\River" },
        { "C:\\Qor\\RiverOld\\buffer", "C:\\Qor\\RiverOld\\buffer" },
        { "\\\\nas\\exchange", "\\\\nas\\exchange" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            TZZ_ProgrBlank::StoredFolder(QLatin1String(c.chosen), prog), QLatin1String(c.stored))
            << c.chosen;
    // Slash paths count too, and a trailing separator on the program folder is ignored:
    // "/opt/river/" with "/opt/river/buffer" gives "\buffer".
    EXPECT_EQ(TZZ_ProgrBlank::StoredFolder(
                  QStringLiteral("/opt/river/buffer"), QStringLiteral("/opt/river/")),
        QStringLiteral("\\buffer"));
}

class ProgrTest : public Opener
{
protected:
    void SetUp() override
    {
        Opener::SetUp();
        // The buffer subfolder exists so that the browser hooks below can return a real folder
        // inside the program folder.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("buffer")));
        // The ini file is written as CRLF bytes with a leading comment line and kept in iniText,
        // so a test can require the file to be byte-identical apart from the one line a save may
        // change.
        iniText = QStringLiteral("; settings\r\n[db]\r\nserver=srv\r\npath=\\data\\river.fdb\r\n"
                                 "[backup]\r\ndir=\\\\nas\\backup\r\nname=yyyymmddhh\r\n"
                                 "[archive]\r\ndir=\\archive\r\nname=yyyymmdd\r\n"
                                 "[buffer]\r\ndir=\\\\nas\\exchange\r\n")
                      .toUtf8();
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(iniText);
        // FolderBrowser is a static hook that tests replace with lambdas capturing locals. It is
        // saved here and restored in TearDown so no replacement outlives its test.
        saved = TZZ_ProgrBlank::FolderBrowser;
    }
    void TearDown() override { TZZ_ProgrBlank::FolderBrowser = saved; }
    QString iniPath() const { return dir.filePath(QStringLiteral("river.ini")); }
    QByteArray iniOnDisk() const
    {
        QFile f(iniPath());
        // Gives an empty array when the file cannot be opened, so a missing file fails the
        // comparisons instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// Shows the form for the test folder; `drive` works it.
    int run(std::function<void(TZZ_ProgrBlank*)> drive)
    {
        WhenShown<TZZ_ProgrBlank>(std::move(drive));
        // The callback is registered before the form exists. The form takes the test folder as its
        // program folder along with bufferDir, which the tests expect to hold the saved exchange
        // folder afterwards.
        auto* form = new TZZ_ProgrBlank(dir.path(), bufferDir, opener.get());
        return ShowCreatedFormAt(form, 0, opener.get(), nullptr);
    }
    QTemporaryDir dir;
    QString bufferDir; // the exchange folder in use
    QByteArray iniText;
    std::function<QString(const QString&)> saved;
};

// The five entries read from the file must show as written and stay read-only; only the exchange
// folder can be edited.
TEST_F(ProgrTest, ShowsTheSettingsAsWrittenWithTheFocusOnCancel)
{
    QStringList shown;
    QList<bool> readOnly;
    run([&](TZZ_ProgrBlank* form) {
        EXPECT_EQ(form->windowTitle(), U(" Программа"));
        for (TQorEditEh* e : { form->eDir, form->eDBServ, form->eDBPath, form->eBackDir,
                 form->eArchDir, form->eBuffDir }) {
            shown << e->text();
            readOnly << e->isReadOnly();
        }
        EXPECT_EQ(QApplication::focusWidget(), form->bCancel);
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(shown,
        QStringList({ dir.path(), QStringLiteral("srv"), QStringLiteral("\\data\\river.fdb"),
            QStringLiteral("\\\\nas\\backup"), QStringLiteral("\\archive"),
            QStringLiteral("\\\\nas\\exchange") }));
    EXPECT_EQ(readOnly, QList<bool>({ true, true, true, true, true, false }));
}

TEST_F(ProgrTest, ChoosingAFolderInsideTheProgramFolderSavesItRelative)
{
    // Preset to a non-empty text so the check below proves the hook was called with an empty start
    // folder.
    QString start = QStringLiteral("unset");
    TZZ_ProgrBlank::FolderBrowser = [&](const QString& s) {
        start = s;
        return dir.filePath(QStringLiteral("buffer"));
    };
    run([&](TZZ_ProgrBlank* form) {
        form->eBuffDir->setFocus();
        // Insert on the focused exchange-folder edit opens the browser; the folder it returns must
        // appear in relative form before Ctrl+Return saves.
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eBuffDir->text(), QStringLiteral("\\buffer"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(start, QString()) << "a network folder that does not exist preselects nothing";
    EXPECT_EQ(QDir(bufferDir), QDir(dir.filePath(QStringLiteral("buffer"))))
        << "the exchange folder in use follows";
    qor::os::IniFile ini(iniPath());
    EXPECT_EQ(
        ini.value(QStringLiteral("buffer"), QStringLiteral("dir")), QStringLiteral("\\buffer"));
    // Everything else is kept as it was.
    QByteArray expected = iniText;
    // Only the [buffer] dir line may differ; the comment line, other sections and CRLF endings
    // must be kept byte for byte.
    expected.replace("dir=\\\\nas\\exchange", "dir=\\buffer");
    EXPECT_EQ(iniOnDisk(), expected);
}

// Three runs: the first saves "\buffer"; the second must start the browser at that folder resolved
// to an absolute path, and leaving without saving keeps the file; in the third, an empty answer
// from the browser leaves the edit as it was.
TEST_F(ProgrTest, TheBrowserStartsInTheRelativeFolderAndCancelLeavesTheFileUntouched)
{
    // First save a relative folder, then browse from it and cancel the form.
    TZZ_ProgrBlank::FolderBrowser
        = [&](const QString&) { return dir.filePath(QStringLiteral("buffer")); };
    run([&](TZZ_ProgrBlank* form) {
        form->eBuffDir->setFocus();
        Press(Qt::Key_Insert);
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    const QByteArray before = iniOnDisk();

    QString start;
    TZZ_ProgrBlank::FolderBrowser = [&](const QString& s) {
        start = s;
        return QStringLiteral("/elsewhere/exchange");
    };
    run([&](TZZ_ProgrBlank* form) {
        form->eBuffDir->setFocus();
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eBuffDir->text(), QStringLiteral("/elsewhere/exchange"));
        LeaveWithoutSaving(); // asks, being changed: Yes
    });
    EXPECT_EQ(QDir(start), QDir(dir.filePath(QStringLiteral("buffer"))));
    EXPECT_EQ(iniOnDisk(), before);

    // A cancelled browser changes nothing.
    TZZ_ProgrBlank::FolderBrowser = [](const QString&) { return QString(); };
    run([&](TZZ_ProgrBlank* form) {
        form->eBuffDir->setFocus();
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eBuffDir->text(), QStringLiteral("\\buffer"));
        Press(Qt::Key_Escape);
    });
}

// An exchange folder that is the program's, the archive folder or one inside the backup
// folder is not stored: the program's handler gets the message naming both folders, the form
// stays, river.ini is as it was. A folder of its own is stored.
TEST_F(ProgrTest, AnExchangeFolderThatOverlapsAnotherIsNotStored)
{
    // Expected resolution against the test folder: [archive] "\archive" names prog + "/archive",
    // and the message shows the backup entry as prog + "/nas/backup", so a folder under it lies
    // inside the backup folder. "/buffer" overlaps nothing.
    const QString prog = dir.path();
    const struct
    {
        QString chosen;
        QString raised; ///< empty: stored
    } cases[] = {
        { prog,
            U("Каталог импорта/экспорта данных «") + prog + U("» совпадает с каталогом программы «")
                + prog + U("».") },
        { prog + U("/archive"),
            U("Каталог импорта/экспорта данных «") + prog
                + U("/archive» совпадает с каталогом архивных копий программы «") + prog
                + U("/archive».") },
        { prog + U("/nas/backup/обмен"),
            U("Каталог импорта/экспорта данных «") + prog
                + U("/nas/backup/обмен» находится внутри каталога резервных копий данных «") + prog
                + U("/nas/backup».") },
        { prog + U("/buffer"), QString() },
    };
    for (const auto& c : cases) {
        RaisedMessages watcher;
        // A reference to the watcher's list, so that the callback below reads the messages as they
        // arrive.
        const QStringList& raised = watcher.messages;
        // The hook captures c by reference and is replaced on every pass, so each run browses to
        // that case's folder.
        TZZ_ProgrBlank::FolderBrowser = [&](const QString&) { return c.chosen; };
        const int result = run([&](TZZ_ProgrBlank* form) {
            form->eBuffDir->setFocus();
            Press(Qt::Key_Insert);
            Press(Qt::Key_Return, Qt::ControlModifier);
            if (!c.raised.isEmpty()) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !raised.isEmpty(); }, 5000));
                EXPECT_TRUE(form->isVisible());
                form->close(); // dropped without the question Esc would ask
            }
        });
        if (c.raised.isEmpty()) {
            EXPECT_EQ(result, mrOk);
            // On success, the [buffer] section must hold the relative form, with the file's CRLF
            // ending.
            EXPECT_TRUE(iniOnDisk().contains("[buffer]\r\ndir=\\buffer\r\n"));
        } else {
            EXPECT_EQ(raised, QStringList { c.raised }) << c.chosen.toStdString();
            EXPECT_EQ(iniOnDisk(), iniText) << c.chosen.toStdString();
        }
    }
}

/*
 * Exercises RunJob: its body runs on another thread while an application-modal progress window
 * named JobProgress covers the calling window. It also checks how exceptions and error dialogs
 * raised in the body reach the window thread. The fixture puts on F5 a command that counts its
 * runs and calls an optional body. It also installs an exception handler that records its thread
 * and count and shows the message with ShowErrorDlg. The tests poll the job window with a 5 ms
 * QTimer on the window thread, while the body waits in AwaitFlag until that timer has acted.
 */
#include "db/DbError.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorFuncsWnd.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace qor::test;

namespace {

// A window with a command on F5, active, and the program's handling of what a command raises:
// the error dialog with the exception's message.
class JobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        window.setGeometry(20, 20, 600, 400);
        auto* list = new TActionList(&window);
        aRun = list->NewAction(QStringLiteral("aRun"));
        // The count goes up before the optional body runs, so a key the job refused shows as an
        // unchanged count.
        SetupAction(nullptr, QKeySequence(Qt::Key_F5), aRun, U("Выполнить"), nullptr, [this] {
            ++commandRuns;
            if (command)
                command();
        });
        // The handler rethrows the pointer to reach the concrete exception. handledIn lets a test
        // check which thread handled it.
        SetExceptionHandler([this](QObject*, std::exception_ptr error) {
            handledIn = QThread::currentThread();
            ++handled;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                ShowErrorDlg(ExceptionMessage(e));
            }
        });
        window.show();
        window.activateWindow();
        // The tests send keys to this window, so it must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Clears the handler, whose lambda captures this fixture, before the fixture is destroyed.
    void TearDown() override { SetExceptionHandler({}); }

    // Gives the active modal widget only when it is the job's progress window, and nullptr
    // otherwise. It is used both to find the window and to check that it has gone.
    static QWidget* JobWindow()
    {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == U("JobProgress") ? modal : nullptr;
    }

    QWidget window;
    QAction* aRun = nullptr;
    std::function<void()> command;
    int commandRuns = 0;
    int handled = 0;
    QThread* handledIn = nullptr;
};

// Waits in the job's thread for the window thread's word, never for ever.
void AwaitFlag(const std::atomic<bool>& flag)
{
    // At most 2000 polls of 5 ms, about ten seconds, after which the job goes on without the flag,
    // so a failing test ends instead of hanging.
    for (int i = 0; i < 2000 && !flag.load(); ++i)
        QThread::msleep(5);
}

} // namespace

TEST_F(JobTest, TheJobRunsOnAWorkerBehindAModalWindowThatShowsItsProgressAndRefusesCommands)
{
    std::atomic<bool> seen { false };
    QThread* ranIn = nullptr;
    bool cancelledByEsc = true;
    QStringList shown;
    int barValue = -1;
    bool cancelOffered = true;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer watch;
    // Acts once, and only after the body's SetText has reached the label; earlier ticks return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* job = JobWindow();
        if (!job || seen)
            return;
        const auto* text = job->findChild<QLabel*>(U("lText"));
        if (text->text() != U("Шаг 2"))
            return;
        shown << job->windowTitle() << text->text();
        barValue = job->findChild<QProgressBar*>(U("pbJob"))->value();
        cancelOffered = job->findChild<QPushButton*>(U("bCancel"))->isEnabled();
        modality = job->windowModality();
        // The window behind takes no key; Esc in the job's window cannot cancel this job.
        QTest::keyClick(window.windowHandle(), Qt::Key_F5);
        QTest::keyClick(job->windowHandle(), Qt::Key_Escape);
        seen = true;
    });
    watch.start(5);

    // RunJob blocks here until the body ends and returns true for a job that was not cancelled.
    const bool finished = RunJob(&window, U("Шаг 1"), [&](TJobProgress& progress) {
        ranIn = QThread::currentThread();
        progress.SetText(U("Шаг 2"));
        progress.SetProgress(1, 4);
        AwaitFlag(seen);
        cancelledByEsc = progress.Cancelled();
    });
    watch.stop();

    EXPECT_TRUE(finished);
    EXPECT_TRUE(seen);
    EXPECT_NE(ranIn, QThread::currentThread());
    EXPECT_EQ(shown, (QStringList { U(" Подождите, пожалуйста"), U("Шаг 2") }));
    EXPECT_EQ(barValue, 250) << "a quarter of the bar's 1000 steps";
    EXPECT_FALSE(cancelOffered);
    EXPECT_FALSE(cancelledByEsc);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(commandRuns, 0) << "the command was refused while the job ran";
    EXPECT_EQ(JobWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Press(Qt::Key_F5);
    EXPECT_EQ(commandRuns, 1) << "and is taken again afterwards";
}

TEST_F(JobTest, AJobsExceptionReachesTheErrorDialogOnceFromTheWindowThread)
{
    bool returned = false;
    // The job starts inside the command, so its exception has to leave the command and reach the
    // installed handler.
    command = [&] {
        RunJob(&window, U("Работа ..."),
            [](TJobProgress&) { throw qor::db::Error(U("Сбой задания")); });
        returned = true;
    };
    DialogWatcher watcher(Qt::Key_Return);
    Press(Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled == 1; }, 5000));
    // The extra wait lets a second delivery of the exception show up before the count is checked.
    QTest::qWait(100);
    EXPECT_FALSE(returned) << "the exception ends the command";
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(handledIn, QThread::currentThread());
    EXPECT_EQ(watcher.messages, QStringList { U("Сбой задания") });
}

TEST_F(JobTest, AnErrorDialogAskedForByTheJobIsShownByTheWindowThreadAndTheJobGoesOn)
{
    DialogWatcher watcher(Qt::Key_Return);
    bool after = false;
    // ShowErrorDlg called from the body shows the dialog, the watcher closes it with Return, and
    // the body then goes on. The exception handler takes no part.
    EXPECT_TRUE(RunJob(&window, U("Работа ..."), [&](TJobProgress&) {
        ShowErrorDlg(U("Файл не скопирован"));
        after = true;
    }));
    EXPECT_TRUE(after);
    EXPECT_EQ(watcher.messages, QStringList { U("Файл не скопирован") });
    EXPECT_EQ(handled, 0);
}

TEST_F(JobTest, ACancelEndsACancellableJobWithFalseAndComesOnlyWhileOffered)
{
    std::atomic<bool> offered { false };
    QStringList texts;
    QTimer watch;
    // Presses Esc only once the cancel button is enabled, then records the label and the button's
    // state just after it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* job = JobWindow();
        if (!job || !job->findChild<QPushButton*>(U("bCancel"))->isEnabled())
            return;
        QTest::keyClick(job->windowHandle(), Qt::Key_Escape);
        texts << job->findChild<QLabel*>(U("lText"))->text();
        texts << QString::number(job->findChild<QPushButton*>(U("bCancel"))->isEnabled());
        offered = true;
    });
    watch.start(5);
    int steps = 0;
    const bool finished = RunJob(&window, U("Копирование ..."), [&](TJobProgress& progress) {
        // Each call to the callback reports done out of 3. AwaitFlag holds the first step until
        // Esc has been pressed.
        const auto step = progress.CancellableCopy();
        for (qint64 done = 1; done <= 3; ++done) {
            step(done, 3);
            ++steps;
            AwaitFlag(offered);
        }
    });
    watch.stop();
    EXPECT_FALSE(finished);
    EXPECT_EQ(steps, 1) << "the step after the cancel raised";
    EXPECT_EQ(texts, (QStringList { U("Прерывание ..."), U("0") }));
}

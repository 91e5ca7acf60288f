#include "os/KeyQueue.h"

#include "support/GuiApp.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace qor::os;

namespace {

/// A widget that writes down the keys it gets: "+P" for a press, "-P" for a release, followed
/// by the modifiers the key carried ("+P Ctrl Shift").
class KeyLog : public QWidget
{
public:
    KeyLog(QStringList& log, QWidget* parent)
        : QWidget(parent)
        , m_log(log)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override { m_log << u'+' + describe(e); }
    void keyReleaseEvent(QKeyEvent* e) override { m_log << u'-' + describe(e); }

private:
    static QString describe(const QKeyEvent* e)
    {
        QString text = QKeySequence(e->key()).toString();
        const std::pair<Qt::KeyboardModifier, const char*> names[]
            = { { Qt::ControlModifier, " Ctrl" }, { Qt::ShiftModifier, " Shift" },
                  { Qt::AltModifier, " Alt" }, { Qt::MetaModifier, " Meta" } };
        for (const auto& [modifier, name] : names)
            if (e->modifiers() & modifier)
                text += QLatin1String(name);
        return text;
    }
    QStringList& m_log;
};

/// An active window whose keys are written down in `log`.
class KeyQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qor::test::guiApp();
        window = std::make_unique<QWidget>();
        window->setGeometry(40, 40, 400, 300);
        target = new KeyLog(log, window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        target->setFocus();
    }

    void TearDown() override { EXPECT_TRUE(settle()); }

    /// Lets everything queued arrive.
    static bool settle()
    {
        return QTest::qWaitFor([] { return !keysPending(); }, 5000);
    }

    /// Opens a modal dialog over the window and closes it. Without a window manager nothing
    /// gives the window the keyboard back by itself: afterwards no window is active when the
    /// dialog closed as the active window (`activatedFirst`), else the closed dialog is, as its
    /// activation came only after it had closed.
    void openAndClose(QDialog& dialog, bool activatedFirst)
    {
        dialog.open();
        if (activatedFirst) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        }
        dialog.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() != window.get(); }));
        ASSERT_EQ(QApplication::activeWindow(), activatedFirst ? nullptr : &dialog);
    }

    /// Gives the window the keyboard back a moment from now.
    void reactivateLater()
    {
        QTimer::singleShot(100, window.get(), [this] { window->activateWindow(); });
    }

    /// What the window's keys and the calls wrote down, in order.
    QString seen() const { return log.join(QStringLiteral(", ")); }

    QStringList log;
    std::unique_ptr<QWidget> window;
    KeyLog* target = nullptr;
};

TEST_F(KeyQueueTest, KeysAndCallsArriveInOrderOnlyAfterTheHandlerReturns)
{
    queueKeyPress(Qt::Key_A);
    queueCall(window.get(), [&] {
        log << QStringLiteral("call1");
        queueKeyPress(Qt::Key_C); // queued by a call: behind everything queued before
    });
    queueKeyPress(Qt::Key_B, 2);
    queueCall(window.get(), [&] { log << QStringLiteral("call2"); });
    queueKeyPress(Qt::Key_D, 0);
    queueKeyPress(Qt::Key_D, -1);
    EXPECT_TRUE(log.isEmpty()) << "nothing arrives before the handler returns";
    EXPECT_TRUE(keysPending());

    ASSERT_TRUE(settle());
    EXPECT_EQ(seen(), QStringLiteral("+A, -A, call1, +B, -B, +B, -B, call2, +C, -C"));
}

TEST_F(KeyQueueTest, KeysCarryTheModifiersHeldAsAKeyboardReportsThem)
{
    queueKeyDown(Qt::Key_Shift);
    queueKeyPress(Qt::Key_A);
    queueKeyDown(Qt::Key_Control);
    queueKeyPress(Qt::Key_B);
    queueCall(window.get(), [] { typeKeyPress(Qt::Key_C); }); // typed at once, still held
    queueKeyUp(Qt::Key_Shift);
    queueKeyPress(Qt::Key_D);
    queueKeyUp(Qt::Key_Control);
    queueKeyPress(Qt::Key_E);
    ASSERT_TRUE(settle());
    // As with a real keyboard, a modifier's own press already carries it, its release no more.
    EXPECT_EQ(seen(),
        QStringLiteral("+Shift Shift, +A Shift, -A Shift, +Control Ctrl Shift, +B Ctrl Shift, "
                       "-B Ctrl Shift, +C Ctrl Shift, -C Ctrl Shift, -Shift Ctrl, +D Ctrl, "
                       "-D Ctrl, -Control, +E, -E"));
}

TEST_F(KeyQueueTest, ACallRunsToItsEndBeforeTheItemsAfterIt)
{
    // As a call that waits for a window to become active does: it spins the event loop, and
    // what it waits for queues more.
    queueCall(window.get(), [&] {
        log << QStringLiteral("waiting");
        queueKeyPress(Qt::Key_B);
        QTest::qWait(50);
        log << QStringLiteral("done");
    });
    queueKeyPress(Qt::Key_A);
    ASSERT_TRUE(settle());
    EXPECT_EQ(seen(), QStringLiteral("waiting, done, +A, -A, +B, -B"));
}

TEST_F(KeyQueueTest, ACallOfADestroyedContextIsDropped)
{
    auto context = std::make_unique<QObject>();
    queueCall(context.get(), [&] { log << QStringLiteral("dropped"); });
    queueKeyPress(Qt::Key_A);
    context.reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(seen(), QStringLiteral("+A, -A"));
}

// Both windows take F5. A window shortcut fires only for the active window: an F5 delivered
// before the opening dialog has become active misses the dialog's.
TEST_F(KeyQueueTest, AKeyQueuedAsAModalDialogOpensReachesTheDialog)
{
    const auto takeF5 = [this](QWidget* owner, const QString& name) {
        auto* action = new QAction(owner);
        action->setShortcut(Qt::Key_F5);
        owner->addAction(action);
        QObject::connect(action, &QAction::triggered, [this, name] { log << name; });
    };
    takeF5(window.get(), QStringLiteral("F5 underneath"));
    QDialog dialog(window.get());
    auto* edit = new QLineEdit(&dialog);
    takeF5(&dialog, QStringLiteral("F5 in the dialog"));
    dialog.open();
    queueKeyPress(Qt::Key_F5);
    queueKeyPress(Qt::Key_X);
    ASSERT_TRUE(settle());
    EXPECT_EQ(seen(), QStringLiteral("F5 in the dialog"));
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

TEST_F(KeyQueueTest, AKeyQueuedAsAModalDialogClosesWaitsForTheWindowUnderIt)
{
    for (const bool activatedFirst : { true, false }) {
        SCOPED_TRACE(activatedFirst ? "closed when active" : "activated when closed");
        log.clear();
        QDialog dialog(window.get());
        auto* edit = new QLineEdit(&dialog);
        openAndClose(dialog, activatedFirst);

        queueKeyPress(Qt::Key_X);
        reactivateLater();
        ASSERT_TRUE(settle());
        EXPECT_EQ(seen(), QStringLiteral("+X, -X"));
        EXPECT_EQ(edit->text(), QString());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
}

TEST_F(KeyQueueTest, KeysAfterOneThatOpensAModalDialogGoIntoIt)
{
    // Return opens a dialog and stays in it until the dialog closes; then the window gets the
    // keyboard back, as the program's windows see to.
    QString typedInDialog;
    auto* open = new QAction(window.get());
    open->setShortcut(Qt::Key_Return);
    window->addAction(open);
    QObject::connect(open, &QAction::triggered, [&] {
        QDialog dialog(window.get());
        auto* edit = new QLineEdit(&dialog);
        QTimer::singleShot(3000, &dialog, [&] {
            ADD_FAILURE() << "the keys after Return did not reach the dialog";
            dialog.reject();
        });
        dialog.exec();
        typedInDialog = edit->text();
        window->activateWindow();
    });
    // Return waits for the window first, so the turns of the keys after it are spent by then.
    QDialog before(window.get());
    openAndClose(before, true);
    queueKeyPress(Qt::Key_Return);
    queueKeyPress(Qt::Key_X);
    queueKeyPress(Qt::Key_Escape);
    queueKeyPress(Qt::Key_Y);
    reactivateLater();
    ASSERT_TRUE(settle());
    EXPECT_EQ(typedInDialog, QStringLiteral("x"));
    EXPECT_EQ(seen(), QStringLiteral("-Esc, +Y, -Y")) << "Esc came up after the dialog closed";
}

// The main window's menu is driven so: Alt puts the bar into keyboard mode on its first item,
// the arrows move along it and open a list, and go into the list once it is open.
TEST(KeyQueueMenuTest, AltAndArrowsDriveTheMenuBar)
{
    qor::test::guiApp();
    QMainWindow window;
    QMenuBar* bar = window.menuBar();
    bar->addAction(QStringLiteral("First"));
    QMenu* second = bar->addMenu(QStringLiteral("Second"));
    second->addAction(QStringLiteral("One"));
    QAction* two = second->addAction(QStringLiteral("Two"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    queueKeyPress(Qt::Key_Alt);
    QAction* atStart = nullptr;
    queueCall(&window, [&] {
        atStart = bar->activeAction();
        typeKeyPress(Qt::Key_Right);
        EXPECT_EQ(bar->activeAction(), second->menuAction()) << "typed at once";
    });
    queueKeyPress(Qt::Key_Down, 2);
    ASSERT_TRUE(QTest::qWaitFor([] { return !keysPending(); }, 5000));
    EXPECT_EQ(atStart, bar->actions().value(0));
    EXPECT_EQ(QApplication::activePopupWidget(), second);
    EXPECT_EQ(second->activeAction(), two);
    second->close();
}

} // namespace

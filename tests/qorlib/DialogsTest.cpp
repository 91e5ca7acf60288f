/*
 * Tests the modal question dialog TQorDlgForm, the AskYesNo and ShowInfo routines that show it,
 * and the placement of windows at a control, all through real key events. A global gtest
 * environment owns the QApplication for the whole run. WithModalDialog queues a zero-delay timer
 * before calling the blocking `open`, so the callback fires inside the dialog's own modal loop,
 * finds the active modal dialog, waits until it really has the keyboard, runs `drive`, and ends a
 * dialog that is still up with -1. Host supplies an active opener with one control, whose screen
 * rectangle the placement checks compare against. The Dialogs fixture flushes deferred deletes
 * after each test.
 */
#include "qorlib/qorForms.h"
#include "qorlib/qorPlacement.h"
#include "qorlib/uQorDlgForm.h"
#include "support/Keyboard.h"
#include "support/QtPrinters.h"
#include "support/Text.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

using qor::test::FocusedName;
using qor::test::U;

namespace {

/// The QApplication of the GUI tests: made before the first test and destroyed after the last
/// one, while Qt's own globals still live (a static QApplication would die after them).
class QtApplicationEnvironment : public ::testing::Environment
{
public:
    // An application made before this runs is reused and left alone; one is only created here when
    // none exists.
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = new QApplication(m_argc, m_argv);
        // qobject_cast yields null when the existing instance is only a QCoreApplication, and
        // widgets cannot be built without a QApplication, so a fatal failure here stops the set-up
        // at once.
        ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr)
            << "the GUI tests need a QApplication";
    }
    void TearDown() override
    {
        // Only the instance SetUp created is deleted; when an existing one was reused, m_app is
        // still null and the delete does nothing.
        delete m_app;
        m_app = nullptr;
    }

private:
    // QApplication keeps a reference to argc and to the argv array for its whole life, so both are
    // members that outlive the application rather than locals of SetUp.
    int m_argc = 1;
    // A writable array because argv is char**; 12 holds the 11 characters and the terminating
    // zero.
    char m_name[12] = "test_qorlib";
    // Terminated by a null pointer, as argv is by convention.
    char* m_argv[2] = { m_name, nullptr };
    QApplication* m_app = nullptr;
};

// Registering during static initialisation hands the environment to gtest, which calls SetUp
// before the first test and TearDown after the last; the pointer itself is never read.
[[maybe_unused]] ::testing::Environment* const qtApplication
    = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

/// Presses a key the way the keyboard does: into the window, which hands it to the focused
/// widget after the shortcuts had their chance.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // keyClick on the QWindow goes through the window's event delivery, so shortcuts and the
    // dialog's own key handling see the key before the focused widget does.
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

/// Runs `open`, which shows a TQorDlgForm modally; once the dialog is up and active, `drive`
/// works it with the keyboard. A dialog that `drive` leaves open is a failure and is closed
/// with -1, so a faulty dialog cannot hang the test.
template <class Open>
auto WithModalDialog(const std::function<void(TQorDlgForm*)>& drive, Open open)
{
    // Checked after `open` returns, so a dialog that never reached its event loop, or a timer that
    // never fired, is reported instead of passing silently.
    bool driven = false;
    // A zero timeout fires on the next pass of whatever event loop runs, here the modal loop that
    // `open` enters; the captures by reference are used only while `open` blocks.
    QTimer::singleShot(0, [&] {
        // A QPointer turns null if the dialog deletes itself while `drive` closes it, so the
        // checks after `drive` never touch a freed object.
        QPointer<TQorDlgForm> dialog
            = qobject_cast<TQorDlgForm*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal TQorDlgForm is shown";
            // Another modal dialog is still ended with -1, so that `open` returns and the test
            // fails instead of hanging.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->done(-1);
            return;
        }
        // Not qWaitForWindowActive: a window counts as active there while its opener is.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }))
            << "the dialog never became the active window";
        drive(dialog);
        driven = true;
        // Null when closing freed the dialog, invisible when it closed but still lives; in both
        // cases nothing is left to close.
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the keys left the dialog open";
            dialog->done(-1);
        }
    });
    // Blocks until the dialog is done; the return type follows `open`, which is why it is a
    // template parameter rather than a std::function.
    auto result = open();
    EXPECT_TRUE(driven);
    return result;
}

/// A dialog made the way the calling routines make it, run modally; returns the modal result.
int RunDialog(quint8 kind, quint8 focus, const std::function<void(TQorDlgForm*)>& drive)
{
    // Guarded so that the check below can tell whether closing deleted the dialog.
    QPointer<TQorDlgForm> dialog = new TQorDlgForm;
    dialog->Kind = kind;
    dialog->FocusButton = focus;
    dialog->Text2 = U("Вопрос");
    // exec returns the modal result the dialog was finished with, which the tests compare with
    // mrYes, mrNo, mrOk or mrCancel.
    const int result = WithModalDialog(drive, [&] { return dialog->exec(); });
    EXPECT_TRUE(dialog.isNull()) << "the dialog frees itself when it closes";
    // Frees the dialog when the expectation above failed; after a successful self-deletion the
    // pointer is null and the delete does nothing.
    delete dialog.data();
    return result;
}

QRect ScreenArea()
{
    // availableGeometry leaves out the parts of the primary screen that panels reserve; this is
    // the area placement must keep windows inside.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

/// A top-level window with one control at a known place, as the opener of a dialog.
struct Host
{
    QWidget window;
    // Owned by `window` through the parent, so it is destroyed with it.
    QWidget* control;

    Host(QRect windowRect, QRect controlRect)
    {
        window.setGeometry(windowRect);
        control = new QWidget(&window);
        control->setObjectName(QStringLiteral("control"));
        control->setGeometry(controlRect);
        window.show();
        // The opener must be active first, because the dialogs these tests open are checked for
        // becoming the active window in its place.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QRect ControlOnScreen() const
    {
        // mapToGlobal of the control's own origin gives its top-left in screen coordinates, with
        // every parent offset included.
        return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    }
};

class Dialogs : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Windows closed during a test post their deletion; sending those events now destroys them
        // before the next test rather than inside its event loops.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Per the table, kinds 0 and 3 show Yes and No, kinds 1, 2 and 3 show Ready, and kind 2 gives
// Ready its other caption. The dialog is shown without exec, so its widgets can be read directly.
TEST_F(Dialogs, KindChoosesTheButtonsAndTheWindowFreesItselfWhenClosed)
{
    struct Case
    {
        quint8 kind;
        bool yes, ready, no;
        const char* readyCaption;
    };
    for (const Case& c :
        { Case { 0, true, false, true, "Отмена" }, Case { 1, false, true, false, "Отмена" },
            Case { 2, false, true, false, "Закрыть" }, Case { 3, true, true, true, "Отмена" } }) {
        SCOPED_TRACE(testing::Message() << "Kind " << int(c.kind));
        QPointer<TQorDlgForm> dialog = new TQorDlgForm;
        dialog->Kind = c.kind;
        // 0xFF names no button, so the focus check below applies to all three buttons.
        dialog->FocusButton = 0xFF;
        dialog->Text1 = U("Первая строка");
        dialog->Text2 = U("Вторая строка");
        dialog->Text3 = U("Третья строка");
        dialog->show();

        EXPECT_EQ(dialog->bYes->isVisible(), c.yes);
        EXPECT_EQ(dialog->bReady->isVisible(), c.ready);
        EXPECT_EQ(dialog->bNo->isVisible(), c.no);
        EXPECT_EQ(dialog->bYes->text(), U("Да"));
        EXPECT_EQ(dialog->bNo->text(), U("Нет"));
        EXPECT_EQ(dialog->bReady->text(), U(c.readyCaption));
        EXPECT_EQ(dialog->bReady->toolTip(), U(c.readyCaption)) << "the hint follows the caption";
        EXPECT_EQ(dialog->lText1->text(), U("Первая строка"));
        EXPECT_EQ(dialog->lText2->text(), U("Вторая строка"));
        EXPECT_EQ(dialog->lText3->text(), U("Третья строка"));
        // The three text lines must stack from top to bottom without overlapping.
        EXPECT_LT(dialog->lText1->geometry().bottom(), dialog->lText2->geometry().top());
        EXPECT_LT(dialog->lText2->geometry().bottom(), dialog->lText3->geometry().top());
        for (QPushButton* b : { dialog->bYes, dialog->bReady, dialog->bNo }) {
            EXPECT_FALSE(b->hasFocus()) << "FocusButton 255 focuses no button";
        }

        dialog->close();
        // close() only posts the deletion; sending the DeferredDelete events runs it without
        // entering an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()) << "closing frees the window";
        delete dialog.data();
    }
}

// FocusButton 0 focuses bYes and Enter gives mrYes, 1 focuses bNo with mrNo, and 2 focuses bReady
// with mrOk in kinds 1 and 2.
TEST_F(Dialogs, EnterPressesTheFocusedButton)
{
    struct Case
    {
        quint8 kind, focus;
        const char* focused;
        int result;
    };
    for (const Case& c : { Case { 0, 0, "bYes", mrYes }, Case { 0, 1, "bNo", mrNo },
             Case { 1, 2, "bReady", mrOk }, Case { 2, 2, "bReady", mrOk } }) {
        SCOPED_TRACE(
            testing::Message() << "Kind " << int(c.kind) << ", FocusButton " << int(c.focus));
        const int result = RunDialog(c.kind, c.focus, [&](TQorDlgForm* dialog) {
            EXPECT_EQ(FocusedName(), QLatin1String(c.focused));
            Press(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(result, c.result);
    }
}

// Esc gives mrNo even where the No button is hidden (kinds 1 and 2) and where FocusButton 7 names
// no button at all.
TEST_F(Dialogs, EscAnswersNoInEveryKind)
{
    struct Case
    {
        quint8 kind, focus;
    };
    for (const Case& c : { Case { 0, 0 }, Case { 0, 1 }, Case { 1, 2 }, Case { 2, 2 },
             Case { 3, 2 }, Case { 1, 7 } }) {
        SCOPED_TRACE(
            testing::Message() << "Kind " << int(c.kind) << ", FocusButton " << int(c.focus));
        EXPECT_EQ(
            RunDialog(c.kind, c.focus, [](TQorDlgForm* dialog) { Press(dialog, Qt::Key_Escape); }),
            mrNo);
    }
}

TEST_F(Dialogs, TabAndArrowsMoveBetweenTheShownButtonsOnly)
{
    // Kind 0 shows only Yes and No, so every step moves between those two and the arrows and Tab
    // wrap around; the last step leaves bNo focused, so the keypad Enter at the end answers No.
    const int result = RunDialog(0, 0, [](TQorDlgForm* dialog) {
        struct Step
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* focused;
        };
        for (const Step& s : { Step { Qt::Key_Right, Qt::NoModifier, "bNo" },
                 Step { Qt::Key_Left, Qt::NoModifier, "bYes" },
                 Step { Qt::Key_Down, Qt::NoModifier, "bNo" },
                 Step { Qt::Key_Up, Qt::NoModifier, "bYes" },
                 Step { Qt::Key_Tab, Qt::NoModifier, "bNo" },
                 Step { Qt::Key_Tab, Qt::NoModifier, "bYes" },
                 Step { Qt::Key_Backtab, Qt::ShiftModifier, "bNo" } }) {
            Press(dialog, s.key, s.modifiers);
            EXPECT_EQ(FocusedName(), QLatin1String(s.focused)) << "after key " << s.key;
        }
        Press(dialog, Qt::Key_Enter);
    });
    EXPECT_EQ(result, mrNo) << "Enter presses the button the keys moved to";

    // Kind 2 shows only Ready, so Tab and Right find nothing else to move to, and Space presses
    // it.
    EXPECT_EQ(RunDialog(2, 2,
                  [](TQorDlgForm* dialog) {
                      Press(dialog, Qt::Key_Tab);
                      Press(dialog, Qt::Key_Right);
                      EXPECT_EQ(FocusedName(), QStringLiteral("bReady")) << "the only button";
                      Press(dialog, Qt::Key_Space);
                  }),
        mrOk);
}

TEST_F(Dialogs, WithoutAFocusedButtonEnterGivesNoAnswer)
{
    struct Case
    {
        quint8 kind, focus;
    };
    // A button the kind hides, and values that name no button at all.
    for (const Case& c : { Case { 0, 2 }, Case { 1, 0 }, Case { 2, 1 }, Case { 0, 3 } }) {
        SCOPED_TRACE(
            testing::Message() << "Kind " << int(c.kind) << ", FocusButton " << int(c.focus));
        // Kind 0 with 2, kind 1 with 0 and kind 2 with 1 each name a hidden button, and 3 names
        // none; Enter must leave the dialog open, and only Esc ends it.
        const int result = RunDialog(c.kind, c.focus, [](TQorDlgForm* dialog) {
            // Only a push button is ruled out: another widget may hold the focus.
            EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr)
                << FocusedName().toStdString() << " has the focus";
            Press(dialog, Qt::Key_Return);
            Press(dialog, Qt::Key_Enter);
            EXPECT_TRUE(dialog->isVisible()) << "Enter answered although no button had the focus";
            Press(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(result, mrNo);
    }
}

TEST_F(Dialogs, ClosingTheWindowGivesCancelAndAskYesNoFalse)
{
    // Closing through the window handle, as the title bar's close button does, gives mrCancel,
    // which differs from the mrNo of Esc.
    EXPECT_EQ(
        RunDialog(0, 0, [](TQorDlgForm* dialog) { dialog->windowHandle()->close(); }), mrCancel);

    // AskYesNo's arguments in these tests are the first, second and third text lines, the control
    // to place at, the alignment and the button to focus.
    Host host(QRect(100, 100, 500, 300), QRect(20, 40, 300, 30));
    const bool answer
        = WithModalDialog([](TQorDlgForm* dialog) { dialog->windowHandle()->close(); },
            [&] { return AskYesNo(QString(), U("Удалить"), QString(), host.control, 0, 0); });
    // A cancelled question counts as No.
    EXPECT_FALSE(answer);
}

TEST_F(Dialogs, ShowInfoCentresOnTheControlAndCentresALoneLineInThePanel)
{
    Host host(QRect(60, 80, 600, 400), QRect(150, 200, 300, 24));
    struct Case
    {
        const char *line1, *line2, *line3;
        bool loneLine;
    };
    for (const Case& c : { Case { "", "Данные сохранены", "", true },
             Case { "Копия создана", "в папке", "/tmp/backup", false } }) {
        SCOPED_TRACE(c.line2);
        bool seen = false;
        // ShowInfo returns nothing, so `open` returns 0 to give WithModalDialog a value.
        WithModalDialog(
            [&](TQorDlgForm* dialog) {
                seen = true;
                EXPECT_TRUE(dialog->windowTitle().isEmpty());
                EXPECT_FALSE(dialog->bYes->isVisible());
                EXPECT_FALSE(dialog->bNo->isVisible());
                EXPECT_EQ(dialog->bReady->text(), U("Закрыть"));
                EXPECT_EQ(FocusedName(), QStringLiteral("bReady"));
                EXPECT_EQ(dialog->lText1->text(), U(c.line1));
                EXPECT_EQ(dialog->lText2->text(), U(c.line2));
                EXPECT_EQ(dialog->lText3->text(), U(c.line3));
                const QRect panel = dialog->Panel1->rect();
                const QRect line2 = dialog->lText2->geometry();
                if (c.loneLine) {
                    EXPECT_EQ(line2, panel) << "a lone second line fills the panel";
                } else {
                    EXPECT_LT(line2.height(), panel.height() / 2);
                    EXPECT_GT(line2.top(), dialog->lText1->geometry().bottom());
                }
                EXPECT_TRUE(dialog->lText2->alignment() & Qt::AlignVCenter);
                EXPECT_TRUE(dialog->lText2->alignment() & Qt::AlignHCenter);

                // frameGeometry includes the window frame, so it is the whole window that is
                // centred; the one-pixel tolerance lets an odd difference of sizes round either
                // way.
                const QPoint centre = dialog->frameGeometry().center();
                const QPoint controlCentre = host.ControlOnScreen().center();
                EXPECT_LE(std::abs(centre.x() - controlCentre.x()), 1);
                EXPECT_LE(std::abs(centre.y() - controlCentre.y()), 1);
                Press(dialog, Qt::Key_Return);
            },
            [&] {
                ShowInfo(U(c.line1), U(c.line2), U(c.line3), host.control);
                return 0;
            });
        EXPECT_TRUE(seen);
    }
}

// The focused button comes from the last argument. Left moves from No to Yes and Tab from Yes to
// No, and only the cases that end on Yes give true.
TEST_F(Dialogs, AskYesNoIsTrueOnlyForYes)
{
    Host host(QRect(40, 60, 700, 400), QRect(50, 100, 600, 200));
    struct Case
    {
        quint8 focus;
        std::initializer_list<Qt::Key> keys;
        bool answer;
    };
    for (const Case& c :
        { Case { 0, { Qt::Key_Return }, true }, Case { 1, { Qt::Key_Return }, false },
            Case { 1, { Qt::Key_Left, Qt::Key_Return }, true },
            Case { 0, { Qt::Key_Tab, Qt::Key_Space }, false },
            Case { 0, { Qt::Key_Escape }, false } }) {
        SCOPED_TRACE(
            testing::Message() << "Focus " << int(c.focus) << ", first key " << *c.keys.begin());
        const bool answer = WithModalDialog(
            [&](TQorDlgForm* dialog) {
                EXPECT_TRUE(dialog->windowTitle().isEmpty());
                EXPECT_EQ(dialog->lText1->text(), U("Запись клиента"));
                EXPECT_EQ(dialog->lText2->text(), U("Удалить"));
                EXPECT_TRUE(dialog->bYes->isVisible());
                EXPECT_TRUE(dialog->bNo->isVisible());
                EXPECT_FALSE(dialog->bReady->isVisible());
                EXPECT_EQ(
                    FocusedName(), c.focus == 0 ? QStringLiteral("bYes") : QStringLiteral("bNo"));
                for (Qt::Key key : c.keys)
                    Press(dialog, key);
            },
            [&] {
                return AskYesNo(
                    U("Запись клиента"), U("Удалить"), QString(), host.control, 0, c.focus);
            });
        EXPECT_EQ(answer, c.answer);
    }
}

// Align 1 puts the dialog's outer right edge 11 pixels left of the control's right edge, while
// keeping it centred vertically.
TEST_F(Dialogs, AskYesNoWithAlign1SetsTheRightEdge11PixelsInsideTheControl)
{
    Host host(QRect(40, 60, 700, 400), QRect(200, 150, 300, 40));
    QRect shown;
    WithModalDialog(
        [&](TQorDlgForm* dialog) {
            shown = dialog->frameGeometry();
            Press(dialog, Qt::Key_Escape);
        },
        [&] { return AskYesNo(QString(), U("Удалить"), QString(), host.control, 1, 1); });
    const QRect control = host.ControlOnScreen();
    EXPECT_EQ(shown.right(), control.right() - 11);
    EXPECT_LE(std::abs(shown.center().y() - control.center().y()), 1);
}

// Worked: with align 0, a control 300 wide and a window 388 wide give x = (300 - 388) / 2 = -44.
// With align 1 the right edge sits at control.right - 11, so x = 299 - 11 - 387 = -99. With align
// 2, x stays where it was (333) and only y is centred.
TEST_F(Dialogs, PlaceAtControlFollowsTheRule)
{
    // A host where no case comes near a screen edge.
    Host host(QRect(200, 150, 400, 300), QRect(100, 120, 0, 0));
    struct Case
    {
        quint8 align;
        QSize control, window; // the window's outer size, frame included
        QPoint offset; // of the window's top-left from the control's origin; x -1000: unchanged
    };
    for (const Case& c : {
             Case { 0, { 300, 31 }, { 388, 108 }, { -44, -38 } }, // -77 / 2 truncates to -38
             Case { 1, { 300, 30 }, { 388, 108 }, { -99, -39 } },
             Case { 0, { 101, 20 }, { 50, 11 }, { 25, 4 } },
             Case { 1, { 101, 20 }, { 50, 11 }, { 40, 4 } },
             Case { 2, { 300, 30 }, { 388, 108 }, { -1000, -39 } },
         }) {
        SCOPED_TRACE(testing::Message() << "Align " << int(c.align) << ", control "
                                        << c.control.width() << "x" << c.control.height());
        host.control->resize(c.control);
        // A top-level dialog window apart from the host, so its frame geometry is in screen
        // coordinates.
        QWidget window(nullptr, Qt::Dialog);
        window.show(); // so that its frame is known
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // resize sets the client size, so the frame margins are subtracted to make the outer size
        // equal c.window.
        window.resize(c.window - (window.frameGeometry().size() - window.size()));
        window.move(333, 222);
        QCoreApplication::processEvents();
        // Confirms that the window system honoured the size and the move; otherwise the offsets
        // below would measure nothing.
        ASSERT_EQ(window.frameGeometry(), QRect(QPoint(333, 222), c.window));

        PlaceAtControl(&window, host.control, c.align);
        QCoreApplication::processEvents();
        const QPoint origin = host.control->mapToGlobal(QPoint(0, 0));
        // The -1000 marker means x must stay at 333.
        const QPoint expected(
            c.offset.x() == -1000 ? 333 : origin.x() + c.offset.x(), origin.y() + c.offset.y());
        EXPECT_EQ(window.frameGeometry().topLeft(), expected);
    }
}

// Controls at the edges of a screen-sized host would put a centred or right-aligned window partly
// off screen. The cases expect it pushed back until it touches that edge, and still centred
// vertically when neither vertical edge was reached.
TEST_F(Dialogs, PlacementKeepsTheWindowOnTheScreen)
{
    const QRect area = ScreenArea();
    ASSERT_GT(area.width(), 400);
    ASSERT_GT(area.height(), 300);
    // A host that covers the screen, with controls at its edges.
    Host host(area, QRect(0, 0, 10, 10));
    // The host's client origin in screen coordinates, used to turn the control's centre in the
    // host into a screen position.
    const QPoint hostOrigin = host.window.mapToGlobal(QPoint(0, 0));
    const int w = host.window.width(), h = host.window.height();
    struct Case
    {
        const char* where;
        quint8 align;
        QRect control; // in the host
        bool left, right, top, bottom; // the window's edges that must lie on the screen's
    };
    for (const Case& c : {
             Case { "top left", 0, QRect(0, 0, 40, 20), true, false, true, false },
             Case { "bottom right", 0, QRect(w - 40, h - 20, 40, 20), false, true, false, true },
             Case { "left, right-aligned", 1, QRect(0, h / 2, 100, 20), true, false, false, false },
             Case { "right, centred", 0, QRect(w - 40, h / 2, 40, 20), false, true, false, false },
         }) {
        SCOPED_TRACE(c.where);
        host.control->setGeometry(c.control);
        // Parented to the host; the placement is done before show, and the test measures what the
        // shown window got.
        QPointer<TQorDlgForm> dialog = new TQorDlgForm(&host.window);
        PlaceAtControl(dialog, host.control, c.align);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QRect placed = dialog->frameGeometry();
        // The rectangle was copied, so the dialog can be freed before the checks.
        delete dialog.data();
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
        if (c.left) {
            EXPECT_EQ(placed.left(), area.left());
        }
        if (c.right) {
            EXPECT_EQ(placed.right(), area.right());
        }
        if (c.top) {
            EXPECT_EQ(placed.top(), area.top());
        }
        if (c.bottom) {
            EXPECT_EQ(placed.bottom(), area.bottom());
        }
        if (!c.top && !c.bottom) {
            const int controlCentre = hostOrigin.y() + c.control.center().y();
            EXPECT_LE(std::abs(placed.center().y() - controlCentre), 1)
                << "still centred vertically";
        }
    }

    QPointer<TQorDlgForm> centred = new TQorDlgForm;
    // With no control there is nothing to place at; the expectation below allows two pixels of
    // Manhattan distance from the screen's centre.
    PlaceAtControl(centred, nullptr, 0);
    centred->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(centred));
    EXPECT_LE((centred->frameGeometry().center() - area.center()).manhattanLength(), 2)
        << "without a control the window is centred on the screen";
    delete centred.data();
}

} // namespace

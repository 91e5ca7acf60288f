#pragma once

// Driving the program's windows from the keyboard in tests, the way a cashier types.

#include "support/Text.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qor::test {

/// The object name of the widget that has the keyboard; empty for none.
inline QString FocusedName()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

/// The window that has the keyboard (an open pop-up first). When a modal window has just
/// closed, the one under it gets the keyboard back a moment later.
inline QWidget* KeyboardWindow()
{
    QWidget* window = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            window = QApplication::activePopupWidget();
            if (!window)
                window = QApplication::activeWindow();
            return window != nullptr;
        },
        1000);
    return window;
}

/// Presses a key the way the keyboard does: into the window that has the keyboard, which
/// hands it to the focused widget after the shortcuts had their chance.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = KeyboardWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

/// Types text into the focused widget, key by key.
inline void Type(const QString& text)
{
    QWidget* window = KeyboardWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    for (const QChar ch : text)
        QTest::sendKeyEvent(
            QTest::KeyAction::Click, window->windowHandle(), Qt::Key_unknown, ch, Qt::NoModifier);
}

/// A plain top-level window at `geometry`, shown and asked to become active: what opens the
/// windows under test (wait for it with QTest::qWaitForWindowActive).
inline std::unique_ptr<QWidget> ShowOpener(const QRect& geometry = QRect(20, 20, 700, 500))
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(geometry);
    window->show();
    window->activateWindow();
    return window;
}

/// Clears the focused editor and types `text` into it.
inline void Retype(const QString& text)
{
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Backspace);
    Type(text);
}

/// Once a modal window of class T is up and active, `drive` works it with the keyboard; a
/// window that the keys leave open is a failure and is closed, so that a test cannot hang.
/// The watch polls from the event loop rather than waiting in a loop of its own: a window
/// that shows a message while it opens must be able to finish opening under it.
template <class T> void WhenShown(std::function<void(T*)> drive)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    const auto finish = [timer, clock] {
        timer->stop();
        timer->deleteLater();
        delete clock;
    };
    QObject::connect(timer, &QTimer::timeout, timer, [drive, finish, clock] {
        QPointer<T> form = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (form && QApplication::activeWindow() == form) {
            const auto work = drive; // the timer and this handler go with finish()
            finish();
            work(form);
            if (form && form->isVisible()) {
                ADD_FAILURE() << "the keys left the window open";
                form->done(-1);
            }
        } else if (clock->elapsed() > 3000) {
            finish();
            ADD_FAILURE() << "the window never became active";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->done(-1);
        }
    });
    timer->start(10);
}

} // namespace qor::test

#pragma once

// Driving the program's windows from the keyboard in tests, the way a cashier types.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace qor::test {

inline QString U(const char* text)
{
    return QString::fromUtf8(text);
}

/// Presses a key the way the keyboard does: into the window that has the keyboard (an open
/// pop-up first), which hands it to the focused widget after the shortcuts had their chance.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

/// Types text into the focused widget, key by key.
inline void Type(const QString& text)
{
    QWidget* window = QApplication::activeWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    for (const QChar ch : text)
        QTest::sendKeyEvent(
            QTest::KeyAction::Click, window->windowHandle(), Qt::Key_unknown, ch, Qt::NoModifier);
}

/// Once a modal window of class T is up and active, `drive` works it with the keyboard; a
/// window that the keys leave open is a failure and is closed, so that a test cannot hang.
template <class T> void WhenShown(std::function<void(T*)> drive)
{
    QTimer::singleShot(0, [drive] {
        QPointer<T> form;
        (void)QTest::qWaitFor(
            [&] {
                form = dynamic_cast<T*>(QApplication::activeModalWidget());
                return form && QApplication::activeWindow() == form;
            },
            3000);
        if (!form) {
            ADD_FAILURE() << "the window never became active";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->done(-1);
            return;
        }
        drive(form);
        if (form && form->isVisible()) {
            ADD_FAILURE() << "the keys left the window open";
            form->done(-1);
        }
    });
}

} // namespace qor::test

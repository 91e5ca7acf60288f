/*
 * Runs queued calls one per event-loop turn from a static deque, and types single keys at once.
 * queueCall appends a call, and schedule posts a zero-delay timer on qApp unless one is already
 * pending. deliverNext runs the front call, then posts the next timer while calls remain.
 */
#include "KeyInjector.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>

namespace qor::os {

namespace {

std::deque<std::function<void()>>& queue()
{
    static std::deque<std::function<void()>> q;
    return q;
}

bool& scheduled()
{
    static bool s = false;
    return s;
}

void deliverNext();

void schedule()
{
    // The flag keeps at most one timer posted, however many calls are queued.
    if (scheduled() || queue().empty())
        return;
    scheduled() = true;
    QTimer::singleShot(0, qApp, deliverNext);
}

// One call per turn, so that what a call opens (a menu, a window) is in place for the next.
void deliverNext()
{
    scheduled() = false;
    if (queue().empty())
        return;
    const std::function<void()> call = std::move(queue().front());
    queue().pop_front();
    call();
    schedule();
}

} // namespace

void keyClickNow(Qt::Key key, Qt::KeyboardModifiers modifiers, QWindow* target)
{
    if (!target)
        target = QGuiApplication::focusWindow();
    if (!target) {
        const auto windows = QGuiApplication::topLevelWindows();
        // The loop keeps the last visible active window it meets.
        for (QWindow* w : windows)
            if (w->isVisible() && w->isActive())
                target = w;
    }
    if (target)
        QTest::keyClick(target, key, modifiers);
}

void queueCall(std::function<void()> call)
{
    queue().push_back(std::move(call));
    schedule();
}

bool keysPending()
{
    return !queue().empty() || scheduled();
}

} // namespace qor::os

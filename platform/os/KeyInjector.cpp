#include "KeyInjector.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>

namespace qor::os {

namespace {

struct Click
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void()> call; // instead of a key
};

std::deque<Click>& queue()
{
    static std::deque<Click> q;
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
    if (scheduled() || queue().empty())
        return;
    scheduled() = true;
    QTimer::singleShot(0, qApp, deliverNext);
}

// One key per turn, so that what a key opens (a menu, a window) is in place for the next.
void deliverNext()
{
    scheduled() = false;
    if (queue().empty())
        return;
    const Click c = queue().front();
    queue().pop_front();
    if (c.call)
        c.call();
    else
        keyClickNow(c.key, c.modifiers);
    schedule();
}

} // namespace

void keyClickNow(Qt::Key key, Qt::KeyboardModifiers modifiers, QWindow* target)
{
    if (!target)
        target = QGuiApplication::focusWindow();
    if (!target) {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow* w : windows)
            if (w->isVisible() && w->isActive())
                target = w;
    }
    if (target)
        QTest::keyClick(target, key, modifiers);
}

void queueKeyClicks(Qt::Key key, int count, Qt::KeyboardModifiers modifiers)
{
    for (int i = 0; i < count; ++i)
        queue().push_back({ key, modifiers, {} });
    schedule();
}

void queueCall(std::function<void()> call)
{
    queue().push_back({ Qt::Key_unknown, Qt::NoModifier, std::move(call) });
    schedule();
}

bool keysPending()
{
    return !queue().empty() || scheduled();
}

} // namespace qor::os

#pragma once

#include <Qt>
#include <functional>

class QWindow;

namespace qor::os {

/// Queues `count` presses and releases of `key` as if typed: they go through the window
/// system's input path (so menus, shortcuts and focus handling see them as real keys) to
/// the window that has the focus, after the current handler has returned, one per turn
/// of the event loop and in the order queued. A count of zero or less queues nothing.
void queueKeyClicks(Qt::Key key, int count = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

/// Queues a call that runs in turn with the queued keys (after those queued before it).
void queueCall(std::function<void()> call);

/// Types one key at once into `target`, or the window that has the focus when null.
void keyClickNow(
    Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWindow* target = nullptr);

/// True while queued keys wait to be delivered.
bool keysPending();

} // namespace qor::os

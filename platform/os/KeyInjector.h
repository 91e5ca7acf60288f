#pragma once

#include <Qt>
#include <functional>

class QWindow;

namespace qor::os {

/// Queues a call that runs after the current handler has returned, one per turn of the event
/// loop and in the order queued, so that what one call opens (a menu, a window) is in place
/// for the next. Calls that type keys use keyClickNow.
void queueCall(std::function<void()> call);

/// Types one key at once into `target`, or the window that has the focus when null: through
/// the window system's input path, so menus, shortcuts and focus handling see a real key.
void keyClickNow(
    Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWindow* target = nullptr);

/// True while queued calls wait to run.
bool keysPending();

} // namespace qor::os

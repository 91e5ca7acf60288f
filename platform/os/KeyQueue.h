#pragma once

#include <Qt>
#include <functional>

class QObject;

namespace qor::os {

// Keys and calls the program queues for itself, in one queue.
//
// Order and timing: everything queued is delivered after the handler that queued it has
// returned, one item at a time, in the order queued. Each item queued posts an event that
// delivers the first item left, so the items one handler queued arrive one after the other
// as soon as control is back in the event loop.
//
// Keys: each key goes down or up as if typed, through the window system's input path, so
// shortcuts, menus and the menu bar's Alt handling see it as they see a real key. It reaches
// the widget that has the keyboard when it is delivered: the keyboard grabber, else the focus
// widget of the open pop-up, else that of the topmost modal window, else that of the active
// window (the window itself when none of its widgets has the focus).
//
// Modifiers: while a modifier key (Shift, Ctrl, Alt, Meta) that went down has not come up
// again, the keys delivered carry that modifier: Ctrl down, P, Ctrl up is Ctrl+P. As Qt
// reports a real keyboard's, a modifier's own press already carries it and its release no
// more: the menu bar's Alt handling expects them so.
//
// Waiting: right after a modal window opened or closed the window system has not yet made the
// window that is to get the keyboard (the topmost modal window, else any visible window)
// active, and a key delivered then would miss that window's shortcuts or reach the wrong one.
// So a key waits while that window is not active, retrying every few milliseconds for at most
// a second, and then goes where the keyboard is. The items behind it wait with it.
//
// A key that opens a modal window lets the items after it be delivered inside that window's
// event loop. A call runs to its end before anything after it, even while it spins an event
// loop of its own (to wait for a window, say).

/// Queues `key` going down or coming up.
void queueKeyDown(Qt::Key key);
void queueKeyUp(Qt::Key key);
/// Queues `count` presses of `key`, each a down and an up; nothing when count <= 0.
void queueKeyPress(Qt::Key key, int count = 1);

/// Queues `call`; it is dropped if `context` (not null) is destroyed before its turn.
void queueCall(QObject* context, std::function<void()> call);

/// Types one press of `key` (down and up) at once, delivered and carrying the held modifiers
/// as a queued key, but without waiting: for a call that picks its keys by what it finds.
void typeKeyPress(Qt::Key key);

/// True while queued keys or calls wait to be delivered.
bool keysPending();

} // namespace qor::os

#include "KeyQueue.h"

#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <deque>

namespace qor::os {

namespace {

Qt::KeyboardModifier modifierOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

/// The text a key types, as the keyboard would give it.
QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(char16_t(u'a' + (key - Qt::Key_A)));
        return (modifiers & Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
    }
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(char16_t(key)));
    switch (key) {
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        return QString();
    }
}

/// Whether the window that is to get the keyboard has it.
bool keyboardInPlace()
{
    if (QWidget::keyboardGrabber() || QApplication::activePopupWidget())
        return true;
    // A window just closed may still count as active until the window system says otherwise.
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    return active && active->isVisible() && (!modal || modal == active);
}

/// The widget that has the keyboard now, as the window system would choose it.
QWidget* keyboardReceiver()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    return window->focusWidget() ? window->focusWidget() : window;
}

class KeyQueue : public QObject
{
public:
    static KeyQueue& instance()
    {
        // Owned by the application, so it and its posted turns go with it.
        static QPointer<KeyQueue> queue;
        if (!queue)
            queue = new KeyQueue(QCoreApplication::instance());
        return *queue;
    }

    void addKey(Qt::Key key, bool down)
    {
        m_items.push_back({ key, down, {}, {} });
        postTurn();
    }

    void addCall(QObject* context, std::function<void()> call)
    {
        Q_ASSERT(context);
        m_items.push_back({ Qt::Key_unknown, false, std::move(call), context });
        postTurn();
    }

    bool pending() const { return !m_items.empty(); }

    /// Delivers one key now, to the widget that has the keyboard, with the held modifiers.
    void type(Qt::Key key, bool down)
    {
        // A key event of the window system carries the modifiers held before it; Qt's key
        // event then reports a modifier key's own as pressed or released.
        const Qt::KeyboardModifiers modifiers = m_held;
        if (down)
            m_held |= modifierOf(key);
        else
            m_held &= ~Qt::KeyboardModifiers(modifierOf(key));
        QWidget* receiver = keyboardReceiver();
        QWindow* window = receiver ? receiver->window()->windowHandle() : nullptr;
        if (!window)
            return;
        // Into that window through the window system's input path, where QTest's key clicks
        // go too, but one event alone: no modifier presses added, no events processed after.
        // The window hands the key to `receiver`, as it would a real one.
        qt_handleKeyEvent(window, down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers,
            keyText(key, modifiers));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != turnType())
            return QObject::event(event);
        --m_turns;
        deliverNext();
        return true;
    }

    void timerEvent(QTimerEvent*) override
    {
        m_retry.stop();
        deliverNext();
    }

private:
    using QObject::QObject;

    struct Item
    {
        Qt::Key key;
        bool down;
        std::function<void()> call; // set for a call, empty for a key
        QPointer<QObject> context;
    };

    static QEvent::Type turnType()
    {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }

    // Each item queued posts a turn, and a turn delivers the first item: the items queued by
    // one handler arrive together once control is back in the event loop.
    void postTurn()
    {
        ++m_turns;
        QCoreApplication::postEvent(this, new QEvent(turnType()));
    }

    // Turns spent while a key waited or a call ran did not deliver: the items left need one.
    void keepTurning()
    {
        if (!m_items.empty() && m_turns == 0)
            postTurn();
    }

    void deliverNext()
    {
        // A turn that comes while a call runs is spent; the call keeps the queue turning.
        if (m_items.empty() || m_inCall)
            return;
        if (!m_items.front().call && !keyboardInPlace()) {
            if (!m_waiting.isValid())
                m_waiting.start();
            if (m_waiting.elapsed() < 1000) {
                if (!m_retry.isActive())
                    m_retry.start(5, this);
                return;
            }
        }
        m_waiting.invalidate();
        Item item = std::move(m_items.front());
        m_items.pop_front();
        if (item.call) {
            if (item.context) {
                const QScopedValueRollback<bool> inCall(m_inCall, true);
                item.call();
            }
            keepTurning();
            return;
        }
        // Before the key goes: should it open a modal window, the items after it are delivered
        // inside that window's loop.
        keepTurning();
        type(item.key, item.down);
    }

    std::deque<Item> m_items;
    Qt::KeyboardModifiers m_held;
    int m_turns = 0; // posted and not yet come
    bool m_inCall = false;
    QBasicTimer m_retry;
    QElapsedTimer m_waiting; // how long the next key has waited for its window
};

} // namespace

void queueKeyDown(Qt::Key key)
{
    KeyQueue::instance().addKey(key, true);
}

void queueKeyUp(Qt::Key key)
{
    KeyQueue::instance().addKey(key, false);
}

void queueKeyPress(Qt::Key key, int count)
{
    for (int i = 0; i < count; ++i) {
        queueKeyDown(key);
        queueKeyUp(key);
    }
}

void queueCall(QObject* context, std::function<void()> call)
{
    KeyQueue::instance().addCall(context, std::move(call));
}

void typeKeyPress(Qt::Key key)
{
    KeyQueue& queue = KeyQueue::instance();
    queue.type(key, true);
    queue.type(key, false);
}

bool keysPending()
{
    return KeyQueue::instance().pending();
}

} // namespace qor::os

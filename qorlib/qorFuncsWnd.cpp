#include "qorFuncsWnd.h"

#include "db/Dataset.h"
#include "dbaware/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <deque>

// ---------------------------------------------------------------------------------------
// Tags

int Tag(const QObject* object)
{
    return object ? object->property("Tag").toInt() : 0;
}

void SetTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

// ---------------------------------------------------------------------------------------
// Action lists

TActionList::TActionList(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{ }

QAction* TActionList::NewAction(const QString& name)
{
    auto* action = new QAction(this);
    action->setObjectName(name);
    if (m_owner)
        m_owner->addAction(action);
    return action;
}

QList<QAction*> TActionList::Actions() const
{
    return findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
}

void SetupAction(QMenu* Menu, const QKeySequence& ShortCut, QAction* Action, const QString& Caption,
    QToolButton* ToolButton, std::function<void()> OnExecute)
{
    if (!Action)
        return;
    Action->setShortcut(ShortCut);
    // Connections whose context is the action itself are the handlers set here.
    QObject::disconnect(Action, &QAction::triggered, Action, nullptr);
    if (OnExecute)
        ConnectCommand(Action, Action, std::move(OnExecute));
    Action->setText(Caption);
    Action->setToolTip(Caption);
    if (Action->associatedObjects().isEmpty()) {
        for (QObject* owner = Action->parent(); owner; owner = owner->parent()) {
            if (auto* widget = qobject_cast<QWidget*>(owner)) {
                widget->addAction(Action);
                break;
            }
        }
    }
    if (ToolButton)
        ToolButton->setDefaultAction(Action);
    if (Menu)
        Menu->addAction(Action);
}

namespace {

TExceptionHandler& ExceptionHandler()
{
    static TExceptionHandler handler;
    return handler;
}

} // namespace

void ConnectCommand(QAction* Action, QObject* Context, std::function<void()> Handler)
{
    QObject::connect(Action, &QAction::triggered, Context, [Action, handler = std::move(Handler)] {
        try {
            handler();
        } catch (...) {
            HandleException(Action, std::current_exception());
        }
    });
}

void SetExceptionHandler(TExceptionHandler Handler)
{
    ExceptionHandler() = std::move(Handler);
}

void HandleException(QObject* Sender, std::exception_ptr Error)
{
    if (!ExceptionHandler())
        std::rethrow_exception(Error);
    ExceptionHandler()(Sender, Error);
}

namespace {

void SetActionsEnabled(const TActionList* List, QWidget* Panel, bool enabled)
{
    if (List) {
        for (QAction* action : List->Actions()) {
            if (Tag(action) == 0)
                action->setEnabled(enabled);
        }
    }
    if (Panel) {
        for (QLabel* label : Panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (Tag(label) == 0)
                label->setEnabled(enabled);
        }
    }
}

} // namespace

void EnableActions(const TActionList* List, QWidget* Panel)
{
    SetActionsEnabled(List, Panel, true);
}

void DisableActions(const TActionList* List, QWidget* Panel)
{
    SetActionsEnabled(List, Panel, false);
}

void LockAction(QAction* Action, QLabel* Label, QWidget* Control)
{
    if (Action) {
        Action->setEnabled(false);
        SetTag(Action, 1);
    }
    if (Label) {
        Label->setEnabled(false);
        SetTag(Label, 1);
    }
    if (Control) {
        Control->setEnabled(false);
        SetTag(Control, 1);
    }
}

void DropDownToolButton(QPoint Origin, QToolButton* Button)
{
    if (!Button || !Button->menu())
        return;
    QPointer<QToolButton> guard(Button);
    Button->setDown(true);
    Button->menu()->exec(
        QPoint(Origin.x() + Button->x(), Origin.y() + Button->y() + Button->height()));
    if (guard)
        guard->setDown(false);
}

// ---------------------------------------------------------------------------------------
// Key presses typed by the program

namespace {

Qt::KeyboardModifier ModifierOf(Qt::Key key)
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
QString KeyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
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

/// Delivers the program's keys one by one, in the order they were queued, each through the
/// event queue: a posted event asks for the next key once the current handler has returned.
///
/// A key goes to the window that has the keyboard when it is delivered. Right after a modal
/// window opened or closed, the window system has not yet made the new window active; a key
/// delivered then would reach the wrong window (and miss its shortcuts). So a key waits while
/// the window that is to get the keyboard (the topmost modal window, else any window) is not
/// active yet, for at most a second, and goes to the best guess after that.
class SimKeyQueue : public QObject
{
public:
    static SimKeyQueue& Instance()
    {
        // Owned by the application, so it goes with it.
        static QPointer<SimKeyQueue> queue;
        if (!queue)
            queue = new SimKeyQueue(QCoreApplication::instance());
        return *queue;
    }

    void Post(Qt::Key key, bool down)
    {
        m_keys.push_back({ key, down });
        QCoreApplication::postEvent(this, new QEvent(TickType()));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != TickType())
            return QObject::event(event);
        DeliverNext();
        return true;
    }

    void timerEvent(QTimerEvent*) override
    {
        m_retry.stop();
        DeliverNext();
    }

private:
    using QObject::QObject;

    struct Key
    {
        Qt::Key key;
        bool down;
    };

    static QEvent::Type TickType()
    {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }

    /// Whether the window that is to get the keyboard has it.
    static bool Ready()
    {
        if (QWidget::keyboardGrabber() || QApplication::activePopupWidget())
            return true;
        QWidget* active = QApplication::activeWindow();
        QWidget* modal = QApplication::activeModalWidget();
        return active && (!modal || modal == active);
    }

    /// The widget that has the keyboard now, as the window system would choose it.
    static QWidget* Receiver()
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

    void DeliverNext()
    {
        if (m_keys.empty())
            return;
        if (!Ready()) {
            if (!m_waiting.isValid())
                m_waiting.start();
            if (m_waiting.elapsed() < 1000) {
                if (!m_retry.isActive())
                    m_retry.start(5, this);
                return;
            }
        }
        m_waiting.invalidate();
        const Key sim = m_keys.front();
        m_keys.pop_front();
        const Qt::KeyboardModifier modifier = ModifierOf(sim.key);
        if (sim.down)
            m_modifiers |= modifier;
        if (QWidget* receiver = Receiver()) {
            QKeyEvent key(sim.down ? QEvent::KeyPress : QEvent::KeyRelease, sim.key, m_modifiers,
                KeyText(sim.key, m_modifiers));
            // A key may open a modal window; the keys after it are delivered inside that
            // window's loop, each one asking for the next.
            if (!m_keys.empty())
                QCoreApplication::postEvent(this, new QEvent(TickType()));
            QPointer<SimKeyQueue> guard(this);
            QCoreApplication::sendEvent(receiver, &key);
            if (!guard)
                return;
        } else if (!m_keys.empty()) {
            QCoreApplication::postEvent(this, new QEvent(TickType()));
        }
        if (!sim.down)
            m_modifiers &= ~Qt::KeyboardModifiers(modifier);
    }

    std::deque<Key> m_keys;
    Qt::KeyboardModifiers m_modifiers;
    QBasicTimer m_retry;
    QElapsedTimer m_waiting; // how long the next key has waited for its window
};

} // namespace

void SimKeyDown(Qt::Key Key)
{
    SimKeyQueue::Instance().Post(Key, true);
}

void SimKeyUp(Qt::Key Key)
{
    SimKeyQueue::Instance().Post(Key, false);
}

void SimKeyPress(Qt::Key Key, int Count)
{
    for (int i = 0; i < Count; ++i) {
        SimKeyDown(Key);
        SimKeyUp(Key);
    }
}

void ReturnKeyboard(QWidget* Window)
{
    // The closed window may still count as active until the window system says otherwise.
    const QWidget* active = QApplication::activeWindow();
    if (Window && Window->isVisible() && (!active || !active->isVisible()))
        Window->activateWindow();
}

// ---------------------------------------------------------------------------------------
// Records and grids

void ClearFields(qor::db::Dataset* DataSet)
{
    using qor::db::FieldType;
    if (!DataSet)
        return;
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        qor::db::Field& field = DataSet->field(i);
        if (field.isCalculated())
            continue;
        switch (field.type()) {
        case FieldType::String:
            field.setValue(QStringLiteral(""));
            break;
        case FieldType::Integer:
            field.setValue(0);
            break;
        case FieldType::Float:
        case FieldType::Money:
            field.setValue(0.0);
            break;
        default:
            break;
        }
    }
}

void AddGridColumn(qor::dbaware::DbGrid* Grid, int Level, const QString& FieldName,
    const QString& DisplayFormat, const QString& Title, quint8 Align, int Width)
{
    qor::dbaware::GridColumn column;
    column.fieldName = FieldName;
    column.title = Title;
    column.width = Width;
    column.displayFormat = DisplayFormat;
    switch (Align) {
    case 0:
        column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        break;
    case 1:
        column.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        break;
    case 2:
        column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        break;
    default:
        break;
    }
    column.readOnly = true;
    column.tag = Level;
    column.visible = Level == 0 || Level == 1;
    Grid->addColumn(column);
}

namespace {

bool LevelHasColumn(const qor::dbaware::DbGrid* Grid, int level)
{
    for (int i = 0; i < Grid->columnCount(); ++i) {
        if (Grid->column(i).tag == level)
            return true;
    }
    return false;
}

/// Makes `level` the grid's level: shows the columns of that level, hides those of the others;
/// columns of Tag 0 stay as they are.
void ShowLevel(qor::dbaware::DbGrid* Grid, int level)
{
    Grid->setTag(level);
    for (int i = 0; i < Grid->columnCount(); ++i) {
        const int tag = Grid->column(i).tag;
        if (tag != 0)
            Grid->setColumnVisible(i, tag == level);
    }
    Grid->viewport()->update();
}

} // namespace

void GridLevelDown(qor::dbaware::DbGrid* Grid)
{
    if (!Grid || Grid->tag() < 2)
        return;
    for (int level = Grid->tag() - 1; level >= 1; --level) {
        if (LevelHasColumn(Grid, level)) {
            ShowLevel(Grid, level);
            return;
        }
    }
}

void GridLevelUp(qor::dbaware::DbGrid* Grid)
{
    if (!Grid)
        return;
    int highest = 0;
    for (int i = 0; i < Grid->columnCount(); ++i)
        highest = std::max(highest, Grid->column(i).tag);
    for (int level = Grid->tag() + 1; level <= highest; ++level) {
        if (LevelHasColumn(Grid, level)) {
            ShowLevel(Grid, level);
            return;
        }
    }
}

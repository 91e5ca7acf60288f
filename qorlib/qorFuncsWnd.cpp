/*
 * Implements the window helpers. Actions made by a TActionList belong to its window. SetupAction
 * and ConnectCommand wire their handlers so that every exception goes through one shared handler.
 * The integer "Tag" property decides which actions and labels EnableActions and DisableActions may
 * touch, and LockAction sets it to 1 to keep items out. Grid columns carry a detail level in their
 * tag, and the grid's own tag holds the current level, which GridLevelDown and GridLevelUp move
 * and ShowLevel applies.
 */
#include "qorFuncsWnd.h"

#include "db/Dataset.h"
#include "dbaware/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

// ---------------------------------------------------------------------------------------
// Tags

int Tag(const QObject* object)
{
    // toInt on the invalid QVariant of a property never set gives 0, so an untagged object and a
    // null object both read as Tag 0.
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
    // The action is parented to the list, not to the owner, so that Actions finds it among the
    // list's direct children.
    auto* action = new QAction(this);
    action->setObjectName(name);
    // Adding the action to the owner widget makes its shortcut work while that window is active.
    if (m_owner)
        m_owner->addAction(action);
    return action;
}

QList<QAction*> TActionList::Actions() const
{
    // Children of other types are skipped by the QAction cast; grandchildren are not searched.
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
    // An empty OnExecute leaves the action with no handler from this routine at all.
    if (OnExecute)
        ConnectCommand(Action, Action, std::move(OnExecute));
    Action->setText(Caption);
    Action->setToolTip(Caption);
    // An action made by NewAction is already associated with its window; only one made elsewhere
    // walks up its parents to the nearest widget.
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
    // A function-local static is built on first use, so SetExceptionHandler and HandleException
    // share one handler whatever the start-up order; it starts empty.
    static TExceptionHandler handler;
    return handler;
}

} // namespace

void ConnectCommand(QAction* Action, QObject* Context, std::function<void()> Handler)
{
    // With Context as the receiver, the connection goes when Context is destroyed. The try block
    // keeps the handler's exception inside the slot, and Action is passed on as the Sender.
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
    // With no handler set, the exception is raised again from here, into whoever called
    // HandleException.
    if (!ExceptionHandler())
        std::rethrow_exception(Error);
    ExceptionHandler()(Sender, Error);
}

bool RunWindowStep(QObject* Window, const std::function<void()>& Step)
{
    try {
        Step();
        return true;
    } catch (...) {
        HandleException(Window, std::current_exception());
    }
    // False is reached only when the handler returned without raising.
    return false;
}

namespace {

void SetActionsEnabled(const TActionList* List, QWidget* Panel, bool enabled)
{
    if (List) {
        for (QAction* action : List->Actions()) {
            // Any nonzero Tag, such as LockAction's 1, keeps the action out of both enabling and
            // disabling.
            if (Tag(action) == 0)
                action->setEnabled(enabled);
        }
    }
    if (Panel) {
        // Only labels directly on the panel, where AddLegend puts them, are switched; labels
        // inside nested widgets keep their state.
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

TCommandsOff::TCommandsOff(const TActionList* List, QWidget* Panel)
    : m_list(List)
    , m_panel(Panel)
{
    DisableActions(List, Panel);
}

TCommandsOff::~TCommandsOff()
{
    // The QPointers become null if the list or panel was destroyed while the guard lived, and that
    // half is then skipped. All Tag 0 items come back enabled, not only those this guard disabled.
    EnableActions(m_list.data(), m_panel.data());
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
        // SetActionsEnabled looks only at actions and labels, so Control stays disabled whatever
        // its Tag.
        SetTag(Control, 1);
    }
}

void DropDownToolButton(QPoint Origin, QToolButton* Button)
{
    if (!Button || !Button->menu())
        return;
    // exec runs a nested event loop during which the button may be destroyed; the QPointer is then
    // null and setDown is skipped.
    QPointer<QToolButton> guard(Button);
    Button->setDown(true);
    // The button's x and y are relative to the tool bar. For example, Origin (100,50) and a button
    // at (30,2), 22 high, give the menu at (130,74), just under the button's bottom-left corner.
    Button->menu()->exec(
        QPoint(Origin.x() + Button->x(), Origin.y() + Button->y() + Button->height()));
    if (guard)
        guard->setDown(false);
}

QToolButton* AddToolButton(QToolBar* Bar, const char* Name)
{
    auto* button = new QToolButton(Bar);
    button->setObjectName(QLatin1String(Name));
    button->setAutoRaise(true);
    // NoFocus stops a click on the button from taking the keyboard from the grid or editor.
    button->setFocusPolicy(Qt::NoFocus);
    Bar->addWidget(button);
    return button;
}

QLabel* AddLegend(QWidget* Panel, const char* Name, const QString& Text)
{
    auto* label = new QLabel(Text, Panel);
    label->setObjectName(QLatin1String(Name));
    // Panel must already have a layout; the result of layout() is used without a check.
    Panel->layout()->addWidget(label);
    return label;
}

QWidget* MainWindowOf(QWidget* Widget)
{
    QWidget* w = Widget;
    // Each step goes from the current window to the window of its parent widget, until a window
    // has no parent; that last window is returned.
    while (w && w->window()->parentWidget())
        w = w->window()->parentWidget();
    return w ? w->window() : nullptr;
}

QWidget* ActiveOrModalWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // activeModalWidget gives the topmost modal widget, or null when there is none.
    return QApplication::activeModalWidget();
}

void ReturnKeyboard(QWidget* Window)
{
    // The closed window may still count as active until the window system says otherwise.
    const QWidget* active = QApplication::activeWindow();
    // The call acts only when no visible window is active, so a window the user has activated
    // meanwhile keeps the keyboard.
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
        // Calculated fields are skipped, since their values are computed rather than stored.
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
        // Dates, booleans and other types keep their current value.
        default:
            break;
        }
    }
}

void PostFieldValue(qor::db::Dataset* DataSet, const QString& FieldName, const QVariant& Value)
{
    DataSet->edit();
    try {
        DataSet->field(FieldName).setValue(Value);
        DataSet->post();
    } catch (...) {
        // cancel drops the pending change and leaves edit state before the error goes on, so a
        // later move does not post the change again.
        DataSet->cancel();
        throw;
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
    // Any Align above 2 leaves the alignment GridColumn already had.
    default:
        break;
    }
    column.readOnly = true;
    column.tag = Level;
    // Level 0 columns are always shown; level 1 columns are shown because 1 is taken as the
    // starting detail level.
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
    // The level is kept in the grid's own tag, where GridLevelDown and GridLevelUp read it.
    Grid->setTag(level);
    for (int i = 0; i < Grid->columnCount(); ++i) {
        const int tag = Grid->column(i).tag;
        // Columns of Tag 0 are never hidden or shown here.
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
    // For example, at level 4 with columns of Tag 1 and 3, level 3 is tried first and shown; when
    // no level from 3 down to 1 has a column, nothing changes.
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
    // highest starts at 0, so negative column tags never raise it.
    for (int i = 0; i < Grid->columnCount(); ++i)
        highest = std::max(highest, Grid->column(i).tag);
    // For example, at level 1 with columns of Tag 1 and 3, level 2 has none and level 3 is shown;
    // at the highest level the loop does not run.
    for (int level = Grid->tag() + 1; level <= highest; ++level) {
        if (LevelHasColumn(Grid, level)) {
            ShowLevel(Grid, level);
            return;
        }
    }
}

void SetupGridLook(qor::dbaware::DbGrid* Grid)
{
    Grid->setTitleHeight(25);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->horizontalHeader()->setSectionsMovable(true);
    // The current row stays marked while another control or window has the keyboard.
    QPalette palette = Grid->palette();
    for (const auto role : { QPalette::Highlight, QPalette::HighlightedText })
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    Grid->setPalette(palette);
}

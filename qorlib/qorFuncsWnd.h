#pragma once

// Window routines of the unit qorFuncs: actions and their key legends, tool-button menus,
// grid columns with detail levels, blanking a record.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace qor::db {
class Dataset;
} // namespace qor::db

namespace qor::dbaware {
class DbGrid;
} // namespace qor::dbaware

// ---------------------------------------------------------------------------------------
// Tags

/// The Tag of a widget, action or other object: an integer the program attaches to it (the
/// dynamic property "Tag"); 0 when none was set.
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

// ---------------------------------------------------------------------------------------
// Action lists

/// The action list of a window (alForm, alGrid): the actions it holds, in the order they were
/// made. The list is owned by its window, and so are its actions; every action made by
/// NewAction is also added to the window, so its shortcut works while the window is active.
class TActionList : public QObject
{
    Q_OBJECT
public:
    explicit TActionList(QWidget* owner);

    /// A new action of the list, with the object name `name` and no caption yet.
    QAction* NewAction(const QString& name);
    /// The actions of the list, in the order they were made.
    QList<QAction*> Actions() const;

private:
    QWidget* m_owner;
};

/// Gives `Action` its shortcut (empty: none), handler, caption and hint (= caption). The handler
/// replaces one set earlier by this routine and is disconnected when the action dies. An action
/// that belongs to no widget yet is added to the nearest widget among its parents, so that its
/// shortcut works. When `ToolButton` is given, it is bound to the action; when `Menu` is given,
/// the action is appended to it as a menu item.
/// An exception raised by the handler goes to the program's exception handler (below).
void SetupAction(QMenu* Menu, const QKeySequence& ShortCut, QAction* Action, const QString& Caption,
    QToolButton* ToolButton, std::function<void()> OnExecute);

/// Runs `Handler` when `Action` is triggered, for as long as `Context` lives; an exception the
/// handler raises goes to HandleException. Every command of the program is connected so.
void ConnectCommand(QAction* Action, QObject* Context, std::function<void()> Handler);

/// Where an exception raised by a command ends: the program's own handling, set once at
/// start-up. A handler called by Qt hands its exception over here instead of letting it
/// run out through Qt's code, which does not clean up behind it. Unset, the exception is
/// raised again.
using TExceptionHandler = std::function<void(QObject* Sender, std::exception_ptr Error)>;
void SetExceptionHandler(TExceptionHandler Handler);
void HandleException(QObject* Sender, std::exception_ptr Error);

/// Runs `Step` of a window (its FormShow, run from Qt's show event) at the window's boundary:
/// an exception it raises goes to HandleException here instead of out through Qt's event
/// code. True when the step ran through.
bool RunWindowStep(QObject* Window, const std::function<void()>& Step);

/// Enables every action of `List` whose Tag is 0 and every label directly on `Panel` whose Tag
/// is 0 (the keyboard legend of a list window). Either may be null.
void EnableActions(const TActionList* List, QWidget* Panel);
/// Disables them, by the same rule.
void DisableActions(const TActionList* List, QWidget* Panel);
/// The commands of a window off (DisableActions) for as long as the guard lives, and on again
/// (EnableActions) when it goes, also when an exception ends the command: every command that
/// opens a window or runs a job over its own window keeps one.
class [[nodiscard]] TCommandsOff
{
public:
    TCommandsOff(const TActionList* List, QWidget* Panel);
    ~TCommandsOff();
    TCommandsOff(const TCommandsOff&) = delete;
    TCommandsOff& operator=(const TCommandsOff&) = delete;

private:
    QPointer<const TActionList> m_list;
    QPointer<QWidget> m_panel;
};
/// Disables each object given and sets its Tag to 1, so that EnableActions leaves it disabled
/// for good. Any of the three may be null.
void LockAction(QAction* Action, QLabel* Label, QWidget* Control);

/// Shows `Button` pressed, pops its menu up at (Origin.x + Button.left, Origin.y + Button.top +
/// Button.height) and shows the button released again when the menu has closed. `Origin` is
/// the screen position of the client origin of the tool bar that holds the button. Returns
/// when the menu closes; nothing happens when the button has no menu.
void DropDownToolButton(QPoint Origin, QToolButton* Button);

/// A tool button named `Name` appended to `Bar`: flat, and never taking the keyboard from the
/// grid or editor that has it.
QToolButton* AddToolButton(QToolBar* Bar, const char* Name);

/// A label of a window's keyboard legend: `Text`, named `Name`, appended to the layout of
/// `Panel`.
QLabel* AddLegend(QWidget* Panel, const char* Name, const QString& Text);

/// The window that has, or is about to get again, the keyboard: the active window; just after
/// a modal window closed, before the window system has activated the one under it, the
/// topmost modal window left.
QWidget* ActiveOrModalWindow();

/// The window at the root of the chain of windows that opened `Widget`'s window (the main
/// window, when the program opened them from it); null for none.
QWidget* MainWindowOf(QWidget* Widget);

/// After a modal window has closed: gives the keyboard back to `Window` when no window has it
/// (not every window system does that by itself). Nothing when `Window` is gone or hidden.
void ReturnKeyboard(QWidget* Window);

// ---------------------------------------------------------------------------------------
// Records and grids

/// Blanks the current record of `DataSet` (which must be inserting or editing): every stored
/// (not calculated) field of text becomes the empty text; of small or ordinary integers,
/// floating-point numbers or money becomes 0; fields of other types are left alone.
void ClearFields(qor::db::Dataset* DataSet);

/// Changes one field of the current record of `DataSet` (edit, set, post). When the post
/// fails the change is dropped, so that a later move does not try it again, and the error
/// goes on to the caller.
void PostFieldValue(qor::db::Dataset* DataSet, const QString& FieldName, const QVariant& Value);

/// Appends a read-only column showing `FieldName` with the centred title `Title`, the display
/// format `DisplayFormat`, a fixed width of `Width` pixels (0: free width), aligned by `Align`
/// (0 left, 1 centre, 2 right, any other value the default, left) and belonging to detail level
/// `Level` (its Tag): visible when Level is 0 or 1.
void AddGridColumn(qor::dbaware::DbGrid* Grid, int Level, const QString& FieldName,
    const QString& DisplayFormat, const QString& Title, quint8 Align, int Width);

/// The grid's tag() is its detail level. Columns of Tag 0 are always shown; a column of Tag
/// k >= 1 is shown only while the level is k.
/// GridLevelDown: from level 2 or more, go down to the nearest lower level, not below 1, that
/// has a column, and show its columns; nothing at level 1 or below, nor when no such level
/// has a column.
void GridLevelDown(qor::dbaware::DbGrid* Grid);
/// GridLevelUp: go up to the nearest higher level that has a column and show its columns;
/// nothing when the level is already the highest column Tag or more.
void GridLevelUp(qor::dbaware::DbGrid* Grid);

/// The look of the program's data grids (the journal and the lists): titles 25 pixels high,
/// the current row always shown selected, the vertical scroll bar always shown, columns that
/// the user may move, type-ahead search in the current column.
void SetupGridLook(qor::dbaware::DbGrid* Grid);

/*
 * A base dialog for entry forms that edit one dataset record. The constructor builds a framed
 * editor area and a bottom strip, creates four actions with shortcuts, and adds buttons that
 * mirror them; each action's Execute slot calls an overridable Do step. FormShow fixes the size,
 * takes the dataset and shows or enables buttons by the Buttons bits. On each program-made
 * showing, showEvent clears the activation flag, widens editors to their values and snapshots the
 * editor values. The first activation runs FormActivate and snapshots again, so Changed measures
 * edits made after opening. DoCancel asks via Changed before leaving, DoSave posts the record, and
 * FormClose cancels a pending edit.
 */
#include "uQorBlankForm.h"

#include "QorCtrls.h"
#include "db/Dataset.h"
#include "dbaware/DbCheckBox.h"
#include "dbaware/DbComboBox.h"
#include "dbaware/DbDateTimeEdit.h"
#include "dbaware/DbLookupComboBox.h"
#include "qorForms.h"
#include "qorFuncsWnd.h"
#include "qorPlacement.h"
#include "uQorDlgForm.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace {

// The window's design, in pixels of a 96-dpi desktop.
constexpr int kClientWidth = 489;
constexpr int kClientHeight = 261;
constexpr int kPadding = 6; // left, top and right
constexpr int kBottomHeight = 40;
constexpr int kSideWidth = 169;
constexpr int kButtonTop = 7;
constexpr int kButtonWidth = 81;
constexpr int kButtonHeight = 27;
// The first button's width of 81 plus a gap of 7.
constexpr int kSecondButtonLeft = 88;

QWidget* MakePanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    SetTag(panel, 1);
    return panel;
}

QAction* MakeAction(TActionList* list, const char* name, const QString& caption,
    const QList<QKeySequence>& shortcuts)
{
    QAction* action = list->NewAction(QLatin1String(name));
    action->setText(caption);
    action->setToolTip(caption);
    action->setShortcuts(shortcuts);
    return action;
}

/// A button that stands for an action: its caption, hint and enabled state follow the action's,
/// and a click executes the action.
QPushButton* MakeButton(QWidget* parent, const char* name, int left, QAction* action)
{
    QPushButton* button = MakeActionButton(
        parent, name, QRect(left, kButtonTop, kButtonWidth, kButtonHeight), action);
    SetTag(button, 1);
    // MakeActionButton copies caption and hint only once; this keeps them and the enabled state in
    // step with later changes, such as FormShow's setEnabled calls.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    });
    return button;
}

// A null dataset gives false, so callers need no separate null check; only Edit and Insert are
// states that post or cancel apply to.
bool IsEditing(const qor::db::Dataset* dataset)
{
    return dataset
        && (dataset->state() == qor::db::Dataset::State::Edit
            || dataset->state() == qor::db::Dataset::State::Insert);
}

} // namespace

TQorBlankForm::TQorBlankForm(QWidget* parent)
    : TQorForm(parent)
{
    pBlank = new QFrame(this);
    pBlank->setObjectName(QStringLiteral("pBlank"));
    pBlank->setFrameShape(QFrame::StyledPanel);
    pBlank->setFocusPolicy(Qt::NoFocus);
    pBottom = MakePanel(this, "pBottom", QRect());
    pLeft = MakePanel(pBottom, "pLeft", QRect(0, 0, kSideWidth, kBottomHeight));
    pRight = MakePanel(pBottom, "pRight", QRect(0, 0, kSideWidth, kBottomHeight));
    // Must follow the panels' creation, since it lays them out: 489 x 261 gives an inner width of
    // 477, pBlank 477 x 215 at (6, 6), pBottom at y 221 and pRight at x 308.
    SetClientSize(kClientWidth, kClientHeight);

    aPreview = MakeAction(
        alForm, "aPreview", QString::fromUtf8("Печать"), { QKeySequence(Qt::CTRL | Qt::Key_P) });
    aNastr = MakeAction(
        alForm, "aNastr", QString::fromUtf8("Настройки"), { QKeySequence(Qt::CTRL | Qt::Key_N) });
    // Ctrl with the Enter of the main block or of the keypad.
    aSave = MakeAction(alForm, "aSave", QString::fromUtf8("Сохранить"),
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) });
    aCancel = MakeAction(
        alForm, "aCancel", QString::fromUtf8("Отмена"), { QKeySequence(Qt::Key_Escape) });
    ConnectCommand(aPreview, this, [this] { aPreviewExecute(); });
    ConnectCommand(aNastr, this, [this] { aNastrExecute(); });
    ConnectCommand(aSave, this, [this] { aSaveExecute(); });
    ConnectCommand(aCancel, this, [this] { aCancelExecute(); });

    // Made after the actions, because the buttons take their captions from them.
    bPreview = MakeButton(pLeft, "bPreview", 0, aPreview);
    bSave = MakeButton(pRight, "bSave", 0, aSave);
    bCancel = MakeButton(pRight, "bCancel", kSecondButtonLeft, aCancel);
    bNastr = MakeButton(pLeft, "bNastr", kSecondButtonLeft, aNastr);
    // The form filters the buttons' keys so that arrows walk the tab stops (see eventFilter).
    for (QPushButton* button : { bPreview, bNastr, bSave, bCancel })
        button->installEventFilter(this);
    ApplyTabOrder();

    FormCreate();
}

void TQorBlankForm::FormCreate()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QList<QWidget*> TQorBlankForm::TabOrderTail() const
{
    return { bPreview, bNastr, bSave, bCancel };
}

void TQorBlankForm::FormShow()
{
    TQorForm::FormShow();
    // Freezes whatever size the inherited step left; FitEditors lifts and re-fixes it when the
    // window must grow.
    setFixedSize(size());
    DataSet = DataSource;

    const bool preview = Buttons & bbPreview;
    const bool nastr = Buttons & bbNastr;
    const bool save = Buttons & bbSave;
    const bool cancel = Buttons & bbCancel;
    aPreview->setEnabled(preview);
    aNastr->setEnabled(nastr);
    aSave->setEnabled(save);
    aCancel->setEnabled(true); // Esc cancels even when the button is hidden
    bPreview->setVisible(preview);
    bNastr->setVisible(nastr);
    bSave->setVisible(save);
    bCancel->setVisible(cancel);
    // With Print hidden, Settings moves to x 0; with Cancel hidden, Save moves to x 88, the right
    // end of pRight.
    if (!preview)
        bNastr->move(bPreview->pos());
    if (!cancel)
        bSave->move(bCancel->pos());
}

void TQorBlankForm::showEvent(QShowEvent* event)
{
    // A spontaneous show (restored by the window system) is no new showing; only a program-made
    // one lets FormActivate run again.
    if (!event->spontaneous())
        m_activated = false;
    TQorForm::showEvent(event);
    if (!event->spontaneous() && !ShowFailed())
        FitEditors();
    // Snapshot for a form that never becomes active; event() retakes it at the first activation.
    if (!event->spontaneous())
        m_opened = EditorValues();
}

void TQorBlankForm::FitEditors()
{
    // Left to right, so that a move made for one editor is seen by the next on its row.
    QList<qor::dbaware::DbCustomEdit*> editors;
    for (QWidget* w : TabOrderList())
        if (auto* editor = qobject_cast<qor::dbaware::DbCustomEdit*>(w))
            editors << editor;
    std::stable_sort(editors.begin(), editors.end(), [](const QWidget* a, const QWidget* b) {
        // Compared in window coordinates, so editors on different panels sort correctly;
        // stable_sort keeps tab order for equal x.
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    // The room kept between an editor and the right edge of what holds it.
    constexpr int kRightMargin = 8;
    int grow = 0;
    for (qor::dbaware::DbCustomEdit* editor : editors) {
        // For example, fittingWidth 150 on a 120-wide editor gives 30: each sibling starting right
        // of the old right edge and overlapping its rows moves 30 right.
        const int more = editor->fittingWidth() - editor->width();
        if (more <= 0)
            continue;
        const QRect was = editor->geometry();
        for (QWidget* sibling :
            editor->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Captions and their marks follow their editors by themselves.
            if (sibling == editor || qobject_cast<TQorCaption*>(sibling)
                || qobject_cast<TQorCheckCtrls*>(sibling) || sibling->isWindow())
                continue;
            const QRect r = sibling->geometry();
            if (r.left() > was.right() && r.top() <= was.bottom() && r.bottom() >= was.top())
                sibling->move(r.left() + more, r.top());
        }
        // Uses the geometry saved before the siblings moved.
        editor->resize(was.width() + more, was.height());
    }
    // What holds an editor grows with it, up to the editor area, and the window with that.
    for (qor::dbaware::DbCustomEdit* editor : editors) {
        // Walks up to pBlank: a holder whose width lacks room for the child's right edge plus the
        // margin grows; for pBlank only the largest shortfall is kept. For example, a right edge
        // at x 400 gives 401 + 8 = 409 in a 405-wide holder, so over is 4.
        for (QWidget* w = editor; w != pBlank && w->parentWidget(); w = w->parentWidget()) {
            QWidget* holder = w->parentWidget();
            const int over = w->geometry().right() + 1 + kRightMargin - holder->width();
            if (over <= 0)
                continue;
            if (holder == pBlank)
                grow = std::max(grow, over);
            else
                holder->resize(holder->width() + over, holder->height());
        }
    }
    if (grow <= 0)
        return;
    const int before = pBlank->width();
    // The size fixed in FormShow would otherwise stop the window from growing.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    SetClientSize(width() + grow, height());
    setFixedSize(size());
    // Lines and boxes across the whole editor area stay across it.
    for (QWidget* w : pBlank->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->geometry().right() + 1 + kRightMargin >= before && w->x() < kRightMargin * 2)
            w->resize(w->width() + grow, w->height());
    // The wider window may now stick out past the screen edge.
    KeepOnScreen(this);
}

bool TQorBlankForm::event(QEvent* event)
{
    const bool result = TQorForm::event(event);
    // Runs after the inherited handling, once per showing, and not for a showing that failed.
    if (event->type() == QEvent::WindowActivate && !m_activated && isVisible() && !ShowFailed()) {
        m_activated = true;
        m_opened = EditorValues(); // should Esc come before FormActivate is over
        // FormActivate may end the form and free the window; the guard stops the second snapshot
        // from touching a deleted object.
        const QPointer<TQorBlankForm> alive(this);
        FormActivate();
        // What the form filled in as it opened is no change of the user's.
        if (alive)
            m_opened = EditorValues();
    }
    return result;
}

QVariantList TQorBlankForm::EditorValues() const
{
    QVariantList values;
    for (QWidget* w : TabOrderList()) {
        // Widgets that are neither editors nor check boxes add an empty string, so each position
        // in the list keeps its widget between snapshots.
        QVariant v;
        if (auto* editor = qobject_cast<qor::dbaware::DbCustomEdit*>(w))
            v = editor->value();
        else if (auto* box = qobject_cast<qor::dbaware::DbCheckBox*>(w))
            v = int(box->checkState());
        // Null and an empty text look alike: typing a text and deleting it again is no change.
        values << (v.isNull() ? QVariant(QString()) : v);
    }
    return values;
}

bool TQorBlankForm::Changed() const
{
    for (QWidget* w : TabOrderList()) {
        auto* editor = qobject_cast<qor::dbaware::DbCustomEdit*>(w);
        // Refused text counts as a change even when the stored value still equals the snapshot.
        if (editor && !editor->inputError().isEmpty())
            return true;
    }
    // The lists are compared element by element in tab order.
    return EditorValues() != m_opened;
}

void TQorBlankForm::FormActivate()
{
    if (DataSet && DataSet->state() == qor::db::Dataset::State::Insert)
        DoInsert();
}

void TQorBlankForm::FormClose()
{
    // DataSet is null when FormShow never ran; IsEditing covers that.
    if (DataSource && IsEditing(DataSet))
        DataSet->cancel();
    TQorForm::FormClose();
}

void TQorBlankForm::SetClientSize(int width, int height)
{
    resize(width, height);
    const int innerWidth = width - 2 * kPadding;
    const int bottomTop = height - kBottomHeight;
    pBlank->setGeometry(kPadding, kPadding, innerWidth, bottomTop - kPadding);
    pBottom->setGeometry(kPadding, bottomTop, innerWidth, kBottomHeight);
    pRight->move(innerWidth - kSideWidth, 0);
}

bool TQorBlankForm::InputsAccepted()
{
    // Hidden editors are skipped; the first visible editor that refuses its text stops the check.
    for (QWidget* w : TabOrderList()) {
        auto* editor = qobject_cast<qor::dbaware::DbCustomEdit*>(w);
        if (editor && editor->isVisible() && !editor->checkInput())
            return false;
    }
    return true;
}

void TQorBlankForm::aPreviewExecute()
{
    if (InputsAccepted())
        DoPreview();
}

void TQorBlankForm::aNastrExecute()
{
    DoNastr();
}

void TQorBlankForm::aSaveExecute()
{
    if (InputsAccepted())
        DoSave();
}

void TQorBlankForm::CancelLater()
{
    // Queued, so reject runs only after the calling handler (such as DoInsert within FormActivate)
    // has returned.
    QMetaObject::invokeMethod(this, &TQorBlankForm::reject, Qt::QueuedConnection);
}

void TQorBlankForm::aCancelExecute()
{
    DoCancel();
}

void TQorBlankForm::DoInsert()
{ }

void TQorBlankForm::DoPreview()
{ }

void TQorBlankForm::DoNastr()
{ }

void TQorBlankForm::DoSave()
{
    if (DataSource && IsEditing(DataSet))
        DataSet->post();
    // Ends with mrOk also when there is no dataset or nothing was being edited.
    done(mrOk);
}

void TQorBlankForm::DoCancel()
{
    // The focused control of this window: while a drop-down is open the keyboard is in the
    // drop-down's own pop-up window, but the editor is still the window's focus widget.
    QWidget* focused = focusWidget();
    // Only these three editor classes have drop-downs; the cast below assumes each derives from
    // DbCustomEdit.
    const bool hasDropDown = qobject_cast<qor::dbaware::DbDateTimeEdit*>(focused)
        || qobject_cast<qor::dbaware::DbComboBox*>(focused)
        || qobject_cast<qor::dbaware::DbLookupComboBox*>(focused);
    if (hasDropDown) {
        auto* editor = static_cast<qor::dbaware::DbCustomEdit*>(focused);
        if (editor->isDropDownOpen()) {
            // The first Esc only closes the drop-down; a second Esc reaches the form.
            editor->closeDropDown(false);
            return;
        }
    }
    // The form stays when AskYesNo gives false.
    if (Changed()
        && !AskYesNo(QString(), QStringLiteral("Выйти без сохранения?"), QString(), this, 0, 1))
        return;
    done(mrCancel);
}

bool TQorBlankForm::eventFilter(QObject* watched, QEvent* event)
{
    // bKeyDown: the arrow keys on the four buttons walk the tab stops.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(watched)) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Returning true consumes the key, so the button never sees it; focusNextPrevChild
            // follows the tab order set by ApplyTabOrder.
            focusNextPrevChild(false);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return true;
        default:
            break;
        }
    }
    // Every other event, and keys on other watched objects, go to the inherited filter.
    return TQorForm::eventFilter(watched, event);
}

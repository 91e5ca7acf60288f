#pragma once

#include "qorFuncsWnd.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class TPrms;
class TQorCheckBoxEh;
class TQorComboBoxEh;
class TQorDateTimeEditEh;
class TQorEditEh;
class TQorNumberEditEh;

namespace qor::db {
class Dataset;
} // namespace qor::db

/// A click handler of an editor's edit button; Sender is the clicked button (its parent is the
/// editor). An empty function stands for "no handler".
using TEditButtonClick = std::function<void(QObject* Sender)>;

/// The common base of the cash program's windows: a dialog of client size 338 x 242 in the
/// button-face colour with the font "Verdana" 11 pixels high. It holds the window's action
/// list, the parameter set handed in by whoever showed it (ShowFormAt) and the set-up routines
/// of its editors, which number the tab order in the order they are called.
///
/// Life cycle. The constructor runs FormCreate. Each showing runs FormShow (descendants override
/// it and call the inherited step); what FormShow raises goes to the program's handling (one
/// error dialog) and the window then closes with mrCancel. Closing, by a modal result or otherwise,
/// runs FormClose, which chooses the close action caFree: the window frees itself. Shown by exec(),
/// it is freed once control is back in the event loop of the caller, so the caller may still read
/// it (and its parameter set) right after exec() returns, and may delete it itself; shown modeless,
/// it is freed once control returns to the event loop. Create it with new, never on the stack, and
/// hold it in a QPointer where it may be gone.
///
/// When exec() returns and no window is active, the window that opened this one is activated
/// again, so that it has the keyboard as it had before (not every window system does this by
/// itself).
///
/// Shown, the window gives the keyboard to the first editor of the tab order that takes it,
/// unless FormShow gave it to a control itself.
///
/// Keys. Tab and Shift+Tab stay inside a data grid (DbGrid) that has the focus. Arrow keys
/// always reach the focused control first (its own key handling and event filters), so a
/// button or a check box may give them a meaning of its own.
class TQorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQorForm(QWidget* parent = nullptr);

    /// The window's action list; descendants put their actions in it.
    TActionList* alForm;
    /// The tab order last handed out by the set-up routines.
    int TabCounter = 0;
    /// The parameter set handed in by the caller of ShowFormAt; null when none. Not owned.
    TPrms* Prms = nullptr;

    /// The maximum value a number editor of `Len` characters with `Decimals` decimal places
    /// can hold in its integer part: n = Len - (Decimals + 1 when Decimals >= 1, else 0) nines;
    /// 0 when n <= 0. Throws std::overflow_error when n exceeds 18 (beyond the 64-bit range),
    /// so that an amount of NUMERIC(15,2) (Len 16, 13 digits) has its editor.
    static qint64 CalcMaxValue(int Len, int Decimals);

    /// The modal loop; returns the modal result.
    int exec() override;
    /// Ends the window with a result; FormClose runs, and the window closes.
    void done(int result) override;
    /// Closing by the title bar's button (QDialog turns it into reject()) ends with mrCancel.
    void reject() override;

    /// Run by the constructor: the tab counter starts at 0. (A descendant's constructor is its
    /// own create step.)
    void FormCreate();

public slots:
    /// Run each time the window is shown; nothing in the base.
    virtual void FormShow();
    /// Run as the window closes; chooses the close action caFree.
    virtual void FormClose();

    // Edit-button and key handlers that descendants hand to the set-up routines.
    /// Sets the value of the editor that owns the clicked edit button `Sender` to Null.
    void EditClearClick(QObject* Sender);
    /// Sets the KeyValue of the TQorEditEh that owns the clicked edit button to Null, then
    /// its value.
    void KeyEditClearClick(QObject* Sender);
    /// A value typed into a set-up editor that its field refused: the error dialog with the
    /// reason; the editor keeps the field's value.
    void EditError(const QString& message);

public:
    /// Makes the Delete key do nothing in `Box` (combo boxes, so that Delete does not clear
    /// them). The filter lives as long as the form.
    void IgnoreDeleteKeyDown(QWidget* Box);

    // Set-up routines. Each one, in this order: gives the editor the next tab order (1, 2, 3
    // ... in the order of the calls), makes it a tab stop when Editable, sets its font
    // (Russian script), binds it to `FieldName` of `Source` (null or an empty name: unbound),
    // makes it read-only when not a tab stop, colours it white when a tab stop and in the
    // button-face colour otherwise (check boxes always in the button-face colour), gives its
    // caption "Verdana" 8, then the steps of its kind.

    /// "Lucida Console" 9; the calendar button gets the key Ins, hint "Ins", enabled only when
    /// Editable; with OnClear, extra button 0 gets it, the key Del, hint "Del", a minus sign.
    void SetupDateEdit(TQorDateTimeEditEh* Edit, const QString& FieldName,
        const TEditButtonClick& OnClear, bool Editable, qor::db::Dataset* Source);
    /// "Verdana" 8; maximum length Len, Decimals decimal places, maximum value and display
    /// format by Len and Decimals (quantity editors: 99999999 and "0.######").
    void SetupNumberEdit(TQorNumberEditEh* Edit, const QString& FieldName, int Decimals, int Len,
        bool Editable, qor::db::Dataset* Source);
    /// "Lucida Console" 9; the edit mask Mask. With OnSelect: extra button 0 gets it, the key
    /// Ins, hint "Ins", three dots; then with OnClear too, extra button 1 gets it, the key Del,
    /// hint "Del", a minus sign. OnClear without OnSelect installs nothing.
    void SetupEdit(TQorEditEh* Edit, const QString& FieldName, const TEditButtonClick& OnClear,
        const TEditButtonClick& OnSelect, const QString& Mask, bool Editable,
        qor::db::Dataset* Source);
    /// "Verdana" 8; grayed allowed or not; the field values meaning checked and unchecked.
    void SetupCheckBox(TQorCheckBoxEh* Box, const QString& FieldName, qor::db::Dataset* Source,
        bool Editable, bool AllowGrayed, const QString& ValueChecked,
        const QString& ValueUnchecked);
    /// "Lucida Console" 9; the list button gets the key Ins, hint "Ins", enabled only when
    /// Editable.
    void SetupComboBox(
        TQorComboBoxEh* Box, const QString& FieldName, bool Editable, qor::db::Dataset* Source);

    /// The editors set up so far, in tab order.
    QList<QWidget*> TabOrderList() const;

protected:
    /// Widgets that follow the set-up editors in the tab order (an entry form's buttons).
    virtual QList<QWidget*> TabOrderTail() const { return {}; }
    /// The first steps of every set-up routine: tab order, tab stop, font. Returns the
    /// editor's tab order.
    int SetupCommon(QWidget* editor, bool editable, const QString& fontName, int pointSize);

    /// Chains the set-up editors, then TabOrderTail(), in the tab order.
    void ApplyTabOrder();

    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    /// True when the last FormShow raised: the window is closing, nothing more runs in it.
    bool ShowFailed() const { return m_showFailed; }

private:
    QList<QPointer<QWidget>> m_tabOrder;
    bool m_inExec = false;
    bool m_freeOnClose = false; // the close action caFree, chosen by FormClose
    bool m_showFailed = false;
};

#pragma once

#include "dbaware/DbGrid.h"
#include "qorlib/qorFuncsWnd.h"
#include "qorlib/qorParams.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace qor::db {
class Dataset;
} // namespace qor::db

/// The list window of a reference book (clients, correspondent accounts, templates), in one
/// of two uses fixed when it is shown. With "_spr" = "true" in its set it maintains the book:
/// Ins creates an entry, Backspace opens its card, Del deletes, Tab switches the status
/// (NextStatus); Enter does nothing. Without it the window is a picker: Enter
/// (or a double click) hands the current entry back in the set and closes; Tab does nothing.
/// Esc closes without a choice, which hands back null codes.
///
/// The set (GetPrms) is the window's own: the opener fills it before exec() — "STS_" (status
/// restriction, null for none), the book's code to open on, "_skip" a code the list does not
/// start on when it starts on its first entry for want of the given one (it starts on the entry
/// after it) — and reads it after. The window
/// stands against the right edge of the main window (the root window of its opener), as high
/// as the main window's client area less 45 pixels, centred vertically; a picker opened from a
/// form other than the main window is moved clear of that form (PlaceClearOf: beside it, else
/// below or above it), so that the form's fields and buttons stay in view.
///
/// Typing finds an entry by its code or name (the grid's type-ahead over every column but the
/// status); the widths the user drags are kept per workstation under the member's class name.
///
/// A member says what differs (caption, width, columns, the code, what is handed back, the
/// card) through the protected hooks and fields; the commands are the family's.
class TS_RefersForm : public QDialog, public IPrmsForm
{
    Q_OBJECT
public:
    explicit TS_RefersForm(qor::db::Dataset& dataset, QWidget* parent = nullptr);
    ~TS_RefersForm() override;

    TPrms* GetPrms() override { return &m_prms; }
    /// The modal loop; afterwards the window that opened this one has the keyboard again.
    int exec() override;
    /// Runs FormClose, then closes the window with `result`.
    void done(int result) override;
    /// True when the window maintains the book; fixed at FormShow.
    bool Maintenance() const { return m_maintenance; }
    qor::db::Dataset& DataSet() const { return m_ds; }

    // Components, named as in the window's design.
    QWidget* p1; ///< the top strip: tb1 at the left, tb2 at the right
    QToolBar* tb1;
    QToolButton* tbIns;
    QToolButton* tbOpe;
    QToolButton* tbDel;
    QToolBar* tb2;
    qor::dbaware::DbGrid* g;
    QWidget* p2; ///< the keyboard legend
    QLabel* lEnt;
    QLabel* lIns;
    QLabel* lOpe;
    QLabel* lDel;
    QLabel* lTab;
    QMenu* pmGrid;
    TActionList* alGrid;
    QAction* aEsc;
    QAction* aEnt;
    QAction* aIns;
    QAction* aOpe;
    QAction* aDel;
    QAction* aTab;
    QAction* aAll;

public slots:
    /// Caption, size and place; the grid's columns; the commands of the use; the dataset
    /// opened with the set's restrictions and positioned on the given code; the handed-back
    /// names reset to null.
    virtual void FormShow();
    /// Closes the dataset.
    void FormClose();

    void aEscExecute();
    void aEntExecute();
    void aInsExecute();
    void aOpeExecute();
    void aDelExecute();
    void aTabExecute();
    void aAllExecute();
    void gDblClick();

protected:
    /// What a member sets before the family's FormShow runs.
    QString m_caption;
    int m_width = 188;
    /// Names copied from the set into the dataset's parameters before it opens.
    QStringList m_params;
    /// The code field: the set's name of the code given and chosen.
    QString m_codeField;
    /// The code given is compared with blanks trimmed at both ends.
    bool m_trimCode = false;
    /// Fields handed back on a choice (the code first), under their own names.
    QStringList m_handBack;

    /// Adds the member's columns to the grid (AddGridColumn).
    virtual void AddColumns() = 0;
    /// Shows the card on the current row of the dataset (new or existing); its modal result.
    virtual int ShowCard() = 0;
    /// Fills what a new entry needs besides its number; nothing in the family.
    virtual void NewEntry() { }
    /// The status Tab gives an entry of status `status`: the family's cycle "" → "+" → "-" →
    /// "#" → "", anything else becoming "".
    virtual QString NextStatus(const QString& status) const;

    void showEvent(QShowEvent* event) override;

private:
    /// With the commands off: a new blanked row numbered from the generator when `newEntry`,
    /// then the card on the current row, then the book read again.
    void EditInCard(bool newEntry);
    /// Stands against the right edge of the main window, clear of the form that opened it.
    void PlaceWindow();

    qor::db::Dataset& m_ds;
    TPrms m_prms;
    bool m_maintenance = false;
    bool m_shown = false;
};

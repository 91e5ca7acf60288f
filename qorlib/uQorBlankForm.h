#pragma once

#include "uQorForm.h"

#include <QPointer>

class QAction;
class QFrame;
class QPushButton;

/// The base of every entry form (a blank): a fixed-size dialog of client size 489 x 261 with an
/// editor area pBlank and, below it, the buttons Print and Settings at the left and Save and
/// Cancel at the right. It edits one record of a dataset: Save (Ctrl+Enter) posts it and ends
/// the form with mrOk; Cancel (Esc) ends it with mrCancel, and any close other than a save
/// cancels the pending edit or insert of the record.
///
/// A descendant's FormShow sets the window caption, DataSource and Buttons, then calls
/// TQorBlankForm::FormShow, then sets up its editors (on pBlank) with the set-up routines. It
/// overrides the steps DoInsert, DoPreview, DoNastr, DoSave and DoCancel as it needs.
///
/// Save and Print check, then act: while an editor of the form holds text it refused (a date
/// that is no date, an amount out of range; see qor::dbaware::DbCustomEdit), the editor gets
/// the keyboard, its message is shown, and neither DoSave nor DoPreview runs.
///
/// Esc on a form whose values were changed asks «Выйти без сохранения?» (No by default) and
/// cancels only on Yes; a form as it opened closes at once. Changed means that an editor of the
/// form holds another value than once the form had opened (its FormShow and, for a new record,
/// its DoInsert done), or text it refused. Save, and any close other than Esc, ask nothing.
///
/// Room for the values: once FormShow has set up the editors, every editor of the tab order
/// narrower than its fittingWidth() (the longest value its field holds, in its font, on as many
/// lines as its height gives) is widened to it; what stands right of it on its row moves along,
/// and the window grows when the editors need more room than it has.
///
/// Keys: Ctrl+P Print, Ctrl+N Settings, Ctrl+Enter Save, Esc Cancel (also while the Cancel
/// button is hidden); on the four buttons, Left and Up move the focus to the previous tab stop,
/// Right and Down to the next. The editors come first in the tab order, the buttons after them.
class TQorBlankForm : public TQorForm
{
    Q_OBJECT
public:
    /// The buttons of the bottom strip: bits of Buttons.
    enum TBlankButton : quint8 { bbPreview = 1, bbNastr = 2, bbSave = 4, bbCancel = 8 };

    explicit TQorBlankForm(QWidget* parent = nullptr);

    // Components, named as in the window's design. The panels and buttons have Tag 1.
    QFrame* pBlank; ///< the framed editor area; descendants put their editors on it
    QWidget* pBottom; ///< the strip of the buttons, 40 high
    QWidget* pLeft; ///< Print and Settings
    QWidget* pRight; ///< Save and Cancel
    QAction* aPreview; ///< "Печать", Ctrl+P
    QPushButton* bPreview;
    QAction* aSave; ///< "Сохранить", Ctrl+Enter
    QPushButton* bSave;
    QAction* aCancel; ///< "Отмена", Esc
    QPushButton* bCancel;
    QAction* aNastr; ///< "Настройки", Ctrl+N
    QPushButton* bNastr;

    /// The dataset of the record being edited; set by the descendant before the inherited
    /// FormShow runs; null for a form that edits no record. Not owned.
    QPointer<qor::db::Dataset> DataSource;
    /// The dataset taken from DataSource at FormShow.
    QPointer<qor::db::Dataset> DataSet;
    /// Which buttons are shown: an or-combination of TBlankButton (descendants use 4, 5, 6, 7,
    /// 8 and 12); none until the descendant sets it.
    quint8 Buttons = 0;

    /// Run by the constructor: the inherited step, then a dialog frame with the system menu
    /// only.
    void FormCreate();

public slots:
    /// Fixes the window's size, takes DataSet from DataSource, shows and enables Print,
    /// Settings and Save by Buttons, shows Cancel by Buttons (Esc cancels regardless), and moves
    /// Settings to Print's place when Print is hidden and Save to Cancel's place (the right
    /// edge) when Cancel is hidden.
    void FormShow() override;
    /// Runs once per showing, when the window first becomes active: DoInsert when DataSet is
    /// inserting. Getting the focus back from a window opened from this one is no activation.
    virtual void FormActivate();
    /// Cancels the record's pending edit or insert when DataSource is set; then the inherited
    /// step (the window frees itself).
    void FormClose() override;

    void aPreviewExecute();
    void aNastrExecute();
    void aSaveExecute();
    void aCancelExecute();

    /// Ends the form with mrCancel once the handler that calls this has returned: for a step
    /// (DoInsert) that finds the form has nothing to edit.
    void CancelLater();

protected:
    /// The check before Save and Print: true when no visible editor of the form holds refused
    /// text; otherwise the first such editor (in the tab order) takes the keyboard and tells its
    /// message.
    bool InputsAccepted();
    /// Gives the window the client size `width` x `height`; the editor area and the button
    /// strip follow.
    void SetClientSize(int width, int height);
    /// Widens the editors to their values (see the class comment).
    void FitEditors();
    /// Fills a new record (next document number, defaults); nothing in the base.
    virtual void DoInsert();
    /// Printing; nothing in the base.
    virtual void DoPreview();
    /// Opens the form's settings; nothing in the base.
    virtual void DoNastr();
    /// Posts the record when DataSource is set and DataSet is editing or inserting, then ends
    /// the form with mrOk. Descendants validate first and call this only for complete input.
    virtual void DoSave();
    /// With a date, combo or lookup editor focused whose drop-down is open: closes the
    /// drop-down without taking a value, and the form stays. Otherwise, when the form was
    /// changed (Changed), asks «Выйти без сохранения?» with the focus on No and stays unless the
    /// answer is Yes; then ends it with mrCancel.
    virtual void DoCancel();
    /// True when an editor of the tab order holds another value than when the form had opened,
    /// or text it refused.
    bool Changed() const;

    QList<QWidget*> TabOrderTail() const override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The value of each editor of the tab order, in that order, as Changed compares them.
    QVariantList EditorValues() const;

    bool m_activated = false; // FormActivate ran for this showing
    QVariantList m_opened; // EditorValues once the form had opened
};

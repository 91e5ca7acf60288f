#pragma once

#include "dbaware/EditButton.h"
#include "dbaware/FieldLink.h"

#include <QColor>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>
#include <vector>

class QFontMetrics;
class QFrame;
class QTextLayout;

namespace qor::dbaware {

class DropDownFilter;

/// The common base of the data-aware editors built on a line edit (text, number, date,
/// combo box, lookup combo box): a field link, the value, read-only state and colours, edit
/// buttons at the right end, and an optional drop-down (a calendar or a list) that the
/// descendant provides.
///
/// Bound (dataset and field name set), the editor shows the field of the dataset's current
/// row; a change by the user puts the dataset into edit state and writes the field at once.
/// Unbound, the editor keeps a value of its own.
///
/// Keys: the shortcut of a visible, enabled edit button presses it (before anything else);
/// Alt+Down and F4 open the drop-down; with the drop-down open, keys act inside it and Esc
/// closes it without taking a value. An editor with an input mask that gets the keyboard
/// other than by the mouse selects its text, so typing fills the mask from its first place.
///
/// Refused text: an editor whose textError() finds fault with what the user typed keeps that
/// text as typed and writes nothing (the field goes back to the value it had before this
/// edit began). Leaving the editor then tells the fault (errorOccurred) and takes the
/// keyboard back; a form calls checkInput() before it saves. Moving to another row, setValue
/// and a value taken from the drop-down end the refusal.
class DbCustomEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbCustomEdit(QWidget* parent = nullptr);
    ~DbCustomEdit() override;

    // Binding.
    FieldLink& link() { return m_link; }
    const FieldLink& link() const { return m_link; }
    /// Binds to `fieldName` of `dataset` (null or empty: unbound).
    void setDataBinding(db::Dataset* dataset, const QString& fieldName);
    db::Dataset* dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.fieldName(); }
    /// The bound field (nullptr when unbound or missing).
    db::Field* field() const { return m_link.field(); }

    /// The value: the field's when bound, the editor's own otherwise; a null QVariant for
    /// Null. Typed text not yet complete (a half-typed date) does not count until it is.
    QVariant value() const;
    /// Sets the value: writes the field when bound (edit state, as a user change would), else
    /// keeps it as the editor's own. Shows it at once.
    void setValue(const QVariant& value);
    /// Null.
    void clearValue() { setValue(QVariant()); }

    /// Why the text the user typed is refused (a Russian message), or empty when the editor
    /// shows its value or typed text it took.
    QString inputError() const;
    /// True when no typed text is refused. Otherwise takes the keyboard, tells the fault by
    /// errorOccurred (when visible) and returns false: what a form asks before it saves.
    bool checkInput();

    /// Read-only: the user cannot change the value (a bound editor is also read-only while its
    /// link cannot modify the field). Hides QLineEdit::setReadOnly on purpose.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    /// The background colour the caller chose; invalid (the default) means the palette's
    /// base colour, or the button-face colour while read-only.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // Edit buttons.
    /// Appends an extra button (after the drop-down button, if any).
    EditButton* addEditButton(EditButton::Kind kind = EditButton::Ellipsis);
    int editButtonCount() const { return int(m_buttons.size()); }
    /// Extra button `index` (0-based, in the order added); nullptr when there is none.
    EditButton* editButton(int index) const;
    /// The built-in drop-down button of editors that have a drop-down; nullptr otherwise.
    EditButton* dropDownButton() const { return m_dropDownButton; }

    // The drop-down.
    bool hasDropDown() const { return m_dropDownButton != nullptr; }
    bool isDropDownOpen() const;
    /// Opens the drop-down (nothing when there is none, it is open, or the editor is
    /// read-only).
    void openDropDown();
    /// Closes it; `accept` takes the value chosen in it, otherwise nothing changes.
    void closeDropDown(bool accept = false);
    /// The pop-up window of the drop-down, while it exists (for tests); nullptr otherwise.
    QWidget* dropDownWidget() const;

    // Room for the value.
    /// The longest text the editor may have to show for its field, made of the widest characters
    /// it may hold (see longestText()); empty when that is not known (an unbound text editor).
    QString longestValueText() const { return longestText(); }
    /// How many lines of text the editor's height gives room for, at least 1. An editor with
    /// room for more than one line shows its text wrapped onto them (at word boundaries where
    /// that fits, else anywhere), with the focus and without, rather than scrolling it.
    int lineCount() const;
    /// The rectangle the text stands in: inside the frame, the text margins and the edit
    /// buttons.
    QRect textArea() const;
    /// The width at which the editor shows longestValueText() whole on its lineCount() lines in
    /// its font; the present width when longestValueText() is empty.
    int fittingWidth() const;
    /// The text as shown broken into the editor's lines (one entry per line).
    QStringList shownLines() const;

    /// The widest of the characters a cash text is made of, in `metrics`: a text of n characters
    /// of the column is at most n times as wide as this.
    static QChar widestChar(const QFontMetrics& metrics);
    /// The widest of `texts` in the editor's font (the first of equals); empty for none.
    QString widestOf(const QStringList& texts) const;

signals:
    /// The value changed, by the user or the program (not by moving to another row).
    void valueChanged(const QVariant& value);
    /// Writing to the field failed (the value shown is the field's again).
    void errorOccurred(const QString& message);
    void dropDownOpened();
    void dropDownClosed(bool accepted);

protected:
    // What descendants provide.
    /// The value `text` stands for, or nothing (`ok` false) when it is not a value (yet).
    virtual QVariant textToValue(const QString& text, bool* ok) const;
    /// Why typed `text` may not become the value (a Russian message), or empty when it may:
    /// the rule of refused text (see the class comment). Empty in the base, so editors whose
    /// half-typed text simply waits (combo boxes narrowing a list) keep doing so.
    virtual QString textError(const QString& text) const;
    /// The text that shows `value` while the editor has the focus.
    virtual QString valueToEditText(const QVariant& value) const;
    /// The text that shows `value` without the focus (display format); the edit text unless
    /// overridden.
    virtual QString valueToDisplayText(const QVariant& value) const;
    /// Adds the drop-down button; called by descendants' constructors that have a drop-down.
    void createDropDownButton();
    /// The contents of the pop-up; called when it opens. The widget is reparented into the
    /// pop-up frame and deleted when it closes.
    virtual QWidget* createDropDown();
    /// The value chosen in the drop-down when it closes with acceptance; `ok` false for none.
    virtual QVariant dropDownValue(QWidget* dropDown, bool* ok) const;
    /// Called after the pop-up is shown, so the descendant can position its contents.
    virtual void dropDownShown(QWidget* dropDown);
    /// The longest text the editor may show (see longestValueText()); the base: as many of
    /// widestChar() as the bound text field holds, empty when unbound or not a text field.
    virtual QString longestText() const;

    /// Shows the current value again (the field's or the own one), by the focus state.
    void showValue();
    /// A value the user chose (typed, picked): writes it when bound, keeps it otherwise.
    /// Returns false when the write failed (the field's value is shown again).
    bool commitValue(const QVariant& value);
    /// The field's value or the own one, without the text being parsed.
    QVariant storedValue() const;
    /// Applies read-only state and colours after a change of either.
    void updateReadOnlyState();
    /// The user typed: `text` is the line's new text.
    virtual void userEdited(const QString& text);
    /// The rule of refused text for `text` the user typed: true when textError() refuses it
    /// (the field is then back at its value from before this edit).
    bool refusesText(const QString& text);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    /// The shown text laid out on the editor's lines within `width` pixels; `lines` says how
    /// many lines it took.
    void layOutLines(QTextLayout& layout, int width) const;
    /// The text position under `point` of a wrapped editor.
    int positionAt(const QPoint& point) const;
    EditButton* matchingButton(const QKeyEvent* event) const;
    void linkDataChanged();
    void closePopup(bool accept);
    void endRefusal();

    FieldLink m_link;
    QVariant m_ownValue;
    bool m_readOnly = false;
    QColor m_color;
    bool m_showing = false; // setText from showValue, not from the user
    bool m_refused = false; // the text is the user's, refused: kept until corrected
    bool m_insistPending = false; // the editor was left with refused text: tell it
    bool m_editing = false; // the user typed since the editor got the keyboard
    QVariant m_valueBefore; // the value when the user began typing
    EditButton* m_dropDownButton = nullptr;
    std::vector<EditButton*> m_buttons;
    QFrame* m_popup = nullptr;
    QWidget* m_popupContents = nullptr;
    DropDownFilter* m_popupFilter = nullptr;
};

} // namespace qor::dbaware

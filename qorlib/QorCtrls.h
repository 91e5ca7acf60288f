#pragma once

// The captioned data editors of the entry forms: a caption that sits left of or above its
// editor and holds a small check mark switching the editor on and off, and six editors over
// the data-aware controls of platform/dbaware that share one keyboard rule: Enter and Down
// move to the next input, Up to the previous one (inside an open drop-down they act in it).

#include "QorPanel.h"
#include "dbaware/DbCheckBox.h"
#include "dbaware/DbComboBox.h"
#include "dbaware/DbDateTimeEdit.h"
#include "dbaware/DbEdit.h"
#include "dbaware/DbLookupComboBox.h"
#include "dbaware/DbNumberEdit.h"

#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <functional>

/// Where a caption stands: left of its editor or above it; akRight and akBottom place nothing
/// and draw nothing.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
/// Text placement inside a caption (see TQorCaption).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

/// The check mark of a caption: the toggle of TQorCheck painted as a small triangle pointing
/// right. Filled with its colour; while enabled, three columns in the state colour of TQorCheck
/// (1 x 5, 1 x 3 and 1 x 1 pixels from (width/2 - 1, height/2 - 1)); while disabled, only the
/// background.
class TQorCheckCtrls : public TQorCheck
{
    Q_OBJECT
public:
    explicit TQorCheckCtrls(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The caption of a captioned editor. Created by its editor (named "QorCaption") and freed
/// with it; its parent widget is the editor's parent, so it stands beside the editor. It
/// follows the editor: placed on every move and resize, shown and hidden with it, enabled and
/// disabled with it, and it takes its text from the bound field.
///
/// Placement for the editor's bounds (L, T, W, H), in the parent's pixels: akLeft gives
/// (L - CaptionWidth, T, CaptionWidth - 6, H); akTop gives (L, T + F - 6, W, -F) with F the
/// caption font's height as a negative number of pixels (a font of 8 points at 96 dpi: -11).
/// BoundsRect() keeps these bounds as computed, a negative width included; the widget itself
/// cannot be narrower than 0. The check mark ("CheckBox", 12 pixels wide, not a tab stop) stands
/// just left of the caption, as high as it.
///
/// Painting: black text while enabled, the button-shadow colour while disabled, on one line
/// without clipping. akLeft: always right-aligned; Alignment chooses top (taLeftJustify, one
/// pixel down), bottom (taRightJustify) or the vertical centre (taCenter). akTop: Alignment is
/// horizontal (left, right, centre).
///
/// The check mark switches the editor: the apply step (OnChecked fired, the caption enabled
/// exactly when the mark is checked, the editor enabled to match, the mark's hint "Отключить"
/// or "Включить") runs when the mark changes and when the editor is enabled again, so an editor
/// whose mark is unchecked stays disabled until the mark is checked.
class TQorCaption : public QLabel
{
    Q_OBJECT
public:
    /// `editor` is the owning editor (not null), `link` its field link (may be null); the
    /// caption watches both.
    TQorCaption(QWidget* editor, qor::dbaware::FieldLink* link);
    ~TQorCaption() override;

    /// Take the text from the bound field when the editor is bound; true at first.
    bool CaptionField() const { return m_captionField; }
    void SetCaptionField(bool value) { m_captionField = value; }
    /// Room left of the editor for the caption; 150 at first. Setting it places the caption
    /// at once.
    int CaptionWidth() const { return m_captionWidth; }
    void SetCaptionWidth(int value);
    TAnchorKind Anchor() const { return m_anchor; }
    /// Only repaints; the place changes with the editor's next move.
    void SetAnchor(TAnchorKind value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    /// A stored colour; the caption paints no background of its own.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& value) { m_color = value; }
    QFont Font() const { return font(); }
    void SetFont(const QFont& value) { setFont(value); }
    /// The state of the check mark.
    bool Checked() const;
    void SetChecked(bool value);
    /// Whether the check mark is shown (shows or hides it at once); true at first.
    bool CheckedVisible() const { return m_checkedVisible; }
    void SetCheckedVisible(bool value);

    /// The caption's bounds as the placement rule computed them (see the class comment).
    QRect BoundsRect() const { return m_bounds; }
    /// The caption font's height in the negative-pixels convention (-11 for 8 points).
    int FontHeight() const;
    /// The owning editor.
    QWidget* Editor() const { return m_editor; }
    /// The check mark.
    TQorCheckCtrls* CheckBox() const { return m_check; }

    /// Places the caption (and the check mark) for editor bounds `editorBounds`.
    void PlaceFor(const QRect& editorBounds);
    /// Takes the text from the editor's bound field, when CaptionField and the field exists.
    void CaptionFromField();
    /// The end of construction: applies the check state once (the editors call it).
    void Loaded();
    /// The apply step with `sender` (see the class comment).
    void ApplyChecked(QObject* sender);
    /// True while the caption itself switches the editor on or off.
    bool Applying() const { return m_applying; }

signals:
    /// The check state was applied; Sender is the check mark, the editor or the caption.
    void OnChecked(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckClick();
    void EditorEnabledChanged();
    void EditorVisibilityChanged(bool visible);
    void EditorParentChanged();
    void PlaceCheck();

    QWidget* m_editor;
    QPointer<qor::dbaware::FieldLink> m_link;
    QPointer<TQorCheckCtrls> m_check;
    bool m_captionField = true;
    int m_captionWidth = 150;
    TAnchorKind m_anchor = akLeft;
    TAlignment m_alignment = taLeftJustify;
    QColor m_color;
    bool m_checkedVisible = true;
    bool m_applying = false;
    bool m_loading = true;
    QRect m_bounds;
};

namespace qor::ctrls_detail {
/// The keyboard rule's test: true when `widget` stands on a form and `event` is Up (`forward`
/// false), Down or Enter (`forward` true), without Ctrl, Alt or Shift.
bool IsRuleKey(const QWidget* widget, const QKeyEvent* event, bool* forward);
bool IsEnter(const QKeyEvent* event);
} // namespace qor::ctrls_detail

/// What the five captioned editors share over their data-aware base: the caption (created by
/// InitCaption, freed with the editor), Enabled, and the keyboard rule. Binding the editor
/// (setDataBinding) lets the caption take its text from the field (CaptionField); Enabled
/// reaches the caption and its check mark. Each editor declares its own OnChecked signal,
/// which the caption's OnChecked feeds.
///
/// Keys, unless an editor says otherwise: the rule applies first while the drop-down is closed,
/// then the base's own keys; Enter never reaches the window.
template <class Base> class TQorCaptioned : public Base
{
public:
    ~TQorCaptioned() override { delete m_caption.data(); }

    /// The caption; nullptr once it was destroyed.
    TQorCaption* Caption() const { return m_caption; }
    bool Enabled() const { return this->isEnabled(); }
    /// Enables or disables the editor; the caption and its check mark follow.
    void SetEnabled(bool value) { this->setEnabled(value); }

protected:
    using Base::Base;

    /// The end of construction of `self` (this editor): the created size (`width` x 20), the
    /// caption with its OnChecked forwarded to the editor's, the first application of the
    /// check state.
    template <class Self> void InitCaption(Self* self, int width)
    {
        self->resize(width, 20);
        m_caption = new TQorCaption(self, &self->link());
        QObject::connect(m_caption, &TQorCaption::OnChecked, self, &Self::OnChecked);
        m_caption->Loaded();
    }

    /// Applies the keyboard rule: moves the focus and consumes `event` when it is one of the
    /// rule's keys and the editor stands on a form. True when the key was consumed.
    bool ApplyKeyRule(QKeyEvent* event)
    {
        bool forward = true;
        if (!qor::ctrls_detail::IsRuleKey(this, event, &forward))
            return false;
        this->focusNextPrevChild(forward);
        event->accept();
        return true;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!this->isDropDownOpen() && ApplyKeyRule(event))
            return;
        Base::keyPressEvent(event);
        if (qor::ctrls_detail::IsEnter(event))
            event->accept(); // a carriage return goes no further
    }

private:
    QPointer<TQorCaption> m_caption;
};

/// A text editor with a caption and the keyboard rule. KeyValue: the code chosen from a
/// reference list while the editor is not bound to a field.
class TQorEditEh : public TQorCaptioned<qor::dbaware::DbEdit>
{
    Q_OBJECT
public:
    explicit TQorEditEh(QWidget* parent = nullptr);

    QVariant KeyValue;

signals:
    void OnChecked(QObject* Sender);
};

/// A date editor ("dd.mm.yyyy") with a caption; the keyboard rule applies while the calendar
/// is closed, and with it open Up, Down and Enter act in the calendar (Enter is not held back).
class TQorDateTimeEditEh : public TQorCaptioned<qor::dbaware::DbDateTimeEdit>
{
    Q_OBJECT
public:
    explicit TQorDateTimeEditEh(QWidget* parent = nullptr);

signals:
    void OnChecked(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// A number editor with a caption and the editor's own rules (qor::dbaware::DbNumberEdit):
/// the editor's own keys come first, then the keyboard rule; Enter goes no further.
///
/// Unless Kolvo is set, with D the decimal separator and d = DecimalPlaces + 1 when there
/// are decimal places (else 0), a text with more than n = MaxLength - d digits before D (or
/// the exponent) is refused text: kept as typed and told when the editor is left, never cut;
/// for an amount the message names the largest amount the editor takes. Leaving with a number
/// writes it; then OnExit runs, which unless replaced turns an empty value into 0.
class TQorNumberEditEh : public TQorCaptioned<qor::dbaware::DbNumberEdit>
{
    Q_OBJECT
public:
    explicit TQorNumberEditEh(QWidget* parent = nullptr);

    /// Quantity mode: no limit on the count of digits or decimals.
    bool Kolvo() const { return m_kolvo; }
    void SetKolvo(bool value) { m_kolvo = value; }
    /// Characters in all, decimal separator and decimals included; 9 at first.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }
    int DecimalPlaces() const { return decimalPlaces(); }
    void SetDecimalPlaces(int value) { setDecimalPlaces(value); }

    /// Whether typing may turn the text into `candidate`.
    bool AcceptsText(const QString& candidate) const { return acceptsInput(candidate); }
    /// Why `text` would be refused (the rule above and the editor's), empty when it is taken.
    QString TextError(const QString& text) const { return textError(text); }

    /// Runs after the editor was left and its value written; the default turns Null into 0.
    /// Empty: nothing runs.
    std::function<void(TQorNumberEditEh*)> OnExit;
    /// The default OnExit.
    static void EmptyToZero(TQorNumberEditEh* edit);

signals:
    void OnChecked(QObject* Sender);

protected:
    QString textError(const QString& text) const override;
    bool limitsDecimals() const override { return !m_kolvo; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_kolvo = false;
    int m_maxLength = 9;
};

/// A combo box with a caption and a resizable list; the keyboard rule applies while the list
/// is closed.
class TQorComboBoxEh : public TQorCaptioned<qor::dbaware::DbComboBox>
{
    Q_OBJECT
public:
    explicit TQorComboBoxEh(QWidget* parent = nullptr);

signals:
    void OnChecked(QObject* Sender);
};

/// A lookup combo box with a caption and a resizable list; the keyboard rule applies while the
/// list is closed.
///
/// New records: when the editor is bound (setDataBinding) or Loaded() runs while its dataset
/// inserts, the list dataset is open, the bound field is Null, key and list fields are set and
/// Required is set, the list's current entry's key is written into the field: a required lookup
/// starts on the list's current entry.
class TQorLookupComboBoxEh : public TQorCaptioned<qor::dbaware::DbLookupComboBox>
{
    Q_OBJECT
public:
    explicit TQorLookupComboBoxEh(QWidget* parent = nullptr);

    /// The bound field must have a value (the database layer does not know it of a field).
    bool Required() const { return m_required; }
    void SetRequired(bool value) { m_required = value; }
    /// Applies the rule for new records (see the class comment).
    void Loaded();

signals:
    void OnChecked(QObject* Sender);

private:
    bool m_required = false;
};

/// A data-aware check box with the keyboard rule only (no caption).
class TQorCheckBoxEh : public qor::dbaware::DbCheckBox
{
    Q_OBJECT
public:
    explicit TQorCheckBoxEh(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// A captioned editor of class `Editor` on `parent` at (left, top, width, height), named `name`,
/// whose caption is its own text `caption` (not the bound field's) in a room of `captionWidth`
/// pixels left of it.
template <class Editor>
Editor* MakeCaptionedEditor(QWidget* parent, const char* name, const QString& caption, int left,
    int top, int width, int height, int captionWidth)
{
    auto* edit = new Editor(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, width, height);
    edit->Caption()->SetCaptionWidth(captionWidth);
    edit->Caption()->SetCaptionField(false);
    edit->Caption()->SetCaption(caption);
    return edit;
}

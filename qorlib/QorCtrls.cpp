/*
 * Lays out, paints and switches the captions of the captioned editors, and gives all the editors
 * one keyboard rule. A TQorCaption lives on its editor's parent and watches the editor through an
 * event filter: moves and resizes place it, shows and hides show it, enabling and parent changes
 * carry over to it and its check mark. The check mark's OnChecked runs the apply step, which
 * enables or disables both the caption and the editor. The m_applying flag stops the editor's own
 * EnabledChange from feeding back into the check mark. IsRuleKey decides whether Up, Down or Enter
 * moves the focus, and each editor's keyPressEvent calls it in its own order.
 */
#include "QorCtrls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

using qor::dbaware::DbNumberEdit;

namespace {

// The check mark is this many pixels square; PlaceCheck puts it just left of the caption's bounds.
constexpr int kCheckWidth = 12;
// Space between caption and editor: akLeft takes it off the caption's width, and akTop raises the
// caption by it.
constexpr int kCaptionGap = 6;

/// Applies the rule to `widget` when `event` is one of its keys and the widget stands on a
/// form; `move` is the widget's own focusNextPrevChild. True when the key was consumed.
template <class Move> bool ApplyKeyRule(QWidget* widget, QKeyEvent* event, Move move)
{
    bool forward = true;
    // For widgets outside TQorCaptioned (the check box); `forward` is set only when IsRuleKey
    // returns true.
    if (!qor::ctrls_detail::IsRuleKey(widget, event, &forward))
        return false;
    move(forward);
    event->accept();
    return true;
}

} // namespace

namespace qor::ctrls_detail {

bool IsRuleKey(const QWidget* widget, const QKeyEvent* event, bool* forward)
{
    // A widget without a parent has no form to move through. Keypad arrows and the keypad Enter
    // still count, but any Ctrl, Alt or Shift does not: Shift+Enter returns false.
    if (!widget->parentWidget() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
        *forward = false;
        return true;
    case Qt::Key_Down:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        *forward = true;
        return true;
    default:
        return false;
    }
}

bool IsEnter(const QKeyEvent* event)
{
    // Covers both the main Return key and the keypad Enter.
    return event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
}

} // namespace qor::ctrls_detail

using qor::ctrls_detail::IsEnter;

// ---------------------------------------------------------------------------------------
// TQorCheckCtrls

TQorCheckCtrls::TQorCheckCtrls(QWidget* parent)
    : TQorCheck(parent)
{ }

void TQorCheckCtrls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter);
    if (!isEnabled())
        return;
    const QColor color = StateColor();
    // In a 12 x 12 mark, cx = cy = 5. The columns are x5 rows 5-9, x6 rows 6-8 and x7 row 7, which
    // makes a triangle pointing right.
    const int cx = width() / 2 - 1;
    const int cy = height() / 2 - 1;
    painter.fillRect(cx, cy, 1, 5, color);
    painter.fillRect(cx + 1, cy + 1, 1, 3, color);
    painter.fillRect(cx + 2, cy + 2, 1, 1, color);
}

// ---------------------------------------------------------------------------------------
// TQorCaption

TQorCaption::TQorCaption(QWidget* editor, qor::dbaware::FieldLink* link)
    : QLabel(editor->parentWidget())
    , m_editor(editor)
    , m_link(link)
{
    setObjectName(QStringLiteral("QorCaption"));
    setFont(editor->font());
    setAutoFillBackground(false);
    // The mark has the editor's parent, not the caption, as its parent, so the destructor must
    // free it itself.
    m_check = new TQorCheckCtrls(editor->parentWidget());
    m_check->setObjectName(QStringLiteral("CheckBox"));
    m_check->resize(kCheckWidth, kCheckWidth);
    m_check->setFocusPolicy(Qt::NoFocus);
    connect(m_check, &TQorCheck::OnChecked, this, &TQorCaption::ApplyChecked);
    connect(m_check, &TQorCheck::OnClick, this, &TQorCaption::CheckClick);
    if (m_link)
        connect(m_link, &qor::dbaware::FieldLink::bound, this, &TQorCaption::CaptionFromField);
    // From here on eventFilter sees the editor's moves, resizes, visibility, enabling and parent
    // changes.
    editor->installEventFilter(this);
    PlaceFor(editor->geometry());
}

TQorCaption::~TQorCaption()
{
    // QPointer gives null if the mark is already gone, and deleting null does nothing.
    delete m_check.data();
}

void TQorCaption::SetCaptionWidth(int value)
{
    m_captionWidth = value;
    PlaceFor(m_editor->geometry());
}

void TQorCaption::SetAnchor(TAnchorKind value)
{
    m_anchor = value;
    update();
}

void TQorCaption::SetAlignment(TAlignment value)
{
    m_alignment = value;
    update();
}

bool TQorCaption::Checked() const
{
    // With no mark, the caption counts as checked.
    return m_check ? m_check->Checked() : true;
}

void TQorCaption::SetChecked(bool value)
{
    if (m_check)
        m_check->SetChecked(value);
}

void TQorCaption::SetCheckedVisible(bool value)
{
    m_checkedVisible = value;
    // Showing a widget that has no parent would turn it into a top-level window.
    if (m_check && m_check->parentWidget()) // never a window of its own
        m_check->setVisible(value);
}

int TQorCaption::FontHeight() const
{
    const QFont f = font();
    if (f.pixelSize() > 0)
        return -f.pixelSize();
    // 8 points give 8 * 96 / 72 = 10.67, which rounds to 11 and is returned as -11.
    return -qRound(f.pointSizeF() * 96.0 / 72.0); // the pixels of a 96-dpi desktop
}

void TQorCaption::PlaceFor(const QRect& r)
{
    switch (m_anchor) {
    case akLeft:
        // For an editor at (200, 10, 150, 20) with width 150, the caption is (50, 10, 144, 20).
        m_bounds
            = QRect(r.left() - m_captionWidth, r.top(), m_captionWidth - kCaptionGap, r.height());
        break;
    case akTop: {
        const int f = FontHeight();
        // For an editor at top 40 with F = -11, the caption's top is 23 and its height 11, so it
        // ends 6 pixels above the editor.
        m_bounds = QRect(r.left(), r.top() + f - kCaptionGap, r.width(), -f);
        break;
    }
    default:
        // akRight and akBottom leave both the caption and the mark where they are.
        return;
    }
    // A CaptionWidth under 6 leaves a negative width in m_bounds, but the widget itself gets 0.
    setGeometry(m_bounds.left(), m_bounds.top(), std::max(0, m_bounds.width()),
        std::max(0, m_bounds.height()));
    PlaceCheck();
}

void TQorCaption::PlaceCheck()
{
    if (m_check)
        m_check->setGeometry(m_bounds.left() - m_check->width(), m_bounds.top(), m_check->width(),
            std::max(0, m_bounds.height()));
}

void TQorCaption::CaptionFromField()
{
    // MakeCaptionedEditor turns m_captionField off, so its fixed text is kept; a link without a
    // dataset also keeps the current text.
    if (!m_captionField || !m_link || !m_link->dataset())
        return;
    if (const qor::db::Field* f = m_link->field()) {
        setText(f->displayLabel());
        setToolTip(QString()); // the layer keeps no constraint message for a field
    }
}

void TQorCaption::Loaded()
{
    // m_loading is still true here, so the apply step runs even while the mark is disabled. Later
    // calls with a disabled mark are skipped.
    ApplyChecked(this);
    m_loading = false;
}

void TQorCaption::ApplyChecked(QObject* sender)
{
    // While the editor is disabled from outside, the mark is disabled too and its changes are
    // ignored.
    if (!m_check || (!m_check->isEnabled() && !m_loading))
        return;
    emit OnChecked(sender);
    const bool checked = m_check->Checked();
    // Enabling the editor sends EnabledChange to eventFilter. Without this flag,
    // EditorEnabledChanged would disable the mark along with the editor, and the user could no
    // longer click the mark to turn the editor back on.
    m_applying = true;
    setEnabled(checked);
    m_editor->setEnabled(checked);
    m_applying = false;
    // The hint names what a click would do next: switch off while checked, switch on while
    // unchecked.
    m_check->setToolTip(checked ? QString::fromUtf8("Отключить") : QString::fromUtf8("Включить"));
    update();
}

void TQorCaption::CheckClick()
{
    // Focus moves only when the click turned the mark on.
    if (m_check && m_check->Checked())
        m_editor->setFocus(Qt::MouseFocusReason); // a hidden editor simply takes no focus
}

void TQorCaption::EditorEnabledChanged()
{
    if (m_applying)
        return;
    const bool enabled = m_editor->isEnabled();
    // The mark follows the editor enabling made from outside.
    if (m_check) {
        m_check->setEnabled(enabled);
        m_check->repaint();
    }
    setEnabled(enabled);
    repaint();
    // When the editor is re-enabled, the apply step runs again, so an unchecked mark disables it
    // again at once.
    if (enabled)
        ApplyChecked(m_editor);
}

void TQorCaption::EditorVisibilityChanged(bool visible)
{
    if (!parentWidget())
        return; // an editor without a form: its caption never becomes a window
    setVisible(visible);
    if (m_check)
        m_check->setVisible(visible && m_checkedVisible);
}

void TQorCaption::EditorParentChanged()
{
    QWidget* parent = m_editor->parentWidget();
    setParent(parent);
    // The mark moves too, so it stays in the same coordinate system as the caption.
    if (m_check)
        m_check->setParent(parent);
    PlaceFor(m_editor->geometry());
}

bool TQorCaption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            PlaceFor(m_editor->geometry());
            break;
        case QEvent::ShowToParent:
            EditorVisibilityChanged(true);
            break;
        case QEvent::HideToParent:
            EditorVisibilityChanged(false);
            break;
        case QEvent::EnabledChange:
            EditorEnabledChanged();
            break;
        case QEvent::ParentChange:
            EditorParentChanged();
            break;
        default:
            break;
        }
    }
    // The filter never consumes the editor's events.
    return QLabel::eventFilter(watched, event);
}

void TQorCaption::paintEvent(QPaintEvent*)
{
    int flags = Qt::TextSingleLine | Qt::TextDontClip;
    QRect area = rect();
    switch (m_anchor) {
    case akLeft:
        flags |= Qt::AlignRight;
        switch (m_alignment) {
        case taLeftJustify:
            flags |= Qt::AlignTop;
            // Moves the top-aligned text one pixel down.
            area.translate(0, 1);
            break;
        case taRightJustify:
            flags |= Qt::AlignBottom;
            break;
        case taCenter:
            flags |= Qt::AlignVCenter;
            break;
        }
        break;
    case akTop:
        flags |= Qt::AlignTop;
        flags |= m_alignment == taLeftJustify ? Qt::AlignLeft
            : m_alignment == taRightJustify   ? Qt::AlignRight
                                              : Qt::AlignHCenter;
        break;
    default:
        // akRight and akBottom paint nothing at all.
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Active, QPalette::Dark));
    painter.drawText(area, flags, text());
}

// ---------------------------------------------------------------------------------------
// TQorEditEh

TQorEditEh::TQorEditEh(QWidget* parent)
    : TQorCaptioned(parent)
{
    InitCaption(this, 200);
}

// ---------------------------------------------------------------------------------------
// TQorDateTimeEditEh

TQorDateTimeEditEh::TQorDateTimeEditEh(QWidget* parent)
    : TQorCaptioned(parent)
{
    setEditFormat(QStringLiteral("dd.mm.yyyy"));
    InitCaption(this, 73);
}

void TQorDateTimeEditEh::keyPressEvent(QKeyEvent* event)
{
    // With the calendar open, the keys go to the base. Enter is not accepted afterwards, unlike
    // the shared keyPressEvent.
    if (!isDropDownOpen() && ApplyKeyRule(event))
        return;
    DbDateTimeEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------
// TQorNumberEditEh

TQorNumberEditEh::TQorNumberEditEh(QWidget* parent)
    : TQorCaptioned(parent)
    , OnExit(&TQorNumberEditEh::EmptyToZero)
{
    InitCaption(this, 200);
    connect(this, &DbNumberEdit::exited, this, [this] {
        // OnExit can be replaced or emptied at any time; it is read when the editor is left.
        if (OnExit)
            OnExit(this);
    });
}

void TQorNumberEditEh::EmptyToZero(TQorNumberEditEh* edit)
{
    if (edit->value().isNull())
        edit->setValue(0.0);
}

QString TQorNumberEditEh::textError(const QString& text) const
{
    if (!m_kolvo) {
        const QString s = normalizeNumberText(text);
        const int places = decimalPlaces();
        // With MaxLength 9 and 2 places, n = 9 - 3 = 6.
        const int n = m_maxLength - (places > 0 ? places + 1 : 0);
        qsizetype digits = 0;
        for (const QChar c : s) {
            // Only digits before the separator or exponent count; signs and spaces are skipped.
            if (c == decimalSeparator() || c == QLatin1Char('e') || c == QLatin1Char('E'))
                break;
            digits += c.isDigit() ? 1 : 0;
        }
        if (digits > n && holdsAmount()) {
            // The largest amount in words a cashier reads: digits grouped by three.
            QString largest(n, QLatin1Char('9'));
            // For n = 7: "9999999", then a space at 4 and at 1 gives "9 999 999"; with 2 places
            // this becomes "9 999 999,99" when the separator is a comma.
            for (qsizetype at = largest.size() - 3; at > 0; at -= 3)
                largest.insert(at, QLatin1Char(' '));
            if (places > 0)
                largest += decimalSeparator() + QString(places, QLatin1Char('9'));
            return QStringLiteral("Сумма не может быть больше %1: «%2»").arg(largest, s);
        }
        if (digits > n)
            return QStringLiteral("До запятой допускается не более %1 цифр: «%2»").arg(n).arg(s);
    }
    // Text within the limit, or any text in Kolvo mode, is left to the base's own rules.
    return DbNumberEdit::textError(text);
}

void TQorNumberEditEh::keyPressEvent(QKeyEvent* event)
{
    // The base handles the key first; only afterwards can the rule move the focus.
    DbNumberEdit::keyPressEvent(event);
    if (ApplyKeyRule(event))
        return;
    if (IsEnter(event))
        event->accept();
}

// ---------------------------------------------------------------------------------------
// TQorComboBoxEh

TQorComboBoxEh::TQorComboBoxEh(QWidget* parent)
    : TQorCaptioned(parent)
{
    setDropDownSizable(true);
    InitCaption(this, 200);
}

// ---------------------------------------------------------------------------------------
// TQorLookupComboBoxEh

TQorLookupComboBoxEh::TQorLookupComboBoxEh(QWidget* parent)
    : TQorCaptioned(parent)
{
    setDropDownSizable(true);
    InitCaption(this, 200);
    // Binding re-runs the new-record rule, so the field gets filled once a dataset arrives.
    connect(&link(), &qor::dbaware::FieldLink::bound, this, &TQorLookupComboBoxEh::Loaded);
}

void TQorLookupComboBoxEh::Loaded()
{
    qor::db::Dataset* ds = dataset();
    qor::db::Dataset* list = listDataset();
    if (!ds || ds->state() != qor::db::Dataset::State::Insert || !list || !list->isOpen()
        || list->recNo() < 0)
        return;
    const qor::db::Field* f = field();
    // A field that already has a value is never overwritten.
    if (!f || !f->isNull() || keyField().isEmpty() || dataField().isEmpty() || !m_required)
        return;
    const qor::db::Field* key = list->findField(keyField());
    // If the key field is missing from the list, nothing is written.
    if (key)
        setValue(key->value());
}

// ---------------------------------------------------------------------------------------
// TQorCheckBoxEh

TQorCheckBoxEh::TQorCheckBoxEh(QWidget* parent)
    : DbCheckBox(parent)
{ }

void TQorCheckBoxEh::keyPressEvent(QKeyEvent* event)
{
    // The check box's own arrow keys would move the focus as well; the rule's keys are the
    // rule's alone, so a key moves once.
    if (ApplyKeyRule(this, event, [this](bool next) { focusNextPrevChild(next); }))
        return;
    DbCheckBox::keyPressEvent(event);
    // Keys outside the rule go to the base, and Enter is then kept from reaching the window.
    if (IsEnter(event))
        event->accept();
}

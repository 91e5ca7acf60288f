/*
 * Base line editor for the data-aware editors. It binds to a field through FieldLink, shows the
 * stored value as text through virtual converters, and turns typing back into a value, refusing
 * text that textError rejects. Values go through commitValue, which writes either the link or the
 * unbound m_ownValue and then emits valueChanged. showValue puts the value back as text and sets
 * m_showing around its own setText. openDropDown and closePopup open and close a pop-up frame
 * around createDropDown's contents, and DropDownFilter handles its keys and its hiding. When the
 * text area is tall enough for several lines, the editor wraps, paints and hit-tests the text
 * itself with QTextLayout.
 */
#include "DbCustomEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qor::dbaware {

namespace {

// The result is compared with the edit buttons' shortcuts in matchingButton.
QKeySequence keyOf(const QKeyEvent* event)
{
    // The keypad's Enter and Del are the same keys as the main block's for a shortcut.
    return QKeySequence(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
}

// Only Alt+Down or a plain F4 count; the keypad flag is ignored here as well.
bool isOpenKey(const QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Down && mods == Qt::AltModifier)
        || (event->key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

} // namespace

/// Watches the pop-up: Enter and Esc inside it, and its closing by a click outside.
class DropDownFilter : public QObject
{
public:
    // The filter is parented to the editor, so it is deleted with the editor.
    explicit DropDownFilter(DbCustomEdit* editor)
        : QObject(editor)
        , m_editor(editor)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the frame and on each of its children, so key presses arrive here
        // whichever widget has the focus. Returning true consumes them.
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            switch (ke->key()) {
            case Qt::Key_Escape:
                m_editor->closeDropDown(false);
                return true;
            case Qt::Key_Enter:
            case Qt::Key_Return:
                m_editor->closeDropDown(true);
                return true;
            default:
                if (isOpenKey(ke)) { // Alt+Down or F4 again closes, taking the value
                    m_editor->closeDropDown(true);
                    return true;
                }
                break;
            }
        } else if (event->type() == QEvent::Hide && watched == m_editor->dropDownWidget()) {
            // Qt hides a pop-up by itself when the user clicks outside it.
            m_editor->closeDropDown(false);
        }
        // Every other event goes on to its target.
        return false;
    }

private:
    DbCustomEdit* m_editor;
};

DbCustomEdit::DbCustomEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // A wrapped editor draws its own lines: every move of the cursor or the selection repaints
    // all of them, not just the strip where a one-line editor has its cursor.
    const auto repaintLines = [this] {
        if (lineCount() > 1)
            update();
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, repaintLines);
    connect(this, &QLineEdit::selectionChanged, this, repaintLines);
    connect(&m_link, &FieldLink::dataChanged, this, &DbCustomEdit::linkDataChanged);
    connect(&m_link, &FieldLink::stateChanged, this, &DbCustomEdit::updateReadOnlyState);
    connect(&m_link, &FieldLink::errorOccurred, this, &DbCustomEdit::errorOccurred);
    // Only typed text is taken up; edits made while showValue is writing the text are excluded
    // through m_showing.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_showing)
            userEdited(text);
    });
    // Gives a new, unbound editor its read-only flag and background colour from the start.
    updateReadOnlyState();
}

DbCustomEdit::~DbCustomEdit()
{
    // The pop-up is a child window of the editor; it goes with it, but nothing may call
    // back into the half-destroyed editor on the way.
    if (m_popup) {
        // The filters are removed first, so the pop-up's Hide during deletion cannot reach
        // closeDropDown.
        m_popup->removeEventFilter(m_popupFilter);
        for (QWidget* w : m_popup->findChildren<QWidget*>())
            w->removeEventFilter(m_popupFilter);
        delete m_popup;
        m_popup = nullptr;
    }
}

void DbCustomEdit::setDataBinding(db::Dataset* dataset, const QString& fieldName)
{
    // An open list belongs to the old field, so it is closed without taking its value.
    closeDropDown(false);
    m_link.bind(dataset, fieldName);
}

QVariant DbCustomEdit::storedValue() const
{
    return m_link.isBound() ? m_link.value() : m_ownValue;
}

QVariant DbCustomEdit::value() const
{
    return storedValue();
}

void DbCustomEdit::setValue(const QVariant& value)
{
    commitValue(value);
    showValue();
}

// Returns false only when the bound link refuses the value. The field's own value is then shown
// again and valueChanged is not emitted.
bool DbCustomEdit::commitValue(const QVariant& value)
{
    // Any committed value ends an earlier refusal of typed text.
    endRefusal();
    if (m_link.isBound()) {
        if (!m_link.setValue(value)) {
            showValue();
            return false;
        }
    } else {
        m_ownValue = value;
    }
    emit valueChanged(value);
    return true;
}

void DbCustomEdit::endRefusal()
{
    m_refused = false;
    m_insistPending = false;
}

QString DbCustomEdit::inputError() const
{
    return m_refused ? textError(QLineEdit::text()) : QString();
}

bool DbCustomEdit::checkInput()
{
    // Cancels a deferred check queued by focusOutEvent, since the check runs now.
    m_insistPending = false;
    if (!m_refused)
        return true;
    // A hidden or disabled editor still reports false, but it neither takes focus nor emits.
    if (isVisible() && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
        emit errorOccurred(inputError());
    }
    return false;
}

// The base editor accepts any text; subclasses return a message for text they refuse.
QString DbCustomEdit::textError(const QString&) const
{
    return {};
}

bool DbCustomEdit::refusesText(const QString& text)
{
    // The first edit of a session records the stored value so a later refusal can restore it.
    // m_editing is reset on focus-in and on new data.
    if (!m_editing) {
        m_editing = true;
        m_valueBefore = storedValue();
    }
    if (textError(text).isEmpty())
        return false;
    // What was written while the text was still on its way (31.12 on the way to 31.02) goes.
    const QVariant now = storedValue();
    // The isNull test also counts a change between Null and a non-null value that compare equal.
    if (now != m_valueBefore || now.isNull() != m_valueBefore.isNull()) {
        if (m_link.isBound())
            m_link.setValue(m_valueBefore);
        else
            m_ownValue = m_valueBefore;
        emit valueChanged(m_valueBefore);
    }
    // While the text is refused, showValue leaves the text alone and checkInput reports the error.
    m_refused = true;
    return true;
}

void DbCustomEdit::showValue()
{
    if (m_refused)
        return; // the user's text stays until corrected
    const QVariant v = storedValue();
    // With the focus or an open list the edit form is shown; otherwise the display form is shown,
    // which subclasses may make different.
    const QString text
        = hasFocus() || isDropDownOpen() ? valueToEditText(v) : valueToDisplayText(v);
    // Skipping an unchanged text keeps the cursor and the selection where the user left them.
    if (text == QLineEdit::text())
        return;
    m_showing = true;
    setText(text);
    m_showing = false;
}

void DbCustomEdit::linkDataChanged()
{
    // New data from the link drops a refusal, the editing session and an open list.
    endRefusal();
    m_editing = false;
    closeDropDown(false);
    updateReadOnlyState();
    showValue();
}

void DbCustomEdit::userEdited(const QString& text)
{
    // Refused text is never converted or written.
    if (refusesText(text))
        return;
    bool ok = false;
    const QVariant v = textToValue(text, &ok);
    // Text that does not convert (ok false) stays in the editor and nothing is written.
    if (ok)
        commitValue(v);
}

QVariant DbCustomEdit::textToValue(const QString& text, bool* ok) const
{
    *ok = true;
    return text;
}

QString DbCustomEdit::valueToEditText(const QVariant& value) const
{
    return value.isNull() ? QString() : value.toString();
}

QString DbCustomEdit::valueToDisplayText(const QVariant& value) const
{
    return valueToEditText(value);
}

void DbCustomEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_link.setReadOnly(readOnly);
    updateReadOnlyState();
}

void DbCustomEdit::setColor(const QColor& color)
{
    m_color = color;
    updateReadOnlyState();
}

void DbCustomEdit::updateReadOnlyState()
{
    // The editor is read-only when set so by the caller, or when the bound link cannot modify the
    // field.
    const bool effective = m_readOnly || (m_link.isBound() && !m_link.canModify());
    QLineEdit::setReadOnly(effective);
    QPalette pal = palette();
    const QPalette base = QApplication::palette(this);
    // A caller's colour wins; otherwise a read-only editor takes the palette's Button colour as
    // its background.
    pal.setColor(QPalette::Base,
        m_color.isValid() ? m_color
            : effective   ? base.color(QPalette::Button)
                          : base.color(QPalette::Base));
    setPalette(pal);
}

EditButton* DbCustomEdit::addEditButton(EditButton::Kind kind)
{
    auto* b = new EditButton(this, kind);
    // Buttons keep the order they were added in; editButton indexes them and matchingButton
    // searches them after the drop-down button.
    m_buttons.push_back(b);
    return b;
}

EditButton* DbCustomEdit::editButton(int index) const
{
    // An index out of range gives nullptr.
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

void DbCustomEdit::createDropDownButton()
{
    // Calling it again does not create a second button.
    if (m_dropDownButton)
        return;
    m_dropDownButton = new EditButton(this, EditButton::DropDown);
    connect(m_dropDownButton, &EditButton::clicked, this, [this] {
        // The button toggles the list, and closing it this way takes no value.
        if (isDropDownOpen())
            closeDropDown(false);
        else
            openDropDown();
    });
}

EditButton* DbCustomEdit::matchingButton(const QKeyEvent* event) const
{
    const QKeySequence key = keyOf(event);
    auto matches = [&](EditButton* b) {
        // An empty shortcut never matches, and hidden or disabled buttons are skipped.
        return b && !b->shortcut().isEmpty() && b->shortcut() == key && b->isVisible()
            && b->isEnabled();
    };
    if (matches(m_dropDownButton))
        return m_dropDownButton;
    for (EditButton* b : m_buttons)
        if (matches(b))
            return b;
    return nullptr;
}

bool DbCustomEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Our buttons' keys, and every key while the drop-down is open, belong to the editor
        // rather than to the window's actions (Esc must close the list, not the window).
        auto* ke = static_cast<QKeyEvent*>(event);
        if (isDropDownOpen() || matchingButton(ke)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DbCustomEdit::keyPressEvent(QKeyEvent* event)
{
    if (isDropDownOpen()) {
        // The key came to the editor rather than to the pop-up (sent to it directly):
        // the pop-up's focus widget handles it as if it had the keyboard.
        QWidget* target = m_popup->focusWidget() ? m_popup->focusWidget() : m_popupContents;
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
            event->isAutoRepeat(), ushort(event->count()));
        QCoreApplication::sendEvent(target, &copy);
        event->accept();
        return;
    }
    // Buttons are checked before the open keys, so a button bound to F4 wins over opening the
    // list.
    if (EditButton* b = matchingButton(event)) {
        b->click();
        event->accept();
        return;
    }
    if (hasDropDown() && isOpenKey(event)) {
        openDropDown();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbCustomEdit::focusInEvent(QFocusEvent* event)
{
    // Focus coming back from the editor's own pop-up changes nothing. Otherwise a new editing
    // session starts unless refused text is still shown, and the text switches to its edit form.
    if (event->reason() != Qt::PopupFocusReason) {
        if (!m_refused)
            m_editing = false;
        showValue();
    }
    QLineEdit::focusInEvent(event);
    // A masked editor (a date, an account) entered other than by the mouse selects its text,
    // so that typing fills the mask from its first place rather than after its end.
    const Qt::FocusReason reason = event->reason();
    if (!inputMask().isEmpty() && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
        selectAll();
}

void DbCustomEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // While the list is open the focus lives in the pop-up, so the text keeps its edit form.
    if (event->reason() == Qt::PopupFocusReason || isDropDownOpen())
        return;
    // Accepted text switches to the display form.
    if (!m_refused) {
        showValue();
        return;
    }
    // Left with refused text: told, and the keyboard comes back, once the focus change is
    // over. Not when the window merely lost the keyboard (to the message itself, say), nor
    // when the editor went away meanwhile (the form was cancelled).
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        m_insistPending = true;
        // The zero-delay timer runs after the focus change. It is bound to this editor, so it
        // never runs after the editor is deleted, and commitValue or checkInput clear the pending
        // flag to cancel it meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (m_insistPending)
                checkInput();
        });
    }
}

void DbCustomEdit::changeEvent(QEvent* event)
{
    // A disabled editor cannot keep its list open.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        closeDropDown(false);
    QLineEdit::changeEvent(event);
}

bool DbCustomEdit::isDropDownOpen() const
{
    return m_popup != nullptr;
}

QWidget* DbCustomEdit::dropDownWidget() const
{
    return m_popup;
}

QWidget* DbCustomEdit::createDropDown()
{
    return nullptr;
}

QVariant DbCustomEdit::dropDownValue(QWidget*, bool* ok) const
{
    *ok = false;
    return {};
}

void DbCustomEdit::dropDownShown(QWidget*)
{ }

void DbCustomEdit::openDropDown()
{
    // Nothing opens when the editor has no drop-down, the list is already open, the editor is
    // read-only (by the caller or the link) or it is disabled. Null contents from createDropDown
    // also stop it.
    if (!hasDropDown() || isDropDownOpen() || QLineEdit::isReadOnly() || !isEnabled())
        return;
    QWidget* contents = createDropDown();
    if (!contents)
        return;
    // With Qt::Popup the frame takes the input while it is shown and is hidden by an outside
    // click.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(contents);
    m_popupContents = contents;

    const QSize hint = m_popup->sizeHint();
    // The list opens below the editor, at least as wide as the editor.
    QPoint at = mapToGlobal(QPoint(0, height()));
    QSize size(std::max(width(), hint.width()), hint.height());
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        // If the list would pass the screen's usable bottom, it opens above the editor's top
        // instead. For example, an editor spanning 980 to 1000 on a 1040-pixel area with a
        // 200-pixel list opens at 780.
        if (at.y() + size.height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // The list is kept horizontally on the screen; the max makes a list wider than the screen
        // start at the screen's left edge.
        at.setX(
            std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - size.width())));
    }
    m_popup->setGeometry(QRect(at, size));

    if (!m_popupFilter)
        m_popupFilter = new DropDownFilter(this);
    m_popup->installEventFilter(m_popupFilter);
    for (QWidget* w : m_popup->findChildren<QWidget*>())
        w->installEventFilter(m_popupFilter);

    m_popup->show();
    // The contents get the focus before dropDownShown, and showValue then switches to the edit
    // form because the list is now open.
    contents->setFocus(Qt::PopupFocusReason);
    dropDownShown(contents);
    showValue();
    emit dropDownOpened();
}

void DbCustomEdit::closeDropDown(bool accept)
{
    closePopup(accept);
}

void DbCustomEdit::closePopup(bool accept)
{
    if (!m_popup)
        return;
    bool ok = false;
    QVariant v;
    // The value is read while the contents still exist, since dropDownValue reads it from them.
    if (accept)
        v = dropDownValue(m_popupContents, &ok);
    QFrame* popup = m_popup;
    m_popup = nullptr; // first, so that the hide below does not close again
    m_popupContents = nullptr;
    popup->hide();
    // Deleted later, because this may run inside an event of the pop-up itself, such as the
    // filter's key press or the Hide.
    popup->deleteLater();
    // When no value was taken, or the drop-down refused to give one, nothing is written.
    if (ok)
        commitValue(v);
    showValue();
    // The signal reports true only when a value was taken from the list.
    emit dropDownClosed(accept && ok);
}

// Picks the candidate character with the largest advance in the given metrics; on a tie the
// earlier character is kept.
QChar DbCustomEdit::widestChar(const QFontMetrics& metrics)
{
    static const QString chars = QStringLiteral(
        "0123456789АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz .,-()/«»\"№%");
    QChar widest = chars.front();
    for (const QChar ch : chars)
        if (metrics.horizontalAdvance(ch) > metrics.horizontalAdvance(widest))
            widest = ch;
    return widest;
}

QString DbCustomEdit::widestOf(const QStringList& texts) const
{
    QString widest;
    // Starting from an empty text, any text with a positive width wins; an empty list gives an
    // empty text.
    for (const QString& text : texts)
        if (fontMetrics().horizontalAdvance(text) > fontMetrics().horizontalAdvance(widest))
            widest = text;
    return widest;
}

QString DbCustomEdit::longestText() const
{
    const db::Field* f = field();
    // Only string fields with a positive size give a text. A 10-character field gives ten copies
    // of the widest character.
    if (!f || f->type() != db::FieldType::String || f->size() <= 0)
        return {};
    return QString(f->size(), widestChar(fontMetrics()));
}

QRect DbCustomEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    // The edit buttons stand at the right end, inside the frame.
    for (const QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (!button->isHidden() && button->x() > area.left())
            area.setRight(std::min(area.right(), button->x() - 1));
    // The line edit's own margin beside the text, as Qt lays it out.
    constexpr int kHorizontalMargin = 2;
    return area.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

int DbCustomEdit::lineCount() const
{
    // Counts whole lines that fit: a 40-pixel area with 16-pixel line spacing gives 2. The result
    // is never below 1.
    return std::max(1, textArea().height() / fontMetrics().lineSpacing());
}

int DbCustomEdit::fittingWidth() const
{
    const QString longest = longestText();
    if (longest.isEmpty())
        return width();
    const int lines = lineCount();
    // The longest text is split evenly over the lines, rounded up: 25 characters on 2 lines need
    // 13 per line.
    const qsizetype perLine = (longest.size() + lines - 1) / lines;
    // One pixel more for the cursor after the last character.
    const int needed = fontMetrics().horizontalAdvance(longest.left(perLine)) + 1;
    // Adds the frame, margins and buttons (the width minus the text area) to the width the text
    // needs.
    return width() - textArea().width() + needed;
}

void DbCustomEdit::layOutLines(QTextLayout& layout, int width) const
{
    const int lines = lineCount();
    // Word wrapping is tried first. If it needs more lines than fit, the text is laid out again
    // with breaks anywhere; if that overflows too, the second layout stays.
    for (const QTextOption::WrapMode mode :
        { QTextOption::WrapAtWordBoundaryOrAnywhere, QTextOption::WrapAnywhere }) {
        QTextOption option;
        option.setWrapMode(mode);
        layout.setTextOption(option);
        layout.beginLayout();
        int y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += fontMetrics().lineSpacing();
        }
        layout.endLayout();
        if (layout.lineCount() <= lines)
            return;
    }
}

QStringList DbCustomEdit::shownLines() const
{
    // A one-line editor shows its display text unwrapped.
    if (lineCount() < 2)
        return { displayText() };
    QTextLayout layout(displayText(), font());
    layOutLines(layout, textArea().width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Each line is cut from the display text by its start and length in the layout.
        lines << displayText().mid(line.textStart(), line.textLength());
    }
    return lines;
}

void DbCustomEdit::paintEvent(QPaintEvent* event)
{
    // A one-line editor is painted by QLineEdit itself.
    if (lineCount() < 2) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect area = textArea();
    QTextLayout layout(displayText(), font());
    layOutLines(layout, area.width());
    const QPointF origin(area.left(), area.top());
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        QTextLayout::FormatRange range;
        // The selection is drawn as a format range over the wrapped layout, in the palette's
        // highlight colours.
        range.start = selectionStart();
        range.length = int(selectedText().size());
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections << range;
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(area);
    layout.draw(&painter, origin, selections);
    // The cursor is drawn only when the editor has focus and can be edited.
    if (hasFocus() && !QLineEdit::isReadOnly())
        layout.drawCursor(&painter, origin, cursorPosition());
}

int DbCustomEdit::positionAt(const QPoint& point) const
{
    const QRect area = textArea();
    QTextLayout layout(displayText(), font());
    layOutLines(layout, area.width());
    const QPointF at = point - area.topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A point below the last line maps to the last line.
        if (at.y() < line.y() + line.height() || i == layout.lineCount() - 1)
            return line.xToCursor(at.x());
    }
    return 0;
}

void DbCustomEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // After the base handling of the press, the cursor moves to the wrapped position, since
    // QLineEdit's own position assumes a single line.
    if (lineCount() > 1 && event->button() == Qt::LeftButton)
        setCursorPosition(positionAt(event->position().toPoint()));
}

void DbCustomEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (lineCount() < 2 || !(event->buttons() & Qt::LeftButton)) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    // The anchor stays where the press put it; the selection runs to the point under the mouse.
    const int anchor = hasSelectedText()
        ? (cursorPosition() == selectionStart() ? selectionEnd() : selectionStart())
        : cursorPosition();
    const int position = positionAt(event->position().toPoint());
    // A point before the anchor gives a negative length, which selects backwards from the anchor.
    setSelection(anchor, position - anchor);
}

} // namespace qor::dbaware

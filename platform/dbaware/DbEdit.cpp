#include "DbEdit.h"

#include <QKeyEvent>

namespace qor::dbaware {

DbEdit::DbEdit(QWidget* parent)
    : DbCustomEdit(parent)
{
    // A text field limits the length (a mask sets its own).
    connect(&link(), &FieldLink::dataChanged, this, &DbEdit::applyFieldLength);
    connect(this, &QLineEdit::inputRejected, this, &DbEdit::insertionCut);
}

void DbEdit::insertionCut()
{
    // Typing beyond the length never gets here (keyPressEvent holds it back), nor does a mask's
    // refusal of a character: this is an insertion longer than the room left.
    if (!m_editMask.isEmpty())
        return;
    // The edit this insertion makes follows at once, with this text, if anything changed.
    m_cut = true;
    m_cutText = text();
    QMetaObject::invokeMethod(
        this, [this] { m_cut = false; }, Qt::QueuedConnection);
    emit errorOccurred(
        QStringLiteral("Вставляемый текст длиннее %1 символов, которые помещаются в поле; "
                       "он не вставлен.")
            .arg(maxLength()));
}

void DbEdit::userEdited(const QString& text)
{
    if (m_cut && text == m_cutText) {
        // Every edit before was written, so the value is the text before the insertion.
        m_cut = false;
        showValue();
        return;
    }
    DbCustomEdit::userEdited(text);
}

void DbEdit::applyFieldLength()
{
    if (!m_editMask.isEmpty())
        return;
    const db::Field* f = field();
    setMaxLength(f && f->type() == db::FieldType::String && f->size() > 0 ? f->size() : 32767);
}

void DbEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool full = m_editMask.isEmpty() && !isReadOnly() && !hasSelectedText()
        && text().size() >= maxLength();
    if (full && typed.size() == 1 && typed[0].isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!m_toldFull) {
            m_toldFull = true;
            emit errorOccurred(
                QStringLiteral("В поле помещается не более %1 символов.").arg(maxLength()));
        }
        event->accept();
        return;
    }
    if (text().size() < maxLength())
        m_toldFull = false;
    DbCustomEdit::keyPressEvent(event);
}

QString DbEdit::inputMaskFor(const QString& editMask)
{
    if (editMask.isEmpty())
        return {};
    const QStringList parts = editMask.split(QLatin1Char(';'));
    const QString mask = parts.value(0);
    QChar blank = QLatin1Char('_');
    if (parts.size() > 2 && !parts[2].isEmpty())
        blank = parts[2].at(0);

    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        case '9':
            out += QLatin1Char('0');
            break; // optional digit
        case '0':
            out += QLatin1Char('9');
            break; // required digit
        case '#':
            out += QLatin1Char('#');
            break;
        case 'L':
            out += QLatin1Char('A');
            break;
        case 'l':
            out += QLatin1Char('a');
            break;
        case 'A':
            out += QLatin1Char('N');
            break;
        case 'a':
            out += QLatin1Char('n');
            break;
        case 'C':
            out += QLatin1Char('X');
            break;
        case 'c':
            out += QLatin1Char('x');
            break;
        case '!':
            break; // leading blanks: nothing in the line edit's masks
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '>':
            out += QLatin1Char('>');
            break;
        case '\\':
            if (i + 1 < mask.size()) {
                out += QLatin1Char('\\');
                out += mask[++i];
            }
            break;
        default:
            // A literal; the line edit's own mask letters need an escape to stay literals.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\").contains(c))
                out += QLatin1Char('\\');
            out += c;
            break;
        }
    }
    return out + QLatin1Char(';') + blank;
}

void DbEdit::setEditMask(const QString& mask)
{
    m_editMask = mask;
    const QStringList parts = mask.split(QLatin1Char(';'));
    m_saveLiterals = !(parts.size() > 1 && parts[1] == QLatin1String("0"));
    setInputMask(inputMaskFor(mask));
    applyFieldLength();
    showValue();
}

QString DbEdit::longestText() const
{
    if (m_editMask.isEmpty())
        return DbCustomEdit::longestText();
    // A masked line edit always shows every place of its mask, blanks included.
    return QString(displayText().size(), widestChar(fontMetrics()));
}

QVariant DbEdit::textToValue(const QString& text, bool* ok) const
{
    *ok = true;
    if (m_editMask.isEmpty() || m_saveLiterals)
        return text;
    // Without the literals: only what was typed into the mask's places.
    const QString shown = displayText();
    const QString input = inputMask();
    QString typed;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < input.size() && input[i] != QLatin1Char(';') && pos < shown.size();
         ++i) {
        const QChar m = input[i];
        if (m == QLatin1Char('<') || m == QLatin1Char('>') || m == QLatin1Char('!'))
            continue;
        if (m == QLatin1Char('\\')) {
            ++i;
            ++pos;
            continue;
        }
        if (QStringLiteral("AaNnXx90Dd#HhBb").contains(m)) {
            const QChar c = shown[pos];
            if (c != input.back())
                typed += c;
        }
        ++pos;
    }
    return typed;
}

QString DbEdit::valueToEditText(const QVariant& value) const
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace qor::dbaware

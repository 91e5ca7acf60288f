/*
 * Edits a number or a money amount as text. normalizeNumberText trims spaces, drops thousand
 * separators and maps point and comma to the decimal separator of the global format settings;
 * parseNumber and textToValue then read the result. Each typed character is first tried on a copy
 * of the text and refused when the result could not become a number. textError adds the
 * decimal-places and range checks. userEdited commits each readable text as it changes, and
 * focusOutEvent commits a changed value before the display format is shown.
 */
#include "DbNumberEdit.h"

#include "db/DisplayFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qor::dbaware {

DbNumberEdit::DbNumberEdit(QWidget* parent)
    : DbCustomEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void DbNumberEdit::setDecimalPlaces(int decimals)
{
    // Negative counts are clamped to 0, and the text is reshown at once.
    m_decimals = std::max(0, decimals);
    showValue();
}

void DbNumberEdit::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    showValue();
}

QChar DbNumberEdit::decimalSeparator()
{
    return db::FormatSettings::global().decimalSeparator;
}

QChar DbNumberEdit::thousandSeparator()
{
    return db::FormatSettings::global().thousandSeparator;
}

QString DbNumberEdit::normalizeNumberText(const QString& text)
{
    const QChar d = decimalSeparator();
    const QChar g = thousandSeparator();
    QString s = text;
    // Blanks only (the space character), as the user typed or pasted them.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' '))
        ++from;
    while (to > from && s[to - 1] == QLatin1Char(' '))
        --to;
    s = s.mid(from, to - from);
    // When both separators are the same character they can't be told apart, so it stays and is
    // read as the decimal separator.
    if (d != g)
        s.remove(g);
    // Whichever of point and comma is neither separator stands for the decimal one. With decimal
    // ',' and group ' ', the text ' 1 234.5 ' becomes '1234,5'.
    for (const QChar mark : { QLatin1Char('.'), QLatin1Char(',') })
        if (d != mark && g != mark)
            s.replace(mark, d);
    return s;
}

double DbNumberEdit::parseNumber(const QString& text, bool* ok)
{
    QString s = normalizeNumberText(text);
    *ok = true;
    // A lone sign reads as 0, so that typing may begin with it.
    if (s == QLatin1String("+") || s == QLatin1String("-"))
        return 0;
    s.replace(decimalSeparator(), QLatin1Char('.'));
    // Only digits, signs, the point and exponent letters pass before QLocale::c() reads the text;
    // any other letter is refused here.
    for (const QChar c : s)
        if (!c.isDigit() && !QStringLiteral("+-.eE").contains(c)) {
            *ok = false;
            return 0;
        }
    const double v = QLocale::c().toDouble(s, ok);
    // A result that is not finite counts as unreadable.
    return *ok && std::isfinite(v) ? v : (*ok = false, 0.0);
}

bool DbNumberEdit::acceptsInput(const QString& candidate) const
{
    const QString s = normalizeNumberText(candidate);
    // An empty text is accepted: it stands for Null.
    if (s.isEmpty())
        return true;
    bool ok = false;
    parseNumber(s, &ok);
    return ok;
}

QString DbNumberEdit::textError(const QString& text) const
{
    const QString s = normalizeNumberText(text);
    if (s.isEmpty())
        return {};
    bool ok = false;
    const QVariant v = textToValue(text, &ok);
    if (!ok)
        return QStringLiteral("Неверное число: «%1»").arg(s);
    const qsizetype p = s.indexOf(decimalSeparator());
    if (p >= 0 && limitsDecimals()) {
        // The decimals are the digits between the separator and an exponent, if any.
        const qsizetype e = s.indexOf(QLatin1Char('E'), p + 1, Qt::CaseInsensitive);
        // The decimals are counted up to the exponent. With decimal ',' and '12,345e2': p is 2, e
        // is 6, so fraction is 6 - 2 - 1 = 3.
        const qsizetype fraction = (e > p ? e : s.size()) - p - 1;
        if (fraction > m_decimals)
            return m_decimals == 0
                ? QStringLiteral("Число должно быть целым: «%1»").arg(s)
                : QStringLiteral("После запятой допускается не более %1 знаков: «%2»")
                      .arg(m_decimals)
                      .arg(s);
    }
    // Equal or reversed bounds mean there is no range to check.
    if (m_max > m_min) {
        const double d = isMoney(v) ? v.value<Money>().toDouble() : v.toDouble();
        if (d < m_min || d > m_max)
            return QStringLiteral("Значение должно быть от %1 до %2: «%3»")
                .arg(valueToEditText(m_min), valueToEditText(m_max), s);
    }
    return {};
}

void DbNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // Only single printable characters without Ctrl or Alt are checked in advance; every other key
    // goes to the base class unchanged.
    if (typed.size() != 1 || !typed[0].isPrint() || mods != Qt::NoModifier || isDropDownOpen()
        || QLineEdit::isReadOnly()) {
        DbCustomEdit::keyPressEvent(event);
        return;
    }
    QString candidate = text();
    int caret = cursorPosition();
    // The candidate is the text as it would be after the key: a selection is replaced, otherwise
    // the character is inserted at the caret.
    if (hasSelectedText()) {
        caret = selectionStart();
        candidate.remove(caret, selectedText().size());
    }
    candidate.insert(caret, typed);
    if (!acceptsInput(candidate)) {
        event->accept(); // refused: the text stays as it is
        return;
    }
    // A typed point or comma that stands for the decimal separator goes in as the separator.
    const QChar c = typed[0];
    const QChar d = decimalSeparator();
    // A point or comma that is the thousand separator goes in as typed. One that is neither
    // separator is passed on as a copy of the key carrying the decimal separator: with decimal
    // ',', typing '.' inserts ','.
    if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && c != d && c != thousandSeparator()) {
        QKeyEvent asSeparator(event->type(), event->key(), event->modifiers(), QString(d));
        DbCustomEdit::keyPressEvent(&asSeparator);
        event->accept();
        return;
    }
    DbCustomEdit::keyPressEvent(event);
}

bool DbNumberEdit::holdsAmount() const
{
    // A bound field decides by its type; unbound, the stored value decides.
    if (const db::Field* f = field())
        return f->type() == db::FieldType::Money;
    return isMoney(storedValue());
}

QVariant DbNumberEdit::textToValue(const QString& text, bool* ok) const
{
    QString s = normalizeNumberText(text);
    if (s.isEmpty()) {
        *ok = true;
        return {};
    }
    if (!holdsAmount()) {
        const double v = parseNumber(text, ok);
        return *ok ? QVariant(v) : QVariant();
    }
    // An amount goes from the digits to kopecks without a double on the way.
    if (s == QLatin1String("+") || s == QLatin1String("-"))
        s = QStringLiteral("0");
    s.replace(decimalSeparator(), QLatin1Char('.'));
    const auto parsed = Money::parse(s);
    *ok = parsed.has_value();
    return parsed ? QVariant::fromValue(parsed->amount) : QVariant();
}

QString DbNumberEdit::valueToEditText(const QVariant& value) const
{
    if (value.isNull())
        return {};
    if (isMoney(value))
        return value.value<Money>().toShortString(decimalSeparator());
    // FloatingPointShortest gives the fewest digits that read back as the same double, so 0.1
    // shows as '0.1'.
    QString s = QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

QString DbNumberEdit::longestText() const
{
    if (m_max <= m_min)
        return {};
    // The widest value in range has the larger magnitude, and it is negative when m_min is, so the
    // sign counts: for -5 to 100 it is -100.
    const double largest = std::max(std::abs(m_max), std::abs(m_min));
    const QVariant value(m_min < 0 ? -largest : largest);
    return widestOf({ valueToEditText(value), valueToDisplayText(value) });
}

QString DbNumberEdit::valueToDisplayText(const QVariant& value) const
{
    if (value.isNull())
        return {};
    QString format = m_displayFormat;
    // The editor's own format comes first, then the field's; with neither, the edit text is shown.
    if (format.isEmpty())
        if (const db::Field* f = field())
            format = f->displayFormat();
    return format.isEmpty() ? valueToEditText(value) : db::formatValue(value, format);
}

void DbNumberEdit::userEdited(const QString& text)
{
    if (refusesText(text))
        return;
    bool ok = false;
    const QVariant v = textToValue(text, &ok);
    // Only a readable text that differs from the stored value is committed, so showing the same
    // value again commits nothing.
    if (ok && v != storedValue())
        commitValue(v);
}

void DbNumberEdit::focusOutEvent(QFocusEvent* event)
{
    // When focus moves to a popup, or the text is already in error, the value is left as it is and
    // the base class handles the event.
    if (event->reason() == Qt::PopupFocusReason || !inputError().isEmpty()) {
        DbCustomEdit::focusOutEvent(event); // refused text is told there
        return;
    }
    bool ok = false;
    const QVariant v = textToValue(text(), &ok);
    const QVariant stored = storedValue();
    // The values are compared by number rather than as QVariants, so a stored int 5 and a typed 5
    // are the same and nothing is committed.
    const bool same = v.isNull() == stored.isNull()
        && (v.isNull()
            || (isMoney(v) ? moneyOf(stored) == v.value<Money>()
                           : v.toDouble() == stored.toDouble()));
    if (ok && !same)
        commitValue(v);
    DbCustomEdit::focusOutEvent(event); // shows the value by the display format
    // exited is emitted only on this path, not after a popup or a refused text.
    emit exited();
}

} // namespace qor::dbaware

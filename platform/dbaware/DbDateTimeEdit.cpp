/*
 * Turns an edit format into an input mask of digit places that may stay blank, then reads the
 * shown text back place by place into a day, month and year. Both textToValue and textError rely
 * on typedDate, so a value exists exactly when no refusal is reported, except that an empty text
 * gives Null. The calendar drop-down is built afresh on each opening from the current value, and a
 * click on a day closes it accepting that day.
 */
#include "DbDateTimeEdit.h"

#include "db/DisplayFormat.h"

#include <QCalendarWidget>

namespace qor::dbaware {

namespace {

bool isDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y');
}

// A year typed with two digits: the one nearest to this year within fifty years either way.
int fullYear(int year, int digits)
{
    // Only a one- or two-digit year is moved. The century of this year is added to it, then the
    // result is shifted back 100 years when it lies more than fifty years ahead of now, or forward
    // 100 when it lies fifty or more behind.
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    int y = now / 100 * 100 + year;
    if (y > now + 50)
        y -= 100;
    else if (y <= now - 50)
        y += 100;
    return y;
}

} // namespace

DbDateTimeEdit::DbDateTimeEdit(QWidget* parent)
    : DbCustomEdit(parent)
{
    createDropDownButton();
    setEditFormat(QStringLiteral("dd.mm.yyyy"));
}

void DbDateTimeEdit::setEditFormat(const QString& format)
{
    m_editFormat = format;
    QString mask;
    for (const QChar c : format) {
        if (isDateLetter(c)) {
            // Each character of the format yields exactly one shown place (an escaped literal
            // shows as one character), so the positions in displayText() line up with the format's
            // letters.
            mask += QLatin1Char('0'); // a digit that may stay blank while typing
        } else {
            mask += QLatin1Char('\\');
            mask += c;
        }
    }
    // The blank is a space, so trimmed() in typedDate sees an untyped place as empty.
    setInputMask(mask + QStringLiteral("; "));
    showValue();
}

QDate DbDateTimeEdit::typedDate(bool* empty) const
{
    // The text as shown, blanks included, so that every letter of the format has its place.
    const QString shown = displayText();
    int day = -1, month = -1, year = -1, yearDigits = 0;
    bool any = false, complete = true;
    // Walks runs of one letter. For "dd.mm.yyyy" these are places 0–1, 3–4 and 6–9, and each run
    // is read as one number.
    for (qsizetype i = 0; i < m_editFormat.size();) {
        const QChar letter = m_editFormat[i].toLower();
        if (!isDateLetter(letter)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < m_editFormat.size() && m_editFormat[end].toLower() == letter)
            ++end;
        const QString digits = shown.mid(i, end - i).trimmed();
        any = any || !digits.isEmpty();
        bool isNumber = false;
        const int n = digits.toInt(&isNumber);
        if (!isNumber)
            complete = false;
        else if (letter == QLatin1Char('d'))
            day = n;
        else if (letter == QLatin1Char('m'))
            month = n;
        else {
            year = n;
            yearDigits = int(digits.size());
        }
        i = end;
    }
    *empty = !any;
    // A group left blank or part-typed while others hold digits makes the date incomplete, and a
    // three-digit year is unreadable. Both give an invalid date. QDate also rejects a day the
    // month lacks.
    return any && complete && yearDigits != 3 ? QDate(fullYear(year, yearDigits), month, day)
                                              : QDate();
}

QVariant DbDateTimeEdit::textToValue(const QString&, bool* ok) const
{
    bool empty = false;
    const QDate date = typedDate(&empty);
    *ok = empty || (date.isValid() && date.year() >= firstYear && date.year() <= lastYear);
    return *ok && !empty ? QVariant(date) : QVariant();
}

QString DbDateTimeEdit::textError(const QString&) const
{
    bool empty = false;
    const QDate date = typedDate(&empty);
    const QString shown = displayText().trimmed();
    if (empty)
        return {};
    if (!date.isValid())
        return QStringLiteral("Неверная дата: «%1»").arg(shown);
    if (date.year() < firstYear || date.year() > lastYear)
        return QStringLiteral("Год даты должен быть от %1 до %2: «%3»")
            .arg(firstYear)
            .arg(lastYear)
            .arg(shown);
    return {};
}

QString DbDateTimeEdit::longestText() const
{
    // Every place of a date shows a digit; the widest digits stand in for them.
    const QChar digit
        = widestChar(fontMetrics()).isDigit() ? widestChar(fontMetrics()) : QLatin1Char('0');
    QString longest;
    // The sample day and month have two digits, so every place shows a digit in both formats.
    for (const QString& text :
        { valueToEditText(QDate(2088, 12, 28)), valueToDisplayText(QDate(2088, 12, 28)) }) {
        QString sample = text;
        for (QChar& ch : sample)
            if (ch.isDigit())
                ch = digit;
        longest = widestOf({ longest, sample });
    }
    return longest;
}

QString DbDateTimeEdit::valueToEditText(const QVariant& value) const
{
    if (value.isNull())
        return {};
    const QDate d
        = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    return d.isValid() ? db::formatDateTime(d.startOfDay(), m_editFormat) : QString();
}

QCalendarWidget* DbDateTimeEdit::calendar() const
{
    return dropDownWidget() ? dropDownWidget()->findChild<QCalendarWidget*>() : nullptr;
}

QWidget* DbDateTimeEdit::createDropDown()
{
    auto* cal = new QCalendarWidget;
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setDateRange(QDate(firstYear, 1, 1), QDate(lastYear, 12, 31));
    const QDate d = value().toDate();
    // For Null the calendar opens on today.
    cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    connect(cal, &QCalendarWidget::clicked, this, [this] { closeDropDown(true); });
    return cal;
}

QVariant DbDateTimeEdit::dropDownValue(QWidget* dropDown, bool* ok) const
{
    const auto* cal = qobject_cast<QCalendarWidget*>(dropDown);
    *ok = cal && cal->selectedDate().isValid();
    return *ok ? QVariant(cal->selectedDate()) : QVariant();
}

} // namespace qor::dbaware

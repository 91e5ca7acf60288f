/*
 * Turns QVariant values into display text, either plainly through valueText or by a display
 * pattern through formatValue, which hands amounts to formatMoney, other numbers to formatFloat
 * and dates and times to formatDateTime. Both number paths share layOut, which picks the sign
 * section, splits it into prefix, integer and fraction placeholders and suffix, and asks a
 * callback for the rounded magnitude digits: decimalDigits for doubles, Money::toString for
 * amounts. Dates are written by walking the pattern in runs of equal letters. Every formatter
 * reads separators and AM/PM texts from a FormatSettings, by default the process-wide one global()
 * returns.
 */
#include "DisplayFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>

namespace qor::db {

// A function-local static built on first use; every caller gets the same mutable object, so a
// change made there affects every later call that relies on the default argument.
FormatSettings& FormatSettings::global()
{
    static FormatSettings settings;
    return settings;
}

namespace {

// Falls back to the first section when the wanted one is absent or empty, e.g. "0.00;(0.00)" with
// sign 0 gives "0.00".
QString section(const QString& pattern, int sign)
{
    const QStringList parts = pattern.split(QLatin1Char(';'));
    if (sign < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return parts[1];
    if (sign == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return parts[2];
    return parts[0];
}

} // namespace

namespace {

// The magnitude of `value` as plain decimal digits rounded half away from zero to `frac`
// places. The value is first read to 15 significant digits, so that 2.005 held as
// 2.00499999... rounds the way a person expects.
QString decimalDigits(double value, int frac)
{
    const double a = std::fabs(value);
    // Digits before the point, so that the total stays at 15 significant digits; for 2.005 intLen
    // is 1 and 14 decimals are printed, "2.00500000000000". From 1e15 up, 15 - intLen is negative
    // and no decimals are printed.
    const int intLen = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    QString s = QString::number(a, 'f', std::max(0, 15 - intLen));
    qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        dot = s.size();
        s += QLatin1Char('.');
    }
    // Ensures frac places plus one more, the first dropped digit that decides the rounding.
    while (s.size() - dot - 1 < frac + 1)
        s += QLatin1Char('0');
    // For "2.00500000000000" with frac 2 the digit at dot+3 is '5', so the kept "2.00" is raised
    // to "2.01".
    const bool up = s[dot + 1 + frac] >= QLatin1Char('5');
    // The dot is kept only when fraction digits remain, so frac 0 gives "2".
    s.truncate(frac > 0 ? dot + 1 + frac : dot);
    if (up) {
        // Carries through nines from the right, skipping the dot: "9.99" becomes "0.00" and then
        // "10.00" once the carry passes the first digit.
        for (qsizetype i = s.size() - 1; i >= 0; --i) {
            if (s[i] == QLatin1Char('.'))
                continue;
            if (s[i] == QLatin1Char('9')) {
                s[i] = QLatin1Char('0');
                if (i == 0)
                    s.prepend(QLatin1Char('1'));
                continue;
            }
            s[i] = QChar(s[i].unicode() + 1);
            break;
        }
    }
    return s;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// A non-whole or large value uses 'g' with 15 significant digits, which may give an exponent such
// as "1e+20"; only the '.' is swapped for the decimal separator.
QString realText(double value, const FormatSettings& fs)
{
    // A whole number below 10^15 is exact in a double and reads best without an exponent.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), fs.decimalSeparator);
}

// Puts a bare time on a fixed day in UTC so that formatDateTime can take it; date letters in the
// pattern would show that day.
QDateTime onSomeDay(const QTime& time)
{
    return QDateTime(QDate(2000, 1, 1), time, Qt::UTC);
}

} // namespace

QDateTime midnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// Bool and character types are not counted, so isNumber is false for them.
bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isNumber(const QVariant& value)
{
    return isInteger(value) || isReal(value) || isMoney(value);
}

QString valueText(const QVariant& value, const FormatSettings& fs)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return formatDateTime(midnight(value.toDate()), fs.shortDateFormat, fs);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString pattern = fs.shortDateFormat;
        // A date-time at exactly midnight shows only its date.
        if (dt.time() != QTime(0, 0))
            pattern += QStringLiteral(" hh:nn:ss");
        return formatDateTime(dt, pattern, fs);
    }
    case QMetaType::QTime:
        return formatDateTime(onSomeDay(value.toTime()), QStringLiteral("hh:nn:ss"), fs);
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble(), fs);
    default:
        // Money is not a built-in meta type, so it reaches the default branch and is tested here.
        if (isMoney(value))
            return value.value<Money>().toShortString(fs.decimalSeparator);
        return value.toString();
    }
}

QString formatValue(const QVariant& value, const QString& pattern, const FormatSettings& fs)
{
    if (pattern.isEmpty() || value.isNull())
        return valueText(value, fs);
    if (isMoney(value))
        return formatMoney(value.value<Money>(), pattern, fs);
    if (isNumber(value))
        return formatFloat(value.toDouble(), pattern, fs);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(midnight(value.toDate()), pattern, fs);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), pattern, fs);
    case QMetaType::QTime:
        return formatDateTime(onSomeDay(value.toTime()), pattern, fs);
    default:
        return valueText(value, fs);
    }
}

// Example: 2.675 with digits 2 scales to 267.4999…, is read back as 267.5, std::round gives 268
// (halves go away from zero) and the result is 2.68. The 15-digit reading is skipped from 1e15 up,
// where it would drop integer digits.
double roundHalfAway(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    const double factor = std::pow(10.0, std::abs(digits));
    double x = digits >= 0 ? value * factor : value / factor;
    if (std::fabs(x) < 1e15)
        x = QString::number(x, 'g', 15).toDouble();
    const double r = std::round(x);
    const double result = digits >= 0 ? r / factor : r * factor;
    // E.g. -0.001 to 2 places rounds -0.1 to -0, returned as 0.0.
    return result == 0 ? 0.0 : result; // no negative zero
}

namespace {

// Lays a number into a pattern (see formatFloat). `sign` chooses the section; `digits(n)` gives
// the number's magnitude as plain decimal digits rounded to n places ("1234.50", "0").
QString layOut(const QString& pattern, int sign, const std::function<QString(int)>& digitsOf,
    const FormatSettings& fs)
{
    const QStringList parts = pattern.split(QLatin1Char(';'));
    const QString pat = section(pattern, sign);
    // A negative section of its own shows the sign itself.
    const bool ownNegative = sign < 0 && parts.size() > 1 && !parts[1].isEmpty();

    const qsizetype point = pat.indexOf(QLatin1Char('.'));
    QString intPat = point < 0 ? pat : pat.left(point);
    QString fracPat = point < 0 ? QString() : pat.mid(point + 1);
    // Literals before the first and after the last placeholder are always shown.
    const qsizetype firstPh
        = std::find_if(intPat.begin(), intPat.end(), isPlaceholder) - intPat.begin();
    const QString prefix = intPat.left(firstPh);
    intPat = intPat.mid(firstPh);
    qsizetype lastPh = fracPat.size();
    while (lastPh > 0 && !isPlaceholder(fracPat[lastPh - 1]))
        --lastPh;
    QString suffix = fracPat.mid(lastPh);
    fracPat.truncate(lastPh);
    // Without a point the trailing literals sit in the integer pattern and become the suffix
    // there.
    if (point < 0) {
        qsizetype e = intPat.size();
        while (e > 0 && !isPlaceholder(intPat[e - 1]))
            --e;
        suffix = intPat.mid(e);
        intPat.truncate(e);
    }
    // E.g. a zero section "nil" yields just "nil".
    if (intPat.isEmpty() && fracPat.isEmpty()) // a section without digits is pure text
        return prefix + suffix;

    // fracMin counts every placeholder up to the last '0', so "0.#0" shows two places: a '#' left
    // of a '0' is always filled.
    int fracMin = 0, fracMax = 0;
    for (const QChar c : fracPat) {
        if (c == QLatin1Char('0'))
            fracMin = ++fracMax;
        else if (c == QLatin1Char('#'))
            ++fracMax;
    }
    const bool grouping = intPat.contains(QLatin1Char(','));
    int intMin = 0;
    for (const QChar c : intPat)
        if (c == QLatin1Char('0'))
            ++intMin;

    // The digits are rounded to the most places the pattern can show; trimming then takes them
    // down to fracMin.
    const QString digits = digitsOf(fracMax);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString intDigits = dot < 0 ? digits : digits.left(dot);
    QString frac = dot < 0 ? QString() : digits.mid(dot + 1);
    const auto nonZeroDigit
        = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
    // Tested before trimming so that the sign follows the rounded value: -0.004 with "0.00" gives
    // "0.00" without a minus.
    const bool nonZero = std::any_of(intDigits.cbegin(), intDigits.cend(), nonZeroDigit)
        || std::any_of(frac.cbegin(), frac.cend(), nonZeroDigit);
    // E.g. "#.##" on 1.5: digits "1.50" become frac "5".
    while (frac.size() > fracMin && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // With no '0' in the integer part a lone zero is dropped, so "#.00" on 0.5 gives ".50".
    if (intDigits == QLatin1String("0") && intMin == 0)
        intDigits.clear();
    while (intDigits.size() < intMin)
        intDigits.prepend(QLatin1Char('0'));

    // Lay the digits into the integer pattern from the right; a literal shows only with
    // digits on its left, and digits beyond the pattern go in front.
    QString out;
    qsizetype d = intDigits.size();
    // Commas are removed here and grouping is redone afterwards. Example "### ##0" on 1234: "234",
    // then the space with a digit still left becomes " 234", then '#' takes '1', giving "1 234";
    // on 5 the space is never written.
    const QString cleanPat = QString(intPat).remove(QLatin1Char(','));
    for (qsizetype i = cleanPat.size() - 1; i >= 0; --i) {
        const QChar c = cleanPat[i];
        if (isPlaceholder(c)) {
            if (d > 0)
                out.prepend(intDigits[--d]);
        } else if (d > 0) {
            out.prepend(c);
        }
    }
    // Digits beyond the pattern's placeholders go in front, e.g. "0" on 123 gives "123".
    if (d > 0)
        out.prepend(intDigits.left(d));
    // Regroups the whole laid-out text every three characters from the right, literals included:
    // "#,##0" on 1234567 gives "1,234,567".
    if (grouping) {
        const QString plain = out;
        out.clear();
        for (qsizetype i = 0; i < plain.size(); ++i) {
            if (i > 0 && (plain.size() - i) % 3 == 0)
                out += fs.thousandSeparator;
            out += plain[i];
        }
    }
    if (!frac.isEmpty())
        out += fs.decimalSeparator + frac;
    // E.g. "#.##" on 0 leaves nothing, so "0" is shown.
    if (out.isEmpty())
        out = QStringLiteral("0");
    const bool negative = sign < 0 && !ownNegative && nonZero;
    // The minus stands after the prefix, right before the digits.
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

} // namespace

// -0.0 compares neither below nor above zero, so it takes the zero section; NaN and infinities
// skip the pattern.
QString formatFloat(double value, const QString& pattern, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (pattern.isEmpty())
        return realText(value, fs);
    const int sign = value < 0 ? -1 : (value > 0 ? 1 : 0);
    return layOut(
        pattern, sign, [value](int places) { return decimalDigits(value, places); }, fs);
}

// The digits come from the amount's own toString at each requested precision, the sign from
// value.sign().
QString formatMoney(Money value, const QString& pattern, const FormatSettings& fs)
{
    if (pattern.isEmpty())
        return value.toShortString(fs.decimalSeparator);
    const Money magnitude = value.abs();
    return layOut(
        pattern, value.sign(), [magnitude](int places) { return magnitude.toString(places); }, fs);
}

QString formatDateTime(const QDateTime& value, const QString& pattern, const FormatSettings& fs)
{
    if (!value.isValid())
        return {};
    const QString pat = pattern.isEmpty() ? fs.shortDateFormat : pattern;
    const QDate date = value.date();
    const QTime time = value.time();
    // Decided once for the whole pattern, so every hour in it uses the 12-hour clock.
    const bool twelve = pat.contains(QLatin1String("AMPM"), Qt::CaseInsensitive)
        || pat.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    // Day and month names always come from the Russian locale, whatever the settings.
    QLocale ru(QLocale::Russian, QLocale::Russia);
    QString out;
    bool afterHour = false;
    auto num
        = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < pat.size();) {
        const QChar c = pat[i].toLower();
        qsizetype run = 1;
        while (i + run < pat.size() && pat[i + run].toLower() == c)
            ++run;
        // Text up to the matching quote is copied; an unclosed quote takes the rest of the
        // pattern.
        if (pat[i] == QLatin1Char('"') || pat[i] == QLatin1Char('\'')) {
            const qsizetype end = pat.indexOf(pat[i], i + 1);
            const qsizetype stop = end < 0 ? pat.size() : end;
            out += pat.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Tested before the letter cases, otherwise the 'M' in "AM/PM" would be written as a
        // month.
        if (pat.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? fs.timeAM : fs.timePM;
            i += 5;
            continue;
        }
        if (pat.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? fs.timeAM : fs.timePM;
            i += 4;
            continue;
        }
        int hour = time.hour();
        if (twelve) {
            hour %= 12;
            if (hour == 0)
                hour = 12;
        }
        switch (c.unicode()) {
        case 'd':
            if (run == 1 || run == 2)
                out += num(date.day(), int(run));
            else if (run == 3)
                out += ru.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += ru.dayName(date.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
            break;
        case 'm':
            // afterHour is reset by every date and time letter but not by separators or literals,
            // so "hh:mm" shows minutes while "dd.mm" shows the month.
            if (afterHour && run <= 2) {
                out += num(time.minute(), int(run));
            } else if (run <= 2) {
                out += num(date.month(), int(run));
            } else if (run == 3) {
                out += ru.monthName(date.month(), QLocale::ShortFormat);
            } else {
                // The long name uses the standalone form, the short one monthName.
                out += ru.standaloneMonthName(date.month(), QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case 'y':
            // "yyy" and longer give the full four-digit year.
            out += run <= 2 ? num(date.year() % 100, 2) : num(date.year(), 4);
            afterHour = false;
            break;
        case 'h':
            out += num(hour, run >= 2 ? 2 : 1);
            afterHour = true;
            break;
        case 'n':
            out += num(time.minute(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 's':
            out += num(time.second(), run >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'z':
            out += num(time.msec(), run >= 3 ? 3 : 1);
            afterHour = false;
            break;
        case '/':
            out += QString(run, fs.dateSeparator);
            break;
        case ':':
            out += QString(run, fs.timeSeparator);
            break;
        default:
            // Any other run is copied as it stands, e.g. spaces or "T".
            out += pat.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace qor::db

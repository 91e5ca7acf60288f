/*
 * Formatting helpers for QVariant values: null tests, number and date conversion, padding, date
 * masks, amounts with a dash as the decimal separator, and Russian number-in-words texts. The
 * private helpers tryNumber and toDate do the conversions. tryNumber accepts text with a comma or
 * a dot and refuses date and time types; toDate accepts dates, date-times and three text formats.
 * Public functions that need a number or a date throw std::invalid_argument, and the words
 * functions throw std::out_of_range, instead of returning a default. Date masks must match whole
 * strings, and an unknown mask gives an empty result.
 */
#include "qorFuncs.h"

#include "QorInWords.h"
#include "db/DisplayFormat.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kBlankDate = QStringLiteral("    .   .    ");
const QString kMaskShortYear = QStringLiteral("dd.mm.yy");
const QString kMaskLongYear = QStringLiteral("dd.mm.yyyy");
const QString kMaskCompact = QStringLiteral("yyyymmdd");

bool isTextType(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
        || v.typeId() == QMetaType::QChar;
}

/// A number from a value; false when the value is no number. Null is 0.
bool tryNumber(const QVariant& v, double* out)
{
    // Null, an invalid QDate or QDateTime included, counts as 0, so empty fields give 0 rather
    // than an error.
    if (variantIsNull(v)) {
        *out = 0;
        return true;
    }
    bool ok = false;
    if (isTextType(v)) {
        QString s = v.toString().trimmed();
        // A comma is taken as the decimal separator: " 12,5 " becomes 12.5.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        *out = s.toDouble(&ok);
        return ok;
    }
    // Date and time values are never accepted as numbers here.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
        || v.typeId() == QMetaType::QTime)
        return false;
    *out = v.toDouble(&ok);
    return ok;
}

QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (isTextType(v)) {
        const QString s = v.toString().trimmed();
        // The formats are tried in order: zero-padded day and month first, then unpadded ones,
        // then ISO year-month-day.
        for (const QString& format : { QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                 QStringLiteral("yyyy-MM-dd") }) {
            const QDate d = QDate::fromString(s, format);
            if (d.isValid())
                return d;
        }
    }
    // Anything else throws, including null and unparsed text, so callers test for null first.
    throw std::invalid_argument(
        QStringLiteral("Значение \"%1\" не является датой").arg(variantText(v)).toStdString());
}

QString formatDate(const QDate& date, const QString& mask)
{
    return qor::db::formatDateTime(QDateTime(date, QTime(0, 0)), mask);
}

} // namespace

bool variantIsNull(const QVariant& v)
{
    // An invalid QDate or QDateTime also counts as null, so a cleared date field behaves like a
    // missing value.
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    if (v.typeId() == QMetaType::QDateTime)
        return !v.toDateTime().isValid();
    return false;
}

QString variantText(const QVariant& v)
{
    return qor::db::valueText(v);
}

double variantNumber(const QVariant& v)
{
    double d = 0;
    if (!tryNumber(v, &d))
        throw std::invalid_argument(
            QStringLiteral("Значение \"%1\" не является числом").arg(variantText(v)).toStdString());
    return d;
}

QVariant RoundVar(const QVariant& V, int Digits)
{
    // Null rounds to the integer 0, not to a null variant.
    if (variantIsNull(V))
        return QVariant(0);
    // Integers come back unchanged only for non-negative Digits; a negative Digits sends them
    // through the double rounding below.
    if (qor::db::isInteger(V) && Digits >= 0)
        return V;
    if (qor::isMoney(V))
        return QVariant::fromValue(V.value<qor::Money>().rounded(Digits));
    return QVariant(qor::db::roundHalfAway(variantNumber(V), Digits));
}

QString VarTrimStr(const QVariant& V)
{
    const QString s = variantText(V);
    qsizetype b = 0, e = s.size();
    // Every character up to and including space is trimmed from both ends, control characters
    // among them, which differs from QString::trimmed and its Unicode whitespace.
    while (b < e && s[b].unicode() <= u' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

QString VarDupe(const QVariant& V, int Count)
{
    return Count > 0 ? variantText(V).repeated(Count) : QString();
}

QString PadLeft(const QVariant& V, int Width, QChar Ch)
{
    const QString s = variantText(V);
    // The text is never truncated: one at least Width long is returned as is, and "ab" with Width
    // 5 gives three spaces then "ab".
    return s.size() < Width ? QString(Width - s.size(), Ch) + s : s;
}

QString PadRight(const QVariant& V, int Width, QChar Ch)
{
    const QString s = variantText(V);
    return s.size() < Width ? s + QString(Width - s.size(), Ch) : s;
}

QString FormatDateMask(const QVariant& V, const QString& Mask, bool ShowEmpty)
{
    // Only these three exact masks are known; the compact mask never yields the blank template.
    if (Mask == kMaskShortYear || Mask == kMaskLongYear) {
        if (variantIsNull(V))
            return ShowEmpty ? kBlankDate : QString();
        return formatDate(toDate(V), Mask);
    }
    if (Mask == kMaskCompact)
        return variantIsNull(V) ? QString() : formatDate(toDate(V), Mask);
    return {};
}

QString DateNumberText(const QVariant& Date, const QVariant& Number, int Width, const QString& Mask)
{
    QString number; // Null: nothing
    if (!variantIsNull(Number)) {
        if (qor::db::isInteger(Number))
            number = QString::number(Number.toLongLong());
        else if (qor::db::isReal(Number))
            number = QString::number(qor::db::roundHalfAway(Number.toDouble(), 0), 'f', 0);
        else
            number = variantText(Number);
    }
    // A null number becomes Width spaces, and 42 with Width 5 becomes three spaces then 42, so the
    // numbers line up on the right.
    number = PadLeft(number, Width, QLatin1Char(' '));

    if (Mask == kMaskShortYear)
        return (variantIsNull(Date) ? QStringLiteral("    .   .    ,")
                                    : formatDate(toDate(Date), Mask) + QLatin1Char(','))
            + number;
    if (Mask == kMaskLongYear)
        return (variantIsNull(Date) ? QStringLiteral("    .   .       ,")
                                    : formatDate(toDate(Date), Mask) + QLatin1Char(','))
            + number;
    // Any other mask gives an empty result, even when the date and the number are set.
    return {};
}

QString FormatAmountDash(const QVariant& V, int Decimals, const QString& Suffix)
{
    // A negative Decimals is treated as 0.
    const int decimals = std::max(Decimals, 0);
    if (qor::isMoney(V)) {
        const qor::Money amount = V.value<qor::Money>().rounded(decimals);
        return amount.isZero() ? QStringLiteral(" ")
                               : amount.toString(decimals, QLatin1Char('-')) + Suffix;
    }
    const double value = qor::db::roundHalfAway(variantNumber(V), decimals);
    // An amount that rounds to zero prints as a single space, not as 0.
    if (value == 0)
        return QStringLiteral(" ");
    // Infinity and NaN skip the dash replacement and keep QString::number's text.
    if (!std::isfinite(value))
        return QString::number(value) + Suffix;
    // The sign is removed before formatting and added back afterwards: -3.456 with Decimals 2
    // rounds to -3.46 and prints as -3-46 followed by Suffix.
    QString text = QString::number(std::fabs(value), 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    return (value < 0 ? QStringLiteral("-") : QString()) + text + Suffix;
}

QString MarkText(const QVariant& V)
{
    if (variantIsNull(V))
        return {};
    double d = 0;
    // Only a value that converts to exactly 1 gets the marked text; any other number, and text
    // that is no number, gets the unmarked one.
    return tryNumber(V, &d) && d == 1 ? QStringLiteral("с меткой") : QStringLiteral("без метки");
}

QString QuotedVar(const QVariant& V)
{
    return QLatin1Char('\'') + variantText(V) + QLatin1Char('\'');
}

QString QuotedDate(const QVariant& V, const QString& Mask, bool ShowEmpty)
{
    // The quotes are added even when the formatted date is empty, which gives two quotes.
    return QLatin1Char('\'') + FormatDateMask(V, Mask, ShowEmpty) + QLatin1Char('\'');
}

// ---------------------------------------------------------------------------------------

QString PickForm(int N, const QString& Form1, const QString& Form2_4, const QString& Form5)
{
    // The digits of N div 10 mod 10 and N mod 10 of a negative N are never 1 to 4.
    if (N < 0)
        return Form5;
    const QString* forms[3] = { &Form1, &Form2_4, &Form5 };
    // pluralForm's result indexes the three forms in the order of the parameters.
    return *forms[qor::inwords::pluralForm(quint64(N))];
}

QString NumToWords999(int N, std::uint8_t Gender)
{
    if (N < 0 || N > 999)
        throw std::out_of_range("NumToWords999: значение вне диапазона 0..999");
    return qor::inwords::group(
        N, qor::inwords::genderOfCode(Gender), qor::inwords::Spacing::Compact);
}

QString NumberWithNoun(std::uint8_t Gender, const QString& Form1, const QString& Form2_4,
    const QString& Form5, qint64 Value)
{
    if (Value < 0)
        throw std::out_of_range("NumberWithNoun: отрицательное значение");
    if (Value == 0)
        return {};
    QStringList parts;
    qint64 rest = Value;
    // Value is split into groups of three digits starting from the lowest, with p the group's
    // index; 2005 gives group 5 at p 0 and group 2 at p 1.
    for (int p = 0; rest > 0; ++p, rest /= 1000) {
        const int g = int(rest % 1000);
        // Zero groups are skipped, so 1000005 has no thousands word.
        if (g == 0)
            continue;
        // Only the lowest group uses the caller's gender; each higher group takes the gender of
        // its scale word and is put in front together with that word.
        if (p == 0)
            parts.prepend(NumToWords999(g, Gender));
        else
            parts = QStringList { qor::inwords::group(g, qor::inwords::scaleGender(p),
                                      qor::inwords::Spacing::Compact),
                qor::inwords::scaleWord(p, g) }
                + parts;
    }
    // The noun form follows the last three digits only, so 1002 takes the form for 2 to 4.
    parts << PickForm(int(Value % 1000), Form1, Form2_4, Form5);
    // Empty pieces, such as an empty noun form, are removed so the join adds no extra spaces.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

QString DateInWords(const QDate& Date)
{
    if (!Date.isValid())
        return {};
    // The day is padded to two digits and the year to four; the month name is picked by month
    // minus 1, from 0 to 11.
    return QStringLiteral("%1 %2 %3 г.")
        .arg(Date.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(qor::words::MonthsGenitive[Date.month() - 1]))
        .arg(Date.year(), 4, 10, QLatin1Char('0'));
}

QString SheetCountText(const QString& Mode, const QDate& Date, int MonthSheets, int YearSheets)
{
    const bool month = Mode == QLatin1String("m");
    const bool year = Mode == QLatin1String("g");
    // Only modes m and g are known; month sheets are reported in either mode, year sheets only in
    // mode g.
    if ((!month && !year) || !Date.isValid())
        return {};
    // The first form is an empty ending, so the noun stays as written for it; the other two forms
    // append an ending.
    auto note = [](const QString& period, int n) {
        return QStringLiteral("В кассовой книге за ") + period + QStringLiteral(" г.  всего ")
            + QString::number(n) + QStringLiteral(" лист")
            + PickForm(n, QString(), QStringLiteral("а"), QStringLiteral("ов"));
    };
    const QString yyyy = QStringLiteral("%1").arg(Date.year(), 4, 10, QLatin1Char('0'));

    QString result;
    if (MonthSheets > 0)
        result = note(QString::fromUtf8(qor::words::MonthsNominative[Date.month() - 1])
                + QStringLiteral(" месяц ") + yyyy,
            MonthSheets);
    // With no month sheets but some year sheets, the result starts with the line break.
    if (year && YearSheets > 0)
        result += QStringLiteral("\r\n") + note(yyyy, YearSheets);
    return result;
}

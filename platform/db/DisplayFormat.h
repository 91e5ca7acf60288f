#pragma once

#include "Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace qor::db {

/// Process-wide formats that display patterns use (the program sets them at start).
struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString timeAM = QStringLiteral("AM");
    QString timePM = QStringLiteral("PM");

    static FormatSettings& global();
};

/// The text of a value without a pattern, the one rule for grids, reports, printed forms and
/// the program's value routines: empty for null (and an invalid date); "True" or "False";
/// a date by the short date format, a date-time the same with " hh:nn:ss" after it unless
/// at midnight, a time "hh:nn:ss"; a real number with up to 15 significant digits and the
/// decimal separator (a whole one as an integer); an amount exactly, without trailing zero
/// decimals (Money::toShortString); integers and anything else as Qt converts them.
QString valueText(const QVariant& value, const FormatSettings& fs = FormatSettings::global());

/// The text of a value by a display pattern: amounts by formatMoney, other numbers by
/// formatFloat, dates and times by
/// formatDateTime; other values, null, and any value when the pattern is empty by
/// valueText().
QString formatValue(const QVariant& value, const QString& pattern,
    const FormatSettings& fs = FormatSettings::global());

/// True for the QVariant types that hold a number (not bool): whole numbers (isInteger),
/// floating-point ones (isReal) and amounts (qor::Money).
bool isNumber(const QVariant& value);
bool isInteger(const QVariant& value);
bool isReal(const QVariant& value);

/// Midnight of a date, for formatting: as universal time, so that no time zone is looked up.
QDateTime midnight(const QDate& date);

/// Formats a number by a pattern of the desktop database tradition: "0" a digit always
/// shown, "#" a digit shown when significant, "." the decimal separator, "," thousands
/// grouping; any other character in the integer part is a literal that appears only when
/// digits stand on both sides of it, so "### ### ##0.00" gives «1 234,50» and «5,00».
/// Sections "positive;negative;zero" are honoured. An empty pattern gives the number as
/// valueText() writes it.
QString formatFloat(
    double value, const QString& pattern, const FormatSettings& fs = FormatSettings::global());

/// An amount by the same patterns, exactly: places the pattern does not show are rounded by
/// the amounts' rule (half away from zero), "0.000" adds a zero.
QString formatMoney(
    Money value, const QString& pattern, const FormatSettings& fs = FormatSettings::global());

/// Rounds half away from zero to `digits` decimal places (negative: tens, hundreds …). The
/// scaled value is first read to 15 significant digits, so that 2.675 (held as
/// 2.67499999...) gives 2.68 as written, as formatFloat shows it.
double roundHalfAway(double value, int digits);

/// Formats a date and time by a pattern of the same tradition: d dd ddd dddd, m mm mmm mmmm
/// (minutes after h or hh), yy yyyy, h hh, n nn, s ss, z zzz, AM/PM and AMPM (12-hour clock),
/// "/" the date separator, ":" the time separator, text in quotes as it is.
QString formatDateTime(const QDateTime& value, const QString& pattern,
    const FormatSettings& fs = FormatSettings::global());

} // namespace qor::db

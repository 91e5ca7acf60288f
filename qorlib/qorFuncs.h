#pragma once

// Small routines that turn field values into the texts shown in grids, calculated fields,
// report titles and log lines, and the count-and-date texts in Russian words that the
// report scripts use. A value is a QVariant; a null (or invalid) QVariant is Null, and a
// date is a QDate (a QDateTime is taken by its date).

#include <QChar>
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Helpers for variants

/// True for a null or invalid QVariant and for an invalid date or date-time.
bool variantIsNull(const QVariant& v);

/// The text of a value as the program shows it everywhere (qor::db::valueText): empty for
/// Null; "True"/"False"; a real number with up to 15 significant digits and the program's
/// decimal separator; a date by the program's short date format ("dd.mm.yyyy"), a
/// date-time with " hh:nn:ss" after it unless at midnight, a time "hh:nn:ss"; anything else
/// as Qt converts it.
QString variantText(const QVariant& v);

/// A value as a number: numbers as they are, Null as 0, text with "." or "," as decimal
/// point. Throws std::invalid_argument for anything else.
double variantNumber(const QVariant& v);

// ---------------------------------------------------------------------------------------
// Value formatting

/// Null gives the integer 0; an integer with Digits >= 0 comes back as it is; an amount
/// (qor::Money) comes back as an amount rounded exactly; otherwise the value rounded to Digits
/// decimal places (negative: tens, hundreds ...), halves away from zero, as a double.
QVariant RoundVar(const QVariant& V, int Digits);

/// The text of V without leading and trailing blanks and control characters.
QString VarTrimStr(const QVariant& V);

/// The text of V repeated Count times (nothing for Count <= 0).
QString VarDupe(const QVariant& V, int Count);

/// The text of V with Ch put in front until it is Width long; a longer text is unchanged.
QString PadLeft(const QVariant& V, int Width, QChar Ch);

/// The text of V with Ch appended until it is Width long; a longer text is unchanged.
QString PadRight(const QVariant& V, int Width, QChar Ch);

/// V as a date by Mask: "dd.mm.yy" and "dd.mm.yyyy" give "    .   .    " for Null when
/// ShowEmpty, else nothing; "yyyymmdd" gives nothing for Null; any other Mask gives nothing.
/// Throws std::invalid_argument for a value that is no date.
QString FormatDateMask(const QVariant& V, const QString& Mask, bool ShowEmpty);

/// A document's date and number in one column: the date by Mask ("dd.mm.yy" or
/// "dd.mm.yyyy", any other Mask gives nothing) or a blank placeholder for a Null date, ",",
/// and the number text padded on the left with blanks to Width. A numeric Number is written
/// as a whole number (rounded half away from zero), a Null one as nothing, anything else as
/// its text: «05.03.11,     123».
QString DateNumberText(
    const QVariant& Date, const QVariant& Number, int Width, const QString& Mask);

/// An amount with "-" between the whole part and Decimals decimal places, then Suffix; a
/// minus in front when negative; zero (or Null, or anything that rounds to zero) is a single
/// blank: «1234-50 », «-3-00 ». The value is rounded to Decimals places, halves away from
/// zero (an amount, qor::Money, exactly). Throws std::invalid_argument for a value that is no
/// number.
QString FormatAmountDash(const QVariant& V, int Decimals, const QString& Suffix);

/// Null gives nothing, a value equal to 1 "с меткой", any other "без метки".
QString MarkText(const QVariant& V);

/// "'" + the text of V + "'" (quotes inside are not doubled).
QString QuotedVar(const QVariant& V);

/// "'" + FormatDateMask(V, Mask, ShowEmpty) + "'".
QString QuotedDate(const QVariant& V, const QString& Mask, bool ShowEmpty);

// ---------------------------------------------------------------------------------------
// Counts and dates in words. Genders here are coded 0 = neuter, 1 = masculine,
// 2 = feminine.

/// Form5 when the tens digit of N is 1; else Form1 after 1, Form2_4 after 2-4, Form5
/// otherwise.
QString PickForm(int N, const QString& Form1, const QString& Form2_4, const QString& Form5);

/// N from 0 to 999 in words, single blanks, 0 gives the empty text. Throws
/// std::out_of_range for N outside 0 to 999.
QString NumToWords999(int N, std::uint8_t Gender);

/// Value in words followed by the noun in its plural form: «двадцать один приходных»;
/// 0 gives the empty text. Scales beyond trillions are written "???". Throws
/// std::out_of_range for a negative Value.
QString NumberWithNoun(std::uint8_t Gender, const QString& Form1, const QString& Form2_4,
    const QString& Form5, qint64 Value);

/// «05 марта 2011 г.»; an invalid date gives the empty text.
QString DateInWords(const QDate& Date);

/// The note on the number of cash-book sheets at Date: «В кассовой книге за март месяц 2011 г.
/// всего 2 листа». Mode "m": the note on MonthSheets, the sheets of Date's month; Mode "g":
/// that note, then CR LF and the note on YearSheets, the sheets of Date's year. A note with
/// no sheets is left out; any other Mode or an invalid Date gives the empty text.
QString SheetCountText(const QString& Mode, const QDate& Date, int MonthSheets, int YearSheets);

#include "qorFuncsWnd.h"

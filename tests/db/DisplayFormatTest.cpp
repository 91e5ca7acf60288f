/*
 * Tests the display-format routines. formatFloat and formatDateTime render a number or a date by a
 * pattern, taking separators and the short date format from FormatSettings. valueText gives a
 * QVariant's default text. Per the cases, formatValue applies the pattern to numbers and dates and
 * otherwise falls back to valueText. Each test loops over a case table and streams the inputs on
 * failure so the failing row can be identified.
 */
#include "db/DisplayFormat.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qor::db;

TEST(DisplayFormat, NumbersByPattern)
{
    // The expected texts use these separators, not the pattern's own symbols; the comma in
    // "#,##0.00" still produces a space.
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char(' ');
    struct Case
    {
        double value;
        const char* pattern;
        const char* text;
    };
    // Grouping goes only as far as the pattern's groups, so 1234567890123 keeps "1234567" unsplit.
    // Halves round away from zero even when the double lies just below them (2.005 gives 2,01),
    // and 9.995 carries to 10,00. Sections split by ";" choose the negative and zero forms. -0.001
    // rounds to 0,00 with no sign.
    const Case cases[] = {
        { 1234.5, "### ### ##0.00", "1 234,50" },
        { 5, "### ### ##0.00", "5,00" },
        { 0, "### ### ##0.00", "0,00" },
        { 0.07, "### ### ##0.00", "0,07" },
        { -1234567.891, "### ### ##0.00", "-1 234 567,89" },
        { 1234567890123.0, "### ### ##0.00", "1234567 890 123,00" },
        { 2.005, "0.00", "2,01" },
        { 0.125, "0.00", "0,13" },
        { 9.995, "0.00", "10,00" },
        { 7, "0 руб", "7 руб" },
        { 1234.5, "#,##0.00", "1 234,50" },
        { 12.5, "0.##", "12,5" },
        { 12, "0.##", "12" },
        { -3, "0.00;(0.00)", "(3,00)" },
        { 0, "0.00;-0.00;пусто", "пусто" },
        { -0.001, "0.00", "0,00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(c.value, QString::fromUtf8(c.pattern), fs), QString::fromUtf8(c.text))
            << c.value << " " << c.pattern;
}

TEST(DisplayFormat, DatesByPattern)
{
    FormatSettings fs;
    // The 30 ms appears as ".030" under zzz. The cases show that mm right after hh means minutes,
    // and AMPM turns 14 into 02 PM.
    const QDateTime t(QDate(2011, 10, 5), QTime(14, 7, 9, 30));
    struct Case
    {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        { "dd.mm.yy", "05.10.11" },
        { "dd.mm.yyyy", "05.10.2011" },
        { "d/m/yyyy", "5.10.2011" },
        { "hh:nn", "14:07" },
        { "hh:mm", "14:07" },
        { "dd.mm.yy hh:mm AMPM", "05.10.11 02:07 PM" },
        { "yyyy-mm-dd_hh-nn", "2011-10-05_14-07" },
        { "\"день\" d", "день 5" },
        { "hh:nn:ss.zzz", "14:07:09.030" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(t, QString::fromUtf8(c.pattern), fs), QString::fromUtf8(c.text))
            << c.pattern;
    // An invalid date-time formats to an empty string whatever the pattern.
    EXPECT_EQ(formatDateTime(QDateTime(), QStringLiteral("dd.mm.yy"), fs), QString());
}

// The one rule by which grids, reports and the program's value routines write a value that
// has no display format of its own.
TEST(DisplayFormat, ValueTextWithoutAPattern)
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    // The date part of a date or date-time comes from shortDateFormat.
    fs.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    const QDate day(2011, 3, 5);
    struct Case
    {
        QVariant value;
        const char* text;
    };
    // Doubles keep at most 15 significant digits, so 1/3 gives fifteen threes and 0.1+0.2 gives
    // 0,3. 1e15 needs a 16th digit and switches to exponent form. The qlonglong 2^53+1 keeps its
    // last digit, which a double could not hold.
    const Case cases[] = {
        { QVariant(), "" },
        { QDate(), "" },
        { QDateTime(), "" },
        { true, "True" },
        { false, "False" },
        { day, "05.03.2011" },
        { QDateTime(day, QTime(0, 0)), "05.03.2011" },
        { QDateTime(day, QTime(14, 7, 9)), "05.03.2011 14:07:09" },
        // only exact midnight drops the time
        { QDateTime(day, QTime(0, 0, 0, 500)), "05.03.2011 00:00:00" },
        { QTime(9, 5, 3, 250), "09:05:03" },
        { 1.5, "1,5" },
        { 2.0, "2" },
        { -0.0, "0" },
        { -1234567.89, "-1234567,89" },
        { 0.1 + 0.2, "0,3" },
        { 1.0 / 3, "0,333333333333333" },
        { 999999999999999.0, "999999999999999" },
        { 1e15, "1e+15" },
        { -2.5e-7, "-2,5e-07" },
        { QVariant(0.5f), "0,5" },
        { 42, "42" },
        { QVariant(qlonglong(9007199254740993LL)), "9007199254740993" },
        { QVariant(7u), "7" },
        { QStringLiteral("текст"), "текст" },
        { QString(), "" },
    };
    for (const Case& c : cases) {
        // Subtracting the array start from the case's address gives its index.
        EXPECT_EQ(valueText(c.value, fs), QString::fromUtf8(c.text)) << "case " << (&c - cases);
        // Doubles must come out the same through formatFloat with an empty pattern.
        if (c.value.typeId() == QMetaType::Double) { // the same rule for an empty number pattern
            EXPECT_EQ(formatFloat(c.value.toDouble(), QString(), fs), QString::fromUtf8(c.text))
                << "case " << (&c - cases);
        }
    }

    // The short date format and the separators are the program's.
    fs.shortDateFormat = QStringLiteral("dd/mm/yy");
    // '/' in shortDateFormat becomes dateSeparator, and the fixed hh:mm:ss time takes
    // timeSeparator in place of ':'.
    fs.dateSeparator = QLatin1Char('-');
    fs.timeSeparator = QLatin1Char('.');
    EXPECT_EQ(valueText(QDateTime(day, QTime(14, 7, 9)), fs), QStringLiteral("05-03-11 14.07.09"));
    EXPECT_EQ(valueText(QTime(14, 7, 9), fs), QStringLiteral("14.07.09"));
}

TEST(DisplayFormat, ValueByPattern)
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char(' ');
    const QDate day(2024, 3, 5);
    struct Case
    {
        QVariant value;
        const char* pattern;
        const char* text;
    };
    // Integers and qlonglong take number patterns, and dates take date patterns.
    const Case cases[] = {
        { 1234.5, "### ##0.00", "1 234,50" },
        { 7, "0.00", "7,00" },
        { QVariant(qlonglong(-12)), "0.0", "-12,0" },
        { day, "dd.mm.yy", "05.03.24" },
        { QDateTime(day, QTime(14, 30)), "dd.mm.yy hh:nn", "05.03.24 14:30" },
        { QTime(14, 30), "hh:nn", "14:30" },
        // values that are neither numbers nor dates ignore a pattern
        { true, "0.00", "True" },
        { QStringLiteral("текст"), "0.00", "текст" },
        { QVariant(), "0.00", "" },
        // no pattern: the value's own text
        { QDateTime(day, QTime(0, 0)), "", "05.03.2024" },
        { 2.0, "", "2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.pattern), fs), QString::fromUtf8(c.text))
            << c.pattern << " " << c.text;
}

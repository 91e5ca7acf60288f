#include "db/DisplayFormat.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qor::db;

TEST(DisplayFormat, NumbersByPattern)
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char(' ');
    struct Case
    {
        double value;
        const char* pattern;
        const char* text;
    };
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
    EXPECT_EQ(formatDateTime(QDateTime(), QStringLiteral("dd.mm.yy"), fs), QString());
}

/*
 * Checks the Money value type, a signed count of kopecks, and the ways it is used. The tests cover
 * parsing decimal text with either separator, the full and short text forms, rounding half away
 * from zero to a number of places, and scaling by a ratio without 64-bit overflow. They also cover
 * formatting through display patterns and conversion from and into QVariant. Most tests keep their
 * cases in a local table run in a loop, and stream the input into the failure message so a failing
 * row names itself. The VAT test checks two million amounts against an integer-only reference.
 */
#include "db/Money.h"

#include "db/DisplayFormat.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using qor::Money;

namespace {

// Shorthand for the tables below; the argument is in kopecks, so kop(141) is 1.41.
Money kop(qint64 kopecks)
{
    return Money::fromKopecks(kopecks);
}

} // namespace

TEST(Money, ParsesDecimalTextAndTellsTheDecimals)
{
    struct Case
    {
        const char* text;
        qint64 kopecks;
        int decimals;
    };
    // Each row gives the text, the kopecks expected and the number of places the text had, counted
    // even past the second: "0,125" is 12.5 kopecks, rounded away to 13, with decimals 3. "2,675"
    // must give 268, which the binary double nearest 2.675, lying just below it, would not. The
    // last two rows sit exactly on the qint64 limit.
    const Case cases[] = {
        { "12345678,90", 1234567890, 2 },
        { "12345678.90", 1234567890, 2 },
        { " 7 ", 700, 0 },
        { "0,5", 50, 1 },
        { ",05", 5, 2 },
        { "5.", 500, 0 },
        { "-1,41", -141, 2 },
        { "+3.03", 303, 2 },
        { "-0", 0, 0 },
        // more places are rounded half away from zero, and said
        { "0,125", 13, 3 },
        { "-0,125", -13, 3 },
        { "0,1249999999", 12, 10 },
        { "2,675", 268, 3 },
        { "0,004", 0, 3 },
        { "0,005", 1, 3 },
        { "0,0049999999999999999999", 0, 22 },
        { "92233720368547758.07", 9223372036854775807, 2 },
        { "-92233720368547758.07", -9223372036854775807, 2 },
    };
    for (const Case& c : cases) {
        const auto parsed = Money::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->amount.kopecks(), c.kopecks) << c.text;
        EXPECT_EQ(parsed->decimals, c.decimals) << c.text;
    }
    // Refused text includes empty or sign-only input, repeated separators, an exponent, inner
    // spaces, hex, non-ASCII digits, and one kopeck past the qint64 maximum.
    for (const char* bad : { "", " ", "-", ",", "1,2,3", "1.2.3", "1e3", "12a", "1 000", "--1",
             "92233720368547758.08", "0x10", "١٢" })
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad))) << bad;
}

TEST(Money, TextForms)
{
    struct Case
    {
        qint64 kopecks;
        int decimals;
        const char* text;
        const char* shortText;
    };
    // toString(decimals) rounds half away from zero and pads with zeros: 125 kopecks at one place
    // gives "1,3", 150 at none gives "2", and -49 at none rounds to zero, written without a sign.
    // toShortString keeps every kopeck and drops trailing zeros, down to no separator for 10000.
    const Case cases[] = {
        { 123450, 2, "1234,50", "1234,5" },
        { 10000, 2, "100,00", "100" },
        { -5, 2, "-0,05", "-0,05" },
        { -141, 2, "-1,41", "-1,41" },
        { 0, 2, "0,00", "0" },
        { 123456, 4, "1234,5600", "1234,56" },
        { 125, 1, "1,3", "1,25" },
        { -125, 1, "-1,3", "-1,25" },
        { 150, 0, "2", "1,5" },
        { -150, 0, "-2", "-1,5" },
        { -49, 0, "0", "-0,49" },
        { 9223372036854775807, 2, "92233720368547758,07", "92233720368547758,07" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kop(c.kopecks).toString(c.decimals, QLatin1Char(',')), QLatin1String(c.text))
            << c.kopecks;
        EXPECT_EQ(kop(c.kopecks).toShortString(QLatin1Char(',')), QLatin1String(c.shortText))
            << c.kopecks;
    }
    // With no arguments the form has two places and a point: -123 gives "-1.23".
    EXPECT_EQ(kop(-123).toString(), QStringLiteral("-1.23"));
}

TEST(Money, RoundsHalfAwayFromZero)
{
    struct Case
    {
        qint64 kopecks;
        int decimals;
        qint64 rounded;
    };
    // The count is of places after the rouble, so -1 rounds to tens of roubles: 123456 kopecks
    // (1234.56) gives 1230 roubles, 123000, and 12500 (125) is a tie that goes to 130. Counts of 2
    // or more leave the value alone, and -20 takes even the largest value to zero.
    const Case cases[] = {
        { 125, 1, 130 },
        { 124, 1, 120 },
        { -125, 1, -130 },
        { -124, 1, -120 },
        { 150, 0, 200 },
        { 149, 0, 100 },
        { -150, 0, -200 },
        { -149, 0, -100 },
        { 123456, -1, 123000 },
        { 12500, -1, 13000 },
        { -12500, -1, -13000 },
        { 123456, 2, 123456 },
        { 123456, 5, 123456 },
        { 9223372036854775807, -20, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kop(c.kopecks).rounded(c.decimals).kopecks(), c.rounded)
            << c.kopecks << " to " << c.decimals;

    // amount * numerator / denominator: exact halves go away from zero
    EXPECT_EQ(kop(141).scaled(20, 120), kop(24)); // 0.235
    EXPECT_EQ(kop(255).scaled(20, 120), kop(43)); // 0.425
    // A negative numerator or denominator flips the sign just as a negative amount does: 141 * 20
    // / 120 = 23.5 gives 24, and all three forms give -24.
    EXPECT_EQ(kop(-141).scaled(20, 120), kop(-24));
    EXPECT_EQ(kop(141).scaled(-20, 120), kop(-24));
    EXPECT_EQ(kop(141).scaled(20, -120), kop(-24));
    EXPECT_EQ(kop(140).scaled(20, 120), kop(23)); // 0.2333…
    // Half a kopeck, 1 * 1 / 2, becomes a whole one in either sign; a third rounds down to
    // nothing.
    EXPECT_EQ(kop(1).scaled(1, 2), kop(1));
    EXPECT_EQ(kop(-1).scaled(1, 2), kop(-1));
    EXPECT_EQ(kop(1).scaled(1, 3), kop(0));
    // no overflow on the way: the product needs more than 64 bits
    const Money big = kop(9000000000000000000);
    // 9e18 * 1000 is far past the 64-bit limit of about 9.22e18, yet the result must come back
    // exact; likewise 9e18 * 20 / 120 = 1.5e18.
    EXPECT_EQ(big.scaled(1000, 1000), big);
    EXPECT_EQ(big.scaled(20, 120), kop(1500000000000000000));
}

// The VAT contained in every amount below 20 000 roubles at 10 % and 20 %, against the
// rational amount * rate / (100 + rate) rounded half away from zero with whole numbers only:
// the nearest kopeck n, the upper one when both are as near (2·amount·rate = (2n - 1)·(100 +
// rate)).
TEST(Money, VatContainedIsTheExactQuotientRoundedHalfAway)
{
    for (const qint64 rate : { 10, 20 }) {
        const qint64 base = 100 + rate;
        qint64 halves = 0;
        // For each amount k, n starts at the floor of k·rate/base and steps up while the doubled
        // value reaches the next half. That leaves the smallest n with 2k·rate < (2n + 1)·base,
        // which is k·rate/base rounded half up. All of it is integer arithmetic, so no double
        // blurs a tie.
        for (qint64 k = 0; k < 2000000; ++k) {
            const qint64 twice = 2 * k * rate;
            qint64 n = twice / (2 * base);
            while (twice >= (2 * n + 1) * base)
                ++n;
            // Counts the ties, where the quotient is exactly n - 0.5, so the check below proves
            // the sweep met them.
            halves += twice == (2 * n - 1) * base;
            const Money vat = kop(k).scaled(rate, base);
            if (vat.kopecks() != n) {
                ADD_FAILURE() << k << " kopecks at " << rate << " %: " << vat.kopecks()
                              << " instead of " << n;
                // Stops at the first mismatch, so a broken scaled() reports one amount and not
                // millions.
                return;
            }
            // The negated amount must give exactly -n, so the rounding is symmetric around zero.
            ASSERT_EQ(kop(-k).scaled(rate, base).kopecks(), -n) << k;
        }
        // The cases that matter are there: at 20 % the VAT of every sixth amount (3, 9, 15 …
        // kopecks) is exactly half a kopeck; at 10 % (amount / 11) none is.
        EXPECT_EQ(halves, rate == 20 ? 333333 : 0) << rate;
    }
}

TEST(Money, FormatsByDisplayPattern)
{
    qor::db::FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char(' ');
    struct Case
    {
        qint64 kopecks;
        const char* pattern;
        const char* text;
    };
    // A pattern's second and third sections, split by ';', format negative values and zero. Digits
    // the pattern has no room for go in front of its first group, so 1234567890123.45 becomes
    // "1234567 890 123,45". Places round half away from zero: 125 kopecks in "0.0" is "1,3".
    // "0.##" drops zero places where "0.000" pads them.
    const Case cases[] = {
        { 123450, "### ### ##0.00", "1 234,50" },
        { 1234567890, "### ### ##0.00", "12 345 678,90" },
        { -123456789, "### ### ##0.00", "-1 234 567,89" },
        { 123456789012345, "### ### ##0.00", "1234567 890 123,45" },
        { 0, "### ### ##0.00", "0,00" },
        { 7, "### ### ##0.00", "0,07" },
        { 125, "0.0", "1,3" },
        { -125, "0.0", "-1,3" },
        { 250, "0", "3" },
        { -49, "0", "0" },
        { 1250, "0.##", "12,5" },
        { 1200, "0.##", "12" },
        { 1200, "0.000", "12,000" },
        { -300, "0.00;(0.00)", "(3,00)" },
        { 0, "0.00;-0.00;пусто", "пусто" },
        { 700, "0 руб", "7 руб" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qor::db::formatMoney(kop(c.kopecks), QString::fromUtf8(c.pattern), fs),
            QString::fromUtf8(c.text))
            << c.kopecks << " " << c.pattern;
    // Without a pattern, and as any value: the short form with the decimal separator.
    EXPECT_EQ(qor::db::formatMoney(kop(123450), QString(), fs), QStringLiteral("1234,5"));
    EXPECT_EQ(qor::db::valueText(QVariant::fromValue(kop(-5)), fs), QStringLiteral("-0,05"));
    // formatValue reaches the pattern formatting for a Money QVariant just as formatMoney does.
    EXPECT_EQ(qor::db::formatValue(QVariant::fromValue(kop(123450)), QStringLiteral("0.00"), fs),
        QStringLiteral("1234,50"));
}

TEST(Money, TakenFromValuesAndReadByOldCallers)
{
    struct Case
    {
        QVariant value;
        qint64 kopecks;
    };
    // moneyOf takes Money itself, integers as whole roubles, doubles rounded to the kopeck (0.1 +
    // 0.2 lands on 30 despite its binary error) and text in the forms parse accepts.
    const Case cases[] = {
        { QVariant::fromValue(kop(-141)), -141 },
        { QVariant(12), 1200 },
        { QVariant(qlonglong(-3)), -300 },
        { QVariant(0.1 + 0.2), 30 }, // 0.30000000000000004
        { QVariant(1.41), 141 },
        { QVariant(12345678.9), 1234567890 },
        { QVariant(QStringLiteral("12,5")), 1250 },
    };
    for (const Case& c : cases) {
        const auto m = qor::moneyOf(c.value);
        ASSERT_TRUE(m) << c.value.toString().toStdString();
        EXPECT_EQ(m->kopecks(), c.kopecks) << c.value.toString().toStdString();
    }
    // A null variant, text that is no number, a bool and an infinite double all give no value.
    for (const QVariant& none : { QVariant(), QVariant(QStringLiteral("abc")), QVariant(true),
             QVariant(std::numeric_limits<double>::infinity()) })
        EXPECT_FALSE(qor::moneyOf(none)) << none.toString().toStdString();

    const QVariant v = QVariant::fromValue(kop(123450));
    EXPECT_TRUE(qor::isMoney(v));
    // A Money QVariant read as a double or a string gives roubles: 123450 kopecks reads as 1234.5
    // and as "1234.5", with a point and no trailing zero.
    EXPECT_EQ(v.toDouble(), 1234.5);
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5"));
    // The reverse, a string turned into Money, accepts the comma form.
    EXPECT_EQ(QVariant(QStringLiteral("0,07")).value<Money>(), kop(7));
    EXPECT_EQ(v, QVariant::fromValue(kop(123450)));
    EXPECT_NE(v, QVariant::fromValue(kop(123451)));
}

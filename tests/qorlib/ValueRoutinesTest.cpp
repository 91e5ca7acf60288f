/*
 * Checks the value routines from qorFuncs against tables of inputs and expected results: rounding,
 * trimming, repeating and padding text, masked and quoted dates, the date-and-number label,
 * amounts written with a dash, and the mark text. Tests whose output depends on the program's
 * decimal separator or short date format first create a ProgramFormats object. It sets those
 * settings and puts back the saved ones when the test ends, so later tests see the settings
 * unchanged. Each table loop streams the input into the failure message so a failing row can be
 * told apart.
 */
#include "db/DisplayFormat.h"
#include "qorlib/qorFuncs.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The case tables hold expected texts as const char*, some of them Cyrillic, so they must be read
// as UTF-8 rather than Latin-1.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// A default QVariant, invalid and null, used throughout as the input with no value.
const QVariant Null;

/// Sets the program's process-wide formats (decimal ",") for one test and puts the old
/// ones back after it.
class ProgramFormats
{
public:
    // The settings are copied before they are changed so the destructor can assign the copy back
    // whole.
    ProgramFormats()
        : m_saved(qor::db::FormatSettings::global())
    {
        qor::db::FormatSettings::global().decimalSeparator = QLatin1Char(',');
        qor::db::FormatSettings::global().shortDateFormat = QStringLiteral("dd.mm.yyyy");
    }
    // Because the restore runs in the destructor, a failed ASSERT that leaves the test early still
    // puts the formats back.
    ~ProgramFormats() { qor::db::FormatSettings::global() = m_saved; }

private:
    qor::db::FormatSettings m_saved;
};

} // namespace

TEST(RoundVar, HalvesAwayFromZeroNullIsIntegerZero)
{
    const QVariant zero = RoundVar(Null, 2);
    EXPECT_EQ(zero.typeId(), QMetaType::Int);
    EXPECT_EQ(zero.toInt(), 0);
    // An invalid QDate counts as Null, so it also takes the integer-zero result.
    EXPECT_EQ(RoundVar(QVariant(QDate()), 0).typeId(), QMetaType::Int) << "an empty date is Null";

    struct Case
    {
        QVariant value;
        int digits;
        double result;
    };
    // Halves go away from zero, and negative digits round to tens and hundreds: 1250 at -2 gives
    // 1300, and -1249 gives -1200. 2.675 and 1.005 sit just below the half in binary, yet must
    // come out as 2.68 and 1.01. Strings are read as numbers, here with either a comma or a point.
    const Case cases[] = {
        { 2.5, 0, 3 },
        { -2.5, 0, -3 },
        { 0.5, 0, 1 },
        { 2.4999, 0, 2 },
        { 2.675, 2, 2.68 }, // held as 2.67499999...
        { 1.005, 2, 1.01 },
        { -1.005, 2, -1.01 },
        { 0.125, 2, 0.13 },
        { 1234.5678, 3, 1234.568 },
        { 1250.0, -2, 1300 },
        { -1249.0, -2, -1200 },
        { -0.4, 0, 0 },
        { QStringLiteral("2,5"), 0, 3 },
        { QStringLiteral("-7.45"), 1, -7.5 },
    };
    for (const Case& c : cases) {
        const QVariant r = RoundVar(c.value, c.digits);
        // Every non-null numeric input in the table, text included, comes back as a Double.
        EXPECT_EQ(r.typeId(), QMetaType::Double) << c.value.toString().toStdString();
        EXPECT_DOUBLE_EQ(r.toDouble(), c.result)
            << c.value.toString().toStdString() << " " << c.digits;
    }
    // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own.
    EXPECT_FALSE(std::signbit(RoundVar(-0.4, 0).toDouble())) << "no negative zero";

    // -1234567890125 kopecks is -12345678901.25; at one digit, half away from zero, that is
    // -12345678901.3, or -1234567890130 kopecks. Whole QVariants are compared, so the result must
    // still hold a Money.
    const QVariant amount
        = RoundVar(QVariant::fromValue(qor::Money::fromKopecks(-1234567890125)), 1);
    EXPECT_EQ(amount, QVariant::fromValue(qor::Money::fromKopecks(-1234567890130)))
        << "an amount is rounded exactly and stays an amount";

    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a trip through double would give
    // back ...992.
    const QVariant big = RoundVar(QVariant(qlonglong(9007199254740993LL)), 2);
    EXPECT_EQ(big.toLongLong(), 9007199254740993LL) << "integers are not passed through a double";
    // Text that cannot be read as a number throws rather than giving zero.
    EXPECT_THROW(RoundVar(QStringLiteral("abc"), 2), std::invalid_argument);
}

TEST(VarText, TrimDupeAndPad)
{
    ProgramFormats formats;
    // trimming takes blanks and control characters, nothing inside
    EXPECT_EQ(VarTrimStr(QStringLiteral("  a  b \t\r\n")), QStringLiteral("a  b"));
    // \x01 and \x1f are control characters, so they are stripped from both ends like blanks.
    EXPECT_EQ(VarTrimStr(QString::fromLatin1("\x01x\x1f")), QStringLiteral("x"));
    EXPECT_EQ(VarTrimStr(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(VarTrimStr(Null), QString());
    EXPECT_EQ(VarTrimStr(42), QStringLiteral("42"));
    // The comma comes from ProgramFormats; the test holds only while that object lives.
    EXPECT_EQ(VarTrimStr(1.5), QStringLiteral("1,5")) << "the program's decimal separator";
    // Dates follow the short date format dd.mm.yyyy set by ProgramFormats.
    EXPECT_EQ(VarTrimStr(QDate(2011, 3, 5)), QStringLiteral("05.03.2011"));
    EXPECT_EQ(VarTrimStr(QDateTime(QDate(2011, 3, 5), QTime(14, 7, 9))),
        QStringLiteral("05.03.2011 14:07:09"));

    const int fifty = 50;
    // VarDupe repeats the text the given number of times; a count of zero or below, or a Null
    // text, gives an empty string.
    EXPECT_EQ(VarDupe(QStringLiteral("="), fifty), QString(fifty, QLatin1Char('=')));
    EXPECT_EQ(VarDupe(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(VarDupe(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(VarDupe(QStringLiteral("ab"), -2), QString());
    EXPECT_EQ(VarDupe(Null, 5), QString());

    struct Case
    {
        QVariant value;
        int width;
        char ch;
        const char* left;
        const char* right;
    };
    // Padding fills up to the width with the given character. Text at or beyond the width comes
    // back whole, never cut, and a width of zero or below leaves it as it is. A Null value pads to
    // the full width. Each Cyrillic letter counts as one character, so "абв" at width 5 gains two
    // dots.
    const Case cases[] = {
        { QStringLiteral("123"), 8, ' ', "     123", "123     " },
        { QStringLiteral("12345678"), 8, ' ', "12345678", "12345678" },
        { QStringLiteral("123456789"), 8, ' ', "123456789", "123456789" },
        { 7, 3, '0', "007", "700" },
        { Null, 4, '*', "****", "****" },
        { QStringLiteral("абв"), 5, '.', "..абв", "абв.." },
        { QStringLiteral("x"), 0, ' ', "x", "x" },
        { QStringLiteral("x"), -3, ' ', "x", "x" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadLeft(c.value, c.width, QLatin1Char(c.ch)), u8(c.left)) << c.left;
        EXPECT_EQ(PadRight(c.value, c.width, QLatin1Char(c.ch)), u8(c.right)) << c.right;
    }
}

// The value routines write booleans, times and date-times as the grids and reports do.
TEST(VarText, BooleansTimesAndDateTimesAsEverywhereElse)
{
    ProgramFormats formats;
    EXPECT_EQ(VarTrimStr(true), QStringLiteral("True"));
    EXPECT_EQ(QuotedVar(false), QStringLiteral("'False'"));
    // The 250 milliseconds are dropped. "09:05:03" is 8 characters, so padding to 10 adds two
    // spaces.
    EXPECT_EQ(PadLeft(QTime(9, 5, 3, 250), 10, QLatin1Char(' ')), QStringLiteral("  09:05:03"));
    // A date-time at midnight is written as the date alone, while the 14:07:09 case above keeps
    // its time.
    EXPECT_EQ(VarTrimStr(QDateTime(QDate(2011, 3, 5), QTime(0, 0))), QStringLiteral("05.03.2011"));
    // A whole double is written with no fractional part and no separator.
    EXPECT_EQ(VarTrimStr(2.0), QStringLiteral("2"));
}

// Of the masks tried, only lower-case dd.mm.yy, dd.mm.yyyy and yyyymmdd give text. Slashes, upper
// case or an empty mask give empty text. A null or invalid date with showEmpty gives the blank
// pattern for the dotted masks, and empty text for yyyymmdd.
TEST(FormatDateMask, MasksAndTheBlankDate)
{
    // The blank is the same 13 characters for both dotted masks, even though a dd.mm.yy date is
    // only 8 characters.
    const QString blank = QStringLiteral("    .   .    ");
    ASSERT_EQ(blank.size(), 13);
    const QDate d(2011, 3, 5);
    struct Case
    {
        QVariant value;
        const char* mask;
        bool showEmpty;
        QString text;
    };
    const Case cases[] = {
        { d, "dd.mm.yy", false, QStringLiteral("05.03.11") },
        { d, "dd.mm.yyyy", false, QStringLiteral("05.03.2011") },
        { d, "yyyymmdd", true, QStringLiteral("20110305") },
        { QDate(2009, 12, 31), "dd.mm.yy", false, QStringLiteral("31.12.09") },
        { QDateTime(d, QTime(23, 59)), "dd.mm.yyyy", false, QStringLiteral("05.03.2011") },
        { QStringLiteral("05.03.2011"), "yyyymmdd", false, QStringLiteral("20110305") },
        { Null, "dd.mm.yy", false, QString() },
        { Null, "dd.mm.yy", true, blank },
        { Null, "dd.mm.yyyy", true, blank },
        { QDate(), "dd.mm.yyyy", true, blank },
        { Null, "yyyymmdd", true, QString() },
        { d, "dd/mm/yyyy", true, QString() },
        { d, "DD.MM.YY", true, QString() },
        { Null, "", true, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateMask(c.value, QString::fromLatin1(c.mask), c.showEmpty), c.text)
            << c.mask << " " << c.value.toString().toStdString();
    // A string that cannot be read as a date throws, even with showEmpty set.
    EXPECT_THROW(FormatDateMask(QStringLiteral("вчера"), QStringLiteral("dd.mm.yy"), true),
        std::invalid_argument);

    // QuotedDate wraps the masked text in single quotes. An empty date without showEmpty gives
    // just the two quotes.
    EXPECT_EQ(QuotedDate(d, QStringLiteral("dd.mm.yyyy"), true), QStringLiteral("'05.03.2011'"));
    EXPECT_EQ(
        QuotedDate(Null, QStringLiteral("dd.mm.yyyy"), true), QStringLiteral("'    .   .    '"));
    EXPECT_EQ(QuotedDate(Null, QStringLiteral("dd.mm.yyyy"), false), QStringLiteral("''"));
    EXPECT_EQ(QuotedVar(QStringLiteral("К-1")), u8("'К-1'"));
    // An embedded quote is left as it is, not doubled.
    EXPECT_EQ(QuotedVar(QStringLiteral("O'Neil")), QStringLiteral("'O'Neil'")) << "not doubled";
    EXPECT_EQ(QuotedVar(Null), QStringLiteral("''"));
}

TEST(DateNumberText, DateCommaAndPaddedNumber)
{
    const QDate oct5(2011, 10, 5);
    struct Case
    {
        QVariant date;
        QVariant number;
        int width;
        const char* mask;
        const char* text;
    };
    // The label is the masked date, a comma, then the number right-aligned to the width. For
    // example, 12 at width 8 gives six spaces and "12". A number is rounded to a whole one, so
    // 12.5 becomes 13. A Null date gives the 13-character blank even for dd.mm.yy, and a mask
    // outside the dotted ones empties the whole label.
    const Case cases[] = {
        // the journal's document label: 17 characters
        { oct5, QStringLiteral("12"), 8, "dd.mm.yy", "05.10.11,      12" },
        { QDate(2011, 3, 5), 123, 8, "dd.mm.yy", "05.03.11,     123" },
        { oct5, QStringLiteral("12345678"), 8, "dd.mm.yy", "05.10.11,12345678" },
        { oct5, QStringLiteral("123456789"), 8, "dd.mm.yy", "05.10.11,123456789" },
        { oct5, Null, 8, "dd.mm.yy", "05.10.11,        " },
        { oct5, 12.5, 4, "dd.mm.yy", "05.10.11,  13" },
        { oct5, 0, 3, "dd.mm.yy", "05.10.11,  0" },
        { oct5, qlonglong(1234567890123LL), 0, "dd.mm.yy", "05.10.11,1234567890123" },
        { oct5, QStringLiteral("А-7"), 5, "dd.mm.yyyy", "05.10.2011,  А-7" },
        { Null, QStringLiteral("12"), 8, "dd.mm.yy", "    .   .    ,      12" },
        { QDate(), 12, 3, "dd.mm.yy", "    .   .    , 12" },
        { Null, QStringLiteral("12"), 8, "dd.mm.yyyy", "    .   .       ,      12" },
        { Null, Null, 0, "dd.mm.yyyy", "    .   .       ," },
        { oct5, QStringLiteral("12"), 8, "yyyymmdd", "" },
        { oct5, QStringLiteral("12"), 8, "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            DateNumberText(c.date, c.number, c.width, QString::fromLatin1(c.mask)), u8(c.text))
            << c.text;
    // 8 for the date, 1 for the comma and 8 for the width.
    EXPECT_EQ(DateNumberText(oct5, QStringLiteral("12"), 8, QStringLiteral("dd.mm.yy")).size(), 17);
}

// The whole part is joined by a dash to the fraction, which is padded to the given number of
// decimals, and the suffix follows. A value that rounds to zero, exactly or after rounding, gives
// a single space whatever the suffix. With zero or negative decimals there is no dash: 1234.5 at 0
// gives "1235". Money of -125 kopecks at one decimal is -1.25, which rounds to -1.3 and is written
// "-1-3".
TEST(FormatAmountDash, DashBetweenRoublesAndKopecks)
{
    ProgramFormats formats;
    struct Case
    {
        QVariant value;
        int decimals;
        const char* suffix;
        const char* text;
    };
    const Case cases[] = {
        { 1234.5, 2, " ", "1234-50 " },
        { -3, 2, " ", "-3-00 " },
        { 0, 2, " ", " " },
        { 0.0, 2, "", " " },
        { Null, 2, " ", " " },
        { 0.07, 2, " ", "0-07 " },
        { 1000000.1, 2, "", "1000000-10" },
        { 2.675, 2, " ", "2-68 " },
        { 0.005, 2, " ", "0-01 " },
        { -0.005, 2, " ", "-0-01 " },
        // what rounds to zero is zero: no "-0-00"
        { 0.004, 2, " ", " " },
        { -0.004, 2, " ", " " },
        { 12.345, 3, "", "12-345" },
        { 1234.5, 0, "р", "1235р" },
        { 1234.4, -1, "", "1234" },
        { -99.999, 2, " ", "-100-00 " },
        { 123456789012.34, 2, " ", "123456789012-34 " },
        { QStringLiteral("12,5"), 2, " ", "12-50 " },
        { qlonglong(7), 2, " ", "7-00 " },
        // amounts exactly, by the same rule
        { QVariant::fromValue(qor::Money::fromKopecks(123450)), 2, " ", "1234-50 " },
        { QVariant::fromValue(qor::Money::fromKopecks(-5)), 2, " ", "-0-05 " },
        { QVariant::fromValue(qor::Money::fromKopecks(0)), 2, " ", " " },
        { QVariant::fromValue(qor::Money::fromKopecks(-49)), 0, "", " " },
        { QVariant::fromValue(qor::Money::fromKopecks(-125)), 1, "", "-1-3" },
        { QVariant::fromValue(qor::Money::fromKopecks(1234567890123456)), 2, "",
            "12345678901234-56" },
        { QVariant::fromValue(qor::Money::fromKopecks(1250)), 3, "", "12-500" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAmountDash(c.value, c.decimals, u8(c.suffix)), u8(c.text))
            << c.value.toString().toStdString() << " " << c.decimals;
    // Formatting must not leave the global separator changed, as it would if it swapped the
    // separator in to write the dash.
    EXPECT_EQ(qor::db::FormatSettings::global().decimalSeparator, QLatin1Char(','))
        << "the program's decimal separator stays";
    EXPECT_THROW(
        FormatAmountDash(QStringLiteral("abc"), 2, QStringLiteral(" ")), std::invalid_argument);
    // A date is not an amount and throws, as unreadable text does.
    EXPECT_THROW(
        FormatAmountDash(QDate(2011, 1, 1), 2, QStringLiteral(" ")), std::invalid_argument);
}

// Only the value 1, whether int, qlonglong, 1.0 or the text "1", is marked. Null gives empty text,
// and every other value, the empty string included, gives the unmarked text.
TEST(MarkText, OneIsMarkedNullIsEmpty)
{
    struct Case
    {
        QVariant value;
        const char* text;
    };
    const Case cases[] = {
        { Null, "" },
        { QVariant(QMetaType(QMetaType::Int)), "" },
        { 1, "с меткой" },
        { qlonglong(1), "с меткой" },
        { 1.0, "с меткой" },
        { QStringLiteral("1"), "с меткой" },
        { 0, "без метки" },
        { 2, "без метки" },
        { -1, "без метки" },
        { 1.5, "без метки" },
        { QStringLiteral(""), "без метки" },
        { QStringLiteral("да"), "без метки" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkText(c.value), u8(c.text)) << c.value.toString().toStdString();
}

/*
 * Checks the Russian number-to-words routines by whole-string comparison, so the blanks that empty
 * groups leave are part of every expected text. It covers the plural index PluralForm,
 * IntInWords0_999 and IntInWords with their TGender argument, and the TQorCurrToWord component
 * that spells an amount in roubles and kopecks. It also covers PickForm, NumToWords999 and
 * NumberWithNoun with their own gender byte, DateInWords and SheetCountText. Each test runs a
 * table of cases through one routine. Out-of-range input is checked by exception type and, where
 * given, by the exact message that messageOf catches.
 */
#include "db/Money.h"
#include "qorlib/QorCurrToWord.h"
#include "qorlib/qorFuncs.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Turns a UTF-8 literal into QString, so the Cyrillic expected texts are compared as Qt text.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Runs f and returns the message of the E it throws, decoded from UTF-8. A run that throws nothing
// returns a fixed marker, so a comparison with the expected message fails instead of passing. An
// exception of another type is not caught and leaves the test.
template <class E, class F> QString messageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no exception>");
}

} // namespace

// ---------------------------------------------------------------------------------------
// PluralForm and the first implementation (TGender: 0 masculine, 1 feminine, 2 neuter)

TEST(PluralForm, ByLastTwoDigits)
{
    struct Case
    {
        qint64 value;
        int form;
    };
    // Form 0 is the singular (1, 21, 101), 1 the form for 2 to 4 (22, 24), and 2 the rest. The
    // teens 11 to 14 and 111 to 114 take form 2 although their last digit is 1 to 4, so the choice
    // reads the last two digits. The 15-digit case ending in 91 still gives 0.
    for (const Case& c : { Case { 0, 2 }, Case { 1, 0 }, Case { 2, 1 }, Case { 4, 1 },
             Case { 5, 2 }, Case { 10, 2 }, Case { 11, 2 }, Case { 12, 2 }, Case { 14, 2 },
             Case { 19, 2 }, Case { 20, 2 }, Case { 21, 0 }, Case { 22, 1 }, Case { 24, 1 },
             Case { 25, 2 }, Case { 101, 0 }, Case { 111, 2 }, Case { 112, 2 }, Case { 114, 2 },
             Case { 121, 0 }, Case { 1000000, 2 }, Case { 999999999999991LL, 0 } })
        EXPECT_EQ(PluralForm(c.value), c.form) << c.value;
}

TEST(IntInWords0_999, WordsGendersAndBounds)
{
    struct Case
    {
        TGender gender;
        qint64 value;
        const char* text;
    };
    // Zero gives an empty string here, unlike IntInWords. The gender changes only the words for 1
    // and 2 (один, одна, одно; два, две), and teens ignore it.
    const Case cases[] = {
        { gMasculine, 0, "" },
        { gFeminine, 0, "" },
        { gMasculine, 5, "пять" },
        { gMasculine, 1, "один" },
        { gFeminine, 1, "одна" },
        { gNeuter, 1, "одно" },
        { gMasculine, 2, "два" },
        { gFeminine, 2, "две" },
        { gNeuter, 2, "два" },
        { gMasculine, 10, "десять" },
        { gFeminine, 11, "одиннадцать" },
        { gFeminine, 12, "двенадцать" },
        { gMasculine, 14, "четырнадцать" },
        { gMasculine, 19, "девятнадцать" },
        { gMasculine, 20, "двадцать" },
        { gFeminine, 21, "двадцать одна" },
        { gNeuter, 22, "двадцать два" },
        { gMasculine, 40, "сорок" },
        { gMasculine, 100, "сто" },
        // a lone unit after the hundreds keeps the blank of the empty tens: two blanks
        { gMasculine, 101, "сто  один" },
        { gMasculine, 110, "сто десять" },
        { gFeminine, 111, "сто одиннадцать" },
        { gMasculine, 340, "триста сорок" },
        { gMasculine, 512, "пятьсот двенадцать" },
        { gFeminine, 902, "девятьсот  две" },
        { gMasculine, 999, "девятьсот девяносто девять" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntInWords0_999(c.gender, c.value), u8(c.text)) << c.value << " " << c.gender;

    // The range is 0 to 999 inclusive: 1000, a larger value and a negative one each throw
    // std::out_of_range with the same message.
    for (qint64 bad : { 1000LL, 123456LL, -1LL }) {
        EXPECT_EQ(messageOf<std::out_of_range>([&] { IntInWords0_999(gMasculine, bad); }),
            u8("IntInWords0_999: значение вне допустимых границ"))
            << bad;
    }
}

TEST(IntInWords, GroupsScalesAndBlanks)
{
    struct Case
    {
        TGender gender;
        qint64 value;
        const char* text;
    };
    // Zero is spelled as a word. Thousands take feminine forms and the larger scales masculine
    // ones whatever the gender argument, which reaches only the last group, as 21001 neuter shows.
    // Each scale noun takes its plural from its own group: 2000 gives тысячи, 5000 тысяч.
    const Case cases[] = {
        { gMasculine, 0, "ноль" },
        { gFeminine, 0, "ноль" },
        { gFeminine, 2, "две" },
        { gNeuter, 1, "одно" },
        { gMasculine, 1000, "одна тысяча" },
        { gMasculine, 1001, "одна тысяча один" },
        { gMasculine, 2000, "две тысячи" },
        { gMasculine, 5000, "пять тысяч" },
        { gMasculine, 11000, "одиннадцать тысяч" },
        { gNeuter, 21001, "двадцать одна тысяча одно" },
        { gMasculine, 112000, "сто двенадцать тысяч" },
        { gMasculine, 2000000, "два миллиона" },
        // a zero group between others leaves two blanks
        { gMasculine, 1000005, "один миллион  пять" },
        { gMasculine, 1000001000, "один миллиард  одна тысяча" },
        { gMasculine, 5000000000000, "пять триллионов" },
        { gFeminine, 21000000022, "двадцать один миллиард   двадцать две" }, // two zero groups
        { gMasculine, 301000, "триста  одна тысяча" },
        { gMasculine, 999999999999999,
            "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
            "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
            "девятьсот девяносто девять" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntInWords(c.gender, c.value), u8(c.text)) << c.value;

    // The bound is 999 999 999 999 999. One more, the qint64 maximum and a negative value each
    // throw with the same message about 999 trillions, the negative one included.
    for (qint64 bad : { 1000000000000000LL, 9223372036854775807LL, -5LL }) {
        EXPECT_EQ(messageOf<std::out_of_range>([&] { IntInWords(gMasculine, bad); }),
            u8("IntInWords: значение больше 999 триллионов"))
            << bad;
    }
}

// ---------------------------------------------------------------------------------------
// TQorCurrToWord

TEST(TQorCurrToWord, DefaultsAreRoublesAndKopecks)
{
    // A fresh component is set for masculine roubles and feminine kopecks shown as two digits,
    // with no final point and a null Value. With no amount InWords is empty rather than zero.
    TQorCurrToWord c;
    EXPECT_EQ(c.Cent1(), u8("копейка"));
    EXPECT_EQ(c.Cent2_4(), u8("копейки"));
    EXPECT_EQ(c.Cent5_20(), u8("копеек"));
    EXPECT_EQ(c.CentGender(), gFeminine);
    EXPECT_FALSE(c.CentsInWords());
    EXPECT_EQ(c.Curr1(), u8("рубль"));
    EXPECT_EQ(c.Curr2_4(), u8("рубля"));
    EXPECT_EQ(c.Curr5_20(), u8("рублей"));
    EXPECT_EQ(c.CurrGender(), gMasculine);
    EXPECT_TRUE(c.UseCents());
    EXPECT_FALSE(c.UseFinalPoint());
    EXPECT_TRUE(c.Value().isNull());
    EXPECT_EQ(c.InWords(), QString()) << "no amount, no text";
}

TEST(TQorCurrToWord, AmountsInWords)
{
    struct Case
    {
        QVariant value;
        bool useCents;
        bool centsInWords;
        bool finalPoint;
        const char* text;
    };
    // The text starts with a capital letter. With UseCents off the kopecks are left out, not
    // rounded into the roubles (5.99 reads пять). CentsInWords spells the kopecks in their own
    // gender (две копейки) and turns 00 into ноль. A comma or a point string, a qlonglong and a
    // qor::Money are all taken as amounts.
    const Case cases[] = {
        { 123.45, true, false, false, "Сто двадцать три рубля 45 копеек" },
        { 1, true, false, false, "Один рубль 00 копеек" },
        { 0, true, false, false, "Ноль рублей 00 копеек" },
        { -5.1, true, false, false, "Минус пять рублей 10 копеек" },
        { 21.01, true, false, false, "Двадцать один рубль 01 копейка" },
        { 2.22, true, false, false, "Два рубля 22 копейки" },
        { 111.11, true, false, false, "Сто одиннадцать рублей 11 копеек" },
        { 0.29, true, false, false, "Ноль рублей 29 копеек" },
        { 105.5, true, false, false, "Сто  пять рублей 50 копеек" },
        { 1000005.5, true, false, false, "Один миллион  пять рублей 50 копеек" },
        { 0.02, true, true, false, "Ноль рублей две копейки" },
        { 1.01, true, true, false, "Один рубль одна копейка" },
        { 0.11, true, true, false, "Ноль рублей одиннадцать копеек" },
        { 3, true, true, false, "Три рубля ноль копеек" },
        { 5, false, false, false, "Пять рублей" },
        { 5.99, false, false, false, "Пять рублей" },
        { 12.5, true, false, true, "Двенадцать рублей 50 копеек." },
        // kopecks are rounded half away from zero, as every amount; reaching 100 they carry
        // into the roubles
        { 0.125, true, false, false, "Ноль рублей 13 копеек" },
        { -0.125, true, false, false, "Минус ноль рублей 13 копеек" },
        { QVariant::fromValue(qor::Money::fromKopecks(-123456789)), true, false, false,
            "Минус один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей 89 "
            "копеек" },
        { 0.375, true, false, false, "Ноль рублей 38 копеек" },
        { 1.999, true, false, false, "Два рубля 00 копеек" },
        { -0.999, true, false, false, "Минус один рубль 00 копеек" },
        // an amount that shows as zero gets no minus
        { -0.001, true, false, false, "Ноль рублей 00 копеек" },
        { -0.4, false, false, false, "Ноль рублей" },
        { -0.4, true, false, false, "Минус ноль рублей 40 копеек" },
        { QStringLiteral("12,50"), true, false, false, "Двенадцать рублей 50 копеек" },
        { QStringLiteral("7.03"), true, false, false, "Семь рублей 03 копейки" },
        { qlonglong(21000000), true, false, false, "Двадцать один миллион рублей 00 копеек" },
        { 999999999999999.0, true, false, false,
            "Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
            "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
            "девятьсот девяносто девять рублей 00 копеек" },
        { QVariant(), true, false, false, "" },
    };
    // Each case gets a fresh component, so no setting carries over from an earlier row.
    for (const Case& c : cases) {
        TQorCurrToWord w;
        w.SetUseCents(c.useCents);
        w.SetCentsInWords(c.centsInWords);
        w.SetUseFinalPoint(c.finalPoint);
        w.SetValue(c.value);
        EXPECT_EQ(w.InWords(), u8(c.text)) << c.value.toString().toStdString();
    }
}

TEST(TQorCurrToWord, EverySettingRecomputesTheText)
{
    TQorCurrToWord w;
    // A negative amount is kept as its magnitude plus the Negative flag, and the text gets Минус
    // in front.
    w.SetValue(-21.5);
    EXPECT_TRUE(w.Negative());
    EXPECT_DOUBLE_EQ(w.Value().toDouble(), 21.5) << "the negation is stored";
    EXPECT_EQ(w.InWords(), u8("Минус двадцать один рубль 50 копеек"));

    // Each setter rebuilds the text at once: with the hryvnia forms and feminine gender, the same
    // 21.5 reads двадцать одна гривна without setting the value again.
    w.SetCurr1(u8("гривна"));
    w.SetCurr2_4(u8("гривны"));
    w.SetCurr5_20(u8("гривен"));
    w.SetCurrGender(gFeminine);
    EXPECT_EQ(w.InWords(), u8("Минус двадцать одна гривна 50 копеек"));
    // 2 takes the 2-to-4 form гривны and the feminine две, and clears the sign.
    w.SetValue(2);
    EXPECT_FALSE(w.Negative());
    EXPECT_EQ(w.InWords(), u8("Две гривны 00 копеек"));
    w.SetCent1(u8("цент"));
    w.SetCent2_4(u8("цента"));
    w.SetCent5_20(u8("центов"));
    w.SetCentGender(gMasculine);
    w.SetCentsInWords(true);
    w.SetValue(5.01);
    EXPECT_EQ(w.InWords(), u8("Пять гривен один цент"));
    w.SetUseFinalPoint(true);
    EXPECT_EQ(w.InWords(), u8("Пять гривен один цент."));
    // With the kopecks off, the final point follows the currency word.
    w.SetUseCents(false);
    EXPECT_EQ(w.InWords(), u8("Пять гривен."));
    w.SetValue(QVariant());
    EXPECT_EQ(w.InWords(), QString());

    // through the property system, as a published property is set
    TQorCurrToWord p;
    // setProperty returns true for a declared property, so these asserts also show that
    // CurrGender, Curr1 and Value are published. 1 with the neuter gender gives одно.
    ASSERT_TRUE(p.setProperty("CurrGender", QVariant::fromValue(gNeuter)));
    ASSERT_TRUE(p.setProperty("Curr1", u8("евро")));
    ASSERT_TRUE(p.setProperty("Value", 1));
    EXPECT_EQ(p.property("InWords").toString(), u8("Одно евро 00 копеек"));
}

TEST(TQorCurrToWord, RejectedValueLeavesTheComponentAsItWas)
{
    TQorCurrToWord w;
    w.SetValue(7);
    const QString before = w.InWords();
    // 1e15 and -2e15 exceed the bound once the sign is set aside, and 1e300 is beyond qint64. Each
    // throws the IntInWords message and leaves the earlier text, value and sign as they were.
    for (const QVariant& bad : { QVariant(1e15), QVariant(-2e15), QVariant(1e300) }) {
        EXPECT_EQ(messageOf<std::out_of_range>([&] { w.SetValue(bad); }),
            u8("IntInWords: значение больше 999 триллионов"));
        EXPECT_EQ(w.InWords(), before);
        EXPECT_DOUBLE_EQ(w.Value().toDouble(), 7.0);
        EXPECT_FALSE(w.Negative());
    }
    // A text that is no number throws std::invalid_argument instead, again without changing the
    // text.
    EXPECT_THROW(w.SetValue(QStringLiteral("сто")), std::invalid_argument);
    EXPECT_EQ(w.InWords(), before);
}

// ---------------------------------------------------------------------------------------
// The second implementation (gender byte: 0 neuter, 1 masculine, 2 feminine)

TEST(PickForm, TensDigitOneThenLastDigit)
{
    const QString f1 = u8("лист"), f2 = u8("листа"), f5 = u8("листов");
    struct Case
    {
        int n;
        // Refers to one of f1, f2 or f5 above, which outlive the loop.
        const QString& form;
    };
    // The tens digit 1 gives f5; otherwise the last digit decides: 1 gives f1, 2 to 4 give f2, and
    // the rest give f5. 1002 shows that only the last two digits count.
    for (const Case& c : { Case { 0, f5 }, Case { 1, f1 }, Case { 2, f2 }, Case { 4, f2 },
             Case { 5, f5 }, Case { 11, f5 }, Case { 12, f5 }, Case { 14, f5 }, Case { 20, f5 },
             Case { 21, f1 }, Case { 23, f2 }, Case { 101, f1 }, Case { 111, f5 }, Case { 113, f5 },
             Case { 1002, f2 } })
        EXPECT_EQ(PickForm(c.n, f1, f2, f5), c.form) << c.n;
}

TEST(NumToWords999, WordsGendersAndRange)
{
    struct Case
    {
        int n;
        std::uint8_t gender;
        const char* text;
    };
    // The gender byte here is 0 neuter, 1 masculine, 2 feminine. Unlike IntInWords0_999, a lone
    // unit after the hundreds has one blank (сто одно, триста пять).
    const Case cases[] = {
        { 0, 1, "" },
        { 12, 0, "двенадцать" },
        { 12, 1, "двенадцать" },
        { 12, 2, "двенадцать" },
        { 212, 2, "двести двенадцать" },
        { 2, 2, "две" },
        { 2, 0, "два" },
        { 2, 1, "два" },
        { 1, 0, "одно" },
        { 1, 1, "один" },
        { 1, 2, "одна" },
        { 10, 1, "десять" },
        { 20, 1, "двадцать" },
        { 31, 2, "тридцать одна" },
        { 100, 0, "сто" },
        { 101, 0, "сто одно" },
        { 110, 2, "сто десять" },
        { 119, 2, "сто девятнадцать" },
        { 305, 1, "триста пять" },
        { 999, 1, "девятьсот девяносто девять" },
        // an unknown gender code has no word for one and two, and leaves no stray blank
        { 21, 7, "двадцать" },
        { 2, 3, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumToWords999(c.n, c.gender), u8(c.text)) << c.n << " " << int(c.gender);
    // Only 0 to 999 are taken. Both neighbours of that range throw std::out_of_range, whose
    // message is not checked here.
    EXPECT_THROW(NumToWords999(1000, 1), std::out_of_range);
    EXPECT_THROW(NumToWords999(-1, 1), std::out_of_range);
}

TEST(NumberWithNoun, CountAndNounForm)
{
    const char* prih = "приходных";
    struct Case
    {
        std::uint8_t gender;
        const char* f1;
        const char* f2;
        const char* f5;
        qint64 value;
        const char* text;
    };
    // The noun form follows the last two digits of the whole count (1021 gives лист, 2000 gives
    // листов), and thousands are feminine whatever the byte. Zero gives an empty string with no
    // noun. Empty groups leave no extra blanks, unlike IntInWords. One quadrillion gets a
    // placeholder instead of a scale word rather than throwing.
    const Case cases[] = {
        { 1, prih, prih, prih, 21, "двадцать один приходных" },
        { 1, prih, prih, prih, 0, "" },
        { 1, "листов", "листов", "листов", 1000000, "один миллион листов" },
        { 1, "лист", "листа", "листов", 2000, "две тысячи листов" },
        { 1, "лист", "листа", "листов", 1000005, "один миллион пять листов" },
        { 1, "лист", "листа", "листов", 111, "сто одиннадцать листов" },
        { 1, "лист", "листа", "листов", 1021, "одна тысяча двадцать один лист" },
        { 2, "книга", "книги", "книг", 22, "двадцать две книги" },
        { 2, "книга", "книги", "книг", 1, "одна книга" },
        { 0, "окно", "окна", "окон", 2001, "две тысячи одно окно" },
        { 0, "окно", "окна", "окон", 14, "четырнадцать окон" },
        { 1, "лист", "листа", "листов", 3000000000, "три миллиарда листов" },
        { 1, "лист", "листа", "листов", 21000000000002, "двадцать один триллион два листа" },
        { 1, "лист", "листа", "листов", 1000000000000000, "один ??? листов" },
        { 1, "лист", "листа", "листов", 999999999999999,
            "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов "
            "девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
            "девятьсот девяносто девять листов" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberWithNoun(c.gender, u8(c.f1), u8(c.f2), u8(c.f5), c.value), u8(c.text))
            << c.value;
    // A negative count throws std::out_of_range.
    EXPECT_THROW(NumberWithNoun(1, u8(prih), u8(prih), u8(prih), -3), std::out_of_range);
}

TEST(DateInWords, DayTwoDigitsGenitiveMonthYear)
{
    struct Case
    {
        QDate date;
        const char* text;
    };
    // The day is padded to two digits, the month is in the genitive and the year is followed by г.
    // An invalid QDate gives an empty string.
    for (const Case& c : { Case { QDate(2011, 3, 5), "05 марта 2011 г." },
             Case { QDate(2012, 1, 1), "01 января 2012 г." },
             Case { QDate(1999, 12, 31), "31 декабря 1999 г." },
             Case { QDate(2011, 5, 9), "09 мая 2011 г." },
             Case { QDate(2011, 8, 20), "20 августа 2011 г." }, Case { QDate(), "" } })
        EXPECT_EQ(DateInWords(c.date), u8(c.text)) << c.date.toString().toStdString();
}

// ---------------------------------------------------------------------------------------
// SheetCountText: the month and year notes of the cash book's last sheet

TEST(SheetCountText, MonthAndYearNotes)
{
    // The month line's fixed start and the year line, which begins with CR LF so it can follow the
    // month line. Both have two blanks before всего.
    const char* jan = "В кассовой книге за январь месяц 2011 г.  всего ";
    const char* y2011 = "\r\nВ кассовой книге за 2011 г.  всего ";
    struct Case
    {
        const char* mode;
        QDate date;
        int month, year;
        QString text;
    };
    // Mode m writes only the month line from the month count; g adds the year line from the year
    // count, and the month name comes from the date. A zero month count drops the month line, and
    // zero counts in g drop everything. An empty, upper-case or unknown mode, or an invalid date,
    // gives an empty string.
    const Case cases[] = {
        { "m", QDate(2011, 1, 1), 1, 1, u8(jan) + u8("1 лист") },
        { "m", QDate(2011, 1, 2), 2, 2, u8(jan) + u8("2 листа") },
        { "m", QDate(2011, 1, 5), 5, 5, u8(jan) + u8("5 листов") },
        { "m", QDate(2011, 1, 11), 11, 11, u8(jan) + u8("11 листов") },
        { "m", QDate(2011, 1, 14), 14, 14, u8(jan) + u8("14 листов") },
        { "m", QDate(2011, 1, 21), 21, 40, u8(jan) + u8("21 лист") },
        { "m", QDate(2011, 2, 28), 0, 21, QString() },
        { "g", QDate(2011, 1, 12), 12, 12,
            u8(jan) + u8("12 листов") + u8(y2011) + u8("12 листов") },
        // a month without sheets after earlier ones: the text starts with the line break
        { "g", QDate(2011, 2, 15), 0, 21, u8(y2011) + u8("21 лист") },
        { "g", QDate(2011, 3, 5), 1, 22,
            u8("В кассовой книге за март месяц 2011 г.  всего 1 лист") + u8(y2011)
                + u8("22 листа") },
        { "g", QDate(2010, 12, 31), 1, 1,
            u8("В кассовой книге за декабрь месяц 2010 г.  всего 1 лист\r\n"
               "В кассовой книге за 2010 г.  всего 1 лист") },
        { "g", QDate(2012, 6, 1), 0, 0, QString() },
        { "", QDate(2011, 1, 5), 5, 5, QString() },
        { "M", QDate(2011, 1, 5), 5, 5, QString() },
        { "G", QDate(2011, 1, 5), 5, 5, QString() },
        { "x", QDate(2011, 1, 5), 5, 5, QString() },
        { "g", QDate(), 5, 5, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetCountText(QString::fromLatin1(c.mode), c.date, c.month, c.year), c.text)
            << c.mode << " " << c.date.toString(Qt::ISODate).toStdString();
}

// Both in-words entry points run on one engine but keep their own gender codings (TGender:
// 0 masculine, 1 feminine, 2 neuter; the byte of NumToWords999 and NumberWithNoun: 0 neuter,
// 1 masculine, 2 feminine) and their own plural pickers' answers.

#include "qorlib/QorCurrToWord.h"
#include "qorlib/qorFuncs.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(InWordsGenders, EachCodeOfEachEntryPointGivesItsOneAndTwo)
{
    const QString noun = u8("шт.");
    // A number in words by one entry point and one gender code.
    using Words = std::function<QString(int)>;
    auto intInWords0_999
        = [](TGender g) -> Words { return [g](int n) { return IntInWords0_999(g, n); }; };
    auto intInWords = [](TGender g) -> Words { return [g](int n) { return IntInWords(g, n); }; };
    auto numToWords999 = [](std::uint8_t code) -> Words {
        return [code](int n) { return NumToWords999(n, code); };
    };
    // the words before the noun
    auto numberWithNoun = [&](std::uint8_t code) -> Words {
        return [code, noun](int n) {
            return NumberWithNoun(code, noun, noun, noun, n).chopped(noun.size() + 1);
        };
    };
    struct Case
    {
        const char* entry;
        int code;
        Words words;
        const char* one;
        const char* two;
        bool scales; ///< goes beyond 999
    };
    const Case cases[] = {
        { "IntInWords0_999", gMasculine, intInWords0_999(gMasculine), "один", "два", false },
        { "IntInWords0_999", gFeminine, intInWords0_999(gFeminine), "одна", "две", false },
        { "IntInWords0_999", gNeuter, intInWords0_999(gNeuter), "одно", "два", false },
        { "IntInWords", gMasculine, intInWords(gMasculine), "один", "два", true },
        { "IntInWords", gFeminine, intInWords(gFeminine), "одна", "две", true },
        { "IntInWords", gNeuter, intInWords(gNeuter), "одно", "два", true },
        { "NumToWords999", 0, numToWords999(0), "одно", "два", false },
        { "NumToWords999", 1, numToWords999(1), "один", "два", false },
        { "NumToWords999", 2, numToWords999(2), "одна", "две", false },
        { "NumberWithNoun", 0, numberWithNoun(0), "одно", "два", true },
        { "NumberWithNoun", 1, numberWithNoun(1), "один", "два", true },
        { "NumberWithNoun", 2, numberWithNoun(2), "одна", "две", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.words(1), u8(c.one)) << c.entry << " " << c.code;
        EXPECT_EQ(c.words(2), u8(c.two)) << c.entry << " " << c.code;
        // the same word after tens and hundreds, and none in the teens
        EXPECT_EQ(c.words(21), u8("двадцать ") + u8(c.one)) << c.entry << " " << c.code;
        EXPECT_EQ(c.words(342), u8("триста сорок ") + u8(c.two)) << c.entry << " " << c.code;
        EXPECT_EQ(c.words(12), u8("двенадцать")) << c.entry << " " << c.code;
        if (!c.scales)
            continue;
        // thousands are feminine and millions masculine whatever the code
        EXPECT_EQ(c.words(2001), u8("две тысячи ") + u8(c.one)) << c.entry << " " << c.code;
        EXPECT_EQ(c.words(21000), u8("двадцать одна тысяча")) << c.entry << " " << c.code;
        EXPECT_EQ(c.words(2000000), u8("два миллиона")) << c.entry << " " << c.code;
    }
}

// The two plural pickers share one rule for n >= 0; below zero each keeps its own reading:
// PluralForm by the digits after the minus sign, PickForm by N div 10 and N mod 10, which
// are never 1 to 4 for a negative N.
TEST(InWordsPlural, NegativeNumbers)
{
    const QString f1 = u8("лист"), f2 = u8("листа"), f5 = u8("листов");
    struct Case
    {
        qint64 n;
        int pluralForm;
    };
    for (const Case& c : { Case { -1, 0 }, Case { -3, 1 }, Case { -11, 2 }, Case { -21, 0 },
             Case { -112, 2 }, Case { -122, 1 }, Case { std::numeric_limits<qint64>::min(), 2 } }) {
        EXPECT_EQ(PluralForm(c.n), c.pluralForm) << c.n;
        if (c.n >= std::numeric_limits<int>::min()) {
            EXPECT_EQ(PickForm(int(c.n), f1, f2, f5), f5) << c.n;
        }
    }
}

#pragma once

// The engine under both number-in-words routines (IntInWords and TQorCurrToWord;
// NumToWords999 and NumberWithNoun): the Russian number words, one group of three digits in
// words, the plural form of a noun after a number, and the scale words.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

/// Grammatical gender of the counted noun (values 0, 1, 2).
enum TGender { gMasculine = 0, gFeminine = 1, gNeuter = 2 };

/// The Russian number and month words (UTF-8).
namespace qor::words {
/// "один" / "одна" / "одно" and "два" / "две" / "два", indexed by TGender.
inline constexpr const char* One[3] = { "один", "одна", "одно" };
inline constexpr const char* Two[3] = { "два", "две", "два" };
/// Units 0 to 9; 0 to 2 are empty (1 and 2 depend on gender).
inline constexpr const char* Units[10]
    = { "", "", "", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять" };
/// Ten to nineteen, indexed by the units digit.
inline constexpr const char* Teens[10] = { "десять", "одиннадцать", "двенадцать", "тринадцать",
    "четырнадцать", "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать" };
/// Tens, indexed by the tens digit; 0 and 1 are empty.
inline constexpr const char* Tens[10] = { "", "", "двадцать", "тридцать", "сорок", "пятьдесят",
    "шестьдесят", "семьдесят", "восемьдесят", "девяносто" };
/// Hundreds, indexed by the hundreds digit; 0 is empty.
inline constexpr const char* Hundreds[10] = { "", "сто", "двести", "триста", "четыреста", "пятьсот",
    "шестьсот", "семьсот", "восемьсот", "девятьсот" };
/// Scale words 10^3 to 10^12 (index 1 to 4), each in the forms for 1, 2-4 and 5-20.
inline constexpr const char* Scales[5][3]
    = { { "", "", "" }, { "тысяча", "тысячи", "тысяч" }, { "миллион", "миллиона", "миллионов" },
          { "миллиард", "миллиарда", "миллиардов" }, { "триллион", "триллиона", "триллионов" } };
/// Month names, genitive (dates) and nominative (sheet counts), index 0 = January.
inline constexpr const char* MonthsGenitive[12] = { "января", "февраля", "марта", "апреля", "мая",
    "июня", "июля", "августа", "сентября", "октября", "ноября", "декабря" };
inline constexpr const char* MonthsNominative[12] = { "январь", "февраль", "март", "апрель", "май",
    "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь", "декабрь" };
} // namespace qor::words

namespace qor::inwords {

/// How the words of a group are joined.
enum class Spacing {
    /// Every place (hundreds, tens, units) keeps its blank even when it has no word, and
    /// the ends are trimmed: 101 is «сто  один» with two blanks.
    Positional,
    /// Single blanks between the words there are: «сто один».
    Compact,
};

/// The plural form of a noun after `n`: 0 the form for one (1, 21, 101 ...), 1 the form for
/// two to four (2-4, 22-24 ...), 2 the form for five to twenty (0, 5-20, 25-30, 111-114 ...).
int pluralForm(quint64 n);

/// `n` from 0 to 999 in words (0 gives the empty text); the caller checks the range. The
/// gender chooses the word for one and two; without a gender they have none.
QString group(int n, std::optional<TGender> gender, Spacing spacing);

/// The gender of the count before the scale word of 1000^power: thousands are feminine
/// («одна тысяча»), millions and above masculine.
TGender scaleGender(int power);

/// The scale word of 1000^power (1 thousands to 4 trillions) in the plural form after
/// `count`; a larger scale has no word and gives "???".
QString scaleWord(int power, int count);

/// The gender of the byte code that NumToWords999 and NumberWithNoun take: 0 neuter,
/// 1 masculine, 2 feminine; any other code has none.
std::optional<TGender> genderOfCode(std::uint8_t code);

} // namespace qor::inwords

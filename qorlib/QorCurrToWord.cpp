/*
 * Turns whole numbers and kopeck amounts into Russian words. IntInWords cuts a non-negative number
 * into groups of three digits from the right. It words each group through IntInWords0_999 and the
 * shared group engine, then adds the scale word in the plural form that the group's value calls
 * for. TQorCurrToWord keeps its noun forms, genders and flags as properties. SetValue turns any
 * input into an absolute amount plus a sign, and each setter rebuilds the cached InWords text
 * through compute, so the text follows every change.
 */
#include "QorCurrToWord.h"

#include "db/Money.h"
#include "qorFuncs.h"

#include <stdexcept>

namespace {

// Being [[noreturn]], it lets the range checks below go on without an else branch.
[[noreturn]] void raise(const char* utf8Message)
{
    throw std::out_of_range(utf8Message);
}

const char* const kIntInWords0_999Range = "IntInWords0_999: значение вне допустимых границ";
const char* const kIntInWordsRange = "IntInWords: значение больше 999 триллионов";

} // namespace

// For example, -21 becomes 21, with tens digit 2 and units 1, so it gives form 0.
int PluralForm(qint64 Value)
{
    // By the digits of the number as written: a minus sign does not change them.
    return qor::inwords::pluralForm(Value < 0 ? 0 - quint64(Value) : quint64(Value));
}

QString IntInWords0_999(TGender Gender, qint64 Value)
{
    if (Value < 0 || Value >= 1000)
        raise(kIntInWords0_999Range);
    // The gender indexes the three-entry One and Two tables inside group, so any value outside 0
    // to 2 is replaced by masculine.
    const TGender g = Gender >= gMasculine && Gender <= gNeuter ? Gender : gMasculine;
    // Positional spacing keeps a blank for each empty place, so 101 gives «сто  один» with two
    // blanks.
    return qor::inwords::group(int(Value), g, qor::inwords::Spacing::Positional);
}

QString IntInWords(TGender Gender, qint64 Value)
{
    // Zero is handled first because group words 0 as the empty text, so the loop below would give
    // nothing.
    if (Value == 0)
        return QStringLiteral("ноль");
    if (Value < 0)
        raise(kIntInWordsRange);
    // The number is padded on the left with zeros to a multiple of three so that each group is a
    // clean three-character slice: 1005 becomes "001005".
    QString digits = QString::number(Value);
    while (digits.size() % 3 != 0)
        digits.prepend(QLatin1Char('0'));
    // More than 15 digits means 10^15 or more, and for that the scale tables have no word.
    if (digits.size() > 15)
        raise(kIntInWordsRange);
    QString text;
    const qsizetype groups = digits.size() / 3;
    // p counts groups from the right: 0 units, 1 thousands, 2 millions and so on up to 4
    // trillions.
    for (qsizetype p = 0; p < groups; ++p) {
        const qint64 g = digits.mid(digits.size() - 3 * (p + 1), 3).toLongLong();
        // A zero group adds only a blank. For 1000005, groups "005", "000" and "001" give "один
        // миллион  пять" with two blanks after trimming.
        if (g == 0) {
            text.prepend(QLatin1Char(' '));
        } else if (p == 0) {
            // Only the lowest group takes the caller's gender; higher groups take the scale's
            // gender, so 2000 is «две тысячи».
            text = IntInWords0_999(Gender, g) + QLatin1Char(' ') + text;
        } else {
            text = IntInWords0_999(qor::inwords::scaleGender(int(p)), g) + QLatin1Char(' ')
                + qor::inwords::scaleWord(int(p), int(g)) + QLatin1Char(' ') + text;
        }
    }
    // Trimming drops the blanks that zero groups left at the ends: 1000 gives "одна тысяча  " and
    // then "одна тысяча".
    return text.trimmed();
}

// The default noun forms are the rouble and kopeck forms, passed through tr so a translation can
// replace them.
TQorCurrToWord::TQorCurrToWord(QObject* parent)
    : QObject(parent)
    , m_cent1(tr("копейка"))
    , m_cent2_4(tr("копейки"))
    , m_cent5_20(tr("копеек"))
    , m_curr1(tr("рубль"))
    , m_curr2_4(tr("рубля"))
    , m_curr5_20(tr("рублей"))
{ }

// value holds the absolute amount as a qor::Money; the sign comes separately in negative.
QString TQorCurrToWord::compute(const QVariant& value, bool negative) const
{
    if (value.isNull())
        return {};
    const qor::Money amount = value.value<qor::Money>();
    // For example, 12345 kopecks split into whole 123 and cents 45. Those give forms 1 and 2, and
    // so «Сто двадцать три рубля 45 копеек».
    const qint64 whole = amount.kopecks() / 100;
    const qint64 cents = amount.kopecks() % 100;
    // Indexed by PluralForm, which only returns 0, 1 or 2.
    const QString currForms[3] = { m_curr1, m_curr2_4, m_curr5_20 };
    QString text
        = IntInWords(m_currGender, whole) + QLatin1Char(' ') + currForms[PluralForm(whole)];
    if (m_useCents) {
        const QString centForms[3] = { m_cent1, m_cent2_4, m_cent5_20 };
        // Cents shown as digits are padded to two, so 5 is "05"; in words, zero cents read "ноль".
        text += QLatin1Char(' ')
            + (m_centsInWords ? IntInWords(m_centGender, cents)
                              : QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0')))
            + QLatin1Char(' ') + centForms[PluralForm(cents)];
    }
    // An amount that shows as nothing is not "минус ноль".
    const bool shownZero = whole == 0 && (cents == 0 || !m_useCents);
    // The sign goes on after the cents so that it stands before the whole text.
    if (negative && !shownZero)
        text.prepend(QStringLiteral("минус "));
    if (m_useFinalPoint)
        text += QLatin1Char('.');
    // Capitalising comes last, so it is the «минус» that gets the capital letter when present.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Reuses the stored absolute amount and sign, so changing a noun form or a flag needs no new
// Value.
void TQorCurrToWord::recompute()
{
    m_inWords = compute(m_value, m_negative);
}

void TQorCurrToWord::SetValue(const QVariant& v)
{
    QVariant stored;
    bool negative = false;
    if (!variantIsNull(v)) {
        // A number that is no amount yet (a double, a Boolean) is taken as its decimal text.
        std::optional<qor::Money> amount = qor::moneyOf(v);
        // Input that moneyOf cannot read is taken as a number through variantNumber and rounded to
        // kopecks.
        if (!amount)
            amount = qor::Money::fromDouble(variantNumber(v));
        // Beyond this the whole part has no words.
        if (!amount || amount->abs() >= qor::Money::fromRoubles(1000000000000000))
            raise(kIntInWordsRange);
        // The sign is kept apart because IntInWords rejects negative values.
        negative = amount->sign() < 0;
        stored = QVariant::fromValue(amount->abs());
    }
    // The text is computed before any member is assigned, so a throw leaves the previous value,
    // sign and text as they were.
    const QString text = compute(stored, negative);
    m_value = stored;
    m_negative = negative;
    m_inWords = text;
}

void TQorCurrToWord::SetCent1(const QString& s)
{
    m_cent1 = s;
    recompute();
}

void TQorCurrToWord::SetCent2_4(const QString& s)
{
    m_cent2_4 = s;
    recompute();
}

void TQorCurrToWord::SetCent5_20(const QString& s)
{
    m_cent5_20 = s;
    recompute();
}

void TQorCurrToWord::SetCentGender(TGender g)
{
    m_centGender = g;
    recompute();
}

void TQorCurrToWord::SetCentsInWords(bool on)
{
    m_centsInWords = on;
    recompute();
}

void TQorCurrToWord::SetCurr1(const QString& s)
{
    m_curr1 = s;
    recompute();
}

void TQorCurrToWord::SetCurr2_4(const QString& s)
{
    m_curr2_4 = s;
    recompute();
}

void TQorCurrToWord::SetCurr5_20(const QString& s)
{
    m_curr5_20 = s;
    recompute();
}

void TQorCurrToWord::SetCurrGender(TGender g)
{
    m_currGender = g;
    recompute();
}

void TQorCurrToWord::SetUseCents(bool on)
{
    m_useCents = on;
    recompute();
}

void TQorCurrToWord::SetUseFinalPoint(bool on)
{
    m_useFinalPoint = on;
    recompute();
}

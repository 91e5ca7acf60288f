/*
 * Keeps amounts as whole kopecks and does all rounding on integers through divideRounded128, half
 * away from zero. parse builds the digits of a text into a 128-bit count of units of its last
 * decimal place, then scales that count to kopecks. fromDouble writes the double as its shortest
 * C-locale text and hands that text to parse. toString rounds to the wanted places before it
 * formats. moneyOf sorts a QVariant by its type into one of these paths. The QMetaType converters
 * are registered once, when the program's statics are initialised.
 */
#include "Money.h"

#include <QLocale>
#include <limits>

namespace qor {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// QVariant::toDouble() and toString() of an amount keep callers that still read numbers or
// texts from a field working; QString → Money lets QVariant::value<Money>() read text.
const bool kConvertersRegistered = [] {
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    QMetaType::registerConverter<Money, QString>([](const Money& m) { return m.toShortString(); });
    QMetaType::registerConverter<QString, Money>([](const QString& s) {
        const auto parsed = Money::parse(s);
        return parsed ? parsed->amount : Money();
    });
    return true;
}();

// The quotient of the magnitudes, plus one when the remainder is at least half the divisor, with
// the sign put back afterwards. -7 / 2: magnitude 7, rest 1, 1 >= 2 - 1, so q = 3 + 1 = 4 and the
// result is -4.
__int128 divideRounded128(__int128 numerator, __int128 denominator)
{
    // After this the divisor is positive, so the numerator's sign alone decides the sign of the
    // result.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const __int128 magnitude = numerator < 0 ? -numerator : numerator;
    // The remainder against half the divisor, so that nothing is doubled beyond the range.
    const __int128 rest = magnitude % denominator;
    const __int128 q = magnitude / denominator + (rest >= denominator - rest ? 1 : 0);
    return numerator < 0 ? -q : q;
}

} // namespace

qint64 divideRounded(__int128 numerator, __int128 denominator)
{
    return qint64(divideRounded128(numerator, denominator));
}

Money Money::scaled(qint64 numerator, qint64 denominator) const
{
    // The product is formed in 128 bits, so a large amount times the numerator cannot overflow
    // before the division. 120.00 scaled(20, 120): 12000 * 20 = 240000, and 240000 / 120 = 2000
    // kopecks.
    return Money(divideRounded(__int128(m_kopecks) * numerator, denominator));
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 2)
        return *this;
    // Beyond 18 places every amount of the range rounds to 0.
    if (decimals < -16)
        return Money();
    // The number of kopecks in one step of the wanted place. For decimals 0 the unit is 100, so
    // 12350 kopecks gives divideRounded(12350, 100) = 124 (rest 50 >= 50), and 124 * 100 = 12400.
    const qint64 unit = PowerOfTen(2 - decimals);
    return Money(divideRounded(m_kopecks, unit) * unit);
}

std::optional<Money::Parsed> Money::parse(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A leading sign is read once. Only "-" makes the amount negative.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    // At most 36 digits: the number of units of 10^-decimals then fits 128 bits, and so
    // does the divisor that brings it to kopecks.
    constexpr int kMaxDigits = 36;
    __int128 units = 0;
    int decimals = 0, digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' || c == u',') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        // Any character other than a digit or the single separator rejects the whole text. So do
        // the 37th digit and a second separator.
        if (c < u'0' || c > u'9' || ++digits > kMaxDigits)
            return std::nullopt;
        if (point)
            ++decimals;
        units = units * 10 + (c - u'0');
    }
    // A text with no digits, such as "" or ".", is no number. "1." and ",5" are accepted: they
    // give 100 and 50 kopecks.
    if (digits == 0)
        return std::nullopt;
    __int128 scale = 1;
    // scale is 10 raised to the difference between the text's decimals and 2. "5" has 0 decimals,
    // so scale is 100 and the result is 500 kopecks. "12.345" has 3 decimals, so scale is 10 and
    // 12345 rounds to 1235.
    for (int d = std::min(decimals, 2); d < std::max(decimals, 2); ++d)
        scale *= 10;
    const __int128 kopecks = decimals <= 2 ? units * scale : divideRounded128(units, scale);
    // The magnitude is checked before the sign is applied, so a negative result is never below
    // -kMax.
    if (kopecks > kMax)
        return std::nullopt;
    return Parsed { Money(negative ? -qint64(kopecks) : qint64(kopecks)), decimals };
}

std::optional<Money> Money::fromDouble(double value)
{
    // 9.2e16 roubles is 9.2e18 kopecks, which is just inside qint64. NaN fails both comparisons,
    // so it is rejected here too.
    if (!(value > -9.2e16 && value < 9.2e16)) // also NaN
        return std::nullopt;
    // The shortest text turns 0.1 into "0.1", not its binary expansion. Its "." is a separator
    // that parse accepts.
    const auto parsed = parse(QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest));
    return parsed ? std::optional(parsed->amount) : std::nullopt;
}

QString Money::toString(int decimals, QChar decimalSeparator) const
{
    const Money r = rounded(decimals);
    // The magnitude is taken in unsigned arithmetic, so negating the most negative qint64 cannot
    // overflow.
    const quint64 magnitude = r.m_kopecks < 0 ? 0 - quint64(r.m_kopecks) : quint64(r.m_kopecks);
    QString text = QString::number(magnitude / 100);
    if (decimals > 0) {
        // The two kopeck digits, zero-padded. With decimals 1 the amount is already rounded to
        // tens of kopecks, so 1230 gives "30", which is cut to "3", and the text is "12.3". With
        // decimals 4 the padding adds "00", giving "12.3000".
        const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
        text += decimalSeparator + cents.left(decimals)
            + QString(std::max(0, decimals - 2), QLatin1Char('0'));
    }
    // The sign is taken from the rounded amount, so -3 kopecks shown with 0 places prints "0", not
    // "-0".
    return r.m_kopecks < 0 ? QLatin1Char('-') + text : text;
}

QString Money::toShortString(QChar decimalSeparator) const
{
    // 1250 has a nonzero remainder by 100 but a zero remainder by 10, so it takes one place:
    // "12.5". For negative amounts the remainders are negative but still nonzero, so -5 takes two
    // places.
    const int decimals = m_kopecks % 100 == 0 ? 0 : (m_kopecks % 10 == 0 ? 1 : 2);
    return toString(decimals, decimalSeparator);
}

bool isMoney(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

std::optional<Money> moneyOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        // A whole number is read as roubles, so 5 gives 500 kopecks.
        return Money::fromRoubles(value.toLongLong());
    case QMetaType::QString: {
        const auto parsed = Money::parse(value.toString());
        return parsed ? std::optional(parsed->amount) : std::nullopt;
    }
    default:
        return isMoney(value) ? std::optional(value.value<Money>()) : std::nullopt;
    }
}

} // namespace qor

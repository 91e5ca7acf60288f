#pragma once

// An amount of money held exactly: whole kopecks (hundredths) in a 64-bit integer. Amounts
// travel in this type from the database's NUMERIC(…,2) columns to every printed figure, and
// whatever has to be rounded is rounded by the one rule here: half away from zero, computed
// on integers. A double never carries an amount; toDouble() exists for callers that only
// compare or scale a value (limits of an editor, a chart), never to compute an amount.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>

namespace qor {

class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromKopecks(qint64 kopecks) { return Money(kopecks); }
    static constexpr Money fromRoubles(qint64 roubles) { return Money(roubles * 100); }
    /// The amount a double stands for: its shortest decimal text, rounded to kopecks by the
    /// rule (12.345 gives 12.35). For values that came as doubles from outside the program's
    /// own amounts; nullopt for infinities, NaN and amounts beyond the range.
    static std::optional<Money> fromDouble(double value);

    struct Parsed;
    /// A decimal number: blanks around it, an optional sign, digits with one "." or ","
    /// between them. Nothing else (no exponent, no thousands separators); nullopt for text
    /// that is no such number or whose amount is beyond the range.
    static std::optional<Parsed> parse(QStringView text);

    constexpr qint64 kopecks() const { return m_kopecks; }
    constexpr int sign() const { return m_kopecks < 0 ? -1 : (m_kopecks > 0 ? 1 : 0); }
    constexpr bool isZero() const { return m_kopecks == 0; }
    constexpr Money abs() const { return Money(m_kopecks < 0 ? -m_kopecks : m_kopecks); }

    /// The amount times numerator / denominator, rounded to kopecks by the rule, without an
    /// intermediate overflow: the VAT contained in an amount at 20 % is
    /// amount.scaled(20, 120). denominator must not be 0.
    Money scaled(qint64 numerator, qint64 denominator) const;
    /// Rounded by the rule to `decimals` places (1: tens of kopecks, 0: roubles, -1: tens of
    /// roubles …); 2 and more leave the amount as it is.
    Money rounded(int decimals) const;

    /// The amount with exactly `decimals` places (rounded by the rule when fewer than two,
    /// zeros added when more), a leading "-" when below zero: "-1234.50".
    QString toString(int decimals = 2, QChar decimalSeparator = QLatin1Char('.')) const;
    /// As a person writes a number: without trailing zero decimals, and without the
    /// separator for whole roubles: "1234.5", "100", "-0.05".
    QString toShortString(QChar decimalSeparator = QLatin1Char('.')) const;
    double toDouble() const { return double(m_kopecks) / 100; }

    constexpr Money operator-() const { return Money(-m_kopecks); }
    constexpr Money& operator+=(Money other)
    {
        m_kopecks += other.m_kopecks;
        return *this;
    }
    constexpr Money& operator-=(Money other)
    {
        m_kopecks -= other.m_kopecks;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, qint64 times) { return Money(a.m_kopecks * times); }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 kopecks)
        : m_kopecks(kopecks)
    { }

    qint64 m_kopecks = 0;
};

/// What Money::parse() found in a text: the amount rounded to kopecks by the rule, and how
/// many decimals the text had, so that a caller that must not round can refuse a third one.
struct Money::Parsed
{
    Money amount;
    int decimals = 0;
};

/// 10 to the power n (n >= 0): the scale factor of a value with n decimals.
constexpr qint64 PowerOfTen(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

/// numerator / denominator rounded half away from zero: the one rounding rule of amounts.
/// denominator must not be 0.
qint64 divideRounded(__int128 numerator, __int128 denominator);

/// True when the QVariant holds a Money.
bool isMoney(const QVariant& value);
/// A value as an amount: a Money as it is, a whole number as roubles, a double by
/// Money::fromDouble, a text by Money::parse. nullopt for null and for anything else.
std::optional<Money> moneyOf(const QVariant& value);

} // namespace qor

Q_DECLARE_METATYPE(qor::Money)

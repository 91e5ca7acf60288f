/*
 * Builds Russian number words from the qor::words tables. group words 0 to 999 by hundreds, tens
 * and units, and pluralForm picks the noun form from the last two digits. scaleWord combines the
 * two for thousands to trillions.
 */
#include "QorInWords.h"

#include <QStringList>

namespace qor::inwords {

int pluralForm(quint64 n)
{
    // Tens digit 1 means 11 to 19, which always take form 2: 112 gives 2, not 1.
    if (n / 10 % 10 == 1)
        return 2;
    const quint64 units = n % 10;
    if (units == 1)
        return 0;
    return units >= 2 && units <= 4 ? 1 : 2;
}

QString group(int n, std::optional<TGender> gender, Spacing spacing)
{
    const int h = n / 100, t = n / 10 % 10, u = n % 10;
    QString hundreds = QString::fromUtf8(words::Hundreds[h]);
    QString tens, units;
    if (t == 1) {
        tens = QString::fromUtf8(words::Teens[u]);
    } else {
        tens = QString::fromUtf8(words::Tens[t]);
        // One and two change with gender; without a gender the units place stays empty.
        if (u == 1 || u == 2) {
            if (gender)
                units = QString::fromUtf8((u == 1 ? words::One : words::Two)[*gender]);
        } else {
            units = QString::fromUtf8(words::Units[u]);
        }
    }
    QStringList places { hundreds, tens, units };
    // Compact drops the empty places before joining, so no double blanks appear.
    if (spacing == Spacing::Compact)
        places.removeAll(QString());
    return places.join(QLatin1Char(' ')).trimmed();
}

TGender scaleGender(int power)
{
    return power == 1 ? gFeminine : gMasculine;
}

QString scaleWord(int power, int count)
{
    if (power > 4)
        return QStringLiteral("???");
    return QString::fromUtf8(words::Scales[power][pluralForm(quint64(count))]);
}

std::optional<TGender> genderOfCode(std::uint8_t code)
{
    switch (code) {
    case 0:
        return gNeuter;
    case 1:
        return gMasculine;
    case 2:
        return gFeminine;
    default:
        return std::nullopt;
    }
}

} // namespace qor::inwords

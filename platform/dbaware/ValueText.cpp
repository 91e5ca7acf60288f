/*
 * Turns texts from value lists into field values and compares field values against such texts, by
 * field type. Booleans go through booleanOf(), Integer, BigInt and Float through the C locale (so
 * "." is the decimal point), amounts through Money::parse, and other types compare or pass as
 * plain text.
 */
#include "ValueText.h"

#include "db/DisplayFormat.h"

#include <QDateTime>
#include <QLocale>

namespace qor::dbaware {

using db::FieldType;

QStringList valueList(const QString& values)
{
    return values.split(QLatin1Char(';'));
}

namespace {

// Returns 1, 0, or -1 for a text that is neither; " Yes " trims to "Yes" and gives 1.
int booleanOf(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* yes : { "true", "t", "1", "y", "yes" })
        if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return 1;
    for (const char* no : { "false", "f", "0", "n", "no" })
        if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return 0;
    return -1;
}

} // namespace

bool valueMatches(FieldType type, const QVariant& value, const QStringList& values)
{
    // A null value matches nothing, not even an empty text in the list.
    if (value.isNull())
        return false;
    for (const QString& text : values) {
        switch (type) {
        case FieldType::Boolean:
            if (booleanOf(text) == int(value.toBool()))
                return true;
            break;
        case FieldType::Money: {
            const auto amount = Money::parse(text);
            if (amount && amount->amount == moneyOf(value))
                return true;
            break;
        }
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Float: {
            bool ok = false;
            const double d = QLocale::c().toDouble(text.trimmed(), &ok);
            if (ok && d == value.toDouble())
                return true;
            break;
        }
        default:
            // Other types compare their string form exactly, letter case included.
            if (value.toString() == text)
                return true;
            break;
        }
    }
    return false;
}

QVariant valueForField(FieldType type, const QString& text)
{
    bool ok = false;
    switch (type) {
    case FieldType::Boolean: {
        const int b = booleanOf(text);
        return b < 0 ? QVariant() : QVariant(b == 1);
    }
    case FieldType::Integer: {
        const int v = text.trimmed().toInt(&ok);
        // A text that does not convert comes back as the text itself, not null; only Boolean
        // yields a null value for bad text.
        return ok ? QVariant(v) : QVariant(text);
    }
    case FieldType::BigInt: {
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    case FieldType::Float: {
        const double v = QLocale::c().toDouble(text.trimmed(), &ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    case FieldType::Money: {
        const auto amount = Money::parse(text);
        return amount ? QVariant::fromValue(amount->amount) : QVariant(text);
    }
    default:
        return text;
    }
}

} // namespace qor::dbaware

/*
 * Keeps every function in a vector, found through a hash from the lower-cased name to its index.
 * find() turns a name into an index once; checkArgs() and call() then work by index, and call()
 * checks the count before the function runs, so each lambda below reads its required arguments
 * unchecked. Replacing a name reuses its slot, so an index from find() stays valid.
 */
#include "Functions.h"

#include "Expression.h"
#include "ReportError.h"
#include "db/DisplayFormat.h"

#include <QDateTime>
#include <cmath>

namespace qor::report {

namespace {

// Turns a date-like value into a QDateTime; `function` names the caller in the error. A date
// becomes its midnight, a time is set on a fixed day, and a trimmed text is tried against the
// three patterns in turn, the first valid one winning. Anything else, a number included, throws.
QDateTime asDateTime(const QVariant& v, const char* function)
{
    if (v.typeId() == QMetaType::QDate)
        return midnight(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(2000, 1, 1), v.toTime());
    if (v.typeId() == QMetaType::QString) {
        for (const char* pattern : { "dd.MM.yyyy", "yyyy-MM-dd", "dd.MM.yy" }) {
            const QDate d = QDate::fromString(v.toString().trimmed(), QLatin1String(pattern));
            if (d.isValid())
                return midnight(d);
        }
    }
    throw ReportError(
        QStringLiteral("%1: не дата: «%2»").arg(QLatin1String(function), valueText(v)));
}

} // namespace

FunctionTable::FunctionTable()
{
    add(
        QStringLiteral("FormatFloat"),
        [](const QVariantList& a) -> QVariant {
            // The format comes first and the value second; a null value prints as empty text, not
            // as zero.
            if (a[1].isNull())
                return QString();
            // An amount goes to the money formatter so its exact value is never turned into a
            // double.
            if (isMoney(a[1]))
                return db::formatMoney(a[1].value<Money>(), valueText(a[0]));
            return db::formatFloat(valueNumber(a[1]), valueText(a[0]));
        },
        2, 2);
    add(
        QStringLiteral("FormatDateTime"),
        [](const QVariantList& a) -> QVariant {
            if (a[1].isNull())
                return QString();
            return db::formatDateTime(asDateTime(a[1], "FormatDateTime"), valueText(a[0]));
        },
        2, 2);
    add(
        QStringLiteral("DateToStr"),
        [](const QVariantList& a) -> QVariant {
            if (a[0].isNull())
                return QString();
            return db::formatDateTime(
                asDateTime(a[0], "DateToStr"), db::FormatSettings::global().shortDateFormat);
        },
        1, 1);
    // valueWhole rounds half away from zero, so IntToStr(2.5) gives "3" and IntToStr(-2.5) gives
    // "-3".
    add(
        QStringLiteral("IntToStr"),
        [](const QVariantList& a) -> QVariant { return QString::number(valueWhole(a[0])); }, 1, 1);
    add(
        QStringLiteral("FloatToStr"),
        [](const QVariantList& a) -> QVariant {
            // An amount keeps its kind and prints exactly; anything else is made a number first,
            // so a text holding a number prints as that number.
            return valueText(isMoney(a[0]) ? a[0] : QVariant(valueNumber(a[0])));
        },
        1, 1);
    add(
        QStringLiteral("UpperCase"),
        [](const QVariantList& a) -> QVariant { return valueText(a[0]).toUpper(); }, 1, 1);
    add(
        QStringLiteral("LowerCase"),
        [](const QVariantList& a) -> QVariant { return valueText(a[0]).toLower(); }, 1, 1);
    add(
        QStringLiteral("Trim"),
        [](const QVariantList& a) -> QVariant { return valueText(a[0]).trimmed(); }, 1, 1);
    // Returned as a double, the language's kind of number.
    add(
        QStringLiteral("Length"),
        [](const QVariantList& a) -> QVariant { return double(valueText(a[0]).size()); }, 1, 1);
    // Copy(text, from, count): `from` counts from 1, as in Pascal.
    add(
        QStringLiteral("Copy"),
        [](const QVariantList& a) -> QVariant {
            // Out-of-range positions are clamped, not refused: `from` below 1 counts as 1, a
            // negative count as 0, a start past the end gives empty text. Copy("abcdef", 3, 2)
            // takes mid(2, 2) = "cd"; Copy("abc", 0, 2) gives "ab".
            const QString s = valueText(a[0]);
            const qint64 from = std::max<qint64>(1, valueWhole(a[1]));
            const qint64 count = std::max<qint64>(0, valueWhole(a[2]));
            if (from > s.size())
                return QString();
            return s.mid(from - 1, std::min<qint64>(count, s.size()));
        },
        3, 3);
    add(
        QStringLiteral("Round"),
        [](const QVariantList& a) -> QVariant {
            // Without a second argument the value is rounded to a whole number.
            const qint64 digits = a.size() > 1 ? valueWhole(a[1]) : 0;
            if (digits < -15 || digits > 15)
                throw ReportError(QStringLiteral("Round: знаков после запятой от -15 до 15"));
            // An amount is rounded by Money and stays an amount; anything else is rounded half
            // away from zero as a double.
            if (isMoney(a[0]))
                return QVariant::fromValue(a[0].value<Money>().rounded(int(digits)));
            return db::roundHalfAway(valueNumber(a[0]), int(digits));
        },
        1, 2);
    add(
        QStringLiteral("Abs"),
        [](const QVariantList& a) -> QVariant {
            if (isMoney(a[0]))
                return QVariant::fromValue(a[0].value<Money>().abs());
            return std::fabs(valueNumber(a[0]));
        },
        1, 1);
}

void FunctionTable::add(const QString& name, Function function, int minArgs, int maxArgs)
{
    // Names compare lower-cased, so "Round" and "ROUND" are one function; the parser's own three
    // names are refused first.
    const QString key = name.toLower();
    if (key == QLatin1String("iif") || key == QLatin1String("sum") || key == QLatin1String("count"))
        throw ReportError(
            QStringLiteral("функция %1 встроена в язык шаблонов и не заменяется").arg(name));
    // A letter or '_' first, then letters, digits or '_'; an empty name fails here.
    bool identifier = !name.isEmpty() && (name[0].isLetter() || name[0] == QLatin1Char('_'));
    for (const QChar c : name)
        identifier = identifier && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (!identifier)
        throw ReportError(QStringLiteral("имя функции «%1» не годится для шаблонов").arg(name));
    Entry e { name, std::move(function), minArgs, maxArgs };
    // A name already present keeps its slot and gets the new entry, spelling included; a new name
    // is appended.
    const auto it = m_index.constFind(key);
    if (it != m_index.cend()) {
        m_entries[size_t(*it)] = std::move(e);
        return;
    }
    m_index.insert(key, int(m_entries.size()));
    m_entries.push_back(std::move(e));
}

int FunctionTable::find(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

void FunctionTable::checkArgs(int index, int n) const
{
    const Entry& e = m_entries.at(size_t(index));
    if (n < e.minArgs || (e.maxArgs >= 0 && n > e.maxArgs)) {
        // The expected count reads as one number when the bounds are equal, a minimum alone when
        // maxArgs is negative, and a range otherwise.
        const QString expected = e.minArgs == e.maxArgs ? QString::number(e.minArgs)
            : e.maxArgs < 0 ? QStringLiteral("не меньше %1").arg(e.minArgs)
                            : QStringLiteral("от %1 до %2").arg(e.minArgs).arg(e.maxArgs);
        throw ReportError(
            QStringLiteral("%1: аргументов %2, а нужно %3").arg(e.name).arg(n).arg(expected));
    }
}

QVariant FunctionTable::call(int index, const QVariantList& args) const
{
    checkArgs(index, int(args.size()));
    return m_entries[size_t(index)].function(args);
}

QStringList FunctionTable::names() const
{
    // In order of first addition, each in the spelling of its latest add().
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.name;
    return out;
}

} // namespace qor::report

/*
 * Converts between QVariant values and Firebird message buffers, in which each column's data lies
 * at its offset and a short null flag lies at its null offset. describe() reads that layout from
 * the metadata and maps each SQL type and scale to a FieldType. decode() and encode() then read
 * and write one column at a time. decodeData() and textBytesAt() read the same data when it has
 * been lifted out of a message. The scale picks the number form: -2 means kopecks of a Money, any
 * other negative scale means a scaled decimal, and zero means a plain integer.
 */
#include "Values.h"

#include "Cp1251.h"
#include "DbError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>

namespace qor::db {

namespace {

// Firebird dates count days from 17 November 1858 (the Modified Julian Day epoch).
constexpr qint64 kMjdEpoch = 2400001;
constexpr qint64 kTimeUnitsPerMs = 10; // ISC_TIME is in 1/10000 s
// NUMERIC and DECIMAL columns of this scale hold amounts of money: kopecks.
constexpr int kMoneyScale = -2;

// Integer types are tested for scale -2 before any other negative scale, so scale -2 becomes Money
// while scale -3 becomes Float. Any type not listed here falls to String, but describe() rejects
// such types first through supported().
FieldType typeOf(unsigned sqlType, int scale)
{
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        return FieldType::String;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (scale == kMoneyScale)
            return FieldType::Money;
        if (scale < 0)
            return FieldType::Float;
        return sqlType == SQL_INT64 ? FieldType::BigInt : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_NULL: // "? IS NULL" parameters carry only their null flag
        return FieldType::String;
    default:
        return FieldType::String;
    }
}

// Admits exactly the types typeOf() names; describe() throws for any other.
bool supported(unsigned t)
{
    switch (t) {
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_BOOLEAN:
    case SQL_NULL:
        return true;
    default:
        return false;
    }
}

template <class T> T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

[[noreturn]] void badValue(const Column& col, const QVariant& value)
{
    throw Error(
        QStringLiteral("Значение «%1» не подходит для поля %2").arg(value.toString(), col.name));
}

// Doubles and numeric text are rounded half away from zero, so 2.5 gives 3 and "12,5" gives 13.
// Bools give 0 or 1. The magnitude limit keeps llround's result inside qint64's range of about
// 9.22e18.
qint64 integerOf(const Column& col, const QVariant& value)
{
    bool ok = false;
    qint64 v = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        ok = std::isfinite(d) && std::fabs(d) < 9.2e18;
        v = static_cast<qint64>(std::llround(d));
    } else if (value.typeId() == QMetaType::Bool) {
        ok = true;
        v = value.toBool() ? 1 : 0;
    } else {
        v = value.toLongLong(&ok);
        if (!ok) { // "12.0" or "12,5": take it as a number and round
            const double d
                = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            ok = ok && std::isfinite(d) && std::fabs(d) < 9.2e18;
            v = static_cast<qint64>(std::llround(d));
        }
    }
    if (!ok)
        badValue(col, value);
    return v;
}

// A value that converts fails only then gets a second try, and only when it is a string, with its
// decimal comma made a point: "3,25" gives 3.25. NaN and infinities are rejected.
double doubleOf(const Column& col, const QVariant& value)
{
    bool ok = false;
    double d = value.toDouble(&ok);
    if (!ok && value.typeId() == QMetaType::QString)
        d = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        badValue(col, value);
    return d;
}

// A column of another negative scale holds a plain decimal number, not an amount.
qint64 scaledOf(const Column& col, const QVariant& value)
{
    // Example: scale -3 and "1,5" give 1.5 × 1000 = 1500.
    return std::llround(doubleOf(col, value) * double(PowerOfTen(-col.scale)));
}

qint64 kopecksOf(const Column& col, const QVariant& value)
{
    const std::optional<Money> amount = moneyOf(value);
    if (!amount)
        badValue(col, value);
    return amount->kopecks();
}

// This reverses the scaling done on write: scale -3 with a stored 1500 gives the double 1.5. Scale
// -2 gives a Money built from the kopecks unchanged.
QVariant scaledValue(const Column& col, qint64 value)
{
    if (col.scale == kMoneyScale)
        return QVariant::fromValue(Money::fromKopecks(value));
    return double(value) / double(PowerOfTen(-col.scale));
}

// A floating-point column declared an amount gives the kopecks its double stands for.
QVariant floatValue(const Column& col, double value)
{
    // A double that Money::fromDouble cannot take still comes back as the plain double rather than
    // failing.
    if (col.type != FieldType::Money)
        return value;
    const std::optional<Money> amount = Money::fromDouble(value);
    return amount ? QVariant::fromValue(*amount) : QVariant(value);
}

} // namespace

// The first column with an unsupported type stops the whole description with a DbError that names
// that column.
std::vector<Column> describe(Firebird::IMessageMetadata* meta, Firebird::ThrowStatusWrapper& st)
{
    const unsigned n = meta->getCount(&st);
    std::vector<Column> cols;
    cols.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        const char* alias = meta->getAlias(&st, i);
        // An empty or missing alias falls back to the field name.
        c.name = QString::fromLatin1(alias && *alias ? alias : meta->getField(&st, i));
        // Clearing the low bit drops the nullable marker, so nullable and non-null columns of one
        // type take the same switch cases below.
        c.sqlType = meta->getType(&st, i) & ~1u;
        if (!supported(c.sqlType))
            throw DbError(
                QStringLiteral("Тип поля %1 (%2) не поддерживается").arg(c.name).arg(c.sqlType),
                gds::dsql_error);
        c.scale = meta->getScale(&st, i);
        c.length = meta->getLength(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.type = typeOf(c.sqlType, c.scale);
        if (c.type == FieldType::String)
            c.size = static_cast<int>(c.length);
        cols.push_back(std::move(c));
    }
    return cols;
}

// A nonzero null flag means SQL NULL, and the data bytes are then not read at all.
QVariant decode(const Column& col, const unsigned char* msg)
{
    if (load<short>(msg + col.nullOffset) != 0)
        return {};
    return decodeData(col, msg + col.offset);
}

QVariant decodeData(const Column& col, const unsigned char* p)
{
    switch (col.sqlType) {
    case SQL_VARYING:
    case SQL_TEXT: {
        // textBytesAt() returns a value for both text types, so the optional is always set here.
        const QByteArrayView bytes = *textBytesAt(col, p);
        return cp1251::decode(bytes.data(), bytes.size());
    }
    case SQL_SHORT:
        // Negative scales go through scaledValue(). Scale zero or above gives int for SMALLINT and
        // INTEGER, and qlonglong for BIGINT.
        return col.scale < 0 ? scaledValue(col, load<qint16>(p)) : QVariant(int(load<qint16>(p)));
    case SQL_LONG:
        return col.scale < 0 ? scaledValue(col, load<qint32>(p)) : QVariant(load<qint32>(p));
    case SQL_INT64:
        return col.scale < 0 ? scaledValue(col, load<qint64>(p))
                             : QVariant(qlonglong(load<qint64>(p)));
    case SQL_FLOAT:
        return floatValue(col, load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return floatValue(col, load<double>(p));
    case SQL_TYPE_DATE:
        return QDate::fromJulianDay(load<ISC_DATE>(p) + kMjdEpoch);
    case SQL_TYPE_TIME:
        return QTime::fromMSecsSinceStartOfDay(int(load<ISC_TIME>(p) / kTimeUnitsPerMs));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return QDateTime(QDate::fromJulianDay(ts.timestamp_date + kMjdEpoch),
            QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / kTimeUnitsPerMs)));
    }
    case SQL_BOOLEAN:
        return bool(*p);
    default:
        return {};
    }
}

std::optional<QByteArrayView> textBytes(const Column& col, const unsigned char* msg)
{
    if (load<short>(msg + col.nullOffset) != 0)
        return std::nullopt;
    return textBytesAt(col, msg + col.offset);
}

std::optional<QByteArrayView> textBytesAt(const Column& col, const unsigned char* data)
{
    const auto* p = reinterpret_cast<const char*>(data);
    switch (col.sqlType) {
    case SQL_VARYING:
        // A VARCHAR's first two bytes hold its byte count and the text follows; bytes past that
        // count are ignored.
        return QByteArrayView(p + 2, load<unsigned short>(data));
    case SQL_TEXT: {
        // CHAR(n) comes padded with blanks; the padding is not part of the value.
        qsizetype len = col.length;
        // Example: a CHAR(5) holding "ab   " yields the 2 bytes "ab". An all-blank value yields an
        // empty view, not nullopt.
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QByteArrayView(p, len);
    }
    default:
        return std::nullopt;
    }
}

// Every path sets the null flag first. A null or invalid value writes -1 and leaves the data bytes
// untouched; any other value writes 0 and then its data.
void encode(const Column& col, const QVariant& value, unsigned char* msg)
{
    if (value.isNull() || !value.isValid()) {
        store<short>(msg + col.nullOffset, -1);
        return;
    }
    store<short>(msg + col.nullOffset, 0);
    unsigned char* p = msg + col.offset;
    switch (col.sqlType) {
    case SQL_NULL:
        return;
    case SQL_VARYING:
    case SQL_TEXT: {
        // A date becomes dd.MM.yyyy text, the same pattern the date case below parses.
        const QString text = value.typeId() == QMetaType::QDate
            ? value.toDate().toString(QStringLiteral("dd.MM.yyyy"))
            : value.toString();
        const QByteArray bytes = cp1251::encodeOrThrow(text);
        // The limit compares encoded bytes with the column's byte length, so the check comes after
        // conversion to code page 1251.
        if (bytes.size() > qsizetype(col.length))
            throw Error(QStringLiteral("Текст «%1» длиннее %2 символов, допустимых для поля %3")
                            .arg(text.left(60))
                            .arg(col.length)
                            .arg(col.name));
        if (col.sqlType == SQL_VARYING) {
            store<unsigned short>(p, static_cast<unsigned short>(bytes.size()));
            std::memcpy(p + 2, bytes.constData(), bytes.size());
        } else {
            // CHAR data is blank-filled to its full length first, matching the padding
            // textBytesAt() strips. A VARCHAR writes only its count and its bytes.
            std::memset(p, ' ', col.length);
            std::memcpy(p, bytes.constData(), bytes.size());
        }
        return;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        // The scale chooses the conversion: -2 reads an amount as kopecks, another negative scale
        // multiplies by a power of ten, and zero or more rounds to an integer. The result is then
        // checked against the column's width, so 40000 into a SMALLINT is rejected.
        const qint64 v = col.scale == kMoneyScale ? kopecksOf(col, value)
            : col.scale < 0                       ? scaledOf(col, value)
                                                  : integerOf(col, value);
        if (col.sqlType == SQL_SHORT) {
            if (v < -32768 || v > 32767)
                badValue(col, value);
            store<qint16>(p, static_cast<qint16>(v));
        } else if (col.sqlType == SQL_LONG) {
            if (v < INT32_MIN || v > INT32_MAX)
                badValue(col, value);
            store<qint32>(p, static_cast<qint32>(v));
        } else {
            store<qint64>(p, v);
        }
        return;
    }
    case SQL_FLOAT:
        store<float>(p, static_cast<float>(doubleOf(col, value)));
        return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        store<double>(p, doubleOf(col, value));
        return;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        QDateTime dt;
        // A QDate means midnight and a QDateTime is taken as is. Anything else is parsed as
        // dd.MM.yyyy text at 00:00, and text in another shape gives an invalid date that is
        // rejected.
        if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else
            dt = QDateTime(
                QDate::fromString(value.toString(), QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        if (!dt.isValid())
            badValue(col, value);
        const auto day = static_cast<ISC_DATE>(dt.date().toJulianDay() - kMjdEpoch);
        // A DATE keeps only the day. A timestamp adds the time of day in tenths of a millisecond.
        if (col.sqlType == SQL_TYPE_DATE) {
            store<ISC_DATE>(p, day);
        } else {
            ISC_TIMESTAMP ts;
            ts.timestamp_date = day;
            ts.timestamp_time
                = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay() * kTimeUnitsPerMs);
            store<ISC_TIMESTAMP>(p, ts);
        }
        return;
    }
    case SQL_TYPE_TIME: {
        // A QDateTime gives its time of day; other values go through QVariant's own conversion,
        // and an invalid QTime is rejected.
        const QTime t
            = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        if (!t.isValid())
            badValue(col, value);
        store<ISC_TIME>(p, static_cast<ISC_TIME>(t.msecsSinceStartOfDay() * kTimeUnitsPerMs));
        return;
    }
    case SQL_BOOLEAN:
        *p = value.toBool() ? 1 : 0;
        return;
    default:
        badValue(col, value);
    }
}

} // namespace qor::db

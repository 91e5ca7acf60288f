#pragma once

#include "Money.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IStatus;
template <class> class BaseStatusWrapper;
class ThrowStatusWrapper;
} // namespace Firebird

namespace qor::db {

/// The kinds of values the layer hands out. The QVariant type of each is given after the arrow.
enum class FieldType {
    String, ///< QString
    Integer, ///< int (SMALLINT, INTEGER)
    BigInt, ///< qlonglong (BIGINT)
    Float, ///< double (FLOAT, DOUBLE PRECISION; NUMERIC and DECIMAL of a scale other than 2)
    Money, ///< qor::Money (NUMERIC and DECIMAL of scale 2: the kopecks as stored; a
           ///< floating-point column a dataset declares an amount: the kopecks it stands for)
    Date, ///< QDate
    Time, ///< QTime
    DateTime, ///< QDateTime (local time, as the server holds it)
    Boolean, ///< bool
};

/// One column of a Firebird message (a statement's input or output row buffer).
struct Column
{
    QString name; ///< alias (output) or parameter name
    unsigned sqlType = 0; ///< SQL_* without the nullable bit
    int scale = 0;
    unsigned length = 0; ///< bytes of data (for strings, the maximum in WIN1251)
    unsigned offset = 0;
    unsigned nullOffset = 0;
    FieldType type = FieldType::String;
    int size = 0; ///< characters for strings, else 0
};

/// Reads the columns of a message description. Throws DbError on a type the layer
/// does not handle (BLOB, ARRAY, ...), naming the column.
std::vector<Column> describe(Firebird::IMessageMetadata* meta, Firebird::ThrowStatusWrapper& st);

/// The value of `col` in the message buffer `msg`; a null QVariant for SQL NULL.
QVariant decode(const Column& col, const unsigned char* msg);

/// The bytes of a text column in `msg` as the server sent them (code page 1251), a CHAR
/// without its padding blanks: what decode() turns into a QString. nullopt for SQL NULL and
/// for columns of other types.
std::optional<QByteArrayView> textBytes(const Column& col, const unsigned char* msg);

/// The value of `col` whose data (not its null flag) starts at `data`, laid out as in a
/// message: a VARCHAR as its length and bytes. For a store that keeps values without the
/// message around them.
QVariant decodeData(const Column& col, const unsigned char* data);
/// textBytes() of the data at `data`, as decodeData() takes it.
std::optional<QByteArrayView> textBytesAt(const Column& col, const unsigned char* data);

/// Writes `value` into the message buffer; a null QVariant writes SQL NULL.
/// Throws EncodingError for text that code page 1251 cannot hold and Error for a value
/// that does not fit the column (too long a text, a number that is not a number). A column
/// of scale 2 takes an amount exactly (see qor::moneyOf); a third decimal is rounded by the
/// amounts' rule.
void encode(const Column& col, const QVariant& value, unsigned char* msg);

} // namespace qor::db

#pragma once

#include "Values.h"

#include <QByteArrayView>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace qor::db {

/// The rows of a result kept compactly: each row as its values alone, a text of variable
/// length with only the bytes it holds and a Null with none, where the statement's message
/// reserves every column's greatest size. The layout follows whatever columns it is given.
///
/// A stored row is read value by value (value(), textBytes()) or given back whole as a
/// message (expand()). Rows lie in large blocks and never move: appending never copies the
/// rows already stored.
class RowStore
{
public:
    /// Starts over for rows laid out as messages of `messageLength` bytes with `columns`.
    void setLayout(const std::vector<Column>& columns, unsigned messageLength);

    /// Stores the message `msg` as a new row; returns its slot, valid until clear().
    long long append(const unsigned char* msg);
    /// Stores the message `msg` in place of the row in `slot`.
    void replace(long long slot, const unsigned char* msg);
    /// Writes the row in `slot` into `msg` as the message it was stored from.
    void expand(long long slot, unsigned char* msg) const;

    /// The value of column `column` of the row in `slot` (decode() of the message).
    QVariant value(long long slot, size_t column) const;
    /// textBytes() of the message, valid until clear().
    std::optional<QByteArrayView> textBytes(long long slot, size_t column) const;

    void clear();

private:
    struct Place
    {
        bool varying = false;
        unsigned offset = 0; // fixed columns: where the data lies after the null flags
        unsigned ordinal = 0; // varying columns: how many varying columns come before
    };

    /// The data of `column` in the row at `row`; nullptr for Null.
    const unsigned char* data(const unsigned char* row, size_t column) const;
    unsigned packedLength(const unsigned char* msg) const;
    unsigned char* pack(const unsigned char* msg);

    std::vector<Column> m_columns;
    std::vector<Place> m_places;
    std::vector<size_t> m_varying; // columns of variable length, in order
    unsigned m_flagBytes = 0; // one bit per column: Null
    unsigned m_fixedBytes = 0;
    unsigned m_messageLength = 0;

    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    size_t m_blockFree = 0; // bytes left in the last block
    unsigned char* m_next = nullptr; // where the last block's free bytes start
    std::vector<const unsigned char*> m_rows; // slot -> its packed row
};

} // namespace qor::db

/*
 * Packs rows of one Firebird message layout into a compact form stored in large blocks. Each
 * packed row holds a null bitmap, then the fixed-width columns at offsets computed in setLayout,
 * then the varying columns with only their actual bytes. Rows are addressed by slot index. expand
 * restores a slot to the full message layout, and value and textBytes read single columns in
 * place. setLayout must come before any pack, and row pointers stay valid until clear() frees the
 * blocks.
 */
#include "RowStore.h"

#include <cstring>
#include <ibase.h>

namespace qor::db {

namespace {

// Large enough that a block is allocated rarely and returned to the system when freed.
constexpr size_t kBlockBytes = size_t(1) << 18;

// The length prefix of a SQL_VARYING value is read with memcpy, so the message may hold it at any
// alignment.
unsigned short textLength(const unsigned char* p)
{
    unsigned short n = 0;
    std::memcpy(&n, p, sizeof n);
    return n;
}

// Nonzero in the column's short null indicator means NULL.
bool isNull(const Column& c, const unsigned char* msg)
{
    short flag = 0;
    std::memcpy(&flag, msg + c.nullOffset, sizeof flag);
    return flag != 0;
}

} // namespace

// Example: INTEGER(4), VARCHAR, DATE(4) gives fixed offsets 0 and 4 with m_fixedBytes 8. The
// VARCHAR gets ordinal 0, and m_flagBytes is (3 + 7) / 8 = 1. Old rows are cleared because they
// follow the previous layout.
void RowStore::setLayout(const std::vector<Column>& columns, unsigned messageLength)
{
    clear();
    m_columns = columns;
    m_messageLength = messageLength;
    m_places.assign(columns.size(), Place());
    m_varying.clear();
    m_fixedBytes = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        Place& p = m_places[i];
        p.varying = columns[i].sqlType == SQL_VARYING;
        if (p.varying) {
            p.ordinal = unsigned(m_varying.size());
            m_varying.push_back(i);
        } else {
            p.offset = m_fixedBytes;
            m_fixedBytes += columns[i].length;
        }
    }
    m_flagBytes = unsigned((columns.size() + 7) / 8);
}

// The bitmap and the fixed area are always present. A varying value adds its 2-byte prefix plus
// its length only when it is not null. In the example above, a non-null "abc" gives 1 + 8 + 5 = 14
// bytes.
unsigned RowStore::packedLength(const unsigned char* msg) const
{
    unsigned n = m_flagBytes + m_fixedBytes;
    for (size_t i : m_varying)
        if (!isNull(m_columns[i], msg))
            n += 2 + textLength(msg + m_columns[i].offset);
    return n;
}

unsigned char* RowStore::pack(const unsigned char* msg)
{
    const size_t length = packedLength(msg);
    // A row that does not fit opens a new block, and the space left in the old block goes unused.
    // A row longer than kBlockBytes gets a block of its own size.
    if (length > m_blockFree) {
        const size_t size = std::max(length, kBlockBytes);
        m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
        m_next = m_blocks.back().get();
        m_blockFree = size;
    }
    unsigned char* row = m_next;
    m_next += length;
    m_blockFree -= length;

    // The bitmap and the fixed area are zeroed, so null columns leave zeros and only set bits mark
    // NULL.
    std::memset(row, 0, m_flagBytes + m_fixedBytes);
    unsigned char* tail = row + m_flagBytes + m_fixedBytes;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (isNull(c, msg)) {
            row[i / 8] |= (1u << (i % 8));
            continue;
        }
        const Place& p = m_places[i];
        // Varying values are appended in column order. That is also their ordinal order, which
        // data() relies on.
        if (p.varying) {
            const unsigned n = 2u + textLength(msg + c.offset);
            std::memcpy(tail, msg + c.offset, n);
            tail += n;
        } else {
            std::memcpy(row + m_flagBytes + p.offset, msg + c.offset, c.length);
        }
    }
    return row;
}

long long RowStore::append(const unsigned char* msg)
{
    m_rows.push_back(pack(msg));
    // A slot is the row's position in m_rows, counted from 0.
    return (long long)(m_rows.size()) - 1;
}

void RowStore::replace(long long slot, const unsigned char* msg)
{
    // The old bytes stay unused until clear(): rows are replaced one at a time, by hand.
    m_rows[size_t(slot)] = pack(msg);
}

const unsigned char* RowStore::data(const unsigned char* row, size_t column) const
{
    if (row[column / 8] & (1u << (column % 8)))
        return nullptr;
    const Place& p = m_places[column];
    if (!p.varying)
        return row + m_flagBytes + p.offset;
    const unsigned char* at = row + m_flagBytes + m_fixedBytes;
    // Walks past the earlier varying columns that are not null. If the first of three varying
    // columns is null, the third skips only the second's prefix and bytes.
    for (unsigned k = 0; k < p.ordinal; ++k) {
        const size_t before = m_varying[k];
        if (!(row[before / 8] & (1u << (before % 8))))
            at += 2 + textLength(at);
    }
    return at;
}

void RowStore::expand(long long slot, unsigned char* msg) const
{
    const unsigned char* row = m_rows[size_t(slot)];
    std::memset(msg, 0, m_messageLength);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        const unsigned char* d = data(row, i);
        // Here NULL is written as the indicator -1, and a column that is not null is written as 0.
        const short flag = d ? 0 : -1;
        std::memcpy(msg + c.nullOffset, &flag, sizeof flag);
        if (d)
            std::memcpy(msg + c.offset, d, m_places[i].varying ? 2u + textLength(d) : c.length);
    }
}

QVariant RowStore::value(long long slot, size_t column) const
{
    const unsigned char* d = data(m_rows[size_t(slot)], column);
    return d ? decodeData(m_columns[column], d) : QVariant();
}

std::optional<QByteArrayView> RowStore::textBytes(long long slot, size_t column) const
{
    const unsigned char* d = data(m_rows[size_t(slot)], column);
    return d ? textBytesAt(m_columns[column], d) : std::nullopt;
}

void RowStore::clear()
{
    m_rows.clear();
    // Releases the row pointer vector's capacity too. With m_next null and m_blockFree 0, the next
    // pack opens a fresh block.
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blockFree = 0;
    m_next = nullptr;
}

} // namespace qor::db

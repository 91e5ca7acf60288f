#pragma once

#include <cstring>
#include <memory>
#include <vector>

namespace qor::db {

/// Fixed-size rows in chunks: appending never moves the rows already stored, so a large
/// result is kept without the copies of a growing single buffer.
class RowStore
{
public:
    void setRowLength(unsigned length)
    {
        clear();
        m_rowLength = length;
    }
    unsigned rowLength() const { return m_rowLength; }

    /// Copies one row in; returns its slot, stable until clear().
    long long append(const unsigned char* row)
    {
        if (m_count % kRowsPerChunk == 0)
            m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(
                size_t(kRowsPerChunk) * m_rowLength));
        std::memcpy(at(m_count), row, m_rowLength);
        return m_count++;
    }
    unsigned char* at(long long slot)
    {
        return m_chunks[size_t(slot / kRowsPerChunk)].get()
            + size_t(slot % kRowsPerChunk) * m_rowLength;
    }
    const unsigned char* at(long long slot) const { return const_cast<RowStore*>(this)->at(slot); }
    void clear()
    {
        m_chunks.clear();
        m_count = 0;
    }

private:
    static constexpr long long kRowsPerChunk = 512;
    std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
    long long m_count = 0;
    unsigned m_rowLength = 0;
};

} // namespace qor::db

#include "ZipWriter.h"

#include <QDateTime>
#include <QIODevice>
#include <limits>
#include <zlib.h>

namespace qor::report {

namespace {

constexpr quint16 kVersion = 20; // 2.0: deflate and folders
constexpr quint16 kUtf8Names = 0x0800;
constexpr quint64 kLimit = std::numeric_limits<quint32>::max();

// Little-endian fields, as ZIP has them.
void le16(QByteArray& out, quint16 v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

void le32(QByteArray& out, quint32 v)
{
    le16(out, quint16(v & 0xffff));
    le16(out, quint16(v >> 16));
}

// Raw deflate (no zlib header), as ZIP's method 8 wants it; empty when zlib fails.
QByteArray deflateRaw(const QByteArray& data, bool& ok)
{
    z_stream s {};
    ok = deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        == Z_OK;
    if (!ok)
        return {};
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    ok = deflate(&s, Z_FINISH) == Z_STREAM_END;
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

} // namespace

ZipWriter::ZipWriter(QIODevice& device)
    : m_device(device)
{
    // MS-DOS time has two-second steps and starts in 1980.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    m_dosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    m_dosDate = quint16((std::max(d.year() - 1980, 0) << 9) | (d.month() << 5) | d.day());
}

bool ZipWriter::put(const QByteArray& bytes)
{
    if (m_failed || m_device.write(bytes) != bytes.size())
        return !(m_failed = true);
    m_written += quint64(bytes.size());
    return true;
}

bool ZipWriter::add(const QString& name, const QByteArray& data, Method method)
{
    Entry e;
    e.name = name.toUtf8();
    e.size = quint32(data.size());
    e.crc = quint32(crc32(
        crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    QByteArray packed;
    bool ok = true;
    if (method == Method::Deflated) {
        packed = deflateRaw(data, ok);
        e.method = 8;
    }
    // A tiny entry may grow when deflated: stored is then both smaller and as good.
    if (method == Method::Stored || !ok || packed.size() >= data.size()) {
        packed = data;
        e.method = 0;
    }
    e.packedSize = quint32(packed.size());
    e.offset = quint32(m_written);
    if (m_failed || quint64(data.size()) >= kLimit || m_written + quint64(packed.size()) >= kLimit
        || m_entries.size() >= 0xffff || e.name.size() > 0xffff)
        return !(m_failed = true);

    QByteArray head;
    le32(head, 0x04034b50);
    putFields(head, e);
    le16(head, 0); // no extra field
    head += e.name;
    if (!put(head) || !put(packed))
        return false;
    m_entries.push_back(std::move(e));
    return true;
}

void ZipWriter::putFields(QByteArray& out, const Entry& e) const
{
    le16(out, kVersion);
    le16(out, kUtf8Names);
    le16(out, e.method);
    le16(out, m_dosTime);
    le16(out, m_dosDate);
    le32(out, e.crc);
    le32(out, e.packedSize);
    le32(out, e.size);
    le16(out, quint16(e.name.size()));
}

bool ZipWriter::finish()
{
    const quint64 start = m_written;
    QByteArray dir;
    for (const Entry& e : m_entries) {
        le32(dir, 0x02014b50);
        // Made on Unix: readers then take the names as they are, not in a DOS code page,
        // and extract a plain file readable by all.
        le16(dir, quint16(0x0300 | kVersion));
        putFields(dir, e);
        le16(dir, 0); // extra field
        le16(dir, 0); // comment
        le16(dir, 0); // disk
        le16(dir, 0); // internal attributes
        le32(dir, quint32(0100644) << 16); // a regular file, rw-r--r--
        le32(dir, e.offset);
        dir += e.name;
    }
    if (start + quint64(dir.size()) >= kLimit)
        return !(m_failed = true);
    QByteArray end;
    le32(end, 0x06054b50);
    le16(end, 0); // this disk
    le16(end, 0); // the directory's disk
    le16(end, quint16(m_entries.size()));
    le16(end, quint16(m_entries.size()));
    le32(end, quint32(dir.size()));
    le32(end, quint32(start));
    le16(end, 0); // comment
    return put(dir + end);
}

} // namespace qor::report

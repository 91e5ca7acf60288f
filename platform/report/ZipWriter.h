#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

namespace qor::report {

/// Writes a ZIP archive (the container of Office Open XML files) onto a device, entry by
/// entry: each stored as it is or deflated, with its CRC-32. No ZIP64: an archive stays under
/// 4 GiB and 65535 entries, which documents of a report never come near.
class ZipWriter
{
public:
    enum class Method { Stored, Deflated };

    /// Writes onto a device open for writing, with nothing written on it yet; the entries
    /// bear the current time.
    explicit ZipWriter(QIODevice& device);

    /// Adds one entry under `name` (a path with "/", UTF-8). False when the device refuses
    /// the data or the archive would outgrow its limits; the archive is then unusable.
    bool add(const QString& name, const QByteArray& data, Method method = Method::Deflated);
    /// Writes the central directory that makes the entries an archive. False when the device
    /// refuses it. Nothing is added after.
    bool finish();

private:
    struct Entry
    {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packedSize = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };

    bool put(const QByteArray& bytes);
    /// The fields an entry's local header and its directory record share, from the version
    /// needed to the name's length.
    void putFields(QByteArray& out, const Entry& e) const;

    QIODevice& m_device;
    std::vector<Entry> m_entries;
    quint64 m_written = 0;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    bool m_failed = false;
};

} // namespace qor::report

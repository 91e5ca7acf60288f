#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qor::db::cp1251 {

/// Decodes Windows code page 1251 bytes; every byte has a character (0x98 becomes U+FFFD).
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

/// Encodes into code page 1251; nullopt when a character has no place in it.
std::optional<QByteArray> encode(const QString& text);

/// Encodes into `out`, which has room for text.size() bytes, without allocating (for writers
/// of many short texts); false when a character has no place in code page 1251, and `out` is
/// then partly written.
bool encodeInto(QStringView text, char* out);

/// The first character of `text` that code page 1251 cannot hold, or a null QChar.
QChar firstUnmappable(const QString& text);

/// Encodes or throws EncodingError with a Russian message naming the character.
QByteArray encodeOrThrow(const QString& text);

} // namespace qor::db::cp1251

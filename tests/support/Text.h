#pragma once

#include <QString>

namespace qor::test {

/// A UTF-8 literal as a text (Cyrillic in test sources).
inline QString U(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace qor::test

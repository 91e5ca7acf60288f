/*
 * Checks the CP1251 converter three ways. Each of the 256 bytes must decode as the system's iconv
 * says, or to U+FFFD where iconv knows none. Encoding the decoded bytes 1–255, except 0x98, must
 * give them back. Characters with no byte must be refused and named.
 */
#include "db/Cp1251.h"

#include "db/DbError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <iconv.h>

using namespace qor::db;

// The table is checked byte by byte against the C library's own converter.
TEST(Cp1251, EveryByteDecodesAsTheSystemConverterSays)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char out[8] = {};
        char* pin = &in;
        char* pout = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // iconv returns `size_t(-1)` for a byte it cannot convert; `known` is false for such a
        // byte.
        const bool known = iconv(cd, &pin, &inLeft, &pout, &outLeft) != size_t(-1);
        const QString ours = cp1251::decode(&in, 1);
        if (known)
            EXPECT_EQ(ours, QString::fromUtf8(out, pout - out)) << "byte " << b;
        else
            EXPECT_EQ(ours, QString(QChar(0xFFFD))) << "byte " << b;
        // Resets iconv's conversion state, so a failed byte cannot affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
}

TEST(Cp1251, EncodeIsTheInverseOfDecode)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all += char(b);
    const QString text = cp1251::decode(all);
    const auto back = cp1251::encode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1251, UnmappableCharactersAreNamed)
{
    EXPECT_FALSE(cp1251::encode(QStringLiteral("Привет, 世界")).has_value());
    // In the text 'Ёлка ß', ß (U+00DF) is the first character with no CP1251 byte. For a text that
    // fully maps, including €, ™, № and ё, the result is a null `QChar`.
    EXPECT_EQ(cp1251::firstUnmappable(QStringLiteral("Ёлка ß")), QChar(0x00DF));
    EXPECT_TRUE(cp1251::firstUnmappable(QStringLiteral("№ «ё» € ™")).isNull());
    try {
        cp1251::encodeOrThrow(QStringLiteral("Сумма 😀"));
        FAIL();
    } catch (const EncodingError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("😀"))) << e.message().toStdString();
    }
}

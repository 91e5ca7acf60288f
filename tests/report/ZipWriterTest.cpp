// The ZIP container of the spreadsheet export, read back by unzip: every entry whole, its
// CRC right, stored or deflated.

#include "report/ZipWriter.h"

#include "support/Tools.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;
using report::ZipWriter;

namespace {

// Extracts one entry with unzip -p, which writes it to standard output, and returns that output.
QByteArray unzipEntry(const QString& archive, const QString& name)
{
    QProcess p;
    // "[" starts a wildcard class for unzip.
    p.start(QStringLiteral("unzip"),
        { QStringLiteral("-p"), archive,
            QString(name).replace(QLatin1Char('['), QStringLiteral("[[]")) });
    // EXPECT rather than ASSERT, since gtest's ASSERT works only in functions returning void; on
    // failure the output is still returned, so the caller's comparison fails too. The wait allows
    // 30 seconds.
    EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << name.toStdString();
    return p.readAllStandardOutput();
}

} // namespace

// Writes entries of both methods, including an empty one, binary bytes, a bracketed name and a
// non-ASCII path, then checks with unzip that each reads back unchanged.
TEST(ZipWriter, UnzipReadsEveryEntryBack)
{
    QByteArray big; // compressible, larger than one deflate block
    for (int i = 0; i < 20000; ++i)
        big += "строка " + QByteArray::number(i % 97) + '\n';
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    struct Case
    {
        QString name;
        QByteArray data;
        ZipWriter::Method method;
    };
    // The first name holds a "[" that unzipEntry has to escape.
    const Case cases[] = {
        { QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>",
            ZipWriter::Method::Deflated },
        { QStringLiteral("xl/worksheets/sheet1.xml"), big, ZipWriter::Method::Deflated },
        { QStringLiteral("stored/big.txt"), big, ZipWriter::Method::Stored },
        { QStringLiteral("empty"), QByteArray(), ZipWriter::Method::Deflated },
        { QStringLiteral("bytes.bin"), binary, ZipWriter::Method::Deflated },
        { QStringLiteral("папка/отчёт.txt"), "текст", ZipWriter::Method::Deflated },
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ZipWriter zip(file);
    for (const Case& c : cases)
        ASSERT_TRUE(zip.add(c.name, c.data, c.method)) << c.name.toStdString();
    ASSERT_TRUE(zip.finish());
    file.close();

    // unzip -t checks each entry's CRC and length; -v tells stored from deflated.
    RunTool(QStringLiteral("unzip"), { QStringLiteral("-tq"), path });
    const QString listing = RunTool(QStringLiteral("unzip"), { QStringLiteral("-v"), path });
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("Stored .* stored/big.txt"))))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(
        QRegularExpression(QStringLiteral("Defl:\\S+ .* xl/worksheets/sheet1.xml"))))
        << listing.toStdString();
    for (const Case& c : cases)
        EXPECT_EQ(unzipEntry(path, c.name), c.data) << c.name.toStdString();
    // One copy of big is stored at full size, so the file stays under twice that size only if the
    // deflated copy is much smaller.
    EXPECT_LT(QFileInfo(path).size(), 2 * big.size()); // the deflated copy is small
}

// A read-only QBuffer refuses writes, so add and finish both report false and nothing reaches the
// byte array.
TEST(ZipWriter, DeviceThatRefusesTheDataFails)
{
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    ZipWriter zip(readOnly);
    EXPECT_FALSE(zip.add(QStringLiteral("a.xml"), "<a/>"));
    EXPECT_FALSE(zip.finish());
    EXPECT_TRUE(bytes.isEmpty());
}

// The table kniga.dbf as another program reads it: header, field descriptors and records byte
// by byte, written from the journal dataset over a real cash database.

#include "cash/KnigaDbf.h"

#include "Journal.h"

#include <QBuffer>
#include <utility>

using namespace qor;
using namespace qor::test;

namespace {

class KnigaDbfTest : public Journal
{
protected:
    QString Path() const { return out.filePath(QStringLiteral("kniga.dbf")); }

    QByteArray Export(const QDate& date = QDate(2011, 3, 5))
    {
        cash::KnigaDbf(dm->qRIVER, date).Save(Path());
        return ReadFile(Path());
    }
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray Zeros(int n)
{
    return QByteArray(n, '\0');
}

/// A record of zeros with the given field texts at their offsets.
QByteArray Record(std::initializer_list<std::pair<int, QByteArray>> fields)
{
    QByteArray r = Zeros(292);
    for (const auto& [offset, bytes] : fields)
        r.replace(offset, bytes.size(), bytes);
    return r;
}

QByteArray RecordAt(const QByteArray& file, int n)
{
    return file.mid(225 + 292 * n, 292);
}

} // namespace

TEST_F(KnigaDbfTest, HeaderAndDescriptorsDescribeTheSixFields)
{
    AddOrders(3);
    OpenJournal();
    const QByteArray file = Export(QDate(2011, 3, 5));

    ASSERT_EQ(file.size(), 225 + 3 * 292 + 1);
    EXPECT_EQ(file.left(32),
        Bytes({ 3, 11, 3, 5, 3, 0, 0, 0, 225, 0, 0x24, 0x01 }) + Zeros(20)); // 292 = 0x124
    struct Descriptor
    {
        const char* name;
        char type;
        int length;
        int decimals;
    };
    const Descriptor descriptors[]
        = { { "OPER", 'C', 1, 0 }, { "KLIEN", 'C', 20, 0 }, { "DATA", 'D', 8, 0 },
              { "DOKU", 'C', 12, 0 }, { "SUMMA", 'N', 10, 2 }, { "OSNOV", 'C', 240, 0 } };
    for (int i = 0; i < 6; ++i) {
        const Descriptor& d = descriptors[i];
        QByteArray expected = QByteArray(d.name).leftJustified(11, '\0');
        expected += d.type + Zeros(4) + Bytes({ d.length, d.decimals }) + Zeros(14);
        EXPECT_EQ(file.mid(32 + 32 * i, 32).toHex(' '), expected.toHex(' ')) << d.name;
    }
    EXPECT_EQ(file.at(224), '\r');
    EXPECT_EQ(file.back(), char(26));
}

// The date bytes are the year's last two digits, the month and the day of the export date.
TEST_F(KnigaDbfTest, HeaderCarriesTheExportDate)
{
    OpenJournal();
    struct Case
    {
        QDate date;
        QByteArray bytes;
    };
    for (const Case& c : { Case { QDate(2011, 3, 5), Bytes({ 3, 11, 3, 5 }) },
             Case { QDate(2000, 12, 31), Bytes({ 3, 0, 12, 31 }) },
             Case { QDate(1999, 1, 9), Bytes({ 3, 99, 1, 9 }) } }) {
        const QByteArray file = Export(c.date);
        EXPECT_EQ(file.left(4).toHex(' '), c.bytes.toHex(' ')) << c.date.toString().toStdString();
        // An empty journal: the header and the closing byte only.
        EXPECT_EQ(file.mid(4, 4), Zeros(4));
        EXPECT_EQ(file.size(), 226);
    }
}

// One record per order, in the journal's order (date, then entry): each field from its start,
// zero bytes after its text, code page 1251 byte for byte (0xFF for "я" included), the amount
// with a point although the program's formats use a comma.
TEST_F(KnigaDbfTest, RecordsHoldTheOrdersFieldByFieldWithZeroPadding)
{
    const QByteArray osnov90 = "'Ё" + QByteArray("я").repeated(88) + "ё'";
    AddOrder("k", "'Ёлкина Жанна Юрьевна'", "2011-03-06", "'РКО-0007'", "1234.5", "'Выдача № 5'");
    AddOrder("d", "'ABC'", "2011-03-05", "'15'", "0", osnov90.constData());
    AddOrder("d", "null", "2011-03-07", "null", "1500", "null");
    AddOrder("d", "'ABC'", "2011-03-08", "'9'", "9999999.99", "''");
    OpenJournal();
    dm->qRIVER.setRecNo(2);

    const QByteArray file = Export();
    ASSERT_EQ(file.size(), 225 + 4 * 292 + 1);
    const QByteArray expected[] = {
        Record({ { 1, "d" }, { 2, "ABC" }, { 22, "20110305" }, { 30, "15" }, { 42, "0.00" },
            { 52, Bytes({ 0xA8 }) + QByteArray(88, char(0xFF)) + Bytes({ 0xB8 }) } }),
        Record({ { 1, "k" },
            { 2,
                Bytes({ 0xA8, 0xEB, 0xEA, 0xE8, 0xED, 0xE0, 0x20, 0xC6, 0xE0, 0xED, 0xED, 0xE0,
                    0x20, 0xDE, 0xF0, 0xFC, 0xE5, 0xE2, 0xED, 0xE0 }) },
            { 22, "20110306" }, { 30, Bytes({ 0xD0, 0xCA, 0xCE }) + "-0007" }, { 42, "1234.50" },
            { 52, Bytes({ 0xC2, 0xFB, 0xE4, 0xE0, 0xF7, 0xE0, 0x20, 0xB9, 0x20, 0x35 }) } }),
        Record({ { 1, "d" }, { 22, "20110307" }, { 42, "1500.00" } }),
        Record({ { 1, "d" }, { 2, "ABC" }, { 22, "20110308" }, { 30, "9" }, { 42, "9999999.99" } }),
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RecordAt(file, i).toHex(' '), expected[i].toHex(' ')) << "record " << i;
    // Read where it stood: the journal keeps its row.
    EXPECT_EQ(dm->qRIVER.recNo(), 2);
}

// The journal's selection is what is exported: filtered to one client, only its orders, and a
// record count beyond one byte is written in full.
TEST_F(KnigaDbfTest, ExportsOnlyTheRowsTheJournalSelected)
{
    Exec(*db,
        QStringLiteral("execute block as declare i integer = 0; begin while (i < 300) do begin "
                       "insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, STS) "
                       "values (gen_id(ENTITY_ID, 1), 'd', 'ABC', '50.01', "
                       "dateadd(day, :i, date '2011-01-01'), :i, 10, 0); i = i + 1; end end"),
        false);
    AddOrder("k", "'Ёлкина Жанна Юрьевна'", "2011-02-01", "'1'", "5", "null");
    OpenJournal(QStringLiteral("ABC"));

    const QByteArray file = Export();
    ASSERT_EQ(file.size(), 225 + 300 * 292 + 1);
    EXPECT_EQ(file.mid(4, 4).toHex(' '), QByteArray("2c 01 00 00")); // 300
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(RecordAt(file, i).mid(1, 5), QByteArray("dABC", 4) + '\0') << "record " << i;
}

// An amount whose "#0.00" is longer than SUMMA's 10 characters is refused, never cut: the
// message names the order, and an earlier file stays as it was, with nothing left beside it.
TEST_F(KnigaDbfTest, AnAmountTooLongForSummaRefusesTheExport)
{
    for (const char* amount : { "10000000", "-1000000", "9999999999999.99" }) {
        SCOPED_TRACE(amount);
        Exec(*db, QStringLiteral("delete from RIVER"));
        AddOrders(2);
        AddOrder("d", "'ABC'", "2011-03-06", "'7'", amount, "null");
        OpenJournal();
        WriteFile(Path(), "old");

        try {
            Export();
            ADD_FAILURE() << "the export went ahead";
        } catch (const cash::ExportError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromUtf8("ордера № 7 от 06.03.2011")))
                << e.what();
            EXPECT_TRUE(message.contains(QString::number(QByteArray(amount).toDouble(), 'f', 2)))
                << e.what();
        }
        EXPECT_EQ(ReadFile(Path()), QByteArray("old"));
        EXPECT_EQ(Entries(out.path()), QStringList { QStringLiteral("kniga.dbf") });

        // Written without the check, still not cut.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_THROW(
            cash::KnigaDbf(dm->qRIVER, QDate(2011, 3, 5)).Write(buffer), cash::ExportError);
    }
}

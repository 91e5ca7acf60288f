#include "KnigaDbf.h"

#include "db/Cp1251.h"
#include "db/Dataset.h"
#include "os/CrashPoint.h"

#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cstring>

namespace cash {

namespace {

struct FieldDef
{
    const char* name;
    char type;
    int length;
    int decimals;
    int offset; // in the record; byte 0 is the deletion flag
};

constexpr std::array<FieldDef, 6> kFields = { {
    { "OPER", 'C', 1, 0, 1 },
    { "KLIEN", 'C', 20, 0, 2 },
    { "DATA", 'D', 8, 0, 22 },
    { "DOKU", 'C', 12, 0, 30 },
    { "SUMMA", 'N', 10, 2, 42 },
    { "OSNOV", 'C', 240, 0, 52 },
} };
enum { fOPER, fKLIEN, fDATA, fDOKU, fSUMMA, fOSNOV };

static_assert(32 + 32 * int(kFields.size()) + 1 == KnigaDbf::HeaderLength);
static_assert(kFields.back().offset + kFields.back().length == KnigaDbf::RecordLength);

// Records go to the device in batches of about 64 KB rather than one write call each.
constexpr int kBatchRecords = 224;

void Put16(unsigned char* at, unsigned value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

/// "#0.00" with a point, whatever the process's locale says. The text may be longer than the
/// field; the caller decides.
struct AmountText
{
    explicit AmountText(const QVariant& value)
        : text(qor::moneyOf(value).value_or(qor::Money()).toString().toLatin1())
    { }
    bool fits() const { return text.size() <= kFields[fSUMMA].length; }

    QByteArray text;
};

QString OrderName(const qor::db::Dataset& journal, int row, int data, int doku)
{
    const QString number = journal.value(row, doku).toString().trimmed();
    const QString date = journal.value(row, data).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return number.isEmpty() ? QStringLiteral("ордера без номера от %1").arg(date)
                            : QStringLiteral("ордера № %1 от %2").arg(number, date);
}

[[noreturn]] void RefuseAmount(
    const qor::db::Dataset& journal, int row, const AmountText& amount, int data, int doku)
{
    throw ExportError(
        QStringLiteral("Сумма %1 %2 не помещается в поле SUMMA файла kniga.dbf "
                       "(10 знаков). Данные не выгружены.")
            .arg(QString::fromLatin1(amount.text), OrderName(journal, row, data, doku)));
}

} // namespace

ExportError::ExportError(const QString& message)
    : std::runtime_error(message.toStdString())
{ }

KnigaDbf::KnigaDbf(qor::db::Dataset& journal, const QDate& exportDate)
    : m_journal(journal)
    , m_date(exportDate)
    , m_oper(journal.field(QStringLiteral("OPER")).index())
    , m_klien(journal.field(QStringLiteral("KLIEN")).index())
    , m_data(journal.field(QStringLiteral("DATA")).index())
    , m_doku(journal.field(QStringLiteral("DOKU")).index())
    , m_summa(journal.field(QStringLiteral("SUMMA")).index())
    , m_osnov(journal.field(QStringLiteral("OSNOV")).index())
{ }

void KnigaDbf::CheckAmounts() const
{
    const int count = m_journal.recordCount();
    for (int row = 0; row < count; ++row) {
        const AmountText amount(m_journal.value(row, m_summa));
        if (!amount.fits())
            RefuseAmount(m_journal, row, amount, m_data, m_doku);
    }
}

bool KnigaDbf::Write(QIODevice& out) const
{
    const int count = m_journal.recordCount();

    QByteArray header(HeaderLength, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    h[0] = 3; // dBase III without memo
    h[1] = static_cast<unsigned char>(m_date.year() % 100);
    h[2] = static_cast<unsigned char>(m_date.month());
    h[3] = static_cast<unsigned char>(m_date.day());
    Put32(h + 4, quint32(count));
    Put16(h + 8, HeaderLength);
    Put16(h + 10, RecordLength);
    for (size_t i = 0; i < kFields.size(); ++i) {
        unsigned char* d = h + 32 + 32 * i;
        std::memcpy(d, kFields[i].name, std::strlen(kFields[i].name));
        d[11] = static_cast<unsigned char>(kFields[i].type);
        d[16] = static_cast<unsigned char>(kFields[i].length);
        d[17] = static_cast<unsigned char>(kFields[i].decimals);
    }
    h[HeaderLength - 1] = 13;
    if (out.write(header) != header.size())
        return false;

    const int columns[] = { m_oper, m_klien, m_data, m_doku, m_summa, m_osnov };
    QByteArray batch;
    batch.reserve(qsizetype(kBatchRecords) * RecordLength);
    for (int row = 0; row < count; ++row) {
        const qsizetype start = batch.size();
        batch.resize(start + RecordLength);
        char* rec = batch.data() + start;
        std::memset(rec, 0, RecordLength);
        for (size_t i = 0; i < kFields.size(); ++i) {
            const FieldDef& f = kFields[i];
            char* at = rec + f.offset;
            if (f.type == 'C') {
                // The journal holds its texts in code page 1251 already: copied as they are
                // rather than decoded and encoded again. The byte 0x98, which has no
                // character, takes the way below, which refuses it.
                const auto bytes = m_journal.textBytes(row, columns[i]);
                const qsizetype size = bytes ? std::min<qsizetype>(bytes->size(), f.length) : 0;
                if (bytes && !std::memchr(bytes->data(), 0x98, size_t(size))) {
                    std::memcpy(at, bytes->data(), size_t(size));
                    continue;
                }
            }
            const QVariant value = m_journal.value(row, columns[i]);
            if (value.isNull())
                continue;
            if (i == fDATA) {
                const QDate d = value.toDate();
                int ymd = d.year() * 10000 + d.month() * 100 + d.day();
                for (int k = 7; k >= 0; --k, ymd /= 10)
                    at[k] = char('0' + ymd % 10);
            } else if (i == fSUMMA) {
                const AmountText amount(value);
                // Save checked them all before it began the file; a caller of Write alone
                // still never gets a cut amount.
                if (!amount.fits())
                    RefuseAmount(m_journal, row, amount, m_data, m_doku);
                std::memcpy(at, amount.text.constData(), size_t(amount.text.size()));
            } else {
                const QString s = value.toString();
                const QStringView text = QStringView(s).left(f.length);
                // One byte per character: the text goes straight into its field.
                if (!qor::db::cp1251::encodeInto(text, at))
                    throw ExportError(
                        QStringLiteral("Текст поля %1 %2 содержит знак «%3», которого нет в "
                                       "кодировке Windows-1251. Данные не выгружены.")
                            .arg(QLatin1String(f.name), OrderName(m_journal, row, m_data, m_doku),
                                QString(qor::db::cp1251::firstUnmappable(text.toString()))));
            }
        }
        if (batch.size() >= qsizetype(kBatchRecords) * RecordLength) {
            if (out.write(batch) != batch.size())
                return false;
            batch.resize(0);
        }
    }
    batch.append(char(26));
    return out.write(batch) == batch.size();
}

void KnigaDbf::Save(const QString& path) const
{
    CheckAmounts();
    // No direct-write fallback: the earlier file is replaced only by a complete new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(
            QStringLiteral("Не удалось создать файл %1: %2").arg(path, file.errorString()));
    // flush() first: a short write of the buffered tail (a full disk, a size limit) is told
    // by its result, while commit() alone may still rename the cut file into place.
    const auto failed = [&] {
        return ExportError(
            QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
    };
    if (!Write(file) || !file.flush())
        throw failed();
    qor::os::CrashPoint("export.written");
    if (!file.commit())
        throw failed();
}

} // namespace cash

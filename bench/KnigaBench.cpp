// The export of the journal to kniga.dbf: 100,000 orders of ten years, the journal dataset
// opened and written through the writer, against a bare loop that fetches the same rows of
// RIVER_SEL through the Firebird API and writes the same bytes straight from the fetched
// message, in the same run. The two files are compared byte for byte at the end.

#include "BenchSupport.h"
#include "cash/KnigaDbf.h"
#include "core/uDm.h"
#include "core/uQorDm.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace qor;

namespace {

// The file check in main expects exactly 225 header bytes, 292 bytes for each of these orders and
// one closing byte.
constexpr int kOrders = 100000;
// The parameters are written as literal nulls, so the bare loop opens its cursor with no input
// message. BM_KnigaExport gets the same rows by setting each of the dataset's five parameters to a
// null QVariant.
const char* kSelect = "select * from RIVER_SEL(null, null, null, null, null)";
// Both writers stamp this date into header bytes 1 to 3 as year modulo 100, month and day (11, 3,
// 5). That is what lets the two files match byte for byte.
const QDate kExportDate(2011, 3, 5);

// A fresh database filled with the journal, plus the paths of the two files that main compares
// once the benchmarks have run.
struct Journal : bench::FreshDatabase
{
    // 50 clients, 20 accounts, orders spread evenly over ten years with texts of a believable
    // length, Cyrillic included.
    Journal()
    {
        // Order i is dated 2015-01-01 plus i * 3652 / kOrders days (i = 50000 gives 1826 days).
        // Every third order is 'k'. Clients and accounts cycle through 50 and 20, and SUMMA is 100
        // + mod(i * 37, 100000) / 100.0 (i = 1 gives 100.37).
        exec(QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < 50) do begin "
            "  insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'Клиент ' || (100 + :i), 'ООО «Клиент номер ' || :i || '»', "
            "'Иванова Мария Петровна', 'Петрову Ивану Сергеевичу', 'паспорт 45 03 № 123456', ''); "
            "i = i + 1; end "
            "i = 0; while (i < 20) do begin "
            "  insert into S_SCHET (NMR, SCHET, NAMEV, STS) values (gen_id(ENTITY_ID, 1), "
            "'7' || (10 + :i) || '.1', 'Расчёты с подотчётными лицами ' || :i, ''); "
            "i = i + 1; end "
            "i = 0; while (i < %1) do begin "
            "  insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, "
            "PRILO, PASPO, PRM, STS) values (gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), "
            "'Клиент ' || (100 + mod(:i, 50)), '7' || (10 + mod(:i, 20)) || '.1', "
            "dateadd(day, :i * 3652 / %1, date '2015-01-01'), :i + 1, "
            "100 + mod(:i * 37, 100000) / 100.0, 'ООО «Клиент номер ' || mod(:i, 50) || '»', "
            "'Возврат неиспользованного аванса по командировке в г. Тверь, приказ № ' || :i, "
            "'Без налога (НДС)', 'Авансовый отчёт № ' || :i, 'паспорт 45 03 № 123456', '', "
            "mod(:i, 2)); i = i + 1; end "
            "end")
                 .arg(kOrders));
        foldTotals();
    }
    // Both files sit in the fresh database's directory and are overwritten by every iteration of
    // their benchmark.
    QString ours = dir.filePath(QStringLiteral("kniga.dbf"));
    QString bare = dir.filePath(QStringLiteral("bare.dbf"));
};

Journal* journal = nullptr;
TDm* dm = nullptr;

// The statement and metadata are prepared once, outside the timed loop. Each iteration then
// fetches every row, builds the whole table in memory and writes it out, so the timing covers
// fetch, formatting and the write.
void BM_BareFetchAndWrite(benchmark::State& state)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    ThrowStatusWrapper st(master->getStatus());
    IAttachment* att = journal->db.attachment();
    ITransaction* tra = journal->db.readTransaction().handle();
    // The 3 is the SQL dialect. Prepare does not open a cursor, so one statement serves every
    // iteration.
    IStatement* stmt = att->prepare(&st, tra, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // Yields the offset of a column's value in the output message and the offset of its null
    // indicator. It throws if the select has no such column.
    const auto column = [&](const char* name) {
        for (unsigned i = 0; i < meta->getCount(&st); ++i)
            if (std::strcmp(meta->getField(&st, i), name) == 0)
                return std::pair { meta->getOffset(&st, i), meta->getNullOffset(&st, i) };
        throw std::runtime_error(std::string("no column ") + name);
    };
    // Offsets in the record and the length of each text field, as the table lays them out.
    struct Text
    {
        std::pair<unsigned, unsigned> at;
        unsigned offset, length;
    };
    // Each text column with the offset and width it takes in the 292-byte record. Byte 0 is never
    // written, and the whole record comes to 1+1+20+8+12+10+240 = 292 bytes.
    const Text texts[] = { { column("OPER"), 1, 1 }, { column("KLIEN"), 2, 20 },
        { column("DOKU"), 30, 12 }, { column("OSNOV"), 52, 240 } };
    const auto data = column("DATA");
    const auto summa = column("SUMMA");
    std::vector<unsigned char> msg(meta->getMessageLength(&st));
    // The null indicator is a short in the message, and any nonzero value means the column is
    // null.
    const auto isNull = [&](std::pair<unsigned, unsigned> c) {
        return *reinterpret_cast<const short*>(msg.data() + c.second) != 0;
    };

    std::vector<char> table;
    int64_t rows = 0;
    for (auto _ : state) {
        // The first 225 zero bytes hold the place of the header, which is filled in only after the
        // row count is known.
        table.assign(225, 0);
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        quint32 count = 0;
        while (rs->fetchNext(&st, msg.data()) == IStatus::RESULT_OK) {
            const size_t start = table.size();
            // Every record starts zero-filled, so a null text, or a text shorter than its width,
            // leaves zeros after the copied bytes.
            table.resize(start + 292);
            char* rec = table.data() + start;
            for (const Text& t : texts) {
                if (isNull(t.at))
                    continue;
                // A varchar in the message is a two-byte length followed by the bytes. The copy
                // takes that length capped at the field's width, so a 300-byte OSNOV keeps its
                // first 240 bytes.
                const auto* v = reinterpret_cast<const unsigned short*>(msg.data() + t.at.first);
                std::memcpy(
                    rec + t.offset, msg.data() + t.at.first + 2, std::min<unsigned>(*v, t.length));
            }
            unsigned y = 0, m = 0, d = 0;
            util->decodeDate(
                *reinterpret_cast<const ISC_DATE*>(msg.data() + data.first), &y, &m, &d);
            // The date becomes eight ASCII digits written from the right: 2015-01-01 gives
            // 20150101, stored at bytes 22 to 29.
            unsigned ymd = y * 10000 + m * 100 + d;
            for (int k = 7; k >= 0; --k, ymd /= 10)
                rec[22 + k] = char('0' + ymd % 10);
            const double amount = *reinterpret_cast<const double*>(msg.data() + summa.first);
            // The amount is written in fixed notation with two decimals at bytes 42 to 51,
            // left-aligned: 100.37 gives "100.37" followed by four zero bytes.
            std::to_chars(rec + 42, rec + 52, amount, std::chars_format::fixed, 2);
            ++count;
        }
        // Only the cursor is closed; the statement stays prepared for the next iteration.
        rs->close(&st);
        // The header as the table's is laid out (see the writer's contract).
        static const char* names[] = { "OPER", "KLIEN", "DATA", "DOKU", "SUMMA", "OSNOV" };
        static const char types[] = { 'C', 'C', 'D', 'C', 'N', 'C' };
        static const int lengths[] = { 1, 20, 8, 12, 10, 240 };
        char* h = table.data();
        // Byte 0 is 3. Bytes 4 to 7 hold the record count in the host's byte order.
        h[0] = 3;
        h[1] = char(kExportDate.year() % 100);
        h[2] = char(kExportDate.month());
        h[3] = char(kExportDate.day());
        std::memcpy(h + 4, &count, 4);
        // The header length 225 fits in byte 8, so byte 9 stays zero. The record length 292 is
        // 0x124, split as 0x24 and 0x01.
        h[8] = char(225 & 0xFF);
        h[10] = char(292 & 0xFF);
        h[11] = char(292 >> 8);
        // Field descriptors are 32 bytes each, starting at offset 32. Each holds the name at the
        // start, the type at +11, the width at +16 and the decimal count at +17, which is 2 for
        // SUMMA only.
        for (int i = 0; i < 6; ++i) {
            std::memcpy(h + 32 + 32 * i, names[i], std::strlen(names[i]));
            h[32 + 32 * i + 11] = types[i];
            h[32 + 32 * i + 16] = char(lengths[i]);
            h[32 + 32 * i + 17] = i == 4 ? 2 : 0;
        }
        // Byte 13 closes the descriptor list at offset 224, and the appended byte 26 ends the
        // file, giving 225 + n * 292 + 1 bytes.
        h[224] = 13;
        table.push_back(26);
        std::FILE* f = std::fopen(journal->bare.toLocal8Bit().constData(), "wb");
        std::fwrite(table.data(), 1, table.size(), f);
        std::fclose(f);
        rows += count;
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    // The metadata and statement are released only after all iterations, since every iteration
    // reuses them.
    meta->release();
    stmt->free(&st);
    st.dispose();
}

// The parameters are set once. Each iteration opens the journal dataset, writes it through
// KnigaDbf and closes it again.
void BM_KnigaExport(benchmark::State& state)
{
    db::Dataset& ds = dm->qRIVER;
    for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" })
        ds.setParam(QLatin1String(name), QVariant());
    int64_t rows = 0;
    for (auto _ : state) {
        ds.open();
        cash::KnigaDbf(ds, kExportDate).Save(journal->ours);
        rows += ds.recordCount();
        ds.close();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// An unreadable file yields an empty array, which fails the size check in main.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

BENCHMARK(BM_BareFetchAndWrite)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_KnigaExport)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TQorDm::SetProcessFormats();
    Journal j;
    journal = &j;
    TDm data(j.db);
    dm = &data;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const QByteArray ours = Contents(j.ours);
    // With 100,000 orders the expected size is 29,200,226 bytes. The files compared are the ones
    // written by each benchmark's last iteration.
    if (ours.size() != 225 + kOrders * 292 + 1 || ours != Contents(j.bare)) {
        std::fprintf(stderr, "kniga: the two files differ\n");
        return 1;
    }
    // The ratio puts the export's time over the bare loop's.
    const double ourTime = reporter.time("BM_KnigaExport");
    const double base = reporter.time("BM_BareFetchAndWrite");
    std::printf("kniga: export %.1f ms, bare fetch and write %.1f ms over %d orders\n", ourTime,
        base, kOrders);
    bench::PrintRatio("kniga", ourTime, base);
    benchmark::Shutdown();
    return 0;
}

// Opening the journal: RIVER_SEL over 100,000 orders of ten years through our dataset,
// against a bare fetch loop over the Firebird API on the same rows in the same run.

#include "BareFetch.h"
#include "BenchSupport.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

using namespace qor;

namespace {

constexpr int kOrders = 100000;
const char* kSelect = "select * from RIVER_SEL(:DF_, :DT_, :KLIEN_, :SCHET_, :STS_)";

struct Journal : bench::FreshDatabase
{

    Journal() { fill(); }

    // Fills the books and the journal on the server in one block: 50 clients, 20 accounts,
    // and orders spread evenly over ten years with texts of a believable length.
    void fill()
    {
        exec(QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < 50) do begin "
            "  insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), "
            "  'К' || (100 + :i), 'ООО «Клиент номер ' || :i || '»', 'Иванова Мария Петровна', "
            "'Петрову Ивану Сергеевичу', "
            "  'паспорт 45 03 № 123456, выдан ОВД Тверского района', ''); i = i + 1; end "
            "i = 0; while (i < 20) do begin "
            "  insert into S_SCHET (NMR, SCHET, NAMEV, STS) values (gen_id(ENTITY_ID, 1), '7' || "
            "(10 + :i) || '.1', "
            "  'Расчёты с подотчётными лицами ' || :i, ''); i = i + 1; end "
            "i = 0; while (i < %1) do begin "
            "  insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, "
            "PRILO, PASPO, PRM, STS) "
            "  values (gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), 'К' || (100 + mod(:i, "
            "50)), "
            "  '7' || (10 + mod(:i, 20)) || '.1', dateadd(day, :i * 3652 / %1, date '2015-01-01'), "
            "mod(:i, 5000) + 1, "
            "  100 + mod(:i * 37, 100000) / 100.0, 'ООО «Клиент номер ' || mod(:i, 50) || '»', "
            "  'Возврат неиспользованного аванса по командировке', 'Без налога (НДС)', "
            "  'Авансовый отчёт № ' || :i, 'паспорт 45 03 № 123456', '', mod(:i, 2)); i = i + 1; "
            "end "
            "end")
                 .arg(kOrders));
    }
};

Journal* journal = nullptr;

void BM_BareFetchLoop(benchmark::State& state)
{
    bench::BareFetchLoop(state, journal->db, kSelect);
}

void BM_DatasetOpen(benchmark::State& state)
{
    db::Dataset ds(journal->db);
    ds.setSelectSql(QString::fromLatin1(kSelect));
    int64_t rows = 0;
    for (auto _ : state) {
        ds.open();
        rows += ds.recordCount();
        ds.close();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_DatasetOpen)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Journal j;
    journal = &j;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_DatasetOpen");
    const double base = reporter.time("BM_BareFetchLoop");
    std::printf("journal: dataset open %.1f ms, bare fetch loop %.1f ms over %d orders\n", ours,
        base, kOrders);
    bench::PrintRatio("journal", ours, base);
    benchmark::Shutdown();
    return 0;
}

// Opening the journal: RIVER_SEL over 100,000 orders of ten years through our dataset,
// against a bare fetch loop over the Firebird API on the same rows in the same run.

#include "BareFetch.h"
#include "JournalOrders.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qor;

namespace {

bench::JournalOrders* journal = nullptr;

void BM_BareFetchLoop(benchmark::State& state)
{
    bench::BareFetchLoop(state, journal->db, bench::kJournalSelect);
}

void BM_DatasetOpen(benchmark::State& state)
{
    db::Dataset ds(journal->db);
    ds.setSelectSql(QString::fromLatin1(bench::kJournalSelect));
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
    bench::JournalOrders j;
    journal = &j;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_DatasetOpen");
    const double base = reporter.time("BM_BareFetchLoop");
    std::printf("journal: dataset open %.1f ms, bare fetch loop %.1f ms over %d orders\n", ours,
        base, bench::kJournalOrders);
    bench::PrintRatio("journal", ours, base);
    benchmark::Shutdown();
    return 0;
}

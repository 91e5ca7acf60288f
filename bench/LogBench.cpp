// Writing a new order as the program does (RIVER_NEXT, then RIVER_INS committed at once) with the
// change log's trigger on, against the same write with the trigger switched off, in the same
// run over the same 10,000 orders. The log's cost per order is its entry: the head row taken,
// the row as text and SHA-256 worked out in PSQL.

#include "BenchSupport.h"
#include "cash/RiverProcs.h"

#include <QDate>
#include <QVariantMap>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qor;

namespace {

constexpr int kOrders = 10000;
const QDate kDay(2026, 12, 1);

bench::FreshDatabase* base = nullptr;

void Log(bool on)
{
    base->exec(QStringLiteral("alter trigger RIVER_LOG_ROW %1")
                   .arg(on ? QStringLiteral("active") : QStringLiteral("inactive")));
}

/// A receipt as the journal's save writes it: its fields, the next number, one commit.
void WriteOne()
{
    SaveNewOrder(base->db,
        { { QStringLiteral("OPER"), QStringLiteral("d") }, { QStringLiteral("DATA"), kDay },
            { QStringLiteral("SUMMA"), 125.5 },
            { QStringLiteral("NAMEP"), QStringLiteral("Иванов Иван Иванович") },
            { QStringLiteral("OSNOV"), QStringLiteral("Оплата по договору №12 от 01.12.2026") },
            { QStringLiteral("PRILO"), QStringLiteral("Счёт №45") },
            { QStringLiteral("STS"), 0 } });
}

void BM_WriteWithoutLog(benchmark::State& state)
{
    Log(false);
    for (auto _ : state)
        WriteOne();
}

void BM_WriteWithLog(benchmark::State& state)
{
    Log(true);
    for (auto _ : state)
        WriteOne();
}

BENCHMARK(BM_WriteWithoutLog)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WriteWithLog)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::FreshDatabase db;
    base = &db;
    // The orders before, written with the log off so that the set-up takes no time of its own.
    Log(false);
    db.exec(QStringLiteral("execute block as declare i integer = 0; begin "
                           "while (i < %1) do begin "
                           "insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA, NAMEP, OSNOV) values "
                           "(gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), "
                           "dateadd(day, :i * 330 / %1, date '2026-01-01'), :i + 1, "
                           "1 + mod(:i * 37, 1000) / 100.0, 'Петров', 'Аванс'); "
                           "i = i + 1; end end")
                .arg(kOrders));
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_WriteWithLog");
    const double baseline = reporter.time("BM_WriteWithoutLog");
    std::printf("log: an order written in %.2f ms with the change log, %.2f ms without, over %d "
                "orders\n",
        ours, baseline, kOrders);
    bench::PrintRatio("log", ours, baseline);
    benchmark::Shutdown();
    return 0;
}

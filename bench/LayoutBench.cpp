// Breaking one long unbroken word into the lines of a 60 mm column, for words of 10,000 to
// 80,000 characters, against measuring the whole word once, in the same run. Both should
// grow with the length alike: the printed ratio staying put from one length to the next.

#include "RatioReporter.h"
#include "report/TextLayout.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

using namespace qor;

namespace {

constexpr double kColumn = 60; // mm
const int kLengths[] = { 10000, 20000, 40000, 80000 };

std::unique_ptr<report::FontMetrics> metrics;

// Latin and Cyrillic, as a damaged field or a pasted line might hold them.
QString word(qsizetype length)
{
    return QStringLiteral("КассоваякнигаCashBook").repeated(length / 21 + 1).left(length);
}

void BM_MeasureWord(benchmark::State& state)
{
    const QString w = word(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(metrics->width(w));
}

void BM_BreakWord(benchmark::State& state)
{
    const QString w = word(state.range(0));
    qsizetype lines = 0;
    for (auto _ : state)
        lines = report::breakLines(w, kColumn, true, *metrics).size();
    state.counters["lines"] = double(lines);
}

void EveryLength(benchmark::internal::Benchmark* b)
{
    for (const int n : kLengths)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MeasureWord)->Apply(EveryLength);
BENCHMARK(BM_BreakWord)->Apply(EveryLength);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    metrics = std::make_unique<report::FontMetrics>(
        report::makeFont(QStringLiteral("Arial"), 10, false, false, false));

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ratio = 0;
    for (const int n : kLengths) {
        const std::string arg = "/" + std::to_string(n);
        const double breaking = reporter.time("BM_BreakWord" + arg);
        const double measuring = reporter.time("BM_MeasureWord" + arg);
        ratio = measuring > 0 ? breaking / measuring : 0.0;
        std::printf("layout: a word of %d characters: breaking into lines %.0f us, measuring "
                    "it once %.0f us, ratio %.1f\n",
            n, breaking, measuring, ratio);
    }
    const double first = reporter.time("BM_BreakWord/" + std::to_string(kLengths[0]));
    const double last = reporter.time("BM_BreakWord/" + std::to_string(kLengths[3]));
    std::printf("layout: eight times the length, %.1f times the time to break\n",
        first > 0 ? last / first : 0.0);
    bench::PrintLoadNotice("layout");
    std::printf("layout: ratio %.2f\n", ratio);
    metrics.reset();
    benchmark::Shutdown();
}

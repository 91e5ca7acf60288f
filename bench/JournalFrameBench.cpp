// Showing the cash journal on 100,000 orders: the menu command "Движение" on the main window up
// to the cursor on the last row with the grid's first screen painted, against a bare fetch
// loop over the Firebird API on the same rows of RIVER_SEL in the same run.

#include "BareFetch.h"
#include "JournalOrders.h"
#include "cash/uKASSAFrame.h"
#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/Dataset.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qor;

namespace {

bench::JournalOrders* journal = nullptr;
TDm* dm = nullptr;
TMainForm* mainForm = nullptr;
TKASSAFrame* frame = nullptr;

/// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_BareFetchLoop(benchmark::State& state)
{
    bench::BareFetchLoop(state, journal->db, bench::kJournalSelect);
}

// The filter sees the grid's paint event before the grid paints, but the event is delivered
// within the window's repaint, which processEvents() finishes before it returns: waiting for
// the count to move and for processEvents() to return takes in the first screen painted.
void BM_JournalFrame(benchmark::State& state)
{
    db::Dataset& ds = dm->qRIVER;
    PaintCounter counter;
    frame->g->viewport()->installEventFilter(&counter);
    int64_t rows = 0;
    for (auto _ : state) {
        const int before = counter.paints;
        mainForm->aRIVERExecute();
        while (counter.paints == before)
            QApplication::processEvents();

        state.PauseTiming();
        if (ds.recordCount() != bench::kJournalOrders || ds.recNo() != ds.recordCount() - 1
            || !frame->g->hasFocus()) {
            state.SkipWithError("the journal did not open on its last order");
            break;
        }
        rows += ds.recordCount();
        mainForm->ShowFrame(nullptr, 0);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    frame->g->viewport()->removeEventFilter(&counter);
    state.counters["rows"] = double(rows) / double(state.iterations());
}

BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_JournalFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TQorDm::SetProcessFormats();
    bench::JournalOrders j;
    journal = &j;
    TDm data(j.db);
    dm = &data;
    TMainForm main(nullptr, &data);
    frame = new TKASSAFrame(data, main, [] { return TInstallationFolders(); }, {});
    main.SetJournalFrame(frame);
    main.show();
    while (!main.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents();
    mainForm = &main;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_JournalFrame");
    const double base = reporter.time("BM_BareFetchLoop");
    std::printf("journal_frame: journal shown and painted on its last order in %.1f ms, bare "
                "fetch loop %.1f ms over %d orders\n",
        ours, base, bench::kJournalOrders);
    bench::PrintRatio("journal_frame", ours, base);
    benchmark::Shutdown();
    return 0;
}

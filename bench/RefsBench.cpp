// Opening the client picker on a book of 20,000 clients, positioned on a code near the end of
// the book, shown and painted, against a bare fetch loop over the Firebird API on the same
// selection procedure in the same run.

#include "BareFetch.h"
#include "BenchSupport.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "refs/uS_KLIENForm.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace qor;

namespace {

constexpr int kClients = 20000;

struct Book : bench::FreshDatabase
{
    // Codes "К00000" to "К19999" with texts of a believable length.
    Book()
    {
        exec(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'К' || lpad(:i, 5, '0'), 'ООО «Клиент номер ' || :i || '»', "
            "'Иванова Мария Петровна', 'Петрову Ивану Сергеевичу', "
            "'паспорт 45 03 № 123456, выдан ОВД Тверского района', "
            "iif(mod(:i, 7) = 0, '+', '')); i = i + 1; end end")
                 .arg(kClients));
    }
};

Book* book = nullptr;
TDm* dm = nullptr;
QWidget* mainWindow = nullptr;

void BM_BareFetchLoop(benchmark::State& state)
{
    bench::BareFetchLoop(state, book->db, "select * from S_KLIEN_SEL(:STS_)");
}

// What the order entry does: the picker made, given a code, shown (the book selected, the
// cursor moved to the code, the window painted), then closed and released.
void BM_ClientPicker(benchmark::State& state)
{
    const QString code = QStringLiteral("к19876"); // letter case as typed, not as stored
    int64_t rows = 0;
    for (auto _ : state) {
        auto form = std::make_unique<TS_KLIENForm>(*dm, mainWindow);
        form->GetPrms()->SetPrm(QStringLiteral("KLIEN"), code);
        form->show();
        QApplication::processEvents();
        if (form->DataSet()
                .field(QStringLiteral("KLIEN"))
                .asString()
                .compare(code, Qt::CaseInsensitive)
            != 0) {
            state.SkipWithError("the picker did not open on the code");
            break;
        }
        rows += form->DataSet().recordCount();
        form->done(QDialog::Rejected);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ClientPicker)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TQorDm::SetProcessFormats();
    Book b;
    book = &b;
    TDm data(b.db);
    dm = &data;
    QWidget main;
    main.setGeometry(0, 0, 1000, 700);
    main.show();
    mainWindow = &main;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_ClientPicker");
    const double base = reporter.time("BM_BareFetchLoop");
    std::printf("refs: client picker opened on a code near the end in %.1f ms, bare fetch loop "
                "%.1f ms over %d clients\n",
        ours, base, kClients);
    bench::PrintRatio("refs", ours, base);
    benchmark::Shutdown();
    return 0;
}

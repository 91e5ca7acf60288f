// Saving a new disbursement order through the entry form on 100,000 orders with every rule of
// cash handling on (set to refuse, with a cash limit and an organization's contract, so that
// every figure is worked out; the order breaks none), against the same save with every rule set
// to allow, in the same run.

#include "BenchSupport.h"
#include "cash/RiverProcs.h"
#include "cash/uKASSABlank.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Dataset.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace qor;

namespace {

constexpr int kOrders = 100000;

/// 100,000 orders of ten years, every number once per kind and year, receipts twice as many
/// as disbursements so that no day ends below zero; the client ORG is an organization.
struct EntryOrders : bench::FreshDatabase
{
    EntryOrders()
    {
        exec(QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, VIDAT, PASPO, STS, VID) values "
            "(gen_id(ENTITY_ID, 1), 'ORG', 'ООО Орг', 'Петрову П. П.', 'паспорт', '', 'U'); "
            "insert into S_SCHET (NMR, SCHET, NAMEV, STS) values "
            "(gen_id(ENTITY_ID, 1), '71', 'Подотчётные лица', ''); "
            "while (i < %1) do begin "
            "  insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, "
            "PASPO, STS, KONTR) values (gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), "
            "'ORG', '71', dateadd(day, :i * 3652 / %1, date '2015-01-01'), :i + 1, "
            "1 + mod(:i * 37, 1000) / 100.0, 'Петрову П. П.', 'Аванс', 'паспорт', 0, "
            "'Д-' || mod(:i, 1000)); i = i + 1; end end")
                 .arg(kOrders));
        foldTotals();
    }
};

EntryOrders* orders = nullptr;
TDm* dm = nullptr;
QDate lastDay;

void Rules(int setting)
{
    orders->exec(QStringLiteral("update S_OFFIC set LIMIT_S = %1, LIMIT_D = date '2015-01-01', "
                                "K_OSTAT = %2, K_LIMIT = %2, K_DOGOV = %2, K_PASPO = %2, "
                                "K_NOMER = %2")
                     .arg(setting ? QStringLiteral("100000000") : QStringLiteral("null"))
                     .arg(setting));
}

/// One new disbursement of 5,00 to ORG under its contract on the last day, numbered as the
/// journal numbers a copy, saved by the form's Save.
void SaveOne(benchmark::State& state)
{
    db::Dataset& river = dm->qRIVER;
    state.PauseTiming();
    river.append();
    const QVariant number = RiverNext(river.database(), QStringLiteral("k"), lastDay);
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QVariant>> {
             { "NMR", NewId(river.database()) }, { "OPER", QStringLiteral("k") },
             { "KLIEN", QStringLiteral("ORG") }, { "SCHET", QStringLiteral("71") },
             { "DATA", lastDay }, { "DOKU", number },
             { "SUMMA", QVariant::fromValue(Money::fromRoubles(5)) },
             { "NAMEP", QStringLiteral("Петрову П. П.") }, { "PASPO", QStringLiteral("паспорт") },
             { "KONTR", QStringLiteral("Д-7") }, { "STS", 0 }, { "ZARPL", 0 } })
        river.field(QLatin1String(name)).setValue(value);
    TPrms prms;
    prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
    TKASSABlank* form = nullptr;
    // Save as soon as the form is up: the same step as Ctrl+Enter, without the keyboard.
    QTimer::singleShot(0, [&form, &state] {
        state.ResumeTiming();
        form->aSave->trigger();
    });
    const int result = ShowFormAt(form, 0, nullptr, &prms, *dm, TShowReport());
    if (result != mrOk)
        state.SkipWithError("the order was not saved");
}

void BM_SaveAllowed(benchmark::State& state)
{
    Rules(0);
    for (auto _ : state)
        SaveOne(state);
}

void BM_SaveChecked(benchmark::State& state)
{
    Rules(2);
    for (auto _ : state)
        SaveOne(state);
}

BENCHMARK(BM_SaveAllowed)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SaveChecked)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TQorDm::SetProcessFormats();
    EntryOrders o;
    orders = &o;
    TDm data(o.db);
    dm = &data;
    lastDay = QDate(2015, 1, 1).addDays((kOrders - 1) * 3652 / kOrders);
    // The journal over the last day, as a filter leaves it: the form edits its new row.
    for (const char* name : { "DF_", "DT_", "KLIEN_", "SCHET_", "STS_" })
        data.qRIVER.setParam(QLatin1String(name), QVariant());
    data.qRIVER.setParam(QStringLiteral("DF_"), lastDay);
    data.qRIVER.open();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_SaveChecked");
    const double base = reporter.time("BM_SaveAllowed");
    std::printf("entry_checks: an order saved in %.2f ms with every rule on, %.2f ms with every "
                "rule allowed, over %d orders\n",
        ours, base, kOrders);
    bench::PrintRatio("entry_checks", ours, base);
    benchmark::Shutdown();
    return 0;
}

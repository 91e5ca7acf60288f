// A cash-book-like report of about 500 pages: prepared by the report engine and exported
// to PDF, against a bare loop that draws the same texts at the same places with
// QPdfWriter, in the same run.

#include "BenchSupport.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "report/PdfExporter.h"
#include "report/Report.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

using namespace qor;

namespace {

// 1150 days of 20 orders give 23,000 rows in BOOK.
constexpr int kDays = 1150;
constexpr int kOrdersPerDay = 20;

// The sheets of a cash book: a page header and column header on every page, a day's
// orders under the day's heading with the day's turnover after them, "sheet N of M" at
// the foot, the totals at the end.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" font="Arial" fontSize="9">
<page paper="A4" left="15" top="10" right="8" bottom="10">
<band type="pageHeader" height="10">
  <text width="120" height="6" size="11" bold="true">Кассовая книга</text>
  <text left="120" width="67" height="6" align="right">[frxS_OFFIC."NAME"]</text>
</band>
<band type="columnHeader" height="8">
  <text width="18" height="8" frame="all" align="center" valign="center" bold="true">№ док.</text>
  <text left="18" width="70" height="8" frame="all" align="center" valign="center" bold="true">От кого получено или кому выдано</text>
  <text left="88" width="25" height="8" frame="all" align="center" valign="center" bold="true">Счёт</text>
  <text left="113" width="37" height="8" frame="all" align="center" valign="center" bold="true">Приход</text>
  <text left="150" width="37" height="8" frame="all" align="center" valign="center" bold="true">Расход</text>
</band>
<band type="groupHeader" height="6" condition="frxBOOK.DATA">
  <text width="187" height="6" frame="all" bold="true">Касса за [FormatDateTime('dd.mm.yyyy', frxBOOK.DATA)]</text>
</band>
<band type="masterData" name="Orders" dataset="frxBOOK" height="5">
  <text width="18" height="5" frame="all" align="center">[frxBOOK."DOKU"]</text>
  <text left="18" width="70" height="5" frame="all">[frxBOOK."NAMEP"]</text>
  <text left="88" width="25" height="5" frame="all" align="center">[frxBOOK."SCHET"]</text>
  <text left="113" width="37" height="5" frame="all" align="right">[IIF(frxBOOK."DT" = 0, '', FormatFloat('### ### ##0.00', frxBOOK."DT"))]</text>
  <text left="150" width="37" height="5" frame="all" align="right">[IIF(frxBOOK."KT" = 0, '', FormatFloat('### ### ##0.00', frxBOOK."KT"))]</text>
</band>
<band type="groupFooter" height="5">
  <text left="18" width="95" height="5" frame="all" italic="true">Итого за день ([COUNT()] ордеров)</text>
  <text left="113" width="37" height="5" frame="all" align="right" format="### ### ##0.00">[SUM(frxBOOK."DT")]</text>
  <text left="150" width="37" height="5" frame="all" align="right" format="### ### ##0.00">[SUM(frxBOOK."KT")]</text>
</band>
<band type="reportSummary" height="12">
  <text width="113" height="6" bold="true">Всего приход и расход</text>
  <text left="113" width="37" height="6" align="right" bold="true" format="### ### ##0.00">[SUM(frxBOOK."DT")]</text>
  <text left="150" width="37" height="6" align="right" bold="true" format="### ### ##0.00">[SUM(frxBOOK."KT")]</text>
</band>
<band type="pageFooter" height="8">
  <line x1="0" y1="1" x2="187" y2="1" lineWidth="0.2"/>
  <text top="2" width="187" height="5" align="center">Лист [Page] из [TotalPages]</text>
</band>
</page>
</report>
)";

// Creates and fills the two tables the template reads, then keeps a dataset open on each for the
// report to bind.
struct Book : bench::FreshDatabase
{
    std::unique_ptr<db::Dataset> orders;
    std::unique_ptr<db::Dataset> office;

    Book()
    {
        exec(QStringLiteral(
            "create table BOOK (ID integer not null primary key, DATA date, DOKU integer, "
            "NAMEP varchar(60), SCHET varchar(10), DT numeric(15,2), KT numeric(15,2))"));
        exec(QStringLiteral("create table OFFICE (NAME varchar(60))"));
        exec(QStringLiteral("insert into OFFICE values ('ООО «Река», касса главного офиса')"));
        // Row i falls on day i / 20 after 2021-01-01, so each day holds 20 consecutive ids. Every
        // third row has DT 0 and a KT amount (i = 3 gives KT 251.59); the others have a DT amount
        // and KT 0 (i = 1 gives DT 100.37).
        exec(QStringLiteral("execute block as declare i integer = 0; begin "
                            "while (i < %1) do begin "
                            "  insert into BOOK values (:i, dateadd(day, :i / %2, date "
                            "'2021-01-01'), mod(:i, 5000) + 1, "
                            "  'ООО «Клиент номер ' || mod(:i, 50) || '», Иванова Мария Петровна', "
                            "'7' || (10 + mod(:i, 20)) || '.1', "
                            "  iif(mod(:i, 3) = 0, 0, 100 + mod(:i * 37, 100000) / 100.0), "
                            "  iif(mod(:i, 3) = 0, 250 + mod(:i * 53, 90000) / 100.0, 0)); "
                            "  i = i + 1; end end")
                 .arg(kDays * kOrdersPerDay)
                 .arg(kOrdersPerDay));
        orders = std::make_unique<db::Dataset>(db);
        // Ordering by DATA keeps each day's rows together, which the group header keyed on
        // frxBOOK.DATA depends on.
        orders->setSelectSql(QStringLiteral("select * from BOOK order by DATA, ID"));
        orders->open();
        office = std::make_unique<db::Dataset>(db);
        office->setSelectSql(QStringLiteral("select NAME from OFFICE"));
        office->open();
    }
};

Book* book = nullptr;
report::Report* cashBook = nullptr;

// What the bare loop draws: every line of text of the prepared pages, where it stands.
struct TextRun
{
    // An index into fonts, taken from the prepared report.
    int font;
    // The point of the line's baseline, which the bare loop scales to device units.
    QPointF at; // mm
    QString text;
};
// One list of text runs for each prepared page, filled by main before the benchmarks run.
std::vector<std::vector<TextRun>> runs;
std::vector<QFont> fonts;

void BM_BarePdfLoop(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        // At 1200 dpi one millimetre is 1200 / 25.4 ≈ 47.24 units, so a point 10 mm in is drawn at
        // 472.4.
        writer.setResolution(1200);
        // With no margins the millimetre coordinates are measured from the page's corner.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        const double scale = 1200 / 25.4;
        for (size_t page = 0; page < runs.size(); ++page) {
            if (page > 0)
                writer.newPage();
            // Starting at -1 forces a setFont for the page's first run; after that the font is set
            // only when the index changes.
            int current = -1;
            for (const TextRun& r : runs[page]) {
                if (r.font != current) {
                    p.setFont(fonts[size_t(r.font)]);
                    current = r.font;
                }
                p.drawText(r.at * scale, r.text);
            }
        }
        // Ending the painter finishes the PDF, so the buffer's size is that of the whole file.
        p.end();
        bytes = out.size();
    }
    state.counters["pages"] = double(runs.size());
    state.counters["MB"] = double(bytes) / 1e6;
}

// Times preparing alone, so that the printed figures separate it from the cost of the export.
void BM_Prepare(benchmark::State& state)
{
    for (auto _ : state)
        cashBook->prepare();
    state.counters["pages"] = cashBook->pageCount();
}

void BM_PrepareAndExportPdf(benchmark::State& state)
{
    qint64 bytes = 0;
    // One exporter serves every iteration; each iteration prepares again and writes into a new
    // buffer.
    report::PdfExporter pdf;
    for (auto _ : state) {
        cashBook->prepare();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        pdf.write(cashBook->prepared(), out);
        bytes = out.size();
    }
    state.counters["pages"] = cashBook->pageCount();
    state.counters["MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_BarePdfLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrepareAndExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Book b;
    book = &b;
    report::Report r;
    r.loadFromXml(QByteArray(kTemplate), QStringLiteral("cash_book"));
    r.setDataset(QStringLiteral("frxBOOK"), b.orders.get());
    r.setDataset(QStringLiteral("frxS_OFFIC"), b.office.get());
    // This untimed prepare supplies the pages from which the bare loop's texts, fonts and places
    // are taken.
    r.prepare();
    cashBook = &r;
    fonts = r.prepared().fonts();
    size_t lines = 0;
    for (const report::PreparedPage& page : r.prepared().pages()) {
        runs.emplace_back();
        // Line i of an item stands at lineX[i], one lineHeight below line i - 1. With a height of
        // 4 mm the third line sits 8 mm below the baseline.
        for (const report::PreparedItem& it : page.items)
            for (qsizetype i = 0; i < it.lines.size(); ++i)
                runs.back().push_back(TextRun { it.font,
                    QPointF(it.lineX[size_t(i)], it.baseline + double(i) * it.lineHeight),
                    it.lines[i] });
        lines += runs.back().size();
    }

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.time("BM_BarePdfLoop");
    const double prepare = reporter.time("BM_Prepare");
    const double ours = reporter.time("BM_PrepareAndExportPdf");
    std::printf("report: %d pages, %zu lines of text, %d orders\n", r.pageCount(), lines,
        kDays * kOrdersPerDay);
    std::printf("report: prepare (two passes) %.0f ms, prepare and export to PDF %.0f ms, bare "
                "QPdfWriter loop %.0f ms\n",
        prepare, ours, bare);
    // The ratio compares preparing plus exporting against the bare loop; BM_Prepare's time is only
    // printed.
    bench::PrintRatio("report", ours, bare);
    benchmark::Shutdown();
}

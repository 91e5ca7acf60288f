// The year's end on a year of 100 000 orders (250 working days of 400): the numbering audit,
// the year's cash book, the archive (the book, a consistent copy of the live database, the
// checksums) and the clearing of the year, against what it cannot do without in the same run:
// the consistent copy of the database as a backup makes it, and the year's book prepared and
// written to PDF. The clearing changes the data, so the year's end runs once, after the
// baseline.

#include "BenchSupport.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "qorlib/QorJob.h"
#include "reporting/uPreviewForm.h"
#include "service/qorDbCopy.h"
#include "service/qorYearEnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

using namespace qor;

namespace {

constexpr int kDays = 250;
constexpr int kOrdersPerDay = 400;
constexpr int kYear = 2025;

/// A program folder: river.ini pointing at a fresh copy of the cash database and an archive
/// folder, the cash book's templates in reports/.
struct Program
{
    QTemporaryDir dir { QStringLiteral("/tmp/river-bench-XXXXXX") };

    Program()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QDir(dir.path()).mkpath(QStringLiteral("reports"));
        QDir(dir.path()).mkpath(QStringLiteral("archive"));
        if (!QFile::copy(
                QStringLiteral(RIVER_TEMPLATE_DB), dir.filePath(QStringLiteral("data/river.fdb"))))
            throw std::runtime_error("cannot copy the template database");
        for (const char* code : { "pr_kniga_o.fr3", "pr_kniga_1.fr3" })
            if (!QFile::copy(QStringLiteral(RIVER_REPORTS_DIR "/") + QLatin1String(code),
                    dir.filePath(QStringLiteral("reports/") + QLatin1String(code))))
                throw std::runtime_error("cannot copy the templates");
        const QByteArray env = qgetenv("QOR_DB_PASSWORD");
        QFile ini(dir.filePath(QStringLiteral("river.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write river.ini");
        ini.write("[db]\r\nserver=\r\npath=\\data\\river.fdb\r\npassword="
            + (env.isEmpty() ? QByteArray("quorvinel") : env)
            + "\r\n[archive]\r\ndir=\\archive\r\n");
    }

    static void fill(db::Database& db)
    {
        db::Query q(db, db.writeTransaction());
        q.setAutoCommit(true);
        q.setParamCheck(false);
        // Working days, Monday to Friday from 10 January on; numbered through the year by kind.
        q.setSql(QStringLiteral(
            "execute block as declare d date = '%3-01-10'; declare n integer = 0; "
            "declare i integer; declare nd integer = 0; declare nk integer = 0; begin "
            "update S_OFFIC set SALDO = 100000, LIST = 1; "
            "while (n < %1) do begin "
            "  if (extract(weekday from d) between 1 and 5) then begin "
            "    i = 0; while (i < %2) do begin "
            "      if (mod(:i, 3) = 0) then nk = nk + 1; else nd = nd + 1; "
            "      insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA, NAMEP, OSNOV, STS) "
            "      values (gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), :d, "
            "      iif(mod(:i, 3) = 0, :nk, :nd), 100 + mod(:i * 37, 10000) / 100.0, "
            "      'Иванова Мария Петровна, ООО «Клиент номер ' || :i || '»', "
            "      'Возврат неиспользованного аванса', 0); "
            "      i = i + 1; end "
            "    n = n + 1; end "
            "  d = d + 1; end "
            "end")
                     .arg(kDays)
                     .arg(kOrdersPerDay)
                     .arg(kYear));
        q.execute();
    }
};

Program* program = nullptr;
TQorDm* qorDm = nullptr;
TDm* dm = nullptr;
int pages = 0;

TReportContext Reports()
{
    return { *qorDm, *dm, nullptr };
}

// The database copied as a backup copies it, and the year's book prepared and written to PDF.
void BM_CopyAndBook(benchmark::State& state)
{
    const QString copy = program->dir.filePath(QStringLiteral("copy.fdb"));
    const QString pdf = program->dir.filePath(QStringLiteral("book.pdf"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
        CopyLiveDatabase(qorDm->db, qorDm->DBPath, copy);
        PrepareYearBook(Reports(), kYear, nullptr);
        qorDm->frxReport.exporters()
            .find(QStringLiteral("pdf"))
            ->exportToFile(qorDm->frxReport.prepared(), pdf);
    }
    pages = qorDm->frxReport.pageCount();
    QFile::remove(copy);
}

void BM_YearEnd(benchmark::State& state)
{
    TJobProgress progress;
    for (auto _ : state) {
        const TYearAudit audit = AuditYear(qorDm->db, kYear);
        PrepareYearBook(Reports(), kYear, &progress);
        WriteYearArchive(Reports(), audit, QStringLiteral("bench"), progress);
        ClearBeforeYear(qorDm->db, kYear);
    }
}

BENCHMARK(BM_CopyAndBook)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_YearEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TQorDm::SetProcessFormats();
    Program prog;
    program = &prog;
    TQorDm data(prog.dir.path());
    if (!data.Ready) {
        std::fprintf(stderr, "year_end: the program did not start\n");
        return 1;
    }
    qorDm = &data;
    Program::fill(data.db);
    TDm reports(data.db);
    data.SetDataModule(&reports);
    dm = &reports;
    reports.qS_OFFIC.open();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_YearEnd");
    const double base = reporter.time("BM_CopyAndBook");
    std::printf("year_end: %d orders, %d pages; the year's end %.0f ms, copy and book %.0f ms\n",
        kDays * kOrdersPerDay, pages, ours, base);
    bench::PrintRatio("year_end", ours, base);
    benchmark::Shutdown();
    return 0;
}

// A backup of a large live database (the backup lock, the copy, the fix-up) against cp of the
// same file while the server is idle. QOR_BENCH_BACKUP_MB sets the size (default 1024).

#include "BenchSupport.h"
#include "service/qorDbCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {

qor::bench::FreshDatabase* g_db = nullptr;

// Every copy goes to a new file, as a backup does: the old copy is removed untimed, so that
// freeing its blocks is not counted against either side.
void FreshTarget(benchmark::State& state, const QString& target)
{
    state.PauseTiming();
    QFile::remove(target);
    state.ResumeTiming();
}

void BM_Backup(benchmark::State& state)
{
    const QString target = g_db->dir.filePath(QStringLiteral("backup.fdb"));
    for (auto _ : state) {
        FreshTarget(state, target);
        CopyLiveDatabase(g_db->db, g_db->path, target);
    }
    QFile::remove(target);
}

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// cp of the database file; with `durable`, followed by sync of the copy (its fsync), as the
// backup flushes its copy before it names it.
void CpRun(benchmark::State& state, bool durable)
{
    const QString target = g_db->dir.filePath(QStringLiteral("cp.fdb"));
    for (auto _ : state) {
        FreshTarget(state, target);
        if (!Run(QStringLiteral("cp"), { g_db->path, target })
            || (durable && !Run(QStringLiteral("sync"), { target })))
            state.SkipWithError("cp failed");
    }
    QFile::remove(target);
}

void BM_Cp(benchmark::State& state)
{
    CpRun(state, false);
}

void BM_CpSync(benchmark::State& state)
{
    CpRun(state, true);
}

} // namespace

BENCHMARK(BM_Backup)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cp)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpSync)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qor::bench::FreshDatabase fresh;
    g_db = &fresh;
    const int mb = qEnvironmentVariableIsSet("QOR_BENCH_BACKUP_MB")
        ? qEnvironmentVariableIntValue("QOR_BENCH_BACKUP_MB")
        : 1024;
    // Rows of about 30 KB that run-length compression cannot shrink.
    fresh.exec(QStringLiteral("create table FILLER (S varchar(30000) character set octets)"));
    const int rows = mb * 1024 / 30;
    for (int done = 0; done < rows; done += 2000)
        fresh.exec(
            QStringLiteral("execute block as declare i integer = 0; begin "
                           "while (i < %1) do begin "
                           "insert into FILLER values (lpad('', 30000, uuid_to_char(gen_uuid()))); "
                           "i = i + 1; end end")
                .arg(qMin(2000, rows - done)));
    std::printf("database: %lld MB\n", QFileInfo(fresh.path).size() >> 20);
    qor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The backup's copy is on disk when it is named; cp leaves it in the page cache.
    qor::bench::PrintRatio(
        "backup against cp and sync", reporter.time("BM_Backup"), reporter.time("BM_CpSync"));
    qor::bench::PrintRatio("backup", reporter.time("BM_Backup"), reporter.time("BM_Cp"));
    return 0;
}

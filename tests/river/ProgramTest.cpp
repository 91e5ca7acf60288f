// The river program as its users start and stop it: a process of its own on a program
// folder, told to stop by a signal.

#include "support/ProgramFolder.h"
#include "support/ReadyProcess.h"
#include "support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qor;
using namespace qor::test;

namespace {

/// The program file copied into a laid program folder (the program looks for river.ini
/// beside itself) and started there, or with QOR_READY_FD naming a descriptor that is not
/// open (`brokenReadyFd`); `beforeStart`, when given, is run on the folder's database first.
class RunningProgram
{
public:
    explicit RunningProgram(bool brokenReadyFd = false, const QString& beforeStart = {})
        : program(Lay(dir.path(), beforeStart))
        , run(program, {}, brokenReadyFd ? kClosedFd : -1,
              brokenReadyFd ? std::function<void()>([] { ::close(kClosedFd); })
                            : std::function<void()>())
        , process(run.process)
    { }

    bool waitReady(int ms) { return run.waitReady(ms); }
    int attachments() const
    {
        return run.attachments(dir.filePath(QStringLiteral("data/river.fdb")));
    }

    /// Waits until the program is attached to its database.
    bool waitAttached(int ms)
    {
        for (int waited = 0; waited < ms; waited += 100) {
            if (attachments() == 1)
                return true;
            ::usleep(100 * 1000);
        }
        return false;
    }

    // The lowest number the program's own descriptors take once it is closed at the start.
    static constexpr int kClosedFd = 3;
    QTemporaryDir dir { QStringLiteral("/tmp/river-program-XXXXXX") };
    QString program;
    ReadyProcess run;
    QProcess& process;

private:
    static QString Lay(const QString& folder, const QString& beforeStart)
    {
        LayProgramFolder(folder);
        if (!beforeStart.isEmpty())
            Exec(*ConnectFile(folder + QStringLiteral("/data/river.fdb")), beforeStart);
        const QString file = folder + QStringLiteral("/river");
        if (!QFile::copy(QStringLiteral(RIVER_PROGRAM), file))
            throw std::runtime_error("cannot copy the program file");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
};

} // namespace

TEST(Program, StopsOnTermAndIntThroughItsOwnTeardown)
{
    const struct
    {
        const char* what;
        int signal;
        int exitCode;
    } cases[] = { { "SIGTERM: an orderly end", SIGTERM, 0 },
        { "SIGINT: ended as a shell reports Ctrl+C", SIGINT, 130 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunningProgram river;
        ASSERT_TRUE(river.process.waitForStarted(10000));
        ASSERT_TRUE(river.waitReady(60000)) << "the main window never became ready";
        EXPECT_EQ(river.attachments(), 1);
        ::kill(pid_t(river.process.processId()), c.signal);
        ASSERT_TRUE(river.process.waitForFinished(10000)) << "still running after the signal";
        EXPECT_EQ(river.process.exitStatus(), QProcess::NormalExit) << "the signal killed it";
        EXPECT_EQ(river.process.exitCode(), c.exitCode);
        EXPECT_EQ(river.attachments(), 0);
    }
}

// Folding the monthly totals is put off until the window takes keys, and still done: five rows
// a bulk change left for one month become one with their sum.
TEST(Program, FoldsTheMonthlyTotalsOnceItTakesKeys)
{
    RunningProgram river(false,
        QStringLiteral("insert into CASH_TOTAL (ID, MON, NET) select 900000 + RDB$RELATION_ID, "
                       "date '2001-02-01', 1.25 from RDB$RELATIONS rows 5"));
    ASSERT_TRUE(river.process.waitForStarted(10000));
    ASSERT_TRUE(river.waitReady(60000)) << "the main window never became ready";
    const auto db = ConnectFile(river.dir.filePath(QStringLiteral("data/river.fdb")));
    const QString rows
        = QStringLiteral("select count(*) from CASH_TOTAL where MON = date '2001-02-01'");
    for (int waited = 0; waited < 10000 && Scalar(*db, rows).toInt() != 1; waited += 100)
        ::usleep(100 * 1000);
    EXPECT_EQ(Scalar(*db, rows).toInt(), 1);
    EXPECT_EQ(
        Scalar(*db, QStringLiteral("select sum(NET) from CASH_TOTAL where MON = date '2001-02-01'"))
            .toString(),
        QStringLiteral("6.25"));
    ::kill(pid_t(river.process.processId()), SIGTERM);
    ASSERT_TRUE(river.process.waitForFinished(10000));
    EXPECT_EQ(river.process.exitCode(), 0);
}

// A ready descriptor that was not open at the start names, later on, one of the program's
// own (its event loop's, or the pipe of its stop signals): the notice must leave it open,
// and TERM still ends the program.
TEST(Program, IgnoresAReadyDescriptorThatWasNotOpen)
{
    RunningProgram river(true);
    ASSERT_TRUE(river.process.waitForStarted(10000));
    ASSERT_TRUE(river.waitAttached(60000)) << "the program never attached";
    ::usleep(1000 * 1000); // the main window is up and its ready check has run
    const QString fd = QStringLiteral("/proc/%1/fd/%2")
                           .arg(river.process.processId())
                           .arg(RunningProgram::kClosedFd);
    EXPECT_TRUE(QFileInfo::exists(fd)) << "the program's descriptor was closed";
    ::kill(pid_t(river.process.processId()), SIGTERM);
    ASSERT_TRUE(river.process.waitForFinished(10000)) << "TERM did not end the program";
    EXPECT_EQ(river.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(river.process.exitCode(), 0);
}

// The main window is built while the attach and the checks run, but shown only once the start
// succeeded: over a database of another version the program holds its message, attached, and
// no window of its own comes up; TERM then ends it as a refused start ends.
TEST(Program, ARefusedStartShowsNoMainWindow)
{
    RunningProgram river(false, QStringLiteral("update S_OFFIC set VER = '01.01.2001'"));
    ASSERT_TRUE(river.process.waitForStarted(10000));
    ASSERT_TRUE(river.waitAttached(60000)) << "the program never attached";
    EXPECT_FALSE(river.waitReady(3000)) << "the main window came up over a refused database";
    ::kill(pid_t(river.process.processId()), SIGTERM);
    ASSERT_TRUE(river.process.waitForFinished(10000)) << "TERM did not end the program";
    EXPECT_EQ(river.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(river.process.exitCode(), 1);
}

// The river program as its users start and stop it: a process of its own on a program
// folder, told to stop by a signal.

#include "db/Database.h"
#include "db/Query.h"
#include "support/ProgramFolder.h"
#include "support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

using namespace qor;
using namespace qor::test;

namespace {

/// The program file copied into a laid program folder (the program looks for river.ini
/// beside itself), started with the offscreen platform and a pipe for its ready notice, or
/// with QOR_READY_FD naming a descriptor that is not open (`brokenReadyFd`).
class RunningProgram
{
public:
    explicit RunningProgram(bool brokenReadyFd = false)
    {
        LayProgramFolder(dir.path());
        program = dir.filePath(QStringLiteral("river"));
        if (!QFile::copy(QStringLiteral(RIVER_PROGRAM), program))
            throw std::runtime_error("cannot copy the program file");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (::pipe2(ready, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        ::fcntl(ready[1], F_SETFD, 0); // the program inherits the writing end
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(
            QStringLiteral("QOR_READY_FD"), QString::number(brokenReadyFd ? kClosedFd : ready[1]));
        process.setProcessEnvironment(env);
        if (brokenReadyFd)
            process.setChildProcessModifier([] { ::close(kClosedFd); });
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
        ::close(ready[1]);
    }

    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        ::close(ready[0]);
    }

    /// Waits for the byte the program writes once its main window takes keys.
    bool waitReady(int ms)
    {
        pollfd p { ready[0], POLLIN, 0 };
        char byte = 0;
        return ::poll(&p, 1, ms) == 1 && ::read(ready[0], &byte, 1) == 1;
    }

    /// The program's attachments to its database, as the server's monitoring tables list
    /// them to a connection of their own.
    int attachments() const
    {
        db::Database db;
        db::ConnectParams p;
        p.databaseName
            = QStringLiteral("127.0.0.1:") + dir.filePath(QStringLiteral("data/river.fdb"));
        p.password = serverPassword();
        db.setParams(p);
        db.open();
        db::Query q(db, db.readTransaction());
        q.setSql(QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = :P"));
        q.setParam(QStringLiteral("P"), qint64(process.processId()));
        q.open();
        q.next();
        const int n = q.value(0).toInt();
        q.close();
        return n;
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
    QProcess process;
    int ready[2] = { -1, -1 };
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

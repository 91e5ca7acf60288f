// The setup program as a process of its own in a distribution folder, told to stop by a signal.

#include "SetupFixture.h"

#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qor::test {
namespace {

class SetupProgram : public SetupFixture
{
};

// Its start-up check of the proposed folder attaches to the installation's database, after
// which the Firebird client would hold the signals: both still end the program through its
// own way out.
TEST_F(SetupProgram, StopsOnTermAndIntAfterItsFirstAttach)
{
    const QString program = dist + QStringLiteral("/setup");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SETUP_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The proposed folder, root + "/River", holds an installation to inspect.
    QByteArray ini = ReadFile(dist + QStringLiteral("/setup.ini"));
    ini.replace(
        QStringLiteral("root=/opt/Программы").toUtf8(), (QStringLiteral("root=") + base).toUtf8());
    WriteFile(dist + QStringLiteral("/setup.ini"), ini);
    LayOlderInstallation(base + QStringLiteral("/River"), false, QStringLiteral("01.01.2010"));

    const struct
    {
        const char* what;
        int signal;
        int exitCode;
    } cases[] = { { "SIGTERM", SIGTERM, 0 }, { "SIGINT", SIGINT, 130 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        ::fcntl(ready[1], F_SETFD, 0); // the program inherits the writing end
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QOR_READY_FD"), QString::number(ready[1]));
        env.insert(QStringLiteral("HOME"), base);
        setup.setProcessEnvironment(env);
        setup.setProcessChannelMode(QProcess::ForwardedChannels);
        setup.start(program, {});
        ::close(ready[1]);
        ASSERT_TRUE(setup.waitForStarted(10000));
        pollfd p { ready[0], POLLIN, 0 };
        char byte = 0;
        const bool isReady = ::poll(&p, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ASSERT_TRUE(isReady) << "the window never became ready";
        ::kill(pid_t(setup.processId()), c.signal);
        ASSERT_TRUE(setup.waitForFinished(10000)) << "still running after the signal";
        EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit) << "the signal killed it";
        EXPECT_EQ(setup.exitCode(), c.exitCode);
    }
}

} // namespace
} // namespace qor::test

// The setup program as a process of its own in a distribution folder, told to stop by a signal.

#include "SetupFixture.h"
#include "support/ReadyProcess.h"

#include <QProcess>
#include <csignal>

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
        QProcessEnvironment home;
        home.insert(QStringLiteral("HOME"), base);
        ReadyProcess run(program, home);
        QProcess& setup = run.process;
        ASSERT_TRUE(setup.waitForStarted(10000));
        ASSERT_TRUE(run.waitReady(60000)) << "the window never became ready";
        ::kill(pid_t(setup.processId()), c.signal);
        ASSERT_TRUE(setup.waitForFinished(10000)) << "still running after the signal";
        EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit) << "the signal killed it";
        EXPECT_EQ(setup.exitCode(), c.exitCode);
    }
}

} // namespace
} // namespace qor::test

// The setup program as a process of its own in a distribution folder, told to stop by a signal.

#include "SetupFixture.h"
#include "support/ReadyProcess.h"

#include <QProcess>
#include <csignal>

namespace qor::test {
namespace {

class SetupProgram : public SetupFixture
{
protected:
    /// The setup program in the distribution folder.
    QString DeliverSetup()
    {
        const QString program = dist + QStringLiteral("/setup");
        EXPECT_TRUE(QFile::copy(QStringLiteral(SETUP_PROGRAM), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }
};

// Its start-up check of the proposed folder attaches to the installation's database, after
// which the Firebird client would hold the signals: both still end the program through its
// own way out.
TEST_F(SetupProgram, StopsOnTermAndIntAfterItsFirstAttach)
{
    const QString program = DeliverSetup();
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

// "--batch FOLDER" as a package's installation step runs it: no display, the server's password
// from ISC_PASSWORD in place of the one setup.ini names, the progress on the standard output,
// and the result in the exit code.
TEST_F(SetupProgram, BatchModeUpdatesWithTheServersPasswordAndNoDisplay)
{
    const QString program = DeliverSetup();
    QByteArray ini = ReadFile(dist + QStringLiteral("/setup.ini"));
    ini.replace("password=" + serverPassword().toUtf8(), "password=not-the-servers");
    WriteFile(dist + QStringLiteral("/setup.ini"), ini);
    const QString inst = base + QStringLiteral("/Установка");
    LayOlderInstallation(inst, false, QStringLiteral("01.01.2010"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ISC_PASSWORD" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), base);
    const auto run = [&](const QStringList& args, const QProcessEnvironment& e) {
        QProcess setup;
        setup.setProcessEnvironment(e);
        setup.start(program, args);
        EXPECT_TRUE(setup.waitForFinished(120000)) << "still running";
        struct
        {
            int code;
            QString out;
            QString err;
        } r { setup.exitCode(), QString::fromUtf8(setup.readAllStandardOutput()),
            QString::fromUtf8(setup.readAllStandardError()) };
        return r;
    };
    const QString ver = QStringLiteral("select VER from S_OFFIC");
    const QString db = inst + QStringLiteral("/data/river.fdb");

    const auto usage = run({ QStringLiteral("--batch") }, env);
    EXPECT_EQ(usage.code, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("usage: setup --batch FOLDER")));

    // With the password of setup.ini the installation's database does not open.
    const auto refused = run({ QStringLiteral("--batch"), inst }, env);
    EXPECT_EQ(refused.code, 1) << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_TRUE(refused.out.contains(QStringLiteral("неизвестной версии")))
        << refused.out.toStdString();
    EXPECT_EQ(ServerValue(db, ver), QStringLiteral("2010-01-01"));

    env.insert(QStringLiteral("ISC_PASSWORD"), serverPassword());
    const auto updated = run({ QStringLiteral("--batch"), inst }, env);
    EXPECT_EQ(updated.code, 0) << updated.out.toStdString() << updated.err.toStdString();
    EXPECT_TRUE(updated.out.contains(QStringLiteral(" · Обновление программы ...\n")))
        << updated.out.toStdString();
    EXPECT_FALSE(updated.out.contains(serverPassword()));
    EXPECT_EQ(ServerValue(db, ver), QStringLiteral("2026-12-15"));
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the new program\n"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Desktop")));
}

} // namespace
} // namespace qor::test

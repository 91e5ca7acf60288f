/*
 * Brings a Firebird 3 server to running through the callbacks of a ServerMachine, so the steps can
 * run against a substitute. EnsureFirebirdServer returns at once if the server runs. A missing
 * server is installed with apt-get only as root, checked again and then started. Each outcome
 * other than Running, Installed and Started leaves a Russian message in note. RealMachine binds
 * the callbacks to ServerControl, the server program's file and the effective user id.
 */
#include "ServerSetup.h"

#include "ServerControl.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace qor::os {

namespace {
const QString kUnit = QStringLiteral("firebird3.0");
const QString kServerProgram = QStringLiteral("/usr/sbin/firebird");
} // namespace

QStringList FirebirdPackages()
{
    return { QStringLiteral("firebird3.0-server"), QStringLiteral("firebird3.0-utils") };
}

ServerMachine RealMachine()
{
    ServerMachine m;
    m.isRunning = [] { return IsServiceRunning(kUnit); };
    m.isInstalled = [] { return QFile::exists(kServerProgram); };
    m.start = [] { return StartServiceAndWait(kUnit, 20000, kServerProgram); };
    m.isAdmin = [] { return geteuid() == 0; };
    m.run = [](const QString& program, const QStringList& args) {
        QProcess p;
        // The package tool must not stop to ask anything: nobody would answer.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForStarted())
            return -1;
        // No time limit: the install runs as long as it takes.
        p.waitForFinished(-1);
        // A crash reports -1, like a program that never started.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    return m;
}

ServerSetupResult EnsureFirebirdServer(const ServerMachine& machine, QString& note)
{
    note.clear();
    if (machine.isRunning())
        return ServerSetupResult::Running;
    const QString packages = FirebirdPackages().join(QLatin1Char(' '));
    bool installedNow = false;
    if (!machine.isInstalled()) {
        if (!machine.isAdmin()) {
            note = QStringLiteral("Сервер баз данных Firebird 3 не установлен. Установите пакеты ")
                + packages + QStringLiteral(" (с правами администратора: apt-get install ")
                + packages + QStringLiteral(") и запустите программу установки снова.");
            return ServerSetupResult::NeedsInstall;
        }
        const QString aptGet = QStringLiteral("apt-get");
        const QStringList args
            = QStringList { QStringLiteral("install"), QStringLiteral("-y") } + FirebirdPackages();
        // Success also needs the server program's file to exist afterwards, not just exit code 0.
        if (machine.run(aptGet, args) != 0 || !machine.isInstalled()) {
            note = QStringLiteral("Не удалось установить сервер баз данных Firebird 3 (пакеты ")
                + packages + QStringLiteral(").");
            return ServerSetupResult::Failed;
        }
        installedNow = true;
    }
    if (!machine.start()) {
        note = QStringLiteral("Не удалось запустить сервер баз данных Firebird 3.");
        return ServerSetupResult::Failed;
    }
    // Installed only when this call did the install; a server that was already installed and has
    // now been started gives Started.
    return installedNow ? ServerSetupResult::Installed : ServerSetupResult::Started;
}

} // namespace qor::os

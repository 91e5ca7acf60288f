// Start-up: from the start of the river process to its main window taking keys (the byte
// it writes to QOR_READY_FD), against a bare program that attaches through the Firebird
// API and reads S_OFFIC (startup_bare), and against the bound of Qt and that attach: an
// empty Qt main window shown while a thread attaches and reads (startup_qt). All started
// the same way on the same laid program folder, in turn, several times; medians.

#include "MachineLoad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 9;

QString password()
{
    const QByteArray env = qgetenv("QOR_DB_PASSWORD");
    return env.isEmpty() ? QStringLiteral("quorvinel") : QString::fromUtf8(env);
}

/// A program folder as an installation has it: the program file, river.ini and a copy of
/// the cash database in data/.
struct Installation
{
    QTemporaryDir dir { QStringLiteral("/tmp/river-bench-start-XXXXXX") };
    QString program;
    QString database;

    Installation()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        database = dir.filePath(QStringLiteral("data/river.fdb"));
        program = dir.filePath(QStringLiteral("river"));
        if (!QFile::copy(QStringLiteral(RIVER_TEMPLATE_DB), database)
            || !QFile::copy(QStringLiteral(RIVER_PROGRAM), program))
            throw std::runtime_error("cannot lay the program folder");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(dir.filePath(QStringLiteral("river.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write river.ini");
        ini.write((QStringLiteral("[db]\r\nserver=\r\npath=\\data\\river.fdb\r\npassword=")
            + password() + QStringLiteral("\r\n"))
                      .toUtf8());
    }
};

/// Starts `argv` with the offscreen platform and the ready pipe as descriptor 3; returns
/// the milliseconds until the ready byte, the process still running or ending.
double timeToReady(const std::vector<std::string>& argv, pid_t& pid)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0
            && std::strncmp(*e, "QOR_READY_FD=", 13) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.emplace_back("QOR_READY_FD=3");
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3); // dup2 clears close-on-exec

    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    pollfd p { ready[0], POLLIN, 0 };
    char byte = 0;
    const bool got = ::poll(&p, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    ::close(ready[0]);
    if (!got) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw std::runtime_error(argv[0] + " never said it was ready");
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void expectExit(pid_t pid, const std::string& what)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(what + " did not end cleanly");
}

double timeRiver(const Installation& inst)
{
    pid_t pid = 0;
    const double ms = timeToReady({ inst.program.toStdString() }, pid);
    ::kill(pid, SIGTERM);
    expectExit(pid, "river");
    return ms;
}

/// A baseline program (startup_bare, startup_qt) started on the installation's database.
double timeBaseline(const char* program, const Installation& inst)
{
    pid_t pid = 0;
    const double ms = timeToReady(
        { program, "127.0.0.1:" + inst.database.toStdString(), password().toStdString() }, pid);
    expectExit(pid, program);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print(const char* what, const std::vector<double>& v)
{
    std::printf("startup: %-13s median %7.1f ms  (min %.1f, max %.1f; ms:", what, median(v),
        *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    for (double x : v)
        std::printf(" %.0f", x);
    std::printf(")\n");
}

} // namespace

int main()
{
    try {
        Installation inst;
        // The first start of each fills the caches: not counted.
        timeRiver(inst);
        timeBaseline(STARTUP_BARE, inst);
        timeBaseline(STARTUP_QT, inst);
        std::vector<double> river, bare, qt;
        for (int i = 0; i < kRuns; ++i) {
            river.push_back(timeRiver(inst));
            bare.push_back(timeBaseline(STARTUP_BARE, inst));
            qt.push_back(timeBaseline(STARTUP_QT, inst));
        }
        print("river", river);
        print("bare attach", bare);
        print("Qt and attach", qt);
        qor::bench::PrintLoadNotice("startup");
        std::printf("startup: ratio %.2f\n", median(river) / median(bare));
        std::printf("startup: against Qt and the attach: ratio %.2f\n", median(river) / median(qt));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup: %s\n", e.what());
        return 1;
    }
    return 0;
}

#include "ProcessControl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>
#include <utility>

namespace qor::os {

namespace {

// The pipe from the signal handler to the event loop: [0] is read by the loop, [1] written
// by the handler.
int stopPipe[2] = { -1, -1 };

// Runs in signal context: only async-signal-safe calls.
void onStopSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &number, 1);
    errno = saved;
}

void leaveEventLoops()
{
    unsigned char number = 0;
    int code = -1;
    while (::read(stopPipe[0], &number, 1) == 1)
        code = (number == SIGINT) ? kExitOnInterrupt : 0;
    // QCoreApplication::exit leaves every running loop, and a loop started after it (a
    // dialog opened on the way out) returns at once.
    if (code >= 0)
        QCoreApplication::exit(code);
}

// The ready descriptor is taken over when the program starts, before it opens any of its
// own: a number that was not open then would later name one of the program's descriptors
// (a pipe, a socket), and the notice would write into it and close it.
int TakeReadyFd()
{
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("QOR_READY_FD", &ok);
    // What the program starts later (a PDF viewer) does not get the descriptor.
    qunsetenv("QOR_READY_FD");
    if (!ok || fd < 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return -1;
    return fd;
}

int readyFd = TakeReadyFd();

} // namespace

void ExitOnStopSignals()
{
    static QPointer<QSocketNotifier> notifier;
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("ExitOnStopSignals: no pipe (%s); the signals keep their handlers",
            std::strerror(errno));
        return;
    }
    if (!notifier) {
        notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, leaveEventLoops);
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QString ProgramFolder()
{
    // The kernel's link to the program file, as QCoreApplication::applicationDirPath reads it.
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

std::jthread LoadFontsAhead()
{
    // FcInit loads the configuration once per process; Qt's font database calls it too and
    // then finds it loaded.
    return std::jthread([] { FcInit(); });
}

void NotifyReadyWhen(std::function<bool()> ready, std::function<void()> then)
{
    const int fd = std::exchange(readyFd, -1);
    if (fd < 0 && !then)
        return;
    auto* check = new QTimer(qApp);
    check->setInterval(0);
    QObject::connect(check, &QTimer::timeout, check,
        [check, fd, ready = std::move(ready), then = std::move(then)] {
            if (!ready())
                return;
            check->stop(); // once: the descriptor is closed below
            check->deleteLater();
            if (fd >= 0) {
                const char byte = 1;
                [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
                ::close(fd);
            }
            if (then)
                then();
        });
    check->start();
}

} // namespace qor::os

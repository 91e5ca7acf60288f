#include "ServerControl.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qor::os {

namespace {

constexpr quint16 kPort = 3050;

bool SystemdRuns()
{
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

// Runs systemctl and gives its standard output; `ok` tells whether it ended with code 0.
QString Systemctl(const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("systemctl"), args);
    // A run that cannot start, crashes or outlasts 10 s is not ok; whatever output it gave is
    // still returned.
    const bool done = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit;
    if (ok)
        *ok = done && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool UnitKnown(const QString& name)
{
    if (!SystemdRuns())
        return false;
    const QString state = Systemctl({ QStringLiteral("show"), QStringLiteral("-p"),
        QStringLiteral("LoadState"), QStringLiteral("--value"), name });
    // Any other load state, or no output from a failed run, counts as an unknown unit.
    return state == QLatin1String("loaded");
}

bool Listening()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// The inodes of the sockets listening on the port, from /proc/net/tcp (state 0A).
QStringList ListeningInodes()
{
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The port in the file's form: 3050 is hex 0BEA, so the local addresses wanted end in ":0BEA".
    const QString port = QStringLiteral(":%1").arg(kPort, 4, 16, QLatin1Char('0')).toUpper();
    QStringList inodes;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList cols = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // After simplifying, column 1 is the local address, 3 the state and 9 the inode; state 0A
        // is a listening socket.
        if (cols.size() > 9 && cols.at(1).endsWith(port) && cols.at(3) == QLatin1String("0A"))
            inodes.append(cols.at(9));
    }
    return inodes;
}

QString ListenerCommandLine()
{
    const QStringList inodes = ListeningInodes();
    if (inodes.isEmpty())
        return {};
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        if (!pid.front().isDigit())
            continue;
        const QString fdDir = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        for (const QString& fd : QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char link[64] = {};
            const QByteArray path = QFile::encodeName(fdDir + QLatin1Char('/') + fd);
            // Descriptors of processes the caller may not inspect fail here and are skipped.
            if (::readlink(path.constData(), link, sizeof link - 1) <= 0)
                continue;
            for (const QString& inode : inodes) {
                if (QLatin1String(link) != QStringLiteral("socket:[") + inode + QLatin1Char(']'))
                    continue;
                QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
                // The first process holding a matching socket decides: an unreadable command line
                // gives empty, and the search stops there.
                if (!cmd.open(QIODevice::ReadOnly))
                    return {};
                QByteArray text = cmd.readAll();
                while (text.endsWith('\0'))
                    text.chop(1);
                // The arguments are NUL-separated; trailing NULs are dropped and the rest become
                // spaces, so a program and one argument read as "program argument".
                return QString::fromLocal8Bit(text.replace('\0', ' '));
            }
        }
    }
    return {};
}

} // namespace

bool IsServiceRunning(const QString& name)
{
    if (UnitKnown(name)) {
        bool ok = false;
        Systemctl({ QStringLiteral("is-active"), QStringLiteral("--quiet"), name }, &ok);
        return ok;
    }
    return Listening();
}

QString GetServicePath(const QString& name)
{
    if (UnitKnown(name)) {
        // "{ path=/usr/sbin/firebird ; argv[]=/usr/sbin/firebird ; ... }"
        const QString exec = Systemctl({ QStringLiteral("show"), QStringLiteral("-p"),
            QStringLiteral("ExecStart"), QStringLiteral("--value"), name });
        const int from = exec.indexOf(QStringLiteral("argv[]="));
        if (from < 0)
            return {};
        const int to = exec.indexOf(QStringLiteral(" ;"), from);
        // 7 is the length of "argv[]=": for "argv[]=/usr/sbin/firebird ; ..." this keeps
        // "/usr/sbin/firebird", up to the next " ;" or to the end when there is none.
        return exec.mid(from + 7, to < 0 ? -1 : to - from - 7).trimmed();
    }
    return ListenerCommandLine();
}

bool StartServiceAndWait(const QString& name, int timeoutMs, const QString& program)
{
    if (IsServiceRunning(name))
        return true;
    if (UnitKnown(name)) {
        bool ok = false;
        Systemctl({ QStringLiteral("start"), name }, &ok);
        if (!ok)
            return false;
    } else if (!QProcess::startDetached(QStringLiteral("setsid"), { program })) {
        return false;
    }
    // The deadline starts after the start request, so time spent in that systemctl run is not
    // counted against timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    while (!IsServiceRunning(name)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace qor::os

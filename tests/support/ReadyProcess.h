#pragma once

// One of our programs as a process of its own, started the way a desktop starts it, with a
// pipe on which it reports that its window takes keys (QOR_READY_FD).

#include "db/Database.h"
#include "db/Query.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace qor::test {

class ReadyProcess
{
public:
    /// Starts `program` with the offscreen platform and the variables of `extra`. QOR_READY_FD
    /// names the pipe's writing end, or `readyFd` when that is not negative (a descriptor the
    /// caller chose, e.g. one `inChild` closes).
    explicit ReadyProcess(const QString& program, const QProcessEnvironment& extra = {},
        int readyFd = -1, const std::function<void()>& inChild = {})
    {
        if (::pipe2(ready, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        ::fcntl(ready[1], F_SETFD, 0); // the program inherits the writing end
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(
            QStringLiteral("QOR_READY_FD"), QString::number(readyFd < 0 ? ready[1] : readyFd));
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        process.setProcessEnvironment(env);
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
        ::close(ready[1]);
    }

    ~ReadyProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        ::close(ready[0]);
    }

    /// Waits for the byte the program writes once its window takes keys.
    bool waitReady(int ms)
    {
        pollfd p { ready[0], POLLIN, 0 };
        char byte = 0;
        return ::poll(&p, 1, ms) == 1 && ::read(ready[0], &byte, 1) == 1;
    }

    /// The program's attachments to the database file `dbFile`, as the server's monitoring
    /// tables list them to a connection of their own.
    int attachments(const QString& dbFile) const
    {
        return Scalar(*ConnectFile(dbFile),
            QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = :P"),
            { { QStringLiteral("P"), qint64(process.processId()) } })
            .toInt();
    }

    QProcess process;
    int ready[2] = { -1, -1 };
};

} // namespace qor::test

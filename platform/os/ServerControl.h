#pragma once

#include <QString>

namespace qor::os {

/// The database server as the programs see it on Linux: a systemd unit named `name` where
/// systemd runs and knows that unit, otherwise the process that listens on 127.0.0.1:3050.

/// True when the server runs (the unit is active, or something accepts connections on
/// 127.0.0.1:3050); false when anything fails.
bool IsServiceRunning(const QString& name);

/// The command line the server runs with: the unit's ExecStart, else the command line of the
/// process listening on port 3050 (readable by root or by the process's own user); empty
/// when it cannot be told.
QString GetServicePath(const QString& name);

/// Starts the server and waits, at most `timeoutMs`, until it runs: through systemd when the
/// unit exists, else by starting `program` detached in a session of its own. True when it
/// runs at the end.
bool StartServiceAndWait(const QString& name, int timeoutMs = 20000,
    const QString& program = QStringLiteral("/usr/sbin/firebird"));

} // namespace qor::os

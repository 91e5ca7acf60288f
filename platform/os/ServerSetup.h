#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qor::os {

/// What EnsureFirebirdServer found or did.
enum class ServerSetupResult {
    Running, ///< the server ran already
    Started, ///< it was installed and has been started
    Installed, ///< it was not installed: the packages were installed and the server started
    NeedsInstall, ///< not installed and we may not install it: `note` says what to install
    Failed, ///< installed (or just installed) but it could not be started; `note` says why
};

/// The machine as EnsureFirebirdServer sees it; each member has the real machine's default
/// (RealMachine), and tests put their own in place.
struct ServerMachine
{
    std::function<bool()> isRunning; ///< the server answers on 127.0.0.1:3050
    std::function<bool()> isInstalled; ///< the server program is on the machine
    std::function<bool()> start; ///< starts it and waits until it runs
    std::function<bool()> isAdmin; ///< we may install system packages (we run as root)
    /// Runs a program to its end; its exit code, -1 when it could not be started.
    std::function<int(const QString& program, const QStringList& args)> run;
};

/// The real machine: the Firebird 3 server of the Debian packages, its systemd unit
/// "firebird3.0" where systemd runs, else the server process.
ServerMachine RealMachine();

/// The Debian packages of the server and its tools.
QStringList FirebirdPackages();

/// Makes sure a Firebird 3 server runs on 127.0.0.1:3050: starts an installed one; where none
/// is installed, installs the packages with apt-get when we are root, and otherwise only fills
/// `note` with what to install. `note` gets a Russian line for the user where there is
/// something to tell, empty otherwise.
ServerSetupResult EnsureFirebirdServer(const ServerMachine& machine, QString& note);

} // namespace qor::os

#pragma once

#include <QString>
#include <functional>

/// What a folder typed into setup holds, and so what setup may do there: install into an
/// empty (or missing) folder; update an installation of the program whose data are older
/// than the delivered version. Anything else is told in `Text`, for the user.
class TInstallationProbe
{
public:
    // What is looked for.
    QString Folder; ///< absolute, without a trailing "/"
    QString ProgName; ///< lower case
    QString Version; ///< dd.mm.yyyy of the delivered data
    QString Password; ///< SYSDBA's on the local server
    /// Called after each attach to a database (see TSetupJob::AfterAttach).
    std::function<void()> AfterAttach;

    // What was found.
    bool CanInstall = false;
    bool CanUpdate = false;
    QString ConfigName; ///< the installation's configuration: ProgName or "config"; empty when none
    QString DataVersion; ///< dd.mm.yyyy of the installed data, when it can be updated
    /// An installation of the program whose data are of the delivered version exactly.
    bool Current = false;
    QString Text; ///< empty for a folder to install into
    /// What the recovery of an interrupted update of ours did before the look, for the user.
    QString Recovered;

    /// Looks into Folder; the database of an installation is opened on the local server.
    void Run();

private:
    void Attached() const;
};

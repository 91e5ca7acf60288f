#pragma once

#include "os/ServerSetup.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

/// The work of the setup program without its window: reads the distribution's setup.ini,
/// makes sure the database server runs, tells what a target folder holds (TInstallationProbe),
/// lays down a new installation and updates an older one (archive copy TProgramArchive, update
/// scripts through TScriptClient, program files, configuration, shortcut). Progress goes out
/// line by line through OnLine; file errors go to the file routines' reporter (the setup's
/// error dialog). Its callbacks are called in the thread the work runs in.
class TSetupJob
{
public:
    /// The SYSDBA password when setup.ini names none.
    static constexpr const char* kDefaultPassword = "quorvinel";

    // The keys of setup.ini, section [Qor].
    QString Project;
    QString Version; ///< dd.mm.yyyy, the version of the delivered program and data
    QString Root;
    QString ProgName; ///< lower case
    QString LinkName;
    QString LinkDesc;
    QString FirebirdDir;
    /// The SYSDBA password of the local server: never shown, logged or written to a line.
    QString Password = QString::fromLatin1(kDefaultPassword);

    QString SetupDir; ///< the distribution folder, where setup.ini lies
    QString InstallDir; ///< the chosen folder without a trailing "/"
    bool CanInstall = false;
    bool CanUpdate = false;
    bool Current = false; ///< the folder holds an installation with the delivered data version
    QString DataVersion; ///< dd.mm.yyyy of the installed data
    QString ConfigName; ///< base name of the installed configuration file: ProgName or "config"
    QStringList Scripts; ///< sorted names of the update scripts
    QString DetectText; ///< what DetectInstallation found, for the user
    /// What InstallFirebird had to tell (what to install, what failed); empty when the server
    /// runs. It opens the progress list again after the list is emptied for an operation.
    QString ServerNote;

    /// Folders of the shortcuts; empty: the user's desktop and applications menu.
    QString DesktopDir;
    QString MenuDir;
    /// False: an installation or update makes no shortcut (a package's own menu entry starts
    /// the program of a machine-wide installation).
    bool MakeLinks = true;
    /// The base name of the script library; it is looked for in SetupDir first.
    QString ScriptLibrary = QStringLiteral("qorscript");
    /// The machine the database server is made sure of (tests put their own).
    qor::os::ServerMachine Machine = qor::os::RealMachine();

    /// Receives each progress line as it happens ("" for the empty line before a stage).
    std::function<void(const QString&)> OnLine;
    /// The progress list is to be emptied.
    std::function<void()> OnClear;
    /// Called after each attach to a database: the Firebird client takes SIGTERM and SIGINT
    /// at its first attach, and the program wants them back.
    std::function<void()> AfterAttach;
    /// Told true while the work may be stopped by Cancel (it waits and has changed nothing),
    /// false once no longer.
    std::function<void(bool)> OnCancellable;

    /// How long an update waits for the requisites' row that another transaction holds
    /// before it is refused, in seconds.
    int LockWaitSeconds = 5;
    /// Asks the work to stop where OnCancellable allowed it; from any thread.
    void Cancel() { m_cancel = true; }

    /// Reads section [Qor] of SetupDir/setup.ini; false when the file cannot be read.
    bool ReadSetupIni();
    /// "River" for "river": the first letter in upper case, then the last four in lower case.
    static QString InitialCap(const QString& name);
    /// The folder proposed at start: Root + "/" + InitialCap(ProgName).
    QString DefaultFolder() const;

    /// Makes sure the database server runs; a line tells the user what to install when we may
    /// not. No UDF library is placed: the cash database needs none. False when it does not run.
    bool InstallFirebird();
    /// Checks the folder typed by the user (InstallDir is taken from it) and sets CanInstall,
    /// CanUpdate, ConfigName, DataVersion and DetectText.
    void CheckFolder(const QString& typed);
    /// TInstallationProbe on InstallDir.
    void DetectInstallation();
    /// A new installation into InstallDir; true when complete. It is refused before anything is
    /// made when the folder is not empty, cannot be written or the disk lacks room for the
    /// files with a margin; a failure half-way removes what it made (nothing else). Either way
    /// a line names the folder or file and the cause.
    bool InstallProgram();
    /// The update of the installation in InstallDir; true when complete. Nothing is changed
    /// before the archive copy is whole, and a failure after it puts the database back. It is
    /// refused before anything is changed while another transaction holds the requisites'
    /// row longer than LockWaitSeconds: a line names who holds it.
    bool UpdateProgram();
    /// The work of setup without its window, for the installation steps of a package: makes
    /// sure of the server, then installs into `folder` when it is empty, updates the
    /// installation there when its data are older, and puts the delivered program files in
    /// place when its data are of the delivered version. An installation whose program files
    /// were removed (its configuration and data kept) gets them back first. True when the
    /// folder then holds the delivered program with data of its version; otherwise the last
    /// lines tell why (a failed installation or update undoes itself as it does in the window).
    bool InstallOrUpdate(const QString& folder);
    /// Runs the update scripts newer than `fromDate` (yyyymmdd) on the database file.
    bool ApplyScripts(const QString& dbFile, const QString& fromDate);
    /// The desktop shortcut of InstallDir's program (an existing one or a new one, named by
    /// LinkName) and its entry in the applications menu; the shortcut's file name.
    QString CreateDesktopLink();
    /// CreateDesktopLink, and the shortcut's name told in the progress list.
    void ReportDesktopLink();

    QString ProgramFile() const; ///< InstallDir/ProgName
    QString DistProgramDir() const; ///< SetupDir/ProgName

private:
    void Line(const QString& text) const;
    void ClearProgress() const; ///< empties the list; the server's note stays at its top
    void Stage(const QString& text) const; ///< an empty line, then " · " + text
    void Attached() const;
    /// The archive copy of the installation before its update, in `archiveDir`; `dbFile` is
    /// the installation's database, `backupDir` its backup folder.
    bool ArchiveInstallation(const QString& archiveDir, const QString& name, const QString& dbFile,
        const QString& backupDir);
    /// Puts the program files of the distribution in place of the installation's.
    bool ReplaceProgramFiles();

    std::atomic_bool m_cancel = false;
    /// Waits up to LockWaitSeconds for the requisites' row of `dbFile` that the update's
    /// scripts change; false, with a line that says who holds it, when it stays held or the
    /// wait is cancelled.
    bool RequisitesFree(const QString& dbFile);
    void Cancellable(bool on) const;
    /// Why a new installation into InstallDir cannot start; empty when it can.
    QString InstallRefusal() const;
    /// The line about the copy that failed last in this thread: the file and the cause.
    QString CopyFailureText() const;
};

/// The text of an INI value with its %NAME% parts replaced by the environment variables they
/// name (a name that is not set stays as written).
QString ExpandVariables(const QString& value);

/// The runtime files copied beside the program: none on Linux, where the database client is a
/// system package.
QStringList RuntimeFiles();

#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qor::os {
class IniFile;
}

/// An archive copy of an installation: the folder `Name` in the archive folder, runnable on
/// its own, with the program file, its reports, a consistent copy of the database
/// (data/<ProgCode>.fdb), the backups moved into it, the empty folders of an installation and
/// a configuration that refers to the copy. River's "Архивы" and setup's update both make it.
///
/// Nothing of the installation is lost on the way: the copy is built in a hidden folder that
/// takes its name only when every copy in it succeeded, and only then does each backup leave
/// the backup folder, once its copy in the archive is found equal to it byte for byte. Any
/// failure stops the work, leaves the installation as it was and no copy behind.
class TProgramArchive
{
public:
    QString ProgramDir; ///< the installation
    QString ProgCode; ///< the program file's name, lower case
    QString BackupDir;
    QString ArchiveDir;
    QString Name; ///< the copy's folder in ArchiveDir
    /// Further files of ProgramDir copied beside the program as they are.
    QStringList Files;
    /// Base name of the copy's configuration file; when it is among Files, the copy is loaded
    /// and changed, else a new file is written.
    QString ConfigName;
    /// Writes the consistent copy of the live database to the file given; raises an exception
    /// when it cannot.
    std::function<void(const QString& target)> CopyDatabase;
    /// Fills the copy's configuration; `copyDir` is the folder the copy will have.
    std::function<void(qor::os::IniFile& ini, const QString& copyDir)> Configure;

    QString Target() const; ///< ArchiveDir/Name
    /// Why the folders do not allow a copy, naming both folders concerned; empty when they do:
    /// the rule of the installation's folders (FolderConflict of qorFolders.h) over the
    /// program, backup and archive folders, and a Name that is one folder's name. Together
    /// they keep the copy out of the backup folder (it would be moved into itself) and keep
    /// the copy from holding the program or backup folder.
    QString FolderConflict() const;
    /// Makes the copy. False when it was not made: `Error` then says why, for a progress line,
    /// and the user was told through the file routines' reporter. The exception of
    /// CopyDatabase passes through, with the copy's remains removed.
    bool Make();
    QString Error;

private:
    bool Fail(const QString& message, bool reported);
    bool CopyFile(const QString& source, const QString& target);
    void MoveBackups();
};

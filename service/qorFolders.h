#pragma once

#include <QString>

/// The folders of an installation that its operations write or clear. A path that is empty
/// is a folder not set, and one that does not begin with "/" (a network path "\\host\share",
/// a path on another computer "host:/data/river.fdb") is no folder of this computer: neither
/// takes part in the rule.
struct TInstallationFolders
{
    QString Program;
    /// The database server as [db] server names it, and the database file: the file's folder
    /// is the data folder when the server is this computer (IsLocalServer).
    QString Server;
    QString Database;
    QString Backup;
    QString Archive;
    QString Exchange; ///< [buffer]
};

/// True when [db] server names this computer: empty, "localhost" or "127.0.0.1" exactly.
bool IsLocalServer(const QString& server);

/// The one rule of the folders, with symbolic links resolved, so that two names of one folder
/// are one folder. The data, backup, archive and exchange folders may lie in the program
/// folder (the usual layout: P/data, P/backup, P/archive, P/buffer) or anywhere else, but
/// - none of them may be the program folder or contain it: clearing or moving it would take
///   the installation along;
/// - no two of them may be one folder, nor may one lie inside another: an operation on one
///   would take the other's files for its own.
/// Returns the first conflict found, data before backup before archive before exchange, as
/// the message for the user naming both folders: «Каталог резервных копий данных «…»
/// совпадает с каталогом программы «…».» or «Каталог … «…» находится внутри каталога … «…».»;
/// empty when the folders are allowed.
QString FolderConflict(const TInstallationFolders& folders);

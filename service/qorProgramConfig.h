#pragma once

#include <QString>

namespace qor::os {
class IniFile;
}

/// Which of the usual keys of a program's configuration WriteConfigDefaults writes.
enum class TConfigDefaults {
    /// All of them, the servers' keys empty: a new installation.
    NewInstallation,
    /// The keys that name the program's own folders, whatever they held: a copy that is to
    /// refer to itself.
    OwnFolders,
    /// The folder keys that are empty or absent; the others are kept: an update.
    EmptyFolders,
};

/// The one place of the usual configuration of a program `progCode` laid out as setup lays it:
/// [db] server and path ("\data\<progCode>.fdb"), [backup] dir "\backup" and name
/// "yyyymmddhh", [archive] dir "\archive" and name "yyyymmdd", [buffer] dir "\buffer",
/// [sprav] server and dir "\sprav", [e-otch] dir "\e-otch" (paths beginning with "\" are
/// relative to the program's folder).
void WriteConfigDefaults(qor::os::IniFile& ini, const QString& progCode, TConfigDefaults which);

#pragma once

#include <QString>

namespace qor::os {

/// Program shortcuts as freedesktop ".desktop" files: on the user's desktop and in the
/// applications menu.

/// The user's desktop folder: what `xdg-user-dir DESKTOP` says, else ~/Desktop.
QString DesktopFolder();
/// The folder of the user's own menu entries: $XDG_DATA_HOME/applications, else
/// ~/.local/share/applications.
QString ApplicationsFolder();

/// The suffix of a shortcut file.
inline constexpr const char* kLinkSuffix = ".desktop";

/// Writes the shortcut `linkFile` that starts `target` (with `args`, when any) in the
/// target's folder; its name is the file's base name, its comment `description`. Written
/// through a temporary file and made executable (desktops start only trusted launchers).
/// False when it cannot be written.
bool CreateShellLink(const QString& target, const QString& linkFile, const QString& description,
    const QString& args = {});

/// The program a shortcut starts: the first word of its Exec line, quotes removed; empty
/// when the file is no shortcut.
QString GetLinkTarget(const QString& linkFile);

} // namespace qor::os

/*
 * Writes a fixed table of configuration defaults for program progCode into an INI file, choosing
 * the entries by the TConfigDefaults mode.
 */
#include "qorProgramConfig.h"

#include "os/IniFile.h"

void WriteConfigDefaults(qor::os::IniFile& ini, const QString& progCode, TConfigDefaults which)
{
    struct Default
    {
        const char* section;
        const char* key;
        QString value;
    };
    // An empty value marks a server key; every other entry has a non-empty value, so the emptiness
    // test below separates the two.
    const Default defaults[] = {
        { "db", "server", QString() },
        { "db", "path", QStringLiteral("\\data\\") + progCode + QStringLiteral(".fdb") },
        { "backup", "dir", QStringLiteral("\\backup") },
        { "backup", "name", QStringLiteral("yyyymmddhh") },
        { "archive", "dir", QStringLiteral("\\archive") },
        { "archive", "name", QStringLiteral("yyyymmdd") },
        { "buffer", "dir", QStringLiteral("\\buffer") },
        { "sprav", "server", QString() },
        { "sprav", "dir", QStringLiteral("\\sprav") },
        { "e-otch", "dir", QStringLiteral("\\e-otch") },
    };
    for (const Default& d : defaults) {
        const QString section = QString::fromLatin1(d.section), key = QString::fromLatin1(d.key);
        // A server's key names another machine: only a new installation says "none".
        const bool server = d.value.isEmpty();
        // With OwnFolders every non-server entry is written over what was there, the backup and
        // archive name patterns included.
        if (which != TConfigDefaults::NewInstallation && server)
            continue;
        // EmptyFolders keeps any key that already holds text: a [backup] dir of "/srv/backup"
        // stays as it is.
        if (which == TConfigDefaults::EmptyFolders && !ini.value(section, key).isEmpty())
            continue;
        ini.setValue(section, key, d.value);
    }
}

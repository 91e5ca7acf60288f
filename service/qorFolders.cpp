/*
 * Checks the configured installation folders against each other after making them absolute and
 * resolving symbolic links, and returns the first clash as a message in Russian. Resolved gives
 * each path a canonical form even when its tail does not exist yet, and Inside compares prefixes
 * on a folder boundary. Folder carries the label and the path as given, which Same and Within use
 * to build the text. FolderConflict first tests the program folder against the others, then every
 * pair in data, backup, archive, exchange order.
 */
#include "qorFolders.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace {

/// `path` absolute and clean, with the links of its existing part resolved, so that two names
/// of one folder compare equal.
QString Resolved(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = info.absolutePath();
    // At the root the parent equals the path itself, which ends the recursion.
    if (parent == info.absoluteFilePath())
        return parent;
    // A missing tail is kept as written on top of its resolved parent: with /d a link to /mnt/x,
    // "/d/new" gives "/mnt/x/new".
    return QDir::cleanPath(Resolved(parent) + QLatin1Char('/') + info.fileName());
}

/// True when the folder `inner` lies within `outer` (both resolved, not equal).
bool Inside(const QString& inner, const QString& outer)
{
    // The added slash keeps "/data2" from counting as inside "/data"; "/" already ends with one.
    return inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

struct Folder
{
    const char* kind; ///< what follows "Каталог" in the messages
    QString path; ///< as given, for the messages
    QString resolved;

    QString Named() const
    {
        // kind holds Cyrillic literals, so it is decoded as UTF-8.
        return QString::fromUtf8(kind) + QStringLiteral(" «") + path + QStringLiteral("»");
    }
};

QString Same(const Folder& a, const Folder& b)
{
    return QStringLiteral("Каталог ") + a.Named() + QStringLiteral(" совпадает с каталогом ")
        + b.Named() + QLatin1Char('.');
}

QString Within(const Folder& inner, const Folder& outer)
{
    return QStringLiteral("Каталог ") + inner.Named()
        + QStringLiteral(" находится внутри каталога ") + outer.Named() + QLatin1Char('.');
}

} // namespace

bool IsLocalServer(const QString& server)
{
    return server.isEmpty() || server == QLatin1String("localhost")
        || server == QLatin1String("127.0.0.1");
}

QString FolderConflict(const TInstallationFolders& folders)
{
    // The data folder is the database file's folder, and only for a local server; otherwise it
    // stays empty and is skipped.
    const QString data = IsLocalServer(folders.Server) && !folders.Database.isEmpty()
        ? QFileInfo(folders.Database).path()
        : QString();
    std::vector<Folder> working;
    for (const auto& [kind, path] :
        { std::pair { "базы данных", data }, std::pair { "резервных копий данных", folders.Backup },
            std::pair { "архивных копий программы", folders.Archive },
            std::pair { "импорта/экспорта данных", folders.Exchange } })
        if (path.startsWith(QLatin1Char('/')))
            working.push_back({ kind, path, Resolved(path) });
    if (folders.Program.startsWith(QLatin1Char('/'))) {
        const Folder program { "программы", folders.Program, Resolved(folders.Program) };
        for (const Folder& f : working) {
            if (f.resolved == program.resolved)
                return Same(f, program);
            if (Inside(program.resolved, f.resolved))
                return Within(program, f);
        }
    }
    for (size_t i = 0; i < working.size(); ++i)
        for (size_t j = i + 1; j < working.size(); ++j) {
            const Folder& a = working.at(i);
            const Folder& b = working.at(j);
            // The later folder of the pair is named first in a match, so a backup folder equal to
            // the data folder is reported as the backup folder coinciding with the data folder.
            if (a.resolved == b.resolved)
                return Same(b, a);
            if (Inside(b.resolved, a.resolved))
                return Within(b, a);
            if (Inside(a.resolved, b.resolved))
                return Within(a, b);
        }
    return QString();
}

#include "qorFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

TFileErrorReporter& Reporter()
{
    static TFileErrorReporter reporter;
    return reporter;
}

void Report(const QString& message)
{
    if (Reporter())
        Reporter()(message);
}

QString Joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The next piece of `in` appended to `out`: its size, 0 at the end, -1 on an error. The kernel
// copies it without passing the bytes through us (as cp does) where the file system allows;
// otherwise (`kernelCopy` turned off for the rest of the file) through a buffer.
qint64 CopyChunk(QFile& in, QFile& out, bool& kernelCopy)
{
    constexpr qint64 kChunk = 16 << 20;
    if (kernelCopy) {
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, kChunk, 0);
        if (n >= 0)
            return n;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return -1;
        kernelCopy = false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    const qint64 n = ::read(in.handle(), buffer.data(), buffer.size());
    if (n <= 0)
        return n;
    return ::write(out.handle(), buffer.constData(), size_t(n)) == n ? n : -1;
}

} // namespace

void SetFileErrorReporter(TFileErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

void ReportFileError(const QString& message)
{
    Report(message);
}

void ListSubdirs(const QString& folder, QStringList& list, int index)
{
    const QString prefix = index < 0 ? QString() : list.at(index) + QLatin1Char('/');
    const QStringList names
        = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names)
        list.append(prefix + name);
}

void ListFiles(const QString& pattern, QStringList& list)
{
    list.clear();
    QString folder = pattern;
    QString mask = QStringLiteral("*");
    if (!pattern.endsWith(QLatin1Char('/'))) {
        const QFileInfo info(pattern);
        folder = info.path();
        mask = info.fileName();
    }
    const QStringList names = QDir(folder).entryList(
        { mask }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (!name.endsWith(QLatin1String(kCopySuffix)))
            list.append(name);
}

bool ForceDir(QString& path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (QFileInfo(path).isDir() || (!path.isEmpty() && QDir().mkpath(path)))
        return true;
    Report(QStringLiteral("Невозможно создать каталог '") + path + QLatin1Char('\''));
    return false;
}

bool CopyFileTo(const QString& source, const QString& target, const TCopyProgress& progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The suffix keeps an unfinished copy out of every listing.
    const QString temp = target + QLatin1String(kCopySuffix);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Also when the progress callback raises (a cancelled copy): no half copy stays behind.
    auto dropTemp = qScopeGuard([&out] {
        out.close();
        out.remove();
    });
    const qint64 total = in.size();
    qint64 done = 0;
    bool ok = true;
    bool kernelCopy = true;
    while (ok) {
        const qint64 n = CopyChunk(in, out, kernelCopy);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        done += n;
        if (progress)
            progress(done, total);
    }
    ok = ok && ::fsync(out.handle()) == 0;
    out.close();
    if (ok) {
        out.setPermissions(in.permissions() | QFile::WriteOwner | QFile::ReadOwner);
        // rename(2) replaces the target in one step: it is either the old file or the whole copy.
        ok = ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData())
            == 0;
    }
    if (ok)
        dropTemp.dismiss();
    return ok;
}

QString CopyErrorMessage(const QString& file)
{
    return QStringLiteral("Ошибка при копировании файла ") + QFileInfo(file).fileName()
        + QLatin1Char('.');
}

bool CopyDir(const QString& source, const QString& target)
{
    if (target.isEmpty())
        return false;
    QStringList dirs;
    ListSubdirs(source, dirs, -1);
    QString root = target;
    ForceDir(root);
    bool result = true;
    const auto copyFiles = [&](const QString& from, const QString& to) {
        QStringList files;
        ListFiles(Joined(from, QString()), files);
        for (const QString& name : files) {
            if (!CopyFileTo(Joined(from, name), Joined(to, name))) {
                Report(CopyErrorMessage(name));
                result = false;
            }
        }
    };
    copyFiles(source, root);
    // Breadth first: parents come before their children.
    for (int i = 0; i < dirs.size(); ++i) {
        ListSubdirs(Joined(source, dirs.at(i)), dirs, i);
    }
    for (const QString& rel : dirs) {
        QString to = Joined(root, rel);
        ForceDir(to);
        copyFiles(Joined(source, rel), to);
    }
    return result;
}

bool ClearDir(const QString& folder, bool removeFolders)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
    bool result = true;
    QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            result = ClearDir(entry.filePath(), removeFolders) && result;
        else
            result = QFile::remove(entry.filePath()) && result;
    }
    if (removeFolders && result && dir.absolutePath() != QLatin1String("/"))
        result = QDir().rmdir(dir.absolutePath());
    return result;
}

bool DeleteDir(const QString& folder)
{
    return ClearDir(folder, true);
}

#include "qorFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

thread_local TCopyFailure t_copyFailure;

/// Keeps why the copy failed (errno now) and tells the caller so.
bool CopyFailed(const QString& file)
{
    t_copyFailure = { file, errno };
    return false;
}

QString Joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The next piece of `in` appended to `out`: its size, 0 at the end, -1 on an error (errno
// tells why; `readFailed` whether reading the source did). The kernel copies it without
// passing the bytes through us (as cp does) where the file system allows; otherwise
// (`kernelCopy` turned off for the rest of the file) through a buffer.
qint64 CopyChunk(QFile& in, QFile& out, bool& kernelCopy, bool& readFailed)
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
    if (n <= 0) {
        readFailed = n < 0;
        return n;
    }
    // A short write is written on: the next write tells why the file stopped growing.
    for (qint64 written = 0; written < n;) {
        const ssize_t w = ::write(out.handle(), buffer.constData() + written, size_t(n - written));
        if (w < 0)
            return -1;
        written += w;
    }
    return n;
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
        return CopyFailed(source);
    // The suffix keeps an unfinished copy out of every listing.
    const QString temp = target + QLatin1String(kCopySuffix);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return CopyFailed(target);
    // Also when the progress callback raises (a cancelled copy): no half copy stays behind.
    auto dropTemp = qScopeGuard([&out] {
        out.close();
        out.remove();
    });
    const qint64 total = in.size();
    qint64 done = 0;
    bool kernelCopy = true;
    bool readFailed = false;
    for (;;) {
        const qint64 n = CopyChunk(in, out, kernelCopy, readFailed);
        if (n == 0)
            break;
        if (n < 0)
            return CopyFailed(readFailed ? source : target);
        done += n;
        if (progress)
            progress(done, total);
    }
    if (::fsync(out.handle()) != 0)
        return CopyFailed(target);
    out.close();
    out.setPermissions(in.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    // rename(2) replaces the target in one step: it is either the old file or the whole copy.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return CopyFailed(target);
    dropTemp.dismiss();
    return true;
}

TCopyFailure LastCopyFailure()
{
    return t_copyFailure;
}

QString SystemErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске недостаточно места");
    case EFBIG:
        return QStringLiteral("файл больше допустимого размера");
    case ENOENT:
        return QStringLiteral("нет такого файла или каталога");
    case ENOTDIR:
        return QStringLiteral("часть пути не является каталогом");
    case EEXIST:
        return QStringLiteral("файл уже существует");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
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

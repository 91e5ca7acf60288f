/*
 * Provides file and folder routines built on Qt and POSIX calls, and sends their failures as text
 * to one process-wide reporter slot that SetFileErrorReporter fills and TKeptFileErrors swaps for
 * a collecting one. CopyFileTo moves data in 16 MiB chunks into a "<target>.part" file held under
 * flock, syncs it and renames it over the target. It leaves the reason for a failure in a
 * per-thread record that LastCopyFailure and FileErrorCause turn into text. CopyDir walks the
 * source tree breadth first through ListSubdirs and copies each folder's files listed by
 * ListFiles, which leaves out .part files. ClearDir and DeleteDir remove trees without following
 * links, and TInUse holds an flock on a path so that RemoveLeftover deletes only what no live
 * process holds.
 */
#include "qorFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The one reporter slot of the process, created on first use; while it holds an empty
// std::function, Report drops every message.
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
    // Adds a slash only when missing: Joined("a", "b") and Joined("a/", "b") both give "a/b", and
    // Joined("a", QString()) gives "a/", which ListFiles reads as a whole folder.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Per thread, so a failure in one copying thread never overwrites the record another thread reads
// through LastCopyFailure.
thread_local TCopyFailure t_copyFailure;

// The next piece of `in` appended to `out`: its size, 0 at the end, -1 on an error
// (`readFailed` tells whether reading the source did). The kernel copies it without passing
// the bytes through us (as cp does) where the file system allows; otherwise (`kernelCopy`
// turned off for the rest of the file) through a buffer.
qint64 CopyChunk(QFile& in, QFile& out, bool& kernelCopy, bool& readFailed)
{
    // 16 << 20 is 16 MiB per call; a 40 MiB file goes as 16, 16 and 8 MiB, then a 0 that ends the
    // loop in CopyFileTo.
    constexpr qint64 kChunk = 16 << 20;
    if (kernelCopy) {
        // Null offsets make the kernel advance both files' own positions, so the buffered read
        // below continues exactly where a kernel copy stopped.
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, kChunk, 0);
        if (n >= 0)
            return n;
        // Only these errors mean the file systems cannot copy this way; any other is a real
        // failure, with errno left for the caller.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return -1;
        kernelCopy = false;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    const qint64 n = ::read(in.handle(), buffer.data(), buffer.size());
    // 0 is the end of the source; readFailed becomes true only for a negative result, so that
    // CopyFileTo names the source in its record.
    if (n <= 0) {
        readFailed = n < 0;
        return n;
    }
    // A short write is followed by one that says why (a full disk) or writes the rest.
    for (qint64 written = 0; written < n;) {
        const ssize_t w = ::write(out.handle(), buffer.constData() + written, size_t(n - written));
        // A write error returns -1 with readFailed still false, so the target is the file
        // recorded.
        if (w < 0)
            return -1;
        written += w;
    }
    return n;
}

} // namespace

void SetFileErrorReporter(TFileErrorReporter reporter)
{
    // Replaces the slot for the whole process; a TKeptFileErrors alive at that moment puts back
    // its own saved reporter when it ends.
    Reporter() = std::move(reporter);
}

void ReportFileError(const QString& message)
{
    Report(message);
}

struct TKeptFileErrors::Kept
{
    QMutex mutex;
    QStringList messages;
};

TKeptFileErrors::TKeptFileErrors()
    : m_kept(std::make_shared<Kept>())
    , m_saved(Reporter())
{
    // The lambda shares ownership of Kept, so the storage it appends to lives as long as any copy
    // of this reporter does.
    Reporter() = [kept = m_kept](const QString& message) {
        const QMutexLocker lock(&kept->mutex);
        kept->messages << message;
    };
}

TKeptFileErrors::~TKeptFileErrors()
{
    // Restores what the constructor saved, so nested instances must end in the reverse order of
    // their creation to leave the earlier reporter in place.
    Reporter() = std::move(m_saved);
}

QStringList TKeptFileErrors::Messages() const
{
    // Returns a copy taken under the lock, so it can be read while other threads still report.
    const QMutexLocker lock(&m_kept->mutex);
    return m_kept->messages;
}

void ListSubdirs(const QString& folder, QStringList& list, int index)
{
    // With list {"a"} and index 0, a subfolder "b" of folder is appended as "a/b"; a non-negative
    // index must be a valid position in list.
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
    // The size check keeps "/" itself intact; an empty path is neither a folder nor creatable, so
    // it is reported as a failure.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (QFileInfo(path).isDir() || (!path.isEmpty() && QDir().mkpath(path)))
        return true;
    Report(QStringLiteral("Невозможно создать каталог '") + path + QLatin1Char('\''));
    return false;
}

bool CopyFileTo(const QString& source, const QString& target, const TCopyProgress& progress)
{
    // Records the file and errno; errno is read as the argument is evaluated, before anything else
    // can change it.
    const auto failed = [](int error, const QString& file) {
        t_copyFailure = { file, error };
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(errno, source);
    // The suffix keeps an unfinished copy out of every listing.
    const QString temp = target + QLatin1String(kCopySuffix);
    QFile out(temp);
    // The target path, not the .part name, is recorded, so messages name the file the caller asked
    // for.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(errno, target);
    // Held while written: the remains of a copy that was killed are told from a running one.
    ::flock(out.handle(), LOCK_EX | LOCK_NB);
    // Also when the progress callback raises (a cancelled copy): no half copy stays behind.
    auto dropTemp = qScopeGuard([&out] {
        out.close();
        out.remove();
    });
    // total is taken once at the start; progress receives the running sum of chunk sizes against
    // it.
    const qint64 total = in.size();
    qint64 done = 0;
    bool kernelCopy = true;
    bool readFailed = false;
    for (;;) {
        const qint64 n = CopyChunk(in, out, kernelCopy, readFailed);
        if (n < 0)
            return failed(errno, readFailed ? source : target);
        if (n == 0)
            break;
        done += n;
        if (progress)
            progress(done, total);
    }
    // Data is forced to disk before the rename, so the target name never points at a file whose
    // content is only in cache.
    if (::fsync(out.handle()) != 0)
        return failed(errno, target);
    out.close();
    // Owner read and write are added to the source's bits: a 0444 source gives a 0644 copy.
    out.setPermissions(in.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    // rename(2) replaces the target in one step: it is either the old file or the whole copy.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        return failed(errno, target);
    // Only here is the temporary file kept, since by now it carries the target's name.
    dropTemp.dismiss();
    return true;
}

TCopyFailure LastCopyFailure()
{
    // Returns a copy of this thread's record, which stays default-built, with error 0, until a
    // copy in this thread fails.
    return t_copyFailure;
}

QString CopyErrorMessage(const QString& file, const QString& cause)
{
    // Only the last path part is shown: "/a/b/c.fdb" gives "… файла c.fdb.", and an empty cause
    // adds no colon.
    QString message = QStringLiteral("Ошибка при копировании файла ") + QFileInfo(file).fileName();
    if (!cause.isEmpty())
        message += QStringLiteral(": ") + cause;
    return message + QLatin1Char('.');
}

QString FileErrorCause(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("нет места на диске");
    case EFBIG:
        return QStringLiteral("превышен допустимый размер файла");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("диск защищён от записи");
    case ENOENT:
        return QStringLiteral("файл или каталог не найден");
    case EISDIR:
        return QStringLiteral("на месте файла находится каталог");
    case ENOTDIR:
        return QStringLiteral("в пути указан файл, а не каталог");
    case EIO:
        return QStringLiteral("ошибка чтения или записи диска");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    default:
        // No Russian text of our own: the system's, with its number for the log.
        return QStringLiteral("ошибка %1 (%2)")
            .arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

bool CopyDir(const QString& source, const QString& target)
{
    // An empty target is refused before anything is listed or created.
    if (target.isEmpty())
        return false;
    QStringList dirs;
    // Only the first level is listed here; the loop below extends the same list.
    ListSubdirs(source, dirs, -1);
    QString root = target;
    ForceDir(root);
    bool result = true;
    const auto copyFiles = [&](const QString& from, const QString& to) {
        QStringList files;
        ListFiles(Joined(from, QString()), files);
        for (const QString& name : files) {
            // A failure is reported by file name alone and copying goes on; result then stays
            // false.
            if (!CopyFileTo(Joined(from, name), Joined(to, name))) {
                Report(CopyErrorMessage(name, LastCopyFailure().cause()));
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
    // A link to a folder is refused at the top; below, such a link is removed as a link by
    // QFile::remove rather than followed.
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
    // A folder is removed only when everything in it was, and "/" never.
    if (removeFolders && result && dir.absolutePath() != QLatin1String("/"))
        result = QDir().rmdir(dir.absolutePath());
    return result;
}

bool DeleteDir(const QString& folder)
{
    return ClearDir(folder, true);
}

TInUse::TInUse(const QString& path, bool create)
{
    // O_CLOEXEC keeps child processes from inheriting the descriptor, which would keep the flock
    // alive after this process ends; read-only access is enough for flock and also opens folders.
    const int flags = O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0);
    m_fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder; a failed open or any other error leaves
        // HeldElsewhere false.
        m_elsewhere = errno == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
    }
}

TInUse::~TInUse()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
}

bool RemoveLeftover(const QString& path)
{
    // Held while removed: an operation that begins meanwhile makes files of its own.
    const TInUse unused(path);
    if (!unused.Held())
        return false;
    const QFileInfo info(path);
    // A link is removed as a file and never followed into.
    return info.isDir() && !info.isSymLink() ? DeleteDir(path) : QFile::remove(path);
}

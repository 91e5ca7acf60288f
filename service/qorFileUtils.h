#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

/// File and folder routines shared by river and setup. They report ordinary file errors
/// through the reporter the program sets (its own error dialog) and return success; they
/// raise nothing for them. Paths use "/" (a trailing one is accepted where a folder is
/// given); hidden entries are those whose name begins with ".".

/// Where the routines send the messages for the user; unset, messages are dropped.
using TFileErrorReporter = std::function<void(const QString& message)>;
void SetFileErrorReporter(TFileErrorReporter reporter);
/// Sends `message` to the reporter, as the routines do with theirs.
void ReportFileError(const QString& message);

/// While it lives, the messages of the file routines are kept, from any thread, rather than
/// reported: for work behind a progress window, whose messages are shown once it closed.
/// The reporter set before comes back with its end.
class TKeptFileErrors
{
public:
    TKeptFileErrors();
    ~TKeptFileErrors();
    TKeptFileErrors(const TKeptFileErrors&) = delete;
    TKeptFileErrors& operator=(const TKeptFileErrors&) = delete;
    QStringList Messages() const;

private:
    struct Kept;
    std::shared_ptr<Kept> m_kept;
    TFileErrorReporter m_saved;
};

/// Told the bytes copied so far and the whole size during a long copy, in the copying thread.
/// It may raise to stop the copy (a cancel): the copy then removes its temporary file and
/// the exception goes on to the caller.
using TCopyProgress = std::function<void(qint64 done, qint64 total)>;

/// The names of the subfolders of `folder`, hidden ones left out, added to `list`: as they
/// are with `index` below 0, else each prefixed by list[index] + "/".
void ListSubdirs(const QString& folder, QStringList& list, int index);
/// Clears `list` and fills it with the names of the files (not folders) matching `pattern`:
/// a folder ending "/" lists all its files, "dir/*.fdb" those matching, letter case ignored.
/// Hidden files are listed too, except the temporary files of an unfinished copy.
void ListFiles(const QString& pattern, QStringList& list);
/// Removes one trailing "/" from `path`; creates the folder with its missing parents. On
/// failure reports "Невозможно создать каталог '<path>'" and returns false.
bool ForceDir(QString& path);
/// Copies `source` over `target` through a temporary file beside the target that is renamed
/// only when complete, so an interrupted copy never leaves a half target. The copy is
/// writable by its owner and keeps the source's other permission bits. The temporary file is
/// held (TInUse) while it is written. Why it failed: LastCopyFailure.
bool CopyFileTo(const QString& source, const QString& target, const TCopyProgress& progress = {});
/// The message for the user about a file that could not be copied:
/// "Ошибка при копировании файла <its name>." or, with the cause,
/// "Ошибка при копировании файла <its name>: <cause>.".
QString CopyErrorMessage(const QString& file, const QString& cause = {});
/// Why a file operation failed, for the user, from the error number it set: «нет места на
/// диске», «нет прав доступа», «диск защищён от записи», ...
QString FileErrorCause(int errorNumber);
/// Why the last CopyFileTo of this thread that failed did: the file it could not read or write
/// and the system's error number (errno). A copy that succeeds leaves it as it was.
struct TCopyFailure
{
    QString file;
    int error = 0;
    /// For the user (FileErrorCause).
    QString cause() const { return FileErrorCause(error); }
};
TCopyFailure LastCopyFailure();
/// Copies the tree of `source` into `target`, empty folders included, hidden folders left
/// out; a file that fails is reported ("Ошибка при копировании файла <name>.") and the copy
/// goes on. False when `target` is empty or any file failed.
bool CopyDir(const QString& source, const QString& target);
/// Deletes every file of the tree; with `removeFolders` the folders and `folder` itself too.
/// False when `folder` is missing or anything could not be deleted (deleting goes on).
bool ClearDir(const QString& folder, bool removeFolders);
/// ClearDir with the folders removed.
bool DeleteDir(const QString& folder);

/// The suffix of the temporary file of a copy in progress; such files are never listed.
inline constexpr const char* kCopySuffix = ".part";

/// Marks a file or folder as used by a running operation while the object lives: an advisory
/// lock (flock) that the system drops when the process ends, however it ends, so that another
/// process can tell the remains of an operation that was killed from the files of one that
/// runs. Only one holder at a time: Held() is false when another process holds it already
/// (HeldElsewhere()) or `path` cannot be opened. With `create` a missing file is made (an
/// empty lock file).
class TInUse
{
public:
    explicit TInUse(const QString& path, bool create = false);
    ~TInUse();
    TInUse(const TInUse&) = delete;
    TInUse& operator=(const TInUse&) = delete;
    bool Held() const { return m_fd >= 0; }
    bool HeldElsewhere() const { return m_elsewhere; }

private:
    int m_fd = -1;
    bool m_elsewhere = false;
};

/// Removes the file or folder tree `path` that an operation left when it was killed, unless a
/// running operation holds it (TInUse). True when it was removed.
bool RemoveLeftover(const QString& path);

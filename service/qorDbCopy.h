#pragma once

#include "service/qorFileUtils.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace qor::db {
class Database;
struct ConnectParams;
} // namespace qor::db

/// Consistent copies of a live Firebird database file and its replacement, through the
/// server's own means: on Linux nothing stops a byte copy of an open file, and such a copy
/// may be torn. Errors are raised as exceptions with a Russian message.

/// Copies the database file `dbFile`, which `db` is attached to, into `target` while the
/// database is locked for physical backup (ALTER DATABASE BEGIN/END BACKUP; other
/// attachments keep working), then fixes the copy up (nbackup -F) so that it opens on its
/// own. The copy holds BackupLockFile(dbFile) (TInUse) while the database is locked: a lock
/// that nobody holds so was left by a copy that was killed and is ended first; one that a copy
/// of another workstation holds refuses this one. The copy is written under a temporary name
/// (held while it exists) and renamed only when complete; it gets the owner and group of the
/// database file where the user may give them, and their read and write bits, so that the
/// server can open it. A progress callback that raises (a cancel) ends the lock and leaves no
/// copy; the exception goes on to the caller. `lockedPoint` names the crash point reached
/// once the database is locked (CrashPoint.h).
void CopyLiveDatabase(qor::db::Database& db, const QString& dbFile, const QString& target,
    const TCopyProgress& progress = {}, const char* lockedPoint = "backup.locked");

/// The number of attachments to the database of `db` other than its own (user attachments
/// only, the server's own workers left out).
int OtherAttachments(qor::db::Database& db);

/// True while the database of `db` is locked for physical backup.
bool BackupLocked(qor::db::Database& db);

/// Why the database file `file` may not replace a working database, for the user, naming it
/// as `shownName`; empty when it is sound: it opens through the server that `params` reach,
/// the server's full validation finds nothing, every table and view of ours reads to its
/// end, and a call of every procedure of ours compiles.
/// The file may be changed by the checks: give a private copy.
QString DatabaseFileFault(
    const qor::db::ConnectParams& params, const QString& file, const QString& shownName);

/// A refusal of the source before anything of the working database was touched.
class ERefusedSource : public std::runtime_error
{
public:
    explicit ERefusedSource(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The caller's own check of the new data on the private copy `file` (its program, its
/// version): a message refuses it, empty accepts it.
using TCheckDatabaseFile = std::function<QString(const QString& file)>;

/// Puts `source` in place of the database file `dbFile`, reached with `params` (the server on
/// this machine). No connection of ours may be open. While it runs it holds RestoreMarkerFile.
/// The source is copied to a RestoreCopyFile beside the database, which is checked there
/// (DatabaseFileFault, then `check`): a fault raises ERefusedSource. Then, refused with a
/// message while anybody is attached, the database is locked for a copy or shut down, the
/// working database is kept as the backup `keepAs` (unless empty), the marker gets its
/// stage, the database is shut down, the copy renamed over it (the copy is online, so the
/// database is back in use the moment the rename is done) and the marker removed. On any
/// failure, a progress callback that raises included, the old database stays as it was,
/// online; when the process is killed meanwhile, RecoverInterruptedWork finishes or undoes it.
void ReplaceDatabase(const qor::db::ConnectParams& params, const QString& dbFile,
    const QString& source, const TCopyProgress& progress = {}, const QString& keepAs = {},
    const TCheckDatabaseFile& check = {});

/// The files beside the database file `dbFile` that tell what our operations do or left:
/// the lock held while the database is locked for a copy, the marker of a restore, held while
/// it runs (its lines: the source's path, the path of its checked copy, then kReplacingStage
/// once the database is about to be shut down and replaced), and a new name for a restore's
/// checked copy, different at each call.
QString BackupLockFile(const QString& dbFile);
QString RestoreMarkerFile(const QString& dbFile);
QString RestoreCopyFile(const QString& dbFile);
inline constexpr const char* kReplacingStage = "replacing";

/// Appends `text` to the marker file `marker` and makes it durable (fsync): the recovery after
/// a power cut reads it. Raises a qor::db::Error naming the file and the cause.
void WriteMarker(const QString& marker, const QByteArray& text);

/// `dbFile` on the server that `params` reach ("host[/port]:path"), as the database name of
/// a connection or a tool; the server on this machine when they name none.
QString OnServerOf(const qor::db::ConnectParams& params, const QString& dbFile);

/// Runs a Firebird command line tool as `params`' user; the password travels in the
/// environment, never on the command line. Returns its exit code and output; -1 when it did
/// not run or end.
int RunFirebirdTool(const QString& tool, const QStringList& args,
    const qor::db::ConnectParams& params, QString& output);

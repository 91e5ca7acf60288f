#pragma once

#include "service/qorFileUtils.h"

#include <QString>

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
/// own. A backup lock left by a copy that was killed is ended first. The copy is written under a
/// temporary name and renamed only when complete; it gets the owner and group of the database file
/// where the user may give them, and their read and write bits, so that the server can open it.
/// A progress callback that raises (a cancel) ends the lock and leaves no copy; the exception
/// goes on to the caller.
void CopyLiveDatabase(qor::db::Database& db, const QString& dbFile, const QString& target,
    const TCopyProgress& progress = {});

/// The number of attachments to the database of `db` other than its own (user attachments
/// only, the server's own workers left out).
int OtherAttachments(qor::db::Database& db);

/// Puts `source` in place of the database file `dbFile`, reached with `params` (the server on
/// this machine). No connection of ours may be open. The source is copied to a temporary
/// file beside the database; then the database is shut down (refused with a message while
/// anybody is attached) and the copy renamed over it. On any failure, a progress callback that
/// raises included, the old database stays as it was, online.
void ReplaceDatabase(const qor::db::ConnectParams& params, const QString& dbFile,
    const QString& source, const TCopyProgress& progress = {});

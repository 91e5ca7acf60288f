#pragma once

namespace qor::os {

/// A seam for tests that kill an operation at a narrow window: ends the process at once
/// with SIGKILL, as a power cut or kill -9 would, when the environment variable
/// RIVER_CRASH_AT equals `name` (read once, at the first call); does nothing otherwise.
///
/// The names placed in the operations:
/// - "backup.locked"    the database is under the backup lock, the copy not yet begun
///                      (a backup, and the backup taken before clearing);
/// - "backup.copied"    the copy is written under its temporary name, the lock still held;
/// - "restore.checked"  the new data is checked and the old kept as a backup, nothing
///                      replaced yet;
/// - "restore.shutdown" the database is shut down, the new copy not yet renamed over it;
/// - "restore.renamed"  the new copy is renamed over the database, not yet brought online;
/// - "archive.locked"   the archive's copy of the database is under the backup lock;
/// - "clear.locked"     the backup taken before clearing is under the backup lock;
/// - "export.written"   kniga.dbf is written whole under its temporary name, not yet renamed;
/// - "update.archived"  setup's update has its archive copy, the data not yet updated;
/// - "update.scripts"   setup's update has run its scripts, the program files still old.
void CrashPoint(const char* name);

} // namespace qor::os

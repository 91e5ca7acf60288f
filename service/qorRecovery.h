#pragma once

#include "service/qorFolders.h"

#include <QString>

namespace qor::db {
struct ConnectParams;
} // namespace qor::db

/// Finishes or undoes what an operation of ours left when it was killed (a power cut, kill -9),
/// before anything else touches the database: at the start of river and before each service
/// operation (a connection of ours may be open then: the database is online). In turn:
/// - a database our restore left shut down is brought back online, with the new data when the
///   restore had already put its checked copy in place, else with the old data;
/// - a backup lock that no running operation of ours holds is ended (one that a backup of
///   another workstation holds is left to it);
/// - our own temporary files of unfinished copies (names ending ".part") and the hidden
///   ".river_….part" folders of unfinished archive copies are removed from the data, backup,
///   archive and exchange folders; nothing else is touched.
/// Returns the one message for the user saying what was found and done, empty when nothing
/// was. Raises a qor::db::Error with a Russian message when the database cannot be brought
/// back (the server is not reachable, say).
QString RecoverInterruptedWork(const qor::db::ConnectParams& params, const QString& dbFile,
    const TInstallationFolders& folders);

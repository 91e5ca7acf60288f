#pragma once

#include "service/qorFileUtils.h"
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
/// - a database whose undoable change (TUndoableChange, the update scripts of setup) was
///   killed half-way gets the copy taken before the change back in its place;
/// - a backup lock that no running operation of ours holds is ended (one that a backup of
///   another workstation holds is left to it);
/// - our own temporary files of unfinished copies (names ending ".part") and the hidden
///   ".river_….part" folders of unfinished archive copies are removed from the data, backup,
///   archive and exchange folders, the program folder and its reports; nothing else is
///   touched.
/// Returns the one message for the user saying what was found and done, empty when nothing
/// was. Raises a qor::db::Error with a Russian message when the database cannot be brought
/// back (the server is not reachable, say).
QString RecoverInterruptedWork(const qor::db::ConnectParams& params, const QString& dbFile,
    const TInstallationFolders& folders);

/// A change of the database that cannot be taken back step by step once it is half done (the
/// update scripts of setup commit statement by statement): begun after a consistent copy
/// `before` of the whole database was taken, it holds UndoMarkerFile(dbFile), which names that
/// copy, while it runs. Finish() says the change is whole and removes the marker; a change
/// that fails puts the copy back itself and then calls Finish(). When the process is killed
/// before Finish(), RecoverInterruptedWork puts the copy back in place of the database. Raises
/// a qor::db::Error with a Russian message when the marker cannot be written, or when another
/// process's change of this database is under way.
class TUndoableChange
{
public:
    TUndoableChange(const QString& dbFile, const QString& before);
    void Finish();

private:
    QString m_marker;
    TInUse m_running;
};

/// The marker of an undoable change of the database file `dbFile`, hidden beside it.
QString UndoMarkerFile(const QString& dbFile);

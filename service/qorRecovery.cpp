#include "qorRecovery.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

QString Quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

qor::db::ConnectParams To(const qor::db::ConnectParams& params, const QString& dbFile)
{
    qor::db::ConnectParams p = params;
    p.databaseName = OnServerOf(params, dbFile);
    return p;
}

// True when the server refuses the database as shut down.
bool ShutDown(const qor::db::ConnectParams& params)
{
    qor::db::Database db;
    db.setParams(params);
    try {
        db.open();
    } catch (const qor::db::DbError& e) {
        return e.hasCode(qor::db::gds::shutdown);
    }
    return false;
}

void BringOnline(const qor::db::ConnectParams& params)
{
    if (!ShutDown(params))
        return;
    QString output;
    if (RunFirebirdTool(QStringLiteral("gfix"), { QStringLiteral("-online"), params.databaseName },
            params, output)
        != 0)
        throw qor::db::Error(
            QStringLiteral("Не удалось вернуть базу данных в работу после прерванного "
                           "восстановления из резервной копии: ")
            + output);
}

// When an operation of ours left `marker` and none runs now: `work` with the marker's lines,
// the marker held meanwhile, so that no new operation begins; empty otherwise.
template <class Work> QString WithAbandonedMarker(const QString& marker, Work work)
{
    if (!QFileInfo::exists(marker))
        return {};
    const TInUse ours(marker);
    if (!ours.Held())
        return {};
    QFile m(marker);
    const QStringList lines = m.open(QIODevice::ReadOnly)
        ? QString::fromUtf8(m.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        : QStringList();
    m.close();
    return work(lines);
}

// A restore that was killed, with the lines of its marker.
QString FinishRestore(
    const qor::db::ConnectParams& params, const QString& dbFile, const QStringList& lines)
{
    const QString marker = RestoreMarkerFile(dbFile);
    // Only a copy of ours beside the database is taken for the restore's.
    QString copy = lines.value(1);
    if (QFileInfo(copy).path() != QFileInfo(dbFile).path()
        || !copy.endsWith(QLatin1String(kCopySuffix)))
        copy.clear();
    // The rename is one step: before it the database file holds the old data, shut down or
    // not yet; once the checked copy is gone, the file is the copy, online of its own.
    const bool renamed = lines.value(2) == QLatin1String(kReplacingStage) && !copy.isEmpty()
        && !QFileInfo::exists(copy);
    BringOnline(To(params, dbFile));
    if (!copy.isEmpty() && QFileInfo::exists(copy) && !QFile::remove(copy))
        throw qor::db::Error(QStringLiteral("Невозможно удалить файл ") + Quoted(copy));
    QFile::remove(marker);
    return QStringLiteral("Восстановление данных из резервной копии ")
        + Quoted(QFileInfo(lines.value(0)).fileName()) + QStringLiteral(" было прервано.\n")
        + (renamed ? QStringLiteral("Оно завершено: в работе данные из резервной копии.")
                   : QStringLiteral("Оно отменено: в работе прежние данные."));
}

// An undoable change that was killed, with the lines of its marker: the copy taken before it
// goes back in place.
QString UndoChange(
    const qor::db::ConnectParams& params, const QString& dbFile, const QStringList& lines)
{
    const QString marker = UndoMarkerFile(dbFile);
    const QString before = lines.value(0);
    if (before.isEmpty() || !QFileInfo(before).isFile())
        throw qor::db::Error(QStringLiteral("Обновление базы данных было прервано, а копия "
                                            "данных до обновления ")
            + Quoted(before)
            + QStringLiteral(" не найдена. Восстановите данные из архивной "
                             "копии программы."));
    ReplaceDatabase(params, dbFile, before);
    QFile::remove(marker);
    return QStringLiteral("Обновление базы данных было прервано. Данные возвращены к состоянию "
                          "до обновления из копии ")
        + Quoted(before) + QStringLiteral("; запустите обновление ещё раз.");
}

// A backup lock that no copy of ours holds: left by one that was killed. Without the lock
// file no copy of ours ever ran here, and a lock found is somebody else's.
QString EndStaleBackupLock(const qor::db::ConnectParams& params, const QString& dbFile)
{
    // Under the lock the server writes the changes into the difference file beside the
    // database: without it there is no lock to end, and no connection is spent at the start.
    if (!QFileInfo::exists(dbFile + QStringLiteral(".delta")))
        return {};
    const TInUse copying(BackupLockFile(dbFile));
    if (!copying.Held())
        return {};
    qor::db::Database db;
    db.setParams(To(params, dbFile));
    try {
        db.open();
    } catch (const qor::db::Error&) {
        return {}; // the connection of the program says why
    }
    if (!BackupLocked(db))
        return {};
    qor::db::Query q(db, db.writeTransaction());
    q.setAutoCommit(true);
    q.setSql(QStringLiteral("ALTER DATABASE END BACKUP"));
    q.execute();
    return QStringLiteral("Снята блокировка базы данных, оставленная прерванным резервным "
                          "копированием; изменения, внесённые за это время, сохранены.");
}

// Our own remains in `folder`: the temporary files of copies ("….part") and the hidden folders
// of archive copies (".<name>.part-XXXXXX"), unless a running operation holds them.
int RemoveLeftovers(const QString& folder)
{
    if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/')) || !QFileInfo(folder).isDir())
        return 0;
    static const QRegularExpression archiveCopy(QStringLiteral("^\\..+\\.part-[^/]{6}$"));
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const bool ours = entry.isDir() && !entry.isSymLink()
            ? archiveCopy.match(name).hasMatch()
            : entry.isFile() && name.endsWith(QLatin1String(kCopySuffix));
        if (ours && RemoveLeftover(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace

QString RecoverInterruptedWork(const qor::db::ConnectParams& params, const QString& dbFile,
    const TInstallationFolders& folders)
{
    QStringList said;
    // The files beside the database are seen only where the server is this computer.
    const bool local = IsLocalServer(folders.Server) && !dbFile.isEmpty();
    int removed = 0;
    if (local) {
        if (QString s = WithAbandonedMarker(RestoreMarkerFile(dbFile),
                [&](const QStringList& lines) { return FinishRestore(params, dbFile, lines); });
            !s.isEmpty())
            said << s;
        if (QString s = WithAbandonedMarker(UndoMarkerFile(dbFile),
                [&](const QStringList& lines) { return UndoChange(params, dbFile, lines); });
            !s.isEmpty())
            said << s;
        if (QString s = EndStaleBackupLock(params, dbFile); !s.isEmpty())
            said << s;
        // A restore that runs holds its marker, and its checked copy is in this folder.
        if (!TInUse(RestoreMarkerFile(dbFile)).HeldElsewhere())
            removed += RemoveLeftovers(QFileInfo(dbFile).path());
    }
    // Setup's update copies the program and its reports under temporary names too.
    const QString reports
        = folders.Program.isEmpty() ? QString() : folders.Program + QStringLiteral("/reports");
    for (const QString& folder :
        { folders.Backup, folders.Archive, folders.Exchange, folders.Program, reports })
        removed += RemoveLeftovers(folder);
    if (removed > 0)
        said << QStringLiteral("Удалены незавершённые копии файлов, оставшиеся от прерванной "
                               "работы (%1).")
                    .arg(removed);
    return said.join(QLatin1Char('\n'));
}

QString UndoMarkerFile(const QString& dbFile)
{
    const QFileInfo f(dbFile);
    return f.path() + QStringLiteral("/.") + f.fileName() + QStringLiteral(".undo");
}

TUndoableChange::TUndoableChange(const QString& dbFile, const QString& before)
    : m_marker(UndoMarkerFile(dbFile))
    , m_running(m_marker, true)
{
    if (!m_running.Held())
        throw qor::db::Error(m_running.HeldElsewhere()
                ? QStringLiteral("База данных уже обновляется на другом рабочем месте.")
                : QStringLiteral("Невозможно создать файл ") + Quoted(m_marker) + QLatin1Char('.'));
    auto dropMarker = qScopeGuard([this] { QFile::remove(m_marker); });
    QFile::resize(m_marker, 0);
    WriteMarker(m_marker, before.toUtf8() + '\n');
    dropMarker.dismiss();
}

void TUndoableChange::Finish()
{
    QFile::remove(m_marker);
}

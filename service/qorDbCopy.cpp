#include "qorDbCopy.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "os/CrashPoint.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Exec(qor::db::Database& db, const QString& sql)
{
    qor::db::Query q(db, db.writeTransaction());
    q.setAutoCommit(true);
    q.setSql(sql);
    q.execute();
}

QString Quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Throws with the tool's own output when it fails.
void RunTool(const QString& tool, const QStringList& args, const qor::db::ConnectParams& params)
{
    QString output;
    if (RunFirebirdTool(tool, args, params, output) != 0)
        throw qor::db::Error(
            QStringLiteral("Ошибка программы ") + tool + QStringLiteral(": ") + output);
}

// The server runs as its own user: the file gets the owner and group of `like` where we may
// set them (root may; a member of the server's group may set the group), and read and write
// for both.
void ShareLike(const QString& file, const QString& like)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(like).constData(), &st) != 0)
        return;
    const QByteArray name = QFile::encodeName(file);
    if (::chown(name.constData(), st.st_uid, st.st_gid) != 0)
        (void)!::chown(name.constData(), static_cast<uid_t>(-1), st.st_gid);
    ::chmod(name.constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
}

void Rename(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw qor::db::Error(QStringLiteral("Не удалось переименовать файл ") + from
            + QStringLiteral(": ") + FileErrorCause(errno));
}

// A hidden file beside `dbFile`: "<folder>/.<name><suffix>".
QString Beside(const QString& dbFile, const char* suffix)
{
    const QFileInfo info(dbFile);
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1String(suffix);
}

QString BusyMessage()
{
    return QStringLiteral("Копию базы данных сейчас делает другое рабочее место. "
                          "Повторите позже.");
}

// Reads every row of `sql` (and so every page of the rows), or just prepares it when it needs
// input. Throws when the server cannot.
void ReadAll(qor::db::Database& db, const QString& sql, bool prepareOnly)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(sql);
    if (prepareOnly) {
        q.columns();
        return;
    }
    q.open();
    while (q.next()) {
        for (int i = 0; i < int(q.columns().size()); ++i)
            q.value(i);
    }
    q.close();
}

QString Name(const QVariant& v)
{
    return v.toString().trimmed();
}

} // namespace

QString OnServerOf(const qor::db::ConnectParams& params, const QString& dbFile)
{
    const qsizetype colon = params.databaseName.indexOf(QLatin1Char(':'));
    const QString host = colon > 0 ? params.databaseName.left(colon) : QStringLiteral("127.0.0.1");
    return host + QLatin1Char(':') + dbFile;
}

int RunFirebirdTool(const QString& tool, const QStringList& args,
    const qor::db::ConnectParams& params, QString& output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), params.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), params.password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    const bool ended = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
    output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (!ended) {
        if (output.isEmpty())
            output = p.errorString();
        return -1;
    }
    return p.exitCode();
}

QString BackupLockFile(const QString& dbFile)
{
    return Beside(dbFile, ".lock");
}

QString RestoreMarkerFile(const QString& dbFile)
{
    return Beside(dbFile, ".restore");
}

QString RestoreCopyFile(const QString& dbFile)
{
    // A name of its own for each restore: the server may still hold the copy an earlier
    // restore checked under the same name, and would check that one again.
    return dbFile + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate64(), 36)
        + QLatin1String(kCopySuffix);
}

bool BackupLocked(qor::db::Database& db)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE"));
    q.open();
    q.next();
    const bool locked = q.value(0).toInt() != 0;
    q.close();
    db.readTransaction().commit(); // monitoring tables are a snapshot per transaction
    return locked;
}

void CopyLiveDatabase(qor::db::Database& db, const QString& dbFile, const QString& target,
    const TCopyProgress& progress, const char* lockedPoint)
{
    // Where the lock file cannot be made (the database on another computer) nobody's copy
    // can be told from a killed one: a lock found is left alone.
    const TInUse copying(BackupLockFile(dbFile), true);
    if (copying.HeldElsewhere())
        throw qor::db::Error(BusyMessage());
    if (BackupLocked(db)) {
        if (!copying.Held())
            throw qor::db::Error(BusyMessage());
        // Left by a copy that was killed: ending it merges what was written meanwhile.
        Exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
    }
    // Not yet fixed up: still under a name that no list offers.
    const QString temp = target + QLatin1String(kCopySuffix) + QLatin1String(kCopySuffix);
    Exec(db, QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    qor::os::CrashPoint(lockedPoint);
    bool copied = false;
    try {
        copied = CopyFileTo(dbFile, temp, progress);
    } catch (...) {
        Exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
        QFile::remove(temp);
        throw;
    }
    qor::os::CrashPoint("backup.copied");
    Exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
    const TInUse fixing(temp);
    try {
        if (!copied)
            throw qor::db::Error(QStringLiteral("Ошибка при копировании файла базы данных ")
                + Quoted(dbFile) + QStringLiteral(" в ") + Quoted(target) + QStringLiteral(": ")
                + LastCopyFailure().cause() + QLatin1Char('.'));
        RunTool(QStringLiteral("nbackup"), { QStringLiteral("-F"), temp }, db.params());
        ShareLike(temp, dbFile);
        Rename(temp, target);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

int OtherAttachments(qor::db::Database& db)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(
        QStringLiteral("select count(*) from MON$ATTACHMENTS "
                       "where MON$ATTACHMENT_ID <> CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0"));
    q.open();
    q.next();
    const int n = q.value(0).toInt();
    q.close();
    db.readTransaction().commit(); // monitoring tables are a snapshot per transaction
    return n;
}

QString DatabaseFileFault(
    const qor::db::ConnectParams& params, const QString& file, const QString& shownName)
{
    const QString broken
        = QStringLiteral("Файл ") + Quoted(shownName) + QStringLiteral(" поврежден");
    qor::db::ConnectParams p = params;
    p.databaseName = OnServerOf(params, file);
    // Read-only (-n): the file is looked at, not mended. Any line of output is a fault found.
    // The validation needs the database to itself: before our own connection.
    QString output;
    const bool valid = RunFirebirdTool(QStringLiteral("gfix"),
                           { QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                               p.databaseName },
                           p, output)
            == 0
        && output.isEmpty();
    qor::db::Database db;
    db.setParams(p);
    try {
        db.open();
    } catch (const qor::db::Error&) {
        return broken + QStringLiteral(" или не является базой данных.");
    }
    if (!valid)
        return broken + QStringLiteral(": проверка нашла ошибки в структуре базы данных.");
    QString reading;
    try {
        reading = QStringLiteral("список таблиц");
        QStringList relations;
        {
            qor::db::Query q(db, db.readTransaction());
            q.setSql(QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS "
                                    "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1"));
            q.open();
            while (q.next())
                relations << Name(q.value(0));
        }
        for (const QString& r : relations) {
            reading = QStringLiteral("таблица ") + r;
            ReadAll(db, QStringLiteral("select * from \"%1\"").arg(r), false);
        }
        // Compiling a call loads the procedure's code (its BLR), which is where a broken page
        // of the system tables shows; the call itself is not run.
        reading = QStringLiteral("список процедур");
        QList<QPair<QString, int>> procedures; // name, number of inputs
        {
            qor::db::Query q(db, db.readTransaction());
            q.setSql(QStringLiteral("select RDB$PROCEDURE_NAME, "
                                    "(select count(*) from RDB$PROCEDURE_PARAMETERS pp where "
                                    "pp.RDB$PROCEDURE_NAME = p.RDB$PROCEDURE_NAME and "
                                    "pp.RDB$PARAMETER_TYPE = 0 and pp.RDB$PACKAGE_NAME is null) "
                                    "from RDB$PROCEDURES p where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                    "and RDB$PACKAGE_NAME is null order by 1"));
            q.open();
            while (q.next())
                procedures.append({ Name(q.value(0)), q.value(1).toInt() });
        }
        for (const auto& [proc, inputs] : procedures) {
            reading = QStringLiteral("процедура ") + proc;
            QStringList marks;
            for (int i = 0; i < inputs; ++i)
                marks << QStringLiteral(":P%1").arg(i);
            ReadAll(db,
                QStringLiteral("execute procedure \"%1\"").arg(proc)
                    + (inputs > 0
                            ? QStringLiteral("(") + marks.join(QLatin1Char(',')) + QLatin1Char(')')
                            : QString()),
                true);
        }
        db.readTransaction().rollback();
        db.close();
    } catch (const qor::db::Error&) {
        return broken + QStringLiteral(": не читается ") + reading + QLatin1Char('.');
    }
    return {};
}

ERefusedSource::ERefusedSource(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{ }

void WriteMarker(const QString& marker, const QByteArray& text)
{
    QFile m(marker);
    if (!m.open(QIODevice::WriteOnly | QIODevice::Append) || m.write(text) != text.size()
        || !m.flush() || ::fsync(m.handle()) != 0)
        throw qor::db::Error(QStringLiteral("Невозможно записать файл ") + Quoted(marker)
            + QStringLiteral(": ") + FileErrorCause(errno) + QLatin1Char('.'));
}

void ReplaceDatabase(const qor::db::ConnectParams& params, const QString& dbFile,
    const QString& source, const TCopyProgress& progress, const QString& keepAs,
    const TCheckDatabaseFile& check)
{
    const QString shownName = QFileInfo(source).fileName();
    const QString temp = RestoreCopyFile(dbFile);
    const QString marker = RestoreMarkerFile(dbFile);
    // The marker is held from the start to the end: the server locks the database files
    // themselves, so the checked copy cannot be. Removed before the copy, so that a kill in
    // between leaves a copy with no marker, an ordinary leftover.
    auto dropTemp = qScopeGuard([&temp] { QFile::remove(temp); });
    const TInUse restoring(marker, true);
    if (!restoring.Held())
        throw qor::db::Error(restoring.HeldElsewhere()
                ? QStringLiteral("Восстановление данных уже идет на другом рабочем месте.")
                : QStringLiteral("Невозможно создать файл ") + Quoted(marker) + QLatin1Char('.'));
    auto dropMarker = qScopeGuard([&marker] { QFile::remove(marker); });
    QFile::resize(marker, 0);
    WriteMarker(marker, source.toUtf8() + '\n' + temp.toUtf8() + '\n');

    // The long copy and the checks come first, while the database still works.
    if (!CopyFileTo(source, temp, progress))
        throw qor::db::Error(QStringLiteral("Ошибка при копировании файла ") + Quoted(source)
            + QStringLiteral(": ") + LastCopyFailure().cause() + QLatin1Char('.'));
    ShareLike(temp, dbFile);
    if (QString fault = DatabaseFileFault(params, temp, shownName); !fault.isEmpty())
        throw ERefusedSource(fault);
    if (check)
        if (QString refused = check(temp); !refused.isEmpty())
            throw ERefusedSource(refused);

    const QString server = OnServerOf(params, dbFile);
    {
        qor::db::ConnectParams p = params;
        p.databaseName = server;
        qor::db::Database current;
        current.setParams(p);
        try {
            current.open();
        } catch (const qor::db::DbError& e) {
            if (e.hasCode(qor::db::gds::shutdown))
                throw qor::db::Error(
                    QStringLiteral("База данных закрыта для работы (переведена в "
                                   "однопользовательский режим). Восстановление невозможно."));
            throw;
        }
        if (BackupLocked(current))
            throw qor::db::Error(BusyMessage());
        if (const int others = OtherAttachments(current); others > 0)
            throw qor::db::Error(
                QStringLiteral("База данных используется другими пользователями (%1).")
                    .arg(others));
        if (!keepAs.isEmpty())
            CopyLiveDatabase(current, dbFile, keepAs, progress);
        current.close();
    }
    qor::os::CrashPoint("restore.checked");

    // From here a kill is finished or undone by RecoverInterruptedWork: while the checked
    // copy is there the old data stands, once it is renamed the new data does.
    WriteMarker(marker, QByteArray(kReplacingStage) + '\n');
    // "-attach 0": the shutdown is cancelled, not forced, when anybody is still attached.
    QString output;
    if (RunFirebirdTool(QStringLiteral("gfix"),
            { QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-attach"),
                QStringLiteral("0"), server },
            params, output)
        != 0)
        throw qor::db::Error(QStringLiteral(
            "База данных используется другими пользователями. Восстановление невозможно."));
    qor::os::CrashPoint("restore.shutdown");
    try {
        Rename(temp, dbFile);
    } catch (...) {
        RunTool(QStringLiteral("gfix"), { QStringLiteral("-online"), server }, params);
        throw;
    }
    dropTemp.dismiss();
    qor::os::CrashPoint("restore.renamed");
}

#include "qorDbCopy.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

// Runs a Firebird command line tool; the password travels in the environment, never on the
// command line. Throws with the tool's own output when it fails.
void RunTool(const QString& tool, const QStringList& args, const qor::db::ConnectParams& params)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), params.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), params.password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
        throw qor::db::Error(QStringLiteral("Ошибка программы ") + tool + QStringLiteral(": ")
            + (output.isEmpty() ? p.errorString() : output));
    }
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
        throw qor::db::Error(QStringLiteral("Не удалось переименовать файл ") + from);
}

// `dbFile` on the server that `params` reaches ("host[/port]:path"), its port too; the
// server on this machine when they name none.
QString OnServerOf(const qor::db::ConnectParams& params, const QString& dbFile)
{
    const qsizetype colon = params.databaseName.indexOf(QLatin1Char(':'));
    const QString host = colon > 0 ? params.databaseName.left(colon) : QStringLiteral("127.0.0.1");
    return host + QLatin1Char(':') + dbFile;
}

} // namespace

void CopyLiveDatabase(qor::db::Database& db, const QString& dbFile, const QString& target,
    const TCopyProgress& progress)
{
    // Not yet fixed up: still under a name that no list offers.
    const QString temp = target + QLatin1String(kCopySuffix) + QLatin1String(kCopySuffix);
    // A copy that was killed half-way left the database locked; the lock is ended first,
    // which merges what was written meanwhile.
    if (BackupLocked(db))
        Exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
    Exec(db, QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    bool copied = false;
    try {
        copied = CopyFileTo(dbFile, temp, progress);
    } catch (...) {
        Exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
        QFile::remove(temp);
        throw;
    }
    Exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
    try {
        if (!copied)
            throw qor::db::Error(QStringLiteral("Ошибка при копировании файла ") + dbFile);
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

void ReplaceDatabase(const qor::db::ConnectParams& params, const QString& dbFile,
    const QString& source, const TCopyProgress& progress)
{
    // The long copy comes first, while the database still works: a copy that fails or is
    // killed leaves only a temporary file that nothing lists.
    const QString temp = dbFile + QLatin1String(kCopySuffix) + QLatin1String(kCopySuffix);
    if (!CopyFileTo(source, temp, progress)) {
        QFile::remove(temp);
        throw qor::db::Error(QStringLiteral("Ошибка при копировании файла ") + source);
    }
    ShareLike(temp, dbFile);
    const QString server = OnServerOf(params, dbFile);
    // "-attach 0": the shutdown is cancelled, not forced, when anybody is still attached.
    try {
        RunTool(QStringLiteral("gfix"),
            { QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-attach"),
                QStringLiteral("0"), server },
            params);
    } catch (const qor::db::Error& e) {
        QFile::remove(temp);
        throw qor::db::Error(
            QStringLiteral("База данных используется другими пользователями. ") + e.message());
    }
    // Shut down, the server has closed the file; the copy is online, so the database is
    // back in use the moment the rename is done.
    try {
        Rename(temp, dbFile);
    } catch (...) {
        QFile::remove(temp);
        RunTool(QStringLiteral("gfix"), { QStringLiteral("-online"), server }, params);
        throw;
    }
}

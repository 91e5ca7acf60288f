/*
 * Carries out setup as a whole. InstallOrUpdate makes sure the local Firebird server runs, probes
 * the typed folder and then chooses one path: install into a new or empty folder, update an older
 * installation, or replace only the program files of a current one. An installation copies the
 * distribution and, when any step fails, removes what it made. An update waits until the
 * requisites row is free, archives the installation and marks the database change as undoable. It
 * then runs the dated update scripts through TScriptClient and replaces the program files. If
 * scripts or copies fail, the archived database is put back. Progress goes out through OnLine and
 * OnClear, and each attach to a database is followed by AfterAttach.
 */
#include "SetupJob.h"

#include "InstallationProbe.h"
#include "LocalDatabase.h"
#include "ScriptClient.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "os/CrashPoint.h"
#include "os/DesktopLink.h"
#include "os/IniFile.h"
#include "service/qorArchive.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"
#include "service/qorProgramConfig.h"
#include "service/qorRecovery.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Prefix of every progress line shown to the user.
const QString kDot = QStringLiteral(" · ");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

/// What is kept free beyond the size of the files an installation copies, in bytes.
constexpr qint64 kSpaceMargin = 16 << 20;

// Database errors carry their own message. Any other exception is shown through what(), read as
// UTF-8.
QString errorText(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const qor::db::Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

/// The bytes of the files of a tree.
qint64 TreeSize(const QString& folder)
{
    // A folder that does not exist yields no entries and so adds 0.
    qint64 size = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        size += it.nextFileInfo().size();
    return size;
}

// Rounds up to whole mebibytes: 1 byte gives "1", and 1048577 bytes give "2".
QString Megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" МБ");
}

/// Why nothing can be written into `folder`, `error` being what the system answered.
QString WriteRefusal(const QString& folder, int error)
{
    // EACCES and EPERM are reported as missing rights, and EROFS as a read-only disk. Every other
    // error number is shown with its cause.
    if (error == EACCES || error == EPERM)
        return QStringLiteral("Нет прав на запись в каталог ") + folder + QLatin1Char('.');
    if (error == EROFS)
        return QStringLiteral("Каталог ") + folder
            + QStringLiteral(" находится на диске, доступном только для чтения.");
    return QStringLiteral("Невозможно записать в каталог ") + folder + QStringLiteral(": ")
        + FileErrorCause(error) + QLatin1Char('.');
}

/// The installation's folder as a failed installation must leave it: what the run made
/// there is removed, the folders made for it included, and nothing that was there before.
class TNewFolder
{
public:
    // Used by InstallProgram. Create runs first and records what it makes. After a failure, Made
    // tells whether there is anything to undo, and Remove takes away only that.
    explicit TNewFolder(const QString& folder)
        : m_folder(folder)
    { }

    /// Makes the folder with its missing parents; the reason for the user when it cannot.
    QString Create()
    {
        // Walks up from the target to the first existing ancestor, prepending each step. For
        // /opt/a/b with only /opt present, missing is [/opt/a, /opt/a/b], made shallowest first,
        // and m_created ends as [/opt/a/b, /opt/a].
        QStringList missing;
        for (QString f = m_folder; !QFileInfo::exists(f) && f != QLatin1String("/");
             f = QFileInfo(f).path())
            missing.prepend(f);
        // True only when the target itself existed. Made then looks at the folder's entries, which
        // InstallRefusal required to be none, instead of at m_created.
        m_existed = missing.isEmpty();
        for (const QString& f : std::as_const(missing)) {
            // Stops at the first folder that cannot be made. The folders already made stay
            // recorded, so Remove can still take them out.
            if (const QString reason = MakeOne(f); !reason.isEmpty())
                return reason;
            m_created.prepend(f);
        }
        return QString();
    }

    /// Makes one folder whose parent exists; the reason for the user when it cannot.
    static QString MakeOne(const QString& folder)
    {
        // The mode 0777 is further narrowed by the process umask.
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
            return QString();
        const int error = errno;
        // Permission and read-only errors are reported for the parent, since that is where the
        // write was refused.
        if (error == EACCES || error == EPERM || error == EROFS)
            return WriteRefusal(QFileInfo(folder).path(), error);
        return QStringLiteral("Невозможно создать каталог ") + folder + QStringLiteral(": ")
            + FileErrorCause(error) + QLatin1Char('.');
    }

    /// True when the run has made anything there.
    bool Made() const { return m_existed ? !Entries().isEmpty() : !m_created.isEmpty(); }

    /// Removes what the run made; the paths it could not remove.
    QStringList Remove()
    {
        // When the folder existed, every entry in it now counts as the run's own. When it did not,
        // the recorded folders are removed instead. The returned list names what stayed.
        QStringList left;
        if (m_existed) {
            // The folder was empty before: all it holds now is ours.
            for (const QFileInfo& e : Entries()) {
                // A real subfolder is deleted with its contents. A symbolic link is removed as an
                // entry, so whatever it points to is left alone.
                const bool removed = e.isDir() && !e.isSymLink() ? DeleteDir(e.filePath())
                                                                 : QFile::remove(e.filePath());
                if (!removed)
                    left << e.filePath();
            }
            return left;
        }
        // The deepest first: each folder made holds only what was made after it.
        for (const QString& f : std::as_const(m_created)) {
            // Only the target is deleted with its contents. The parents made for it go with rmdir,
            // which fails on a non-empty folder. The loop stops there, because the folders above
            // it cannot be empty either.
            if (f == m_folder ? !DeleteDir(f) : !QDir().rmdir(f)) {
                left << f;
                break;
            }
        }
        // Cleared, so a second Remove removes nothing and Made then reports nothing made.
        m_created.clear();
        return left;
    }

private:
    QFileInfoList Entries() const
    {
        return QDir(m_folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QString m_folder;
    bool m_existed = false;
    QStringList m_created; ///< the folders made, the deepest first
};

/// Who holds the requisites' row, for the user: the attachment of `transaction` when it is
/// known, otherwise every other attachment to the database of `db`.
QString RequisitesHolder(qor::db::Database& db, std::optional<intptr_t> transaction)
{
    // Reads the server's monitoring tables in a separate read transaction. The query leaves out
    // this connection and the server's system attachments.
    qor::db::Transaction read(db, qor::db::Transaction::Kind::Read);
    qor::db::Query q(db, read);
    q.setSql(QStringLiteral(
        "select a.MON$USER, a.MON$REMOTE_HOST, a.MON$REMOTE_ADDRESS, a.MON$REMOTE_OS_USER, "
        "a.MON$REMOTE_PROCESS, a.MON$REMOTE_PID from MON$ATTACHMENTS a "
        "where a.MON$ATTACHMENT_ID <> current_connection and a.MON$SYSTEM_FLAG = 0 "
        "and (cast(:TRA as bigint) is null or a.MON$ATTACHMENT_ID = (select t.MON$ATTACHMENT_ID "
        "from MON$TRANSACTIONS t where t.MON$TRANSACTION_ID = :TRA)) "
        "order by a.MON$ATTACHMENT_ID"));
    // Without a transaction number the parameter is NULL. "cast(:TRA as bigint) is null" then
    // holds, and every other attachment is listed.
    q.setParam(QStringLiteral("TRA"), transaction ? QVariant(qlonglong(*transaction)) : QVariant());
    q.open();
    QStringList who;
    while (q.next()) {
        const auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
        QString one = text(0);
        const QString host = text(1);
        // Only the part of the remote address before the first "/" is shown.
        const QString address = text(2).section(QLatin1Char('/'), 0, 0);
        // With both known, the computer reads "host (address)". With one known, that one alone is
        // shown.
        if (!host.isEmpty() && !address.isEmpty())
            one += QStringLiteral(", компьютер ") + host + QStringLiteral(" (") + address
                + QLatin1Char(')');
        else if (!host.isEmpty() || !address.isEmpty())
            one += QStringLiteral(", компьютер ") + host + address;
        if (!text(3).isEmpty())
            one += QStringLiteral(", пользователь системы ") + text(3);
        if (!text(4).isEmpty())
            one += QStringLiteral(", программа ") + text(4);
        if (!text(5).isEmpty())
            one += QStringLiteral(", процесс ") + text(5);
        who << one;
    }
    const QString head = QStringLiteral("Реквизиты организации заняты другим пользователем");
    const QString tail = QStringLiteral(
        ". Обновление не выполнено: повторите его, когда реквизиты будут освобождены.");
    // No holder found gives the message without names. A known transaction with a single
    // attachment names that holder. Otherwise every attachment found is listed as connected.
    if (who.isEmpty())
        return head + tail;
    if (transaction && who.size() == 1)
        return head + QStringLiteral(": ") + who.first() + tail;
    return head + QStringLiteral(". К базе данных подключены: ") + who.join(QStringLiteral("; "))
        + tail;
}

} // namespace

// Replaces each %NAME% with that environment variable when it is set, and keeps the text as
// written otherwise. With HOME=/home/u, "%HOME%/x" becomes "/home/u/x", while "%NOSUCH%" stays. A
// lone "%" and "%%" match nothing and stay.
QString ExpandVariables(const QString& value)
{
    static const QRegularExpression var(QStringLiteral("%([^%]+)%"));
    QString out;
    qsizetype last = 0;
    for (auto it = var.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        out += qEnvironmentVariableIsSet(name.toLocal8Bit().constData())
            ? qEnvironmentVariable(name.toLocal8Bit().constData())
            : m.captured(0);
        last = m.capturedEnd();
    }
    return out + value.mid(last);
}

// Empty, so the loops over it in this document add no file to copy, size, archive or replace.
QStringList RuntimeFiles()
{
    return {};
}

void TSetupJob::Line(const QString& text) const
{
    if (OnLine)
        OnLine(text);
}

void TSetupJob::ClearProgress() const
{
    if (OnClear)
        OnClear();
    // The server note is shown again after each clearing, so it stays at the top of the progress.
    if (!ServerNote.isEmpty()) {
        Line(kDot + ServerNote);
        Line(QString());
    }
}

void TSetupJob::Stage(const QString& text) const
{
    Line(QString());
    Line(kDot + text);
}

void TSetupJob::Attached() const
{
    if (AfterAttach)
        AfterAttach();
}

bool TSetupJob::ReadSetupIni()
{
    qor::os::IniFile ini;
    const bool ok = ini.load(QDir(SetupDir).filePath(QStringLiteral("setup.ini")));
    const QString s = QStringLiteral("Qor");
    Project = ini.value(s, QStringLiteral("project"));
    Version = ini.value(s, QStringLiteral("version"));
    Root = ini.value(s, QStringLiteral("root"));
    ProgName = ini.value(s, QStringLiteral("name")).toLower();
    LinkName = ini.value(s, QStringLiteral("link"));
    LinkDesc = ini.value(s, QStringLiteral("desc"));
    FirebirdDir = ini.value(s, QStringLiteral("firebird"));
    const QString password = ini.value(s, QStringLiteral("password"));
    // An empty password in setup.ini falls back to kDefaultPassword. The fields are assigned even
    // when loading failed, and the return value only reports the load.
    Password = password.isEmpty() ? QString::fromLatin1(kDefaultPassword) : password;
    return ok;
}

QString TSetupJob::InitialCap(const QString& name)
{
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.right(4).toLower();
}

QString TSetupJob::DefaultFolder() const
{
    QString root = Root;
    // Trailing slashes are stripped before the program folder is appended, but a lone "/" is kept.
    while (root.endsWith(QLatin1Char('/')) && root.size() > 1)
        root.chop(1);
    return root + QLatin1Char('/') + InitialCap(ProgName);
}

QString TSetupJob::ProgramFile() const
{
    return InstallDir + QLatin1Char('/') + ProgName;
}

QString TSetupJob::DistProgramDir() const
{
    return SetupDir + QLatin1Char('/') + ProgName;
}

bool TSetupJob::InstallFirebird()
{
    // The note from the server setup, when any, is shown as its own stage. Running, started and
    // installed all count as success, and any other result stops InstallOrUpdate.
    const qor::os::ServerSetupResult r = qor::os::EnsureFirebirdServer(Machine, ServerNote);
    if (!ServerNote.isEmpty())
        Stage(ServerNote);
    // The server's UDF library has no counterpart here: the cash database calls no UDF.
    return r == qor::os::ServerSetupResult::Running || r == qor::os::ServerSetupResult::Started
        || r == qor::os::ServerSetupResult::Installed;
}

void TSetupJob::CheckFolder(const QString& typed)
{
    InstallDir = typed;
    // Trailing "/" and "\" are removed while more than one character remains, so "/" itself stays
    // "/".
    while (InstallDir.size() > 1
        && (InstallDir.endsWith(QLatin1Char('/')) || InstallDir.endsWith(QLatin1Char('\\'))))
        InstallDir.chop(1);
    // Only an absolute folder of this machine will do: "\..." and "\\server\..." are refused.
    if (!InstallDir.startsWith(QLatin1Char('/'))) {
        // The results of an earlier check are cleared, so a relative path never keeps a stale
        // install or update choice.
        CanInstall = CanUpdate = Current = false;
        DataVersion.clear();
        DetectText = QStringLiteral("Укажите корректный путь.");
        return;
    }
    DetectInstallation();
}

void TSetupJob::DetectInstallation()
{
    TInstallationProbe probe;
    probe.Folder = InstallDir;
    probe.ProgName = ProgName;
    probe.Version = Version;
    probe.Password = Password;
    probe.AfterAttach = AfterAttach;
    probe.Run();
    CanInstall = probe.CanInstall;
    CanUpdate = probe.CanUpdate;
    Current = probe.Current;
    DataVersion = probe.DataVersion;
    // A recovery note, when there was one, comes first, on its own line above the probe's message.
    DetectText
        = probe.Recovered.isEmpty() ? probe.Text : probe.Recovered + QLatin1Char('\n') + probe.Text;
    // A probe that found no configuration leaves the earlier ConfigName in place.
    if (!probe.ConfigName.isEmpty())
        ConfigName = probe.ConfigName;
}

QString TSetupJob::CreateDesktopLink()
{
    const QString desktop = DesktopDir.isEmpty() ? qor::os::DesktopFolder() : DesktopDir;
    const QString target = ProgramFile();
    const QString suffix = QString::fromLatin1(qor::os::kLinkSuffix);
    const QDir d(desktop);

    // The menu entry: one per installation, named after its folder, written anew each time.
    const QString menu = MenuDir.isEmpty() ? qor::os::ApplicationsFolder() : MenuDir;
    // The menu entry's name ends with the first 12 hex digits of the SHA-1 of InstallDir. Each
    // installation folder therefore has one entry, which is rewritten on every run.
    const QByteArray folderHash
        = QCryptographicHash::hash(InstallDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    qor::os::CreateShellLink(target,
        QDir(menu).filePath(LinkName.isEmpty() ? ProgName : LinkName) + QLatin1Char('-')
            + QString::fromLatin1(folderHash) + suffix,
        LinkDesc);

    // An existing desktop link already pointing at this program file is reused, and its name is
    // returned.
    const QStringList links
        = d.entryList({ QLatin1Char('*') + suffix }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : links)
        if (qor::os::GetLinkTarget(d.filePath(name)) == target)
            return name;
    // Otherwise the first free name is taken: LinkName, then "LinkName (2)", "LinkName (3)" and so
    // on.
    QString name = LinkName + suffix;
    for (int n = 2; QFileInfo::exists(d.filePath(name)); ++n)
        name = LinkName + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")") + suffix;
    qor::os::CreateShellLink(target, d.filePath(name), LinkDesc);
    return name;
}

void TSetupJob::ReportDesktopLink()
{
    const QString link = CreateDesktopLink();
    Line(kDot + QStringLiteral("Готово"));
    Line(QString());
    Line(QStringLiteral("Ярлык для запуска Программы на Рабочем столе"));
    Line(kDot + link);
}

bool TSetupJob::InstallProgram()
{
    // Steps run in order: refusal check, target folder, working subfolders, data, reports, temp,
    // program file and configuration. The first failure stops them all.
    ClearProgress();
    Line(kDot + QStringLiteral("Установка программы ..."));
    TNewFolder made(InstallDir);
    // States the reason, then removes whatever this run made and reports what could not be
    // removed. It always returns false.
    const auto failed = [&](const QString& reason) {
        Stage(reason);
        if (!made.Made())
            return false;
        const QStringList left = made.Remove();
        if (left.isEmpty())
            Line(kDot + QStringLiteral("Созданные файлы и каталоги удалены."));
        else
            Line(kDot + QStringLiteral("Не удалось удалить ") + left.join(QStringLiteral(", "))
                + QLatin1Char('.'));
        return false;
    };
    // A refusal comes before anything is made, so nothing needs removing and failed is not called.
    if (const QString reason = InstallRefusal(); !reason.isEmpty()) {
        Stage(reason);
        return false;
    }
    if (const QString reason = made.Create(); !reason.isEmpty())
        return failed(reason);
    const QDir dir(InstallDir);
    const auto subfolder = [&](const char* sub) {
        return TNewFolder::MakeOne(dir.filePath(QString::fromLatin1(sub)));
    };
    // Each subfolder must not exist yet: MakeOne fails on an existing one, and the whole
    // installation is undone.
    for (const char* sub : { "archive", "backup", "buffer", "e-otch", "sprav" })
        if (const QString reason = subfolder(sub); !reason.isEmpty())
            return failed(reason);
    const QString dist = DistProgramDir();
    if (!CopyDir(dist + QStringLiteral("/data/"), InstallDir + QStringLiteral("/data")))
        return failed(CopyFailureText());
    if (!CopyDir(dist + QStringLiteral("/reports/"), InstallDir + QStringLiteral("/reports")))
        return failed(CopyFailureText());
    if (const QString reason = subfolder("temp"); !reason.isEmpty())
        return failed(reason);
    if (!CopyFileTo(dist + QLatin1Char('/') + ProgName, ProgramFile()))
        return failed(CopyFailureText());
    for (const QString& file : RuntimeFiles())
        if (!CopyFileTo(SetupDir + QLatin1Char('/') + file, dir.filePath(file)))
            return failed(CopyFailureText());

    qor::os::IniFile ini;
    // The configuration holds the defaults for a new installation, plus the password only when it
    // differs from kDefaultPassword.
    WriteConfigDefaults(ini, ProgName, TConfigDefaults::NewInstallation);
    // The program connects with the password the server was given, when it is not the usual one.
    if (Password != QLatin1String(kDefaultPassword))
        ini.setValue(QStringLiteral("db"), QStringLiteral("password"), Password);
    const QString config = dir.filePath(ProgName + QStringLiteral(".ini"));
    if (!ini.save(config))
        return failed(QStringLiteral("Невозможно записать файл ") + config);
    Line(kDot + QStringLiteral("Готово"));
    if (MakeLinks) {
        Stage(QStringLiteral("Создание ярлыков ..."));
        ReportDesktopLink();
    }
    return true;
}

QString TSetupJob::InstallRefusal() const
{
    // What the failed installation removes must all be its own: the folder is empty or new.
    const QDir target(InstallDir);
    // A non-empty folder is refused, so that Remove after a failure can treat everything there as
    // the run's own.
    if (target.exists()
        && !target.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty())
        return QStringLiteral("Каталог установки Программы не пуст. Установка невозможна.");
    // The installation is made within the deepest folder that exists now.
    QString host = InstallDir;
    // For a target that does not exist yet, rights and free space are checked on the nearest
    // existing ancestor.
    while (!QFileInfo::exists(host) && host != QLatin1String("/"))
        host = QFileInfo(host).path();
    if (!QFileInfo(host).isDir())
        return QString(); // creating the folder fails and tells why
    // AT_EACCESS checks write and search rights with the effective user and group, the ids that
    // mkdir will use.
    if (::faccessat(AT_FDCWD, QFile::encodeName(host).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return WriteRefusal(host, errno);

    const QString dist = DistProgramDir();
    qint64 need = TreeSize(dist + QStringLiteral("/data"))
        + TreeSize(dist + QStringLiteral("/reports"))
        + QFileInfo(dist + QLatin1Char('/') + ProgName).size();
    for (const QString& file : RuntimeFiles())
        need += QFileInfo(SetupDir + QLatin1Char('/') + file).size();
    // The margin: the folders, the configuration, and room for the first work with the data.
    need += need / 10 + kSpaceMargin;
    // Need is the copied sizes plus 10% plus 16 MiB. For 200 MiB of files this is 200 + 20 + 16 =
    // 236 MiB.
    const qint64 free = QStorageInfo(host).bytesAvailable();
    // A negative free size means the space is unknown, and installation is not refused for it.
    if (free >= 0 && free < need)
        return QStringLiteral("На диске недостаточно места для установки в каталог ") + InstallDir
            + QStringLiteral(": нужно ") + Megabytes(need) + QStringLiteral(", свободно ")
            + Megabytes(free) + QLatin1Char('.');
    return QString();
}

QString TSetupJob::CopyFailureText() const
{
    const TCopyFailure f = LastCopyFailure();
    // A failed file outside InstallDir is a source that could not be read. A file inside it failed
    // on writing and is classified by its error number.
    if (!f.file.startsWith(InstallDir + QLatin1Char('/')))
        return QStringLiteral("Невозможно прочитать файл ") + f.file + QStringLiteral(": ")
            + f.cause() + QLatin1Char('.');
    if (f.error == EACCES || f.error == EPERM || f.error == EROFS)
        return WriteRefusal(QFileInfo(f.file).path(), f.error);
    if (f.error == ENOSPC || f.error == EDQUOT)
        return QStringLiteral("На диске недостаточно места для файла ") + f.file + QLatin1Char('.');
    return QStringLiteral("Невозможно записать файл ") + f.file + QStringLiteral(": ") + f.cause()
        + QLatin1Char('.');
}

bool TSetupJob::ArchiveInstallation(
    const QString& archiveDir, const QString& name, const QString& dbFile, const QString& backupDir)
{
    // Builds the archive request. Make copies the installation's files, the database and a
    // configuration adjusted for the copy under ArchiveDir/Name.
    TProgramArchive archive;
    archive.ProgramDir = InstallDir;
    archive.ProgCode = ProgName;
    archive.BackupDir = backupDir;
    archive.ArchiveDir = archiveDir;
    archive.Name = name;
    archive.ConfigName = ConfigName;
    archive.Files = RuntimeFiles() << ConfigName + QStringLiteral(".ini");
    // The database may be open in the server: a consistent copy, taken by the server's means.
    archive.CopyDatabase = [&](const QString& target) {
        // Opens its own connection, calls Attached and takes the copy through the server. Errors
        // propagate to the try below.
        qor::db::Database db;
        db.setParams(LocalDatabase(dbFile, Password));
        db.open();
        Attached();
        CopyLiveDatabase(db, dbFile, target);
        db.close();
    };
    archive.Configure = [this](qor::os::IniFile& ini, const QString& u) {
        // A ProgName.ini installation gets the defaults for its own folders. A config.ini
        // installation gets absolute paths under the copy's folder u.
        if (ConfigName == ProgName) {
            WriteConfigDefaults(ini, ProgName, TConfigDefaults::OwnFolders);
            return;
        }
        // The older form knows no relative paths: the copy's own folders, written whole.
        const auto set = [&ini](const char* section, const char* key, const QString& value) {
            ini.setValue(QString::fromLatin1(section), QString::fromLatin1(key), value);
        };
        set("DB", "Path", u + QStringLiteral("/data/") + ProgName + QStringLiteral(".fdb"));
        set("Backup", "Dir", u + QStringLiteral("/backup"));
        set("Backup", "Name", QStringLiteral("yyyymmddhh"));
        set("Archive", "Dir", u + QStringLiteral("/archive"));
        set("Archive", "Name", QStringLiteral("yyyymmdd"));
    };
    // A false result reports archive.Error. An exception, such as a failed database open, is
    // reported with Attached called first.
    try {
        if (archive.Make())
            return true;
        Stage(archive.Error);
    } catch (const std::exception& e) {
        Attached();
        Stage(errorText(e));
    }
    return false;
}

bool TSetupJob::ReplaceProgramFiles()
{
    const QString dist = DistProgramDir();
    // Reports are copied first and the program file last. A failure part-way leaves the earlier
    // copies in place.
    if (!CopyDir(dist + QStringLiteral("/reports/"), InstallDir + QStringLiteral("/reports"))) {
        Stage(QStringLiteral("Ошибка при копировании каталога ") + dist
            + QStringLiteral("/reports."));
        return false;
    }
    // The program last: with it in place the update is complete.
    QStringList files = RuntimeFiles();
    files << ProgName;
    for (const QString& file : files) {
        // The program file comes from the distribution's program folder, and the other files come
        // from SetupDir.
        const QString from = (file == ProgName ? dist : SetupDir) + QLatin1Char('/') + file;
        if (!CopyFileTo(from, InstallDir + QLatin1Char('/') + file)) {
            const QString message = CopyErrorMessage(from);
            ReportFileError(message);
            Stage(message);
            return false;
        }
    }
    return true;
}

bool TSetupJob::UpdateProgram()
{
    // Order of an update: paths from the configuration, requisites check, archive copy, a second
    // requisites check, undoable change, scripts and program files. On failure the archived
    // database goes back.
    ClearProgress();
    m_cancel = false;
    const QDir inst(InstallDir);
    const QString configFile = inst.filePath(ConfigName + QStringLiteral(".ini"));
    qor::os::IniFile ini(configFile);
    // The configured value has its environment variables expanded, falls back when empty and is
    // made absolute against InstallDir.
    const auto configPath = [&](const char* section, const char* key, const QString& fallback) {
        QString v
            = ExpandVariables(ini.value(QString::fromLatin1(section), QString::fromLatin1(key)));
        if (v.isEmpty())
            v = fallback;
        return qor::os::AbsolutePath(v, InstallDir, false);
    };
    const QString d = configPath("db", "path", QString());
    const QString b = configPath("backup", "dir", QStringLiteral("\\backup"));
    const QString a = configPath("archive", "dir", QStringLiteral("\\archive"));
    // Checked before the archive, so a held row stops the update before any copy is made.
    if (!RequisitesFree(d))
        return false;
    for (const char* sub : { "archive", "backup", "buffer" })
        inst.mkdir(QString::fromLatin1(sub));

    const QString stamped = ProgName
        + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMddhhmmss"))
        + QStringLiteral("_upd");
    // Two updates within one second still get a copy each.
    QString name = stamped;
    // Name starts as stamped, then stamped_2, stamped_3 and so on while a folder of that name
    // exists in the archive folder.
    for (int n = 2; QFileInfo::exists(a + QLatin1Char('/') + name); ++n)
        name = stamped + QLatin1Char('_') + QString::number(n);
    Stage(QStringLiteral("Создание архивной копии программы ..."));
    if (!ArchiveInstallation(a, name, d, b))
        return false;
    const QString u = a + QLatin1Char('/') + name;
    // Ensures an admin.pwd file exists in the copy's data folder and beside the live database.
    QFile(u + QStringLiteral("/data/admin.pwd")).open(QIODevice::WriteOnly);
    const QString adminPwd = QFileInfo(d).absolutePath() + QStringLiteral("/admin.pwd");
    if (!QFileInfo::exists(adminPwd))
        QFile(adminPwd).open(QIODevice::WriteOnly);
    Line(kDot + QStringLiteral("Готово"));
    // Named points where a test run can stop the process on purpose, after archiving and after the
    // scripts.
    qor::os::CrashPoint("update.archived");
    Stage(QStringLiteral("Обновление программы ..."));
    // Looked at again just before the scripts change the row: the archive copy takes a while.
    if (!RequisitesFree(d))
        return false;

    Scripts = QDir(DistProgramDir() + QStringLiteral("/update"))
                  .entryList({ QStringLiteral("*.sql") }, QDir::Files, QDir::Name);
    const QDate dataDate = QDate::fromString(DataVersion, kDateFormat);
    const QString before = u + QStringLiteral("/data/") + ProgName + QStringLiteral(".fdb");
    // The scripts commit statement by statement: from here until the program files are in
    // place, a kill leaves the archived copy to be put back by the recovery at the next start.
    std::optional<TUndoableChange> change;
    try {
        // When marking the change fails, the update stops before any script has touched the
        // database.
        change.emplace(d, before);
    } catch (const std::exception& e) {
        Stage(errorText(e));
        return false;
    }
    // DataVersion is turned into yyyyMMdd to match the date prefix of the script names.
    bool updated = ApplyScripts(d, dataDate.toString(QStringLiteral("yyyyMMdd")));
    if (updated) {
        qor::os::CrashPoint("update.scripts");
        updated = ReplaceProgramFiles();
    }
    if (!updated) {
        // The database goes back to the archived copy, through a temporary file and a rename.
        try {
            // The database is put back from the archived copy. Finish then clears the undo mark.
            // An error during the restore leaves the mark, so the recovery can retry it later.
            ReplaceDatabase(LocalDatabase(d, Password), d, before);
            Attached();
            change->Finish();
        } catch (const std::exception& e) {
            Attached();
            Stage(errorText(e));
        }
        return false;
    }
    // Only after scripts and program files both succeeded is the change marked finished.
    change->Finish();

    const QString current = inst.filePath(ProgName + QStringLiteral(".ini"));
    // An installation found through config.ini has its configuration renamed to ProgName.ini,
    // unless that file already exists.
    if (configFile != current && !QFileInfo::exists(current))
        QFile::rename(configFile, current);
    qor::os::IniFile cur(current);
    // Defaults are written into the configuration kept in the installation, and a failure to save
    // fails the update.
    WriteConfigDefaults(cur, ProgName, TConfigDefaults::EmptyFolders);
    if (!cur.save(current)) {
        Stage(QStringLiteral("Невозможно записать файл ") + current);
        return false;
    }
    if (MakeLinks)
        ReportDesktopLink();
    else
        Line(kDot + QStringLiteral("Готово"));
    return true;
}

bool TSetupJob::InstallOrUpdate(const QString& folder)
{
    // Nothing proceeds without the local server, since probing and updating both attach to it.
    if (!InstallFirebird())
        return false;
    CheckFolder(folder);
    // The configuration and data of an installation whose program files went: it is whole
    // again with the delivered ones, and is then looked at as any installation.
    if (!CanInstall && !CanUpdate && !QFileInfo::exists(ProgramFile())
        && QFileInfo::exists(InstallDir + QLatin1Char('/') + ProgName + QStringLiteral(".ini"))) {
        // The folder has the configuration but no program file. The probe said neither install nor
        // update, so the files are restored first and the folder is probed again.
        Stage(QStringLiteral("Восстановление файлов программы в каталоге ") + InstallDir
            + QStringLiteral(" ..."));
        if (!ReplaceProgramFiles())
            return false;
        Line(kDot + QStringLiteral("Готово"));
        CheckFolder(folder);
    }
    if (CanInstall)
        return InstallProgram();
    if (CanUpdate)
        return UpdateProgram();
    Stage(InstallDir + QStringLiteral(": ") + DetectText);
    // Anything other than a current installation stops here, with the probe's message as the
    // reason.
    if (!Current)
        return false;
    // The data need nothing; the program may still be a newer build of the same version.
    Stage(QStringLiteral("Замена файлов программы ..."));
    // The data are current, so only the program files are copied over.
    if (!ReplaceProgramFiles())
        return false;
    Line(kDot + QStringLiteral("Готово"));
    return true;
}

void TSetupJob::Cancellable(bool on) const
{
    if (OnCancellable)
        OnCancellable(on);
}

bool TSetupJob::RequisitesFree(const QString& dbFile)
{
    // Tracks whether the wait message was shown and cancelling enabled. stopWaiting disables
    // cancelling once, and the scope guard makes that happen on every way out.
    bool waiting = false;
    const auto stopWaiting = [&] {
        if (std::exchange(waiting, false))
            Cancellable(false);
    };
    const auto stopped = qScopeGuard(stopWaiting);
    qor::db::Database db;
    db.setParams(LocalDatabase(dbFile, Password));
    try {
        db.open();
        Attached();
        // Read as the scripts' update will find it: a row changed by a transaction still open
        // is waited for, one second at a time, so that a cancel is heard in between.
        qor::db::Transaction wait(db, qor::db::Transaction::Kind::Read);
        wait.setLockWait(1);
        // With LockWaitSeconds 3, attempts 1, 2 and 3 each wait about one second. After the third
        // lock error the function gives up and names the holder.
        for (int waited = 1;; ++waited) {
            try {
                qor::db::Query q(db, wait);
                q.setSql(QStringLiteral("select 1 from S_OFFIC"));
                q.open();
                while (q.next()) { }
                q.close();
                wait.commit();
                break;
            } catch (const qor::db::DbError& e) {
                wait.rollback();
                // Only deadlock and lock-conflict errors mean a held row. Any other error is
                // rethrown to the outer catch and reported as it is.
                if (!e.hasCode(qor::db::gds::deadlock) && !e.hasCode(qor::db::gds::lock_conflict)
                    && !e.hasCode(qor::db::gds::lock_timeout))
                    throw;
                // The wait message and cancelling appear only at the first conflict, not on each
                // retry.
                if (!waiting) {
                    Stage(QStringLiteral("Ожидание освобождения реквизитов организации ..."));
                    waiting = true;
                    Cancellable(true);
                }
                // m_cancel, cleared at the start of UpdateProgram, is looked at between one-second
                // attempts. When the error names the conflicting transaction, only its attachment
                // is named.
                if (m_cancel || waited >= LockWaitSeconds) {
                    stopWaiting();
                    Stage(m_cancel ? QStringLiteral("Обновление отменено.")
                                   : RequisitesHolder(
                                       db, e.numberAfter(qor::db::gds::concurrent_transaction)));
                    return false;
                }
            }
        }
        db.close();
    } catch (const std::exception& e) {
        Attached();
        Stage(errorText(e));
        return false;
    }
    return true;
}

bool TSetupJob::ApplyScripts(const QString& dbFile, const QString& fromDate)
{
    qsizetype first = 0;
    // Scripts are sorted by name. The first eight characters are compared as text with fromDate,
    // so only scripts dated after the data are run.
    while (first < Scripts.size() && !(Scripts[first].left(8) > fromDate))
        ++first;
    // With no newer script the update fails, and UpdateProgram restores the archived database.
    if (first == Scripts.size()) {
        Stage(QStringLiteral("Нет скриптов обновления новее данных от ") + DataVersion
            + QLatin1Char('.'));
        return false;
    }
    TScriptClient client;
    client.SetupDir = SetupDir;
    client.Library = ScriptLibrary;
    client.Password = Password;
    // A row taken by another workstation after RequisitesFree looked stops the update too.
    client.LockTimeout = std::max(LockWaitSeconds, 1);
    client.OnMessage = [this](const QString& message) { Stage(message); };
    client.AfterAttach = AfterAttach;
    const QString folder = DistProgramDir() + QStringLiteral("/update/");
    for (qsizetype i = first; i < Scripts.size(); ++i) {
        QFile f(folder + Scripts[i]);
        if (!f.open(QIODevice::ReadOnly)) {
            Stage(QStringLiteral("Невозможно прочитать файл ") + f.fileName());
            return false;
        }
        // Read as UTF-8. Line ends are made uniform by dropping each trailing CR before rejoining
        // with CRLF.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        // Each script starts with RECONNECT; and runs on its own connection through client.Run.
        // The first failing script stops the ones after it.
        lines.prepend(QStringLiteral("RECONNECT;"));
        if (!client.Run(dbFile, lines.join(QStringLiteral("\r\n"))))
            return false;
    }
    return true;
}

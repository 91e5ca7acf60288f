#include "SetupJob.h"

#include "InstallationProbe.h"
#include "LocalDatabase.h"
#include "ScriptClient.h"
#include "db/DbError.h"
#include "os/CrashPoint.h"
#include "os/DesktopLink.h"
#include "os/IniFile.h"
#include "service/qorArchive.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"
#include "service/qorProgramConfig.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>

namespace {

const QString kDot = QStringLiteral(" · ");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

QString errorText(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const qor::db::Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

} // namespace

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
    while (InstallDir.size() > 1
        && (InstallDir.endsWith(QLatin1Char('/')) || InstallDir.endsWith(QLatin1Char('\\'))))
        InstallDir.chop(1);
    // Only an absolute folder of this machine will do: "\..." and "\\server\..." are refused.
    if (!InstallDir.startsWith(QLatin1Char('/'))) {
        CanInstall = CanUpdate = false;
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
    DataVersion = probe.DataVersion;
    DetectText = probe.Text;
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
    const QByteArray folderHash
        = QCryptographicHash::hash(InstallDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    qor::os::CreateShellLink(target,
        QDir(menu).filePath(LinkName.isEmpty() ? ProgName : LinkName) + QLatin1Char('-')
            + QString::fromLatin1(folderHash) + suffix,
        LinkDesc);

    const QStringList links
        = d.entryList({ QLatin1Char('*') + suffix }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : links)
        if (qor::os::GetLinkTarget(d.filePath(name)) == target)
            return name;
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
    ClearProgress();
    Line(kDot + QStringLiteral("Установка программы ..."));
    if (!QDir().mkpath(InstallDir)) {
        Stage(QStringLiteral("Невозможно создать каталог ") + InstallDir);
        return false;
    }
    const QDir dir(InstallDir);
    for (const char* sub : { "archive", "backup", "buffer", "e-otch", "sprav" })
        if (!dir.mkdir(QString::fromLatin1(sub)))
            return false;
    const QString dist = DistProgramDir();
    if (!CopyDir(dist + QStringLiteral("/data/"), InstallDir + QStringLiteral("/data")))
        return false;
    if (!CopyDir(dist + QStringLiteral("/reports/"), InstallDir + QStringLiteral("/reports")))
        return false;
    if (!dir.mkdir(QStringLiteral("temp")))
        return false;
    if (!CopyFileTo(dist + QLatin1Char('/') + ProgName, ProgramFile()))
        return false;
    for (const QString& file : RuntimeFiles())
        if (!CopyFileTo(SetupDir + QLatin1Char('/') + file, dir.filePath(file)))
            return false;

    qor::os::IniFile ini;
    WriteConfigDefaults(ini, ProgName, TConfigDefaults::NewInstallation);
    // The program connects with the password the server was given, when it is not the usual one.
    if (Password != QLatin1String(kDefaultPassword))
        ini.setValue(QStringLiteral("db"), QStringLiteral("password"), Password);
    const QString config = dir.filePath(ProgName + QStringLiteral(".ini"));
    if (!ini.save(config)) {
        Stage(QStringLiteral("Невозможно записать файл ") + config);
        return false;
    }
    Line(kDot + QStringLiteral("Готово"));
    Stage(QStringLiteral("Создание ярлыков ..."));
    ReportDesktopLink();
    return true;
}

bool TSetupJob::ArchiveInstallation(
    const QString& archiveDir, const QString& name, const QString& dbFile, const QString& backupDir)
{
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
        qor::db::Database db;
        db.setParams(LocalDatabase(dbFile, Password));
        db.open();
        Attached();
        CopyLiveDatabase(db, dbFile, target);
        db.close();
    };
    archive.Configure = [this](qor::os::IniFile& ini, const QString& u) {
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
    if (!CopyDir(dist + QStringLiteral("/reports/"), InstallDir + QStringLiteral("/reports"))) {
        Stage(QStringLiteral("Ошибка при копировании каталога ") + dist
            + QStringLiteral("/reports."));
        return false;
    }
    // The program last: with it in place the update is complete.
    QStringList files = RuntimeFiles();
    files << ProgName;
    for (const QString& file : files) {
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
    ClearProgress();
    const QDir inst(InstallDir);
    for (const char* sub : { "archive", "backup", "buffer" })
        inst.mkdir(QString::fromLatin1(sub));

    const QString configFile = inst.filePath(ConfigName + QStringLiteral(".ini"));
    qor::os::IniFile ini(configFile);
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

    const QString stamped = ProgName
        + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMddhhmmss"))
        + QStringLiteral("_upd");
    // Two updates within one second still get a copy each.
    QString name = stamped;
    for (int n = 2; QFileInfo::exists(a + QLatin1Char('/') + name); ++n)
        name = stamped + QLatin1Char('_') + QString::number(n);
    Stage(QStringLiteral("Создание архивной копии программы ..."));
    if (!ArchiveInstallation(a, name, d, b))
        return false;
    const QString u = a + QLatin1Char('/') + name;
    QFile(u + QStringLiteral("/data/admin.pwd")).open(QIODevice::WriteOnly);
    const QString adminPwd = QFileInfo(d).absolutePath() + QStringLiteral("/admin.pwd");
    if (!QFileInfo::exists(adminPwd))
        QFile(adminPwd).open(QIODevice::WriteOnly);
    Line(kDot + QStringLiteral("Готово"));
    qor::os::CrashPoint("update.archived");
    Stage(QStringLiteral("Обновление программы ..."));

    Scripts = QDir(DistProgramDir() + QStringLiteral("/update"))
                  .entryList({ QStringLiteral("*.sql") }, QDir::Files, QDir::Name);
    const QDate dataDate = QDate::fromString(DataVersion, kDateFormat);
    bool updated = ApplyScripts(d, dataDate.toString(QStringLiteral("yyyyMMdd")));
    if (updated) {
        qor::os::CrashPoint("update.scripts");
        updated = ReplaceProgramFiles();
    }
    if (!updated) {
        // The database goes back to the archived copy, through a temporary file and a rename.
        try {
            ReplaceDatabase(LocalDatabase(d, Password), d,
                u + QStringLiteral("/data/") + ProgName + QStringLiteral(".fdb"));
            Attached();
        } catch (const std::exception& e) {
            Attached();
            Stage(errorText(e));
        }
        return false;
    }

    const QString current = inst.filePath(ProgName + QStringLiteral(".ini"));
    if (configFile != current && !QFileInfo::exists(current))
        QFile::rename(configFile, current);
    qor::os::IniFile cur(current);
    WriteConfigDefaults(cur, ProgName, TConfigDefaults::EmptyFolders);
    if (!cur.save(current)) {
        Stage(QStringLiteral("Невозможно записать файл ") + current);
        return false;
    }
    ReportDesktopLink();
    return true;
}

bool TSetupJob::ApplyScripts(const QString& dbFile, const QString& fromDate)
{
    qsizetype first = 0;
    while (first < Scripts.size() && !(Scripts[first].left(8) > fromDate))
        ++first;
    if (first == Scripts.size()) {
        Stage(QStringLiteral("Нет скриптов обновления новее данных от ") + DataVersion
            + QLatin1Char('.'));
        return false;
    }
    TScriptClient client;
    client.SetupDir = SetupDir;
    client.Library = ScriptLibrary;
    client.Password = Password;
    client.OnMessage = [this](const QString& message) { Stage(message); };
    client.AfterAttach = AfterAttach;
    const QString folder = DistProgramDir() + QStringLiteral("/update/");
    for (qsizetype i = first; i < Scripts.size(); ++i) {
        QFile f(folder + Scripts[i]);
        if (!f.open(QIODevice::ReadOnly)) {
            Stage(QStringLiteral("Невозможно прочитать файл ") + f.fileName());
            return false;
        }
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        lines.prepend(QStringLiteral("RECONNECT;"));
        if (!client.Run(dbFile, lines.join(QStringLiteral("\r\n"))))
            return false;
    }
    return true;
}

#include "SetupJob.h"

#include "db/Cp1251.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "os/DesktopLink.h"
#include "os/IniFile.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <exception>

namespace {

const QString kDot = QStringLiteral(" · ");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

/// The job whose script runs now: the library's callbacks carry no context of their own.
TSetupJob* g_running = nullptr;

extern "C" {
typedef void (*ConnectErrorFn)(const char*);
typedef int (*StatementErrorFn)(const char*, const char*);
typedef int (*StatementFn)(const char*, int);
typedef int (*ConnectFn)(const char*, ConnectErrorFn);
typedef int (*ExecScriptTextFn)(const char*, StatementErrorFn, StatementFn, StatementFn);
}

QString fromServer(const char* text)
{
    return qor::db::cp1251::decode(text, qstrlen(text));
}

/// The fixed data version and probe of an installation in the older form, by program code.
struct OlderForm
{
    const char* prog;
    const char* probe;
    const char* dataVersion;
};
constexpr OlderForm kOlderForms[] = { { "river", "select LIST from S_OFFIC", "01.04.2009" } };

const OlderForm* olderForm(const QString& prog)
{
    for (const OlderForm& f : kOlderForms)
        if (prog == QLatin1String(f.prog))
            return &f;
    return nullptr;
}

qor::db::ConnectParams localParams(const QString& dbFile, const QString& password)
{
    qor::db::ConnectParams p;
    p.databaseName = QStringLiteral("127.0.0.1:") + dbFile;
    p.password = password;
    return p;
}

QString errorText(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const qor::db::Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

} // namespace

extern "C" {
static void OnConnectError(const char* text)
{
    if (!g_running)
        return;
    g_running->ConnectFailed = true;
    if (g_running->OnLine) {
        g_running->OnLine(QString());
        g_running->OnLine(kDot + fromServer(text));
    }
}

static int OnStatementError(const char* statement, const char* message)
{
    if (!g_running)
        return 0;
    ++g_running->StatementErrors;
    if (g_running->OnLine) {
        g_running->OnLine(QString());
        g_running->OnLine(kDot + fromServer(statement));
        g_running->OnLine(QString());
        g_running->OnLine(kDot + fromServer(message));
    }
    return 0;
}

static int OnBeforeStatement(const char*, int)
{
    return 0;
}

static int OnAfterStatement(const char*, int status)
{
    if (status != 1)
        return 1;
    if (g_running)
        ++g_running->StatementsDone;
    return 0;
}
}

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

bool TSetupJob::IsDirEmpty(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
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
    CanInstall = CanUpdate = false;
    DataVersion.clear();
    DetectText.clear();
    const QDir f(InstallDir);
    if (IsDirEmpty(InstallDir)) {
        CanInstall = true;
        return;
    }
    DetectText = QStringLiteral("Каталог установки Программы не пуст. Установка невозможна.");
    if (!QFileInfo(ProgramFile()).isFile())
        return;
    ConfigName = ProgName;
    if (!QFileInfo::exists(f.filePath(ProgName + QStringLiteral(".ini")))) {
        ConfigName = QStringLiteral("config");
        if (!QFileInfo::exists(f.filePath(QStringLiteral("config.ini"))))
            return;
    }
    qor::os::IniFile ini(f.filePath(ConfigName + QStringLiteral(".ini")));
    const QString server = ini.value(QStringLiteral("db"), QStringLiteral("server"));
    const QString path = qor::os::AbsolutePath(
        ini.value(QStringLiteral("db"), QStringLiteral("path")), InstallDir, false);
    if (!server.isEmpty() && server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0
        && server != QStringLiteral("127.0.0.1")) {
        DetectText = QStringLiteral(
            "содержит программу с данными на другом компьютере. Обновление невозможно.");
        return;
    }
    if (!QFileInfo(path).isFile()) {
        DetectText = QStringLiteral(
            "содержит программу неизвестной версии. Обновление не возможно. Настройте программу.");
        return;
    }
    qor::db::Database db;
    db.setParams(localParams(path, Password));
    try {
        db.open();
    } catch (const qor::db::Error&) {
        Attached();
        DetectText = QStringLiteral(
            "содержит программу неизвестной версии. Обновление невозможно. Настройте программу.");
        return;
    }
    Attached();
    const OlderForm* older = ConfigName == ProgName ? nullptr : olderForm(ProgName);
    const QString foreign
        = QStringLiteral("содержит данные от другой программы. Обновление невозможно.");
    try {
        qor::db::Query q(db, db.readTransaction());
        q.setSql(older ? QString::fromLatin1(older->probe)
                       : QStringLiteral("select PROGR, VER from S_OFFIC"));
        q.open();
        if (ConfigName == ProgName) {
            const bool row = q.next();
            const QString progr = row ? q.value(0).toString().trimmed().toLower() : QString();
            const QDate ver = row ? q.value(1).toDate() : QDate();
            if (progr != ProgName) {
                DetectText = foreign;
                return;
            }
            const QDate delivered = QDate::fromString(Version, kDateFormat);
            if (ver.isValid() && !(delivered > ver)) {
                DetectText = QStringLiteral("содержит программу версии от ")
                    + ver.toString(kDateFormat) + QStringLiteral(". Обновление не требуется.");
                return;
            }
            DataVersion = ver.isValid() ? ver.toString(kDateFormat) : QStringLiteral("01.01.1900");
        } else if (older) {
            DataVersion = QString::fromLatin1(older->dataVersion);
        } else {
            DetectText = foreign; // a program code without a known older form
            return;
        }
    } catch (const qor::db::Error&) {
        DetectText = foreign;
        return;
    }
    DetectText = QStringLiteral("содержит программу версии от ") + DataVersion
        + QStringLiteral(" для обновления.");
    CanUpdate = true;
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
    const auto set = [&ini](const char* section, const char* key, const QString& value) {
        ini.setValue(QString::fromLatin1(section), QString::fromLatin1(key), value);
    };
    set("db", "server", QString());
    set("db", "path", QStringLiteral("\\data\\") + ProgName + QStringLiteral(".fdb"));
    // The program connects with the password the server was given, when it is not the usual one.
    if (Password != QLatin1String(kDefaultPassword))
        set("db", "password", Password);
    set("backup", "dir", QStringLiteral("\\backup"));
    set("backup", "name", QStringLiteral("yyyymmddhh"));
    set("archive", "dir", QStringLiteral("\\archive"));
    set("archive", "name", QStringLiteral("yyyymmdd"));
    set("buffer", "dir", QStringLiteral("\\buffer"));
    set("sprav", "server", QString());
    set("sprav", "dir", QStringLiteral("\\sprav"));
    set("e-otch", "dir", QStringLiteral("\\e-otch"));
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

bool TSetupJob::WriteUpdatedConfig(const QString& u)
{
    const QString file = u + QLatin1Char('/') + ConfigName + QStringLiteral(".ini");
    qor::os::IniFile ini(file);
    const auto set = [&ini](const char* section, const char* key, const QString& value) {
        ini.setValue(QString::fromLatin1(section), QString::fromLatin1(key), value);
    };
    if (ConfigName == ProgName) {
        set("db", "path", QStringLiteral("\\data\\") + ProgName + QStringLiteral(".fdb"));
        set("backup", "dir", QStringLiteral("\\backup"));
        set("backup", "name", QStringLiteral("yyyymmddhh"));
        set("archive", "dir", QStringLiteral("\\archive"));
        set("archive", "name", QStringLiteral("yyyymmdd"));
        set("buffer", "dir", QStringLiteral("\\buffer"));
        set("e-otch", "dir", QStringLiteral("\\e-otch"));
    } else {
        // The older form knows no relative paths: the copy's own folders, written whole.
        set("DB", "Path", u + QStringLiteral("/data/") + ProgName + QStringLiteral(".fdb"));
        set("Backup", "Dir", u + QStringLiteral("/backup"));
        set("Backup", "Name", QStringLiteral("yyyymmddhh"));
        set("Archive", "Dir", u + QStringLiteral("/archive"));
        set("Archive", "Name", QStringLiteral("yyyymmdd"));
    }
    if (!ini.save(file)) {
        Stage(QStringLiteral("Невозможно записать файл ") + file);
        return false;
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

    const QString u = a + QLatin1Char('/') + ProgName
        + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMddhhmmss"))
        + QStringLiteral("_upd");
    Stage(QStringLiteral("Создание архивной копии программы ..."));
    if (!QDir().mkpath(u)) {
        Stage(QStringLiteral("Невозможно создать каталог ") + u);
        return false;
    }
    const QDir ud(u);
    for (const char* sub : { "archive", "backup", "buffer" })
        ud.mkpath(QString::fromLatin1(sub));
    CopyDir(b + QLatin1Char('/'), u + QStringLiteral("/backup/"));
    ClearDir(b, false);
    for (const char* sub : { "data", "e-otch", "sprav" })
        ud.mkdir(QString::fromLatin1(sub));

    // The database may be open in the server: a consistent copy, taken by the server's means.
    const QString archivedDb = u + QStringLiteral("/data/") + ProgName + QStringLiteral(".fdb");
    try {
        qor::db::Database db;
        db.setParams(localParams(d, Password));
        db.open();
        Attached();
        CopyLiveDatabase(db, d, archivedDb);
        db.close();
    } catch (const std::exception& e) {
        Attached();
        Stage(errorText(e));
        return false;
    }
    QFile(u + QStringLiteral("/data/admin.pwd")).open(QIODevice::WriteOnly);
    const QString adminPwd = QFileInfo(d).absolutePath() + QStringLiteral("/admin.pwd");
    if (!QFileInfo::exists(adminPwd))
        QFile(adminPwd).open(QIODevice::WriteOnly);

    CopyDir(InstallDir + QStringLiteral("/reports/"), u + QStringLiteral("/reports/"));
    CopyFileTo(ProgramFile(), u + QLatin1Char('/') + ProgName);
    for (const QString& file : RuntimeFiles())
        CopyFileTo(inst.filePath(file), ud.filePath(file));
    CopyFileTo(configFile, ud.filePath(ConfigName + QStringLiteral(".ini")));
    if (!WriteUpdatedConfig(u))
        return false;
    Line(kDot + QStringLiteral("Готово"));
    Stage(QStringLiteral("Обновление программы ..."));

    Scripts = QDir(DistProgramDir() + QStringLiteral("/update"))
                  .entryList({ QStringLiteral("*.sql") }, QDir::Files, QDir::Name);
    const QDate dataDate = QDate::fromString(DataVersion, kDateFormat);
    if (!ApplyScripts(d, dataDate.toString(QStringLiteral("yyyyMMdd")))) {
        // The database goes back to the archived copy, through a temporary file and a rename.
        try {
            ReplaceDatabase(localParams(d, Password), d, archivedDb);
            Attached();
        } catch (const std::exception& e) {
            Attached();
            Stage(errorText(e));
        }
        return false;
    }

    CopyDir(
        DistProgramDir() + QStringLiteral("/reports/"), InstallDir + QStringLiteral("/reports"));
    CopyFileTo(DistProgramDir() + QLatin1Char('/') + ProgName, ProgramFile());
    for (const QString& file : RuntimeFiles())
        CopyFileTo(SetupDir + QLatin1Char('/') + file, inst.filePath(file));

    const QString current = inst.filePath(ProgName + QStringLiteral(".ini"));
    if (configFile != current && !QFileInfo::exists(current))
        QFile::rename(configFile, current);
    qor::os::IniFile cur(current);
    const auto byDefault = [&cur](const char* section, const char* key, const char* value) {
        const QString s = QString::fromLatin1(section), k = QString::fromLatin1(key);
        if (cur.value(s, k).isEmpty())
            cur.setValue(s, k, QString::fromLatin1(value));
    };
    byDefault("backup", "dir", "\\backup");
    byDefault("backup", "name", "yyyymmddhh");
    byDefault("archive", "dir", "\\archive");
    byDefault("archive", "name", "yyyymmdd");
    byDefault("buffer", "dir", "\\buffer");
    byDefault("e-otch", "dir", "\\e-otch");
    byDefault("sprav", "dir", "\\sprav");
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
        if (!RunScript(dbFile, lines.join(QStringLiteral("\r\n"))))
            return false;
    }
    return true;
}

bool TSetupJob::RunScript(const QString& dbFile, const QString& script)
{
    StatementErrors = 0;
    StatementsDone = 0;
    ConnectFailed = false;
    const std::optional<QByteArray> text = qor::db::cp1251::encode(script);
    if (!text) {
        Stage(QStringLiteral("Скрипт содержит символ «") + qor::db::cp1251::firstUnmappable(script)
            + QStringLiteral("», которого нет в кодировке базы данных."));
        return false;
    }
    // Looked for beside the setup program first, then where the system looks for libraries.
    const QString beside
        = QDir(SetupDir).filePath(QStringLiteral("lib") + ScriptLibrary + QStringLiteral(".so"));
    QLibrary lib(QFileInfo::exists(beside) ? beside : ScriptLibrary);
    if (!lib.load()) {
        Stage(QStringLiteral("Не найдена библиотека выполнения скриптов ") + ScriptLibrary
            + QStringLiteral(": ") + lib.errorString());
        return false;
    }
    const auto connect = reinterpret_cast<ConnectFn>(lib.resolve("Connect"));
    const auto exec = reinterpret_cast<ExecScriptTextFn>(lib.resolve("ExecScriptText"));
    if (!connect || !exec) {
        Stage(QStringLiteral("Библиотека выполнения скриптов ") + lib.fileName()
            + QStringLiteral(" не содержит функций Connect и ExecScriptText."));
        lib.unload();
        return false;
    }
    // The password goes to the library only; this text is shown and logged nowhere.
    const QByteArray connection = "db_name=127.0.0.1:" + dbFile.toUtf8()
        + "; password=" + Password.toUtf8() + "; user_name=SYSDBA;lc_ctype=win1251;";
    g_running = this;
    const int result = connect(connection.constData(), OnConnectError);
    Attached();
    if (result == 0) {
        exec(text->constData(), OnStatementError, OnBeforeStatement, OnAfterStatement);
    } else if (!ConnectFailed) {
        ConnectFailed = true;
        Stage(QStringLiteral("Нет соединения с базой данных ") + dbFile);
    }
    g_running = nullptr;
    lib.unload();
    return result == 0 && StatementErrors == 0;
}

/*
 * Decides what setup may do in a folder and leaves a message for the user in Text. A missing or
 * empty folder can be installed into. An update is possible only when the folder holds the program
 * file, its configuration and a local database whose data are older than the delivered version.
 * Run clears every result, then narrows step by step: program file, configuration (ProgName.ini,
 * else config.ini), server and database path, recovery of an interrupted update, database open and
 * the version query. It returns at the first step that fails. Each attempt to attach to the
 * database is followed by Attached, whether it succeeded or threw.
 */
#include "InstallationProbe.h"

#include "LocalDatabase.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "os/IniFile.h"
#include "service/qorRecovery.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

// Parses the delivered Version and prints installed data versions, so both sides are compared in
// one day-month-year form.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

/// The fixed data version and probe of an installation in the older form, by program code.
struct OlderForm
{
    const char* prog;
    const char* probe;
    const char* dataVersion;
};
// Only installations found through config.ini are matched here, because Run looks up an older form
// only when ConfigName differs from ProgName.
constexpr OlderForm kOlderForms[] = { { "river", "select LIST from S_OFFIC", "01.04.2009" } };

// Linear search by program code. A null result makes Run treat a config.ini installation as
// holding another program's data.
const OlderForm* olderForm(const QString& prog)
{
    for (const OlderForm& f : kOlderForms)
        if (prog == QLatin1String(f.prog))
            return &f;
    return nullptr;
}

/// True when `folder` does not exist or holds no entry at all.
bool isDirEmpty(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    // Hidden and System make dotfiles and special files count as content. NoDotAndDotDot keeps "."
    // and ".." from making every folder look non-empty.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .isEmpty();
}

} // namespace

void TInstallationProbe::Attached() const
{
    if (AfterAttach)
        AfterAttach();
}

void TInstallationProbe::Run()
{
    // Every result is cleared first, so a probe that is run again never keeps findings from an
    // earlier folder.
    CanInstall = CanUpdate = Current = false;
    ConfigName.clear();
    DataVersion.clear();
    Text.clear();
    Recovered.clear();
    const QDir f(Folder);
    if (isDirEmpty(Folder)) {
        CanInstall = true;
        return;
    }
    // Set before the deeper checks: a non-empty folder without the program file keeps this message
    // and stays neither installable nor updatable.
    Text = QStringLiteral("Каталог установки Программы не пуст. Установка невозможна.");
    if (!QFileInfo(f.filePath(ProgName)).isFile())
        return;
    ConfigName = ProgName;
    // ProgName.ini wins when both files exist. ConfigName "config" later selects the older-form
    // probe.
    if (!QFileInfo::exists(f.filePath(ProgName + QStringLiteral(".ini")))) {
        ConfigName = QStringLiteral("config");
        if (!QFileInfo::exists(f.filePath(QStringLiteral("config.ini"))))
            return;
    }
    qor::os::IniFile ini(f.filePath(ConfigName + QStringLiteral(".ini")));
    const QString server = ini.value(QStringLiteral("db"), QStringLiteral("server"));
    // A relative database path in the configuration is taken relative to Folder.
    const QString path = qor::os::AbsolutePath(
        ini.value(QStringLiteral("db"), QStringLiteral("path")), Folder, false);
    if (!server.isEmpty() && server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0
        && server != QStringLiteral("127.0.0.1")) {
        Text = QStringLiteral(
            "содержит программу с данными на другом компьютере. Обновление невозможно.");
        return;
    }
    if (!QFileInfo(path).isFile()) {
        Text = QStringLiteral(
            "содержит программу неизвестной версии. Обновление не возможно. Настройте программу.");
        return;
    }
    // An update of ours killed half-way left data that are neither the old version nor the new
    // one: the copy taken before it goes back first, so that what is found below is whole.
    if (QFileInfo::exists(UndoMarkerFile(path))) {
        try {
            // Recovery attaches to the database itself, so Attached follows it on success and on
            // error alike. Its message is kept apart from Text in Recovered.
            Recovered = RecoverInterruptedWork(
                LocalDatabase(path, Password), path, { Folder, QString(), path, {}, {}, {} });
        } catch (const qor::db::Error& e) {
            Attached();
            Text = e.message();
            return;
        }
        Attached();
    }
    qor::db::Database db;
    db.setParams(LocalDatabase(path, Password));
    try {
        db.open();
    } catch (const qor::db::Error&) {
        Attached();
        Text = QStringLiteral(
            "содержит программу неизвестной версии. Обновление невозможно. Настройте программу.");
        return;
    }
    Attached();
    // The older form is used only when the configuration was found as config.ini.
    const OlderForm* older = ConfigName == ProgName ? nullptr : olderForm(ProgName);
    const QString foreign
        = QStringLiteral("содержит данные от другой программы. Обновление невозможно.");
    try {
        qor::db::Query q(db, db.readTransaction());
        q.setSql(older ? QString::fromLatin1(older->probe)
                       : QStringLiteral("select PROGR, VER from S_OFFIC"));
        q.open();
        // Only the first row is read. With no row, progr stays empty and never equals ProgName, so
        // the data count as foreign.
        if (ConfigName == ProgName) {
            const bool row = q.next();
            const QString progr = row ? q.value(0).toString().trimmed().toLower() : QString();
            const QDate ver = row ? q.value(1).toDate() : QDate();
            if (progr != ProgName) {
                Text = foreign;
                return;
            }
            const QDate delivered = QDate::fromString(Version, kDateFormat);
            // When the delivered date is not after the installed one, no update is offered.
            // Current is set only when the two dates are equal, so newer installed data leave it
            // false.
            if (ver.isValid() && !(delivered > ver)) {
                Current = ver == delivered;
                Text = QStringLiteral("содержит программу версии от ") + ver.toString(kDateFormat)
                    + QStringLiteral(". Обновление не требуется.");
                return;
            }
            // A missing or unreadable VER takes the earliest fallback date, so every update script
            // counts as newer.
            DataVersion = ver.isValid() ? ver.toString(kDateFormat) : QStringLiteral("01.01.1900");
        } else if (older) {
            DataVersion = QString::fromLatin1(older->dataVersion);
        } else {
            Text = foreign; // a program code without a known older form
            return;
        }
    } catch (const qor::db::Error&) {
        // Any database error in the query, such as a missing S_OFFIC table or column, is reported
        // as another program's data.
        Text = foreign;
        return;
    }
    Text = QStringLiteral("содержит программу версии от ") + DataVersion
        + QStringLiteral(" для обновления.");
    CanUpdate = true;
}

#include "uQorDm.h"

#include "db/DbError.h"
#include "db/DisplayFormat.h"
#include "os/IniFile.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorColumnWidths.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncs.h"
#include "report/Expression.h"
#include "service/qorRecovery.h"
#include "uDm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

namespace {

/// The hourglass while the start-up runs; restored on every way out.
struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

/// The normal cursor back before an error is shown, however many waits were set.
void RestoreCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

TQorDm::TQorDm(const QString& programDir, QObject* parent)
    : TQorDm(programDir, TStart::Later, parent)
{
    WaitCursor wait;
    Start();
}

TQorDm::TQorDm(const QString& programDir, TStart, QObject* parent)
    : QObject(parent)
    , ProgramDir(programDir)
    , trRead(db.readTransaction())
    , trWrite(db.writeTransaction())
    , q(db)
    , sp(db, db.writeTransaction())
    , sql(db, db.writeTransaction())
    , QorLog(programDir, QStringLiteral("error.log"))
    , KnigaSheets(db)
{
    sp.setAutoCommit(true);
    sql.setAutoCommit(true);
    // The module's own words, set explicitly rather than taken from the component's defaults.
    QorCurrToWord.SetCurr1(QStringLiteral("рубль"));
    QorCurrToWord.SetCurr2_4(QStringLiteral("рубля"));
    QorCurrToWord.SetCurr5_20(QStringLiteral("рублей"));
    QorCurrToWord.SetCurrGender(gMasculine);
    QorCurrToWord.SetCent1(QStringLiteral("копейка"));
    QorCurrToWord.SetCent2_4(QStringLiteral("копейки"));
    QorCurrToWord.SetCent5_20(QStringLiteral("копеек"));
    QorCurrToWord.SetCentGender(gFeminine);
    QorCurrToWord.SetUseCents(true);
    QorCurrToWord.SetCentsInWords(false);
    QorCurrToWord.SetUseFinalPoint(false);
    q.setDefaultDisplayFormat(qor::db::FieldType::Float, QStringLiteral("### ### ##0.00"));
    q.setDefaultDisplayFormat(qor::db::FieldType::Money, QStringLiteral("### ### ##0.00"));
    q.setDefaultDisplayFormat(qor::db::FieldType::DateTime, QStringLiteral("dd.mm.yy hh:mm AMPM"));
    SetErrorLogSink([this](const QString& message) { QorLog.AddBlock(AppTitle(), message); });
    TQorApplication::SetOnException(
        [this](QObject* sender, const std::exception& e) { aeMainException(sender, e); });
    SetProcessFormats();
}

void TQorDm::Start()
{
    try {
        StartResult = DataModuleCreate();
    } catch (const EAbort&) {
        // The connection was lost during the checks: the start ends without a message.
    }
}

TQorDm::~TQorDm()
{
    qor::db::setErrorHook({});
    TQorApplication::SetOnException({});
    SetErrorLogSink({});
    SetLocalSettingsFile({});
    try {
        q.close();
        db.close();
    } catch (const std::exception&) {
        // The connection is gone either way.
    }
}

void TQorDm::SetProcessFormats()
{
    auto& fs = qor::db::FormatSettings::global();
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char(' ');
    fs.dateSeparator = QLatin1Char('.');
    fs.shortDateFormat = QStringLiteral("dd.mm.yyyy");
}

QString TQorDm::AppTitle()
{
    return QStringLiteral("  Qor · Durov 2.00");
}

TStartResult TQorDm::Refusal(const std::exception& e)
{
    return { StartErrorMessage(e), std::current_exception() };
}

QString TQorDm::StartErrorMessage(const std::exception& e)
{
    if (const auto* dbe = dynamic_cast<const qor::db::DbError*>(&e)) {
        // The server opened the file but found no database in it: a file too short for a
        // header reads as an I/O error like a wrong path does, but not an error of "open".
        namespace gds = qor::db::gds;
        if (dbe->code() == gds::bad_db_format
            || (dbe->code() == gds::io_error && !dbe->hasCode(gds::io_open_err)))
            return QStringLiteral("Файл базы данных поврежден или не является базой данных");
    }
    const QString known = DbErrorMessage(e);
    if (!known.isEmpty())
        return known;
    return QStringLiteral("Не удалось подключиться к базе данных\n") + ExceptionMessage(e);
}

void TQorDm::ShowStartResult() const
{
    if (!RecoveryNotice.isEmpty()) {
        RestoreCursor();
        ShowInfo(QString(), RecoveryNotice, QString(), nullptr);
    }
    if (StartResult.Message.isEmpty())
        return;
    RestoreCursor();
    if (!StartResult.Logged) {
        ShowErrorDlg(StartResult.Message);
        return;
    }
    try {
        std::rethrow_exception(StartResult.Logged);
    } catch (const std::exception& e) {
        ShowErrorDlg(StartResult.Message, &e);
    }
}

TStartResult TQorDm::DataModuleCreate()
{
    db.close();

    QDir(ProgramDir).mkpath(QStringLiteral("temp"));

    const QString iniPath = QDir(ProgramDir).filePath(ProgCode + QStringLiteral(".ini"));
    qor::os::IniFile ini;
    if (!QFile::exists(iniPath) || !ini.load(iniPath))
        return { ProgCode + QStringLiteral(".ini  не найден"), {} };
    SetLocalSettingsFile(iniPath);
    const auto value = [&ini](const char* section, const char* key) {
        return ini.value(QLatin1String(section), QLatin1String(key));
    };
    Server = value("db", "server");
    DBPath = qor::os::AbsolutePath(value("db", "path"), ProgramDir, true);
    BackupDir = qor::os::AbsolutePath(value("backup", "dir"), ProgramDir, true);
    BackupName = value("backup", "name");
    ArchiveDir = qor::os::AbsolutePath(value("archive", "dir"), ProgramDir, true);
    ArchiveName = value("archive", "name");
    BufferDir = qor::os::AbsolutePath(value("buffer", "dir"), ProgramDir, false);
    // The password is a setting of its own; it is never logged or shown.
    const QString password = ini.hasKey(QStringLiteral("db"), QStringLiteral("password"))
        ? ini.value(QStringLiteral("db"), QStringLiteral("password"))
        : QStringLiteral("quorvinel");

    if (IsLocalServer(Server) && (DBPath.isEmpty() || !QFileInfo(DBPath).isFile()))
        return { QStringLiteral("База данных не найдена"), {} };
    // Before anything runs that writes the folders: overlapping ones would lose data.
    if (QString conflict = FolderConflict(); !conflict.isEmpty())
        return { conflict, {} };

    qor::db::ConnectParams params;
    params.databaseName
        = (Server.isEmpty() ? QStringLiteral("127.0.0.1") : Server) + QLatin1Char(':') + DBPath;
    params.charset = QStringLiteral("WIN1251");
    params.user = QStringLiteral("SYSDBA");
    params.password = password;
    params.dialect = 3;
    db.setParams(params);
    try {
        // Before the connection: a database our restore left shut down would refuse it.
        RecoveryNotice = RecoverInterruptedWork(params, DBPath, Folders());
        db.open();
    } catch (const std::exception& e) {
        return Refusal(e);
    }
    // From here a broken connection ends the current operation without a message.
    qor::db::setErrorHook([this](const qor::db::DbError& e) {
        if (e.isLostConnection() && db.isOpen())
            throw EAbort();
    });

    TStartResult refused = CheckDatabase();
    if (!refused.Message.isEmpty())
        return refused;
    Ready = true;
    // Our exporters write no creator, author or subject of their own; only the script
    // functions need setting up.
    RegisterReportFunctions();
    return {};
}

void TQorDm::RegisterReportFunctions()
{
    const struct
    {
        const char* name;
        int args;
    } functions[] = { { "QorSummaString", 1 }, { "QorDateToStr", 1 }, { "QorPropisInOut", 2 },
        { "QorSheetStart", 2 }, { "QorSheet", 2 }, { "QorDayNotes", 3 } };
    for (const auto& f : functions) {
        const QString name = QString::fromLatin1(f.name);
        frxReport.registerFunction(
            name,
            [this, name](const QVariantList& args) { return frxReportUserFunction(name, args); },
            f.args, f.args);
    }
}

QString TQorDm::PropisInOut(qint64 receipts, qint64 disbursements)
{
    const QString in = NumberWithNoun(1, QStringLiteral("приходных"), QStringLiteral("приходных"),
        QStringLiteral("приходных"), receipts);
    const QString out = NumberWithNoun(1, QStringLiteral("расходных"), QStringLiteral("расходных"),
        QStringLiteral("расходных"), disbursements);
    if (in.isEmpty())
        // With no orders at all both sides are told as zero.
        return QStringLiteral(" ноль приходных и ")
            + (out.isEmpty() ? QStringLiteral("ноль расходных") : out);
    if (out.isEmpty())
        return in + QStringLiteral(" и ноль расходных");
    return in + QStringLiteral(" и ") + out;
}

QVariant TQorDm::frxReportUserFunction(const QString& name, const QVariantList& args)
{
    const auto is = [&name](const char* fn) {
        return name.compare(QLatin1String(fn), Qt::CaseInsensitive) == 0;
    };
    const auto date = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    };
    if (is("QorPropisInOut"))
        return PropisInOut(
            qor::report::valueWhole(args.value(0)), qor::report::valueWhole(args.value(1)));
    if (is("QorDateToStr"))
        return DateInWords(date(args.value(0)));
    if (is("QorSummaString")) {
        QorCurrToWord.SetValue(args.value(0));
        return QorCurrToWord.InWords();
    }
    const auto whole = [](const QVariant& v) { return int(qor::report::valueWhole(v)); };
    if (is("QorSheetStart")) {
        // The cash book's run: its period and the first number of days never printed.
        QDate from, to;
        int start = 1;
        if (m_data) {
            from = date(m_data->qPR_KNIGA.param(QStringLiteral("DF_")));
            to = date(m_data->qPR_KNIGA.param(QStringLiteral("DT_")));
            if (m_data->qS_OFFIC.isOpen() && !m_data->qS_OFFIC.isEmpty())
                start = m_data->qS_OFFIC.field(QStringLiteral("LIST")).asInteger();
        }
        return KnigaSheets.DayStarts(date(args.value(0)), whole(args.value(1)), from, to, start);
    }
    if (is("QorSheet"))
        return KnigaSheets.Sheet(date(args.value(0)), whole(args.value(1)));
    if (is("QorDayNotes")) {
        // The correction of a day printed again, then on the last sheet the month's (and the
        // year's) sheets, by the kind of last sheet chosen: "m" the month, "g" also the year.
        const QDate day = date(args.value(0));
        QStringList notes;
        if (QString note = KnigaSheets.CorrectionNote(day, QDate::currentDate()); !note.isEmpty())
            notes << note;
        const QString kind
            = m_data ? m_data->qPR_KNIGA.param(QStringLiteral("L_LAST_")).toString() : QString();
        const int page = whole(args.value(1));
        if (args.value(2).toBool() && day.isValid()) {
            const QString count = SheetCountText(kind, day,
                KnigaSheets.SheetsSince(QDate(day.year(), day.month(), 1), day, page),
                KnigaSheets.SheetsSince(QDate(day.year(), 1, 1), day, page));
            if (!count.isEmpty())
                notes << count;
        }
        return notes.join(QStringLiteral("\r\n"));
    }
    return {};
}

void TQorDm::FoldCashTotals()
{
    sql.setSql(QStringLiteral("execute procedure CASH_TOTAL_FOLD_ALL"));
    sql.execute();
}

TStartResult TQorDm::CheckDatabase()
{
    QString progr, ver;
    try {
        q.close();
        q.setSelectSql(QStringLiteral("select PROGR, VER from S_OFFIC"));
        q.open();
        if (q.isEmpty())
            throw qor::db::Error(QStringLiteral("В таблице S_OFFIC нет строки с реквизитами"));
        const QVariant p = q.field(QStringLiteral("PROGR")).value();
        const QVariant v = q.field(QStringLiteral("VER")).value();
        q.close();
        progr = p.toString().toLower();
        // Dates alone: nothing here needs the time zone a date-time brings in.
        QDate day;
        if (v.typeId() == QMetaType::QDate)
            day = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            day = v.toDateTime().date();
        else if (!v.isNull())
            day = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!day.isValid())
            throw qor::db::Error(
                QStringLiteral("Значение VER «%1» не является датой").arg(v.toString()));
        ver = day.toString(QStringLiteral("dd.MM.yyyy"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        q.close();
        return { QStringLiteral("База данных не соответствует"), std::current_exception() };
    }
    if (progr != ProgCode)
        return { QStringLiteral("База данных другой программы"), {} };
    if (ver != ProgVer)
        return { QStringLiteral("База данных другой версии программы"), {} };
    return {};
}

TInstallationFolders TQorDm::Folders() const
{
    return { ProgramDir, Server, DBPath, BackupDir, ArchiveDir, BufferDir };
}

QString TQorDm::FolderConflict() const
{
    return ::FolderConflict(Folders());
}

void TQorDm::RecoverBeforeOperation(QWidget* control)
{
    const QString notice = RecoverInterruptedWork(db.params(), DBPath, Folders());
    if (!notice.isEmpty())
        ShowInfo(QString(), notice, QString(), control);
}

QVariant NewId(qor::db::Database& db)
{
    return db.genId(QStringLiteral("ENTITY_ID"));
}

QVariant TQorDm::NewId()
{
    return ::NewId(db);
}

void TQorDm::Disconnect()
{
    if (m_data)
        m_data->CloseAll();
    q.close();
    db.close();
}

void TQorDm::Reconnect()
{
    Disconnect();
    db.open();
    if (m_data)
        m_data->qS_OFFIC.open();
}

namespace {

/// The rules of the cash database a user can break, by the name the server gives in the
/// error: constraints, the numbering index, and the required columns as "TABLE"."COLUMN".
struct Rule
{
    const char* name;
    const char* text;
};
constexpr Rule kRules[] = {
    { "CHK_S_KLIEN_KLIEN", "Код клиента не может быть пустым" },
    { "CHK_S_KLIEN_STS", "Неверное состояние клиента" },
    { "UNQ$S_KLIEN_KLIEN", "Клиент с таким кодом уже есть" },
    { "CHK_S_SCHET_SCHET", "Код счёта не может быть пустым" },
    { "CHK_S_SCHET_STS", "Неверное состояние счёта" },
    { "UNQ$S_SCHET_SCHET", "Счёт с таким кодом уже есть" },
    { "CHK_S_SHABL_T", "Неверный вид шаблона: основание или приложение" },
    { "CHK_S_SHABL_SHABL", "Текст шаблона не может быть пустым" },
    { "CHK_S_SHABL_STS", "Неверное состояние шаблона" },
    { "CHK_S_NDS_STAVKA", "Ставка НДС должна быть от 0 до 99 процентов" },
    { "CHK_S_NDS_PERIOD", "Конец действия ставки НДС раньше её начала" },
    { "CHK_S_NDS_STS", "Неверное состояние ставки НДС" },
    { "CHK_RIVER_OPER", "Неверный вид ордера: приходный или расходный" },
    { "CHK_RIVER_STS", "Неверная отметка ордера" },
    { "RIVER_NUMBER", "Ордер этого вида с таким номером в этом году уже есть" },
    { "PK_RIVER", "Ордер с таким номером записи уже есть" },
    { "PK_S_KLIEN", "Клиент с таким номером записи уже есть" },
    { "PK_S_SCHET", "Счёт с таким номером записи уже есть" },
    { "PK_S_SHABL", "Шаблон с таким номером записи уже есть" },
    { "PK_S_NDS", "Ставка НДС с таким номером записи уже есть" },
    { "\"RIVER\".\"OPER\"", "Не указан вид ордера" },
    { "\"RIVER\".\"DATA\"", "Не указана дата ордера" },
    { "\"RIVER\".\"SUMMA\"", "Не указана сумма ордера" },
    { "\"RIVER\".\"STS\"", "Не указана отметка ордера" },
};

/// A reference of the journal to a book, told by the direction it was broken in: an order
/// written with a client (account) that is gone, or a client (account) deleted that orders name.
struct Reference
{
    const char* name;
    const char* targetGone;
    const char* stillReferred;
};
constexpr Reference kReferences[] = {
    { "FK_RIVER_KLIEN", "Клиент ордера удалён другим рабочим местом; выберите клиента заново",
        "Клиента нельзя удалить: он указан в ордерах" },
    { "FK_RIVER_SCHET", "Счёт ордера удалён другим рабочим местом; выберите счёт заново",
        "Счёт нельзя удалить: он указан в ордерах" },
};

/// Secondary codes of a foreign key error: which side of the reference was broken.
constexpr intptr_t kForeignKeyTargetGone = 335544838;
constexpr intptr_t kForeignKeyReferred = 335544839;
/// A user exception raised by a procedure or trigger.
constexpr intptr_t kException = 335544517;
/// A value a column does not take (null in a required column).
constexpr intptr_t kNotValid = 335544347;

/// The message of a rule of the cash database that `dbe` names; empty when it names none.
QString RuleMessage(const qor::db::DbError& dbe)
{
    namespace gds = qor::db::gds;
    const QStringList args = dbe.arguments();
    const auto named = [&args](const char* name) { return args.contains(QLatin1String(name)); };
    if (dbe.hasCode(gds::foreign_key)) {
        for (const Reference& r : kReferences) {
            if (!named(r.name))
                continue;
            if (dbe.hasCode(kForeignKeyTargetGone))
                return QString::fromUtf8(r.targetGone);
            if (dbe.hasCode(kForeignKeyReferred))
                return QString::fromUtf8(r.stillReferred);
        }
        if (dbe.hasCode(kForeignKeyTargetGone))
            return QStringLiteral(
                "Запись, на которую ссылается сохраняемая, удалена другим рабочим местом");
    }
    if (dbe.hasCode(gds::check_constraint) || dbe.hasCode(gds::unique_key_violation)
        || dbe.hasCode(gds::no_dup) || dbe.hasCode(kNotValid)) {
        for (const Rule& r : kRules)
            if (named(r.name))
                return QString::fromUtf8(r.text);
        // Any table's record number.
        if (dbe.hasCode(kNotValid) && std::any_of(args.begin(), args.end(), [](const QString& a) {
                return a.endsWith(QLatin1String(".\"NMR\""));
            }))
            return QStringLiteral("Не указан номер записи");
    }
    // The procedures' and triggers' own exceptions carry their Russian text.
    if (dbe.hasCode(kException))
        return ErrorDlgText(dbe.message());
    return {};
}

} // namespace

QString TQorDm::DbErrorMessage(const std::exception& e)
{
    const auto* dbe = dynamic_cast<const qor::db::DbError*>(&e);
    if (!dbe)
        return {};
    if (QString rule = RuleMessage(*dbe); !rule.isEmpty())
        return rule;
    switch (dbe->code()) {
    case 335544333:
    case 335544335:
        return QStringLiteral(
            "Невозможно продолжать работу,так как обнаружена ошибка в структуре базы данных");
    case 335544343:
        return QStringLiteral("Обращение к несуществующей функции базы данных");
    case 335544344:
        return QStringLiteral("Неправильно указан путь к базе данных");
    case 335544345:
        return QStringLiteral("Редактируемая запись заблокирована другим пользователем");
    case 335544349:
        return QStringLiteral("Ошибка уникальности");
    case 335544375:
        return QStringLiteral("Сервер базы данных недоступен");
    case 335544466:
        return QStringLiteral("Нельзя удалить запись,т.к. на нее ссылаются другие записи");
    case 335544472:
        return QStringLiteral("Неправильное имя пользователя или пароль сервера баз данных");
    case 335544528:
        return QStringLiteral(
            "Другой пользователь перевёл базу данных в однопользовательский режим работы");
    case 335544558:
        return QStringLiteral("Наименование не может быть пустым");
    case 335544652:
        return QStringLiteral("Запрос,расчитаннный на возврат одной строки,вернул несколько строк");
    case 335544653:
        return QStringLiteral("Невозможно подключиться к базе данных паролей");
    case 335544665:
        return QStringLiteral("Нарушение уникального индекса таблицы базы данных");
    case 335544721:
        return QStringLiteral("Сервер баз данных в сети недоступен. Продолжение работы невозможно");
    default:
        return {};
    }
}

void TQorDm::ShowDbError(QObject*, const std::exception& e)
{
    RestoreCursor();
    const QString known = DbErrorMessage(e);
    // A procedure's own refusal speaks to the user in its own words and is no fault to log.
    const auto* dbe = dynamic_cast<const qor::db::DbError*>(&e);
    if (known.isEmpty() || (dbe && dbe->hasCode(kException)))
        ShowErrorDlg(ExceptionMessage(e));
    else
        ShowErrorDlg(known, &e);
}

void TQorDm::aeMainException(QObject* sender, const std::exception& e)
{
    LogException(e);
    ShowDbError(sender, e);
}

#pragma once

#include "QorLog.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "qorlib/QorCurrToWord.h"
#include "report/Report.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>

/// The data module of the connection: it sets the process-wide formats, reads river.ini,
/// opens the one connection to the cash database and refuses a database of another
/// program or version. `Ready` tells whether the rest of the program may come up.
/// It also holds the shared one-off components `q` (select), `sp` (stored procedure) and
/// `sql` (statement): each user closes them before and after use.
class TQorDm : public QObject
{
    Q_OBJECT
public:
    /// Runs the start-up sequence. `programDir` is the folder of the program file.
    explicit TQorDm(const QString& programDir, QObject* parent = nullptr);
    ~TQorDm() override;

    bool Ready = false;
    const QString ProgCode = QStringLiteral("river");
    const QString ProgVer = QStringLiteral("27.09.2011");
    QString ProgramDir;
    QString Server;
    QString DBPath;
    QString BackupDir;
    QString BackupName;
    QString ArchiveDir;
    QString ArchiveName;
    QString BufferDir;

    qor::db::Database db;
    qor::db::Transaction& trRead;
    qor::db::Transaction& trWrite;
    qor::db::Dataset q;
    qor::db::StoredProc sp;
    qor::db::Query sql;
    TQorLog QorLog;
    /// Amounts in words for the report functions: roubles and kopecks.
    TQorCurrToWord QorCurrToWord;
    /// The report object: every printed document is prepared here, with the program's
    /// script functions registered once the database has passed its checks.
    qor::report::Report frxReport;

    /// Answers the program's script functions (name in any letter case); an unknown name
    /// gives an empty result.
    QVariant frxReportUserFunction(const QString& name, const QVariantList& args);
    /// The counts of receipt and disbursement orders in words: «пять приходных и ноль
    /// расходных».
    static QString PropisInOut(qint64 receipts, qint64 disbursements);

    /// The process-wide formats: decimal separator ",", dates "dd.mm.yyyy".
    static void SetProcessFormats();

    /// The application title, also the title of error log blocks.
    static QString AppTitle();

    /// A new record number from the generator ENTITY_ID; each call takes one value.
    QVariant NewId();

    /// Shows the message that belongs to an exception: the Russian text of a known
    /// database status code (then the exception is logged), else its own text.
    void ShowDbError(QObject* sender, const std::exception& e);

    /// The handler of exceptions that no handler caught: logs, then ShowDbError.
    void aeMainException(QObject* sender, const std::exception& e);

    /// The message of the status-code table for a database error; empty when not listed.
    static QString DbErrorMessage(const std::exception& e);

    /// The configuration path rule: a value beginning with "\" is relative to `programDir`
    /// (for a network path "\\" only when `networkToo`); others stay as written.
    static QString AbsolutePath(const QString& value, const QString& programDir, bool networkToo);

private:
    void DataModuleCreate();
    void RegisterReportFunctions();
    bool CheckDatabase();
};

/// The one data module of the program (null until created).
extern TQorDm* QorDm;

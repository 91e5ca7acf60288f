#pragma once

#include "KnigaSheets.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "qorlib/QorCurrToWord.h"
#include "qorlib/QorLog.h"
#include "report/Report.h"
#include "service/qorFolders.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>

/// Why the start-up stopped: the text for the error dialog and, for an error that is logged,
/// the exception. An empty text with the module not ready: the start ended silently (the
/// connection was lost).
struct TStartResult
{
    QString Message;
    std::exception_ptr Logged;
};

/// A new record number from the generator ENTITY_ID of the cash database on `db`; each call
/// takes one value, in a statement of its own.
QVariant NewId(qor::db::Database& db);

class TDm;

/// The data module of the connection: it sets the process-wide formats, reads river.ini (and
/// names it the workstation's settings file, SetLocalSettingsFile, while it lives), refuses folders
/// that overlap (FolderConflict of service), finishes or undoes what an operation of ours that was
/// killed left (RecoverInterruptedWork of service), opens the one connection to the cash database
/// and refuses a database of another program or version. `Ready` tells whether the rest of the
/// program may come up; when not, `StartResult` says why, for the program's entry to show
/// (ShowStartResult). While it lives, exceptions nobody caught come to aeMainException and logged
/// exceptions go to its error log. It also holds the shared one-off components `q` (select), `sp`
/// (stored procedure) and `sql` (statement): each user closes them before and after use.
class TQorDm : public QObject
{
    Q_OBJECT
public:
    /// Runs the start-up sequence. `programDir` is the folder of the program file.
    explicit TQorDm(const QString& programDir, QObject* parent = nullptr);
    enum class TStart { Later };
    /// Sets the module up without starting: Start() runs the start-up sequence.
    TQorDm(const QString& programDir, TStart, QObject* parent = nullptr);
    /// The start-up sequence of a module made with TStart::Later. It shows nothing and touches
    /// no window, so it may run on a worker thread while the GUI thread builds the windows;
    /// nothing else uses the module until it has returned.
    void Start();
    ~TQorDm() override;

    /// Folds the rows of the monthly cash totals into one a month. Bulk changes (a load, an
    /// import, a clearing) leave a row per order, and the balances read every row: the
    /// program does this once it takes keys, as nothing depends on it but speed.
    void FoldCashTotals();
    bool Ready = false;
    TStartResult StartResult;
    /// What the start found and did about an operation of ours that was killed
    /// (RecoverInterruptedWork of service), for the user; empty when nothing was found.
    QString RecoveryNotice;
    const QString ProgCode = QStringLiteral("river");
    const QString ProgVer = QStringLiteral("15.12.2026");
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
    /// The sheet numbers of the cash book's insert sheet while it is prepared (the script
    /// functions QorSheetStart, QorSheet and QorDayNotes), and the days it printed.
    TKnigaSheets KnigaSheets;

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

    /// Shows what the start-up recovered (RecoveryNotice), then why it stopped (nothing when it
    /// did not or stopped silently): the error dialog, and the log block when the error is one
    /// that is logged.
    void ShowStartResult() const;

    /// A new record number from the generator ENTITY_ID; each call takes one value. It runs
    /// in a statement of its own, so it touches none of the shared components.
    QVariant NewId();

    /// The data-access module over this connection (not owned; null to detach): its datasets
    /// close with the connection, its requisites reopen with it, and the cash book's report
    /// functions read the period, the kind of last sheet and the first sheet number from it.
    void SetDataModule(TDm* data) { m_data = data; }

    /// The installation's folders as read from river.ini, the exchange folder as now set.
    TInstallationFolders Folders() const;
    /// Why the folders may not be written (the rule FolderConflict); empty when they may.
    /// Each operation that writes or clears them asks first, and stops with the message.
    QString FolderConflict() const;
    /// Finishes or undoes what an operation of ours that was killed left (RecoverInterruptedWork
    /// of service), before each service operation, and tells the user over `control` what
    /// was done. Its error is raised.
    void RecoverBeforeOperation(QWidget* control);

    /// Closes every dataset of the program and the connection, so that the database file
    /// can be copied or replaced. Reconnect opens the connection again with the same
    /// parameters and reopens the requisites (qS_OFFIC); it throws the database's error
    /// when the connection cannot be opened.
    void Disconnect();
    void Reconnect();

    /// Shows the message that belongs to an exception: the Russian text DbErrorMessage knows
    /// (then the exception is logged), else, as for a procedure's own exception, its own text.
    void ShowDbError(QObject* sender, const std::exception& e);

    /// The handler of exceptions that no handler caught: logs, then ShowDbError.
    void aeMainException(QObject* sender, const std::exception& e);

    /// The Russian text of a database error: of the cash database's rule the error names (a
    /// constraint, the numbering index, a required column; a foreign key by the side that was
    /// broken; a procedure's exception by its own text), else of the status-code table; empty
    /// when neither knows it.
    static QString DbErrorMessage(const std::exception& e);

    /// The message of a connection that could not be opened at the start: a file that is no
    /// database says so, a code of the table gives its text, anything else a general line
    /// with the server's (or the client library's) own text on the second.
    static QString StartErrorMessage(const std::exception& e);

private:
    TDm* m_data = nullptr;
    TStartResult DataModuleCreate();
    void RegisterReportFunctions();
    TStartResult CheckDatabase();
    /// A start refused because the connection could not be opened: its message
    /// (StartErrorMessage), and the exception, always logged. Called while `e` is being
    /// handled, whose exception is the one logged.
    static TStartResult Refusal(const std::exception& e);
};

/*
 * Lists the .fdb files of the backup folder and runs three commands on them: a new backup through
 * the entry form, a restore over the working database, and deletion of a file. Each command keeps
 * the grid's actions and the legend panel off with TCommandsOff while it runs, and reads the
 * folder again afterwards. The restore empties the main frame, checks folder conflicts and other
 * attachments, disconnects, and replaces the database inside a cancellable job while the working
 * data is kept under KeptName. It then reconnects whatever the outcome. On its first activation
 * the form offers a new backup and closes itself when one was made.
 */
#include "uZZ_BackupForm.h"

#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorImages.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "service/qorDbCopy.h"
#include "service/qorFileUtils.h"
#include "service/uZZ_BackupBlank.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The three tool buttons and actions are made here, but they are bound to keys, captions and
// handlers only in FormShow.
TZZ_BackupForm::TZZ_BackupForm(TQorDm& dm, TMainForm& main, QWidget* parent)
    : TQorListForm(376, 453, parent)
    , tbIns(AddToolButton(tb1, "tbIns"))
    , tbOpe(AddToolButton(tb1, "tbOpe"))
    , tbDel(AddToolButton(tb1, "tbDel"))
    , aIns(alGrid->NewAction(QStringLiteral("aIns")))
    , aOpe(alGrid->NewAction(QStringLiteral("aOpe")))
    , aDel(alGrid->NewAction(QStringLiteral("aDel")))
    , m_dm(dm)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_BackupForm"));
    AddLegend(p2, "lIns", QStringLiteral("  Ins"));
    AddLegend(p2, "lOpe", QStringLiteral(" Bs"));
    AddLegend(p2, "lDel", QStringLiteral(" Del"));
}

void TZZ_BackupForm::FormShow()
{
    setWindowTitle(QStringLiteral(" Резервные копии данных"));
    // The popup menu is cleared before SetupAction fills it again, so a repeated show starts from
    // an empty menu.
    pmGrid->clear();
    // Ins passes focus 1, so the entry form opens on Отмена; only the automatic offer at
    // activation uses 0.
    SetupAction(pmGrid, Qt::Key_Insert, aIns, QStringLiteral("Создать"), tbIns,
        [this] { CreateBackup(1); });
    SetupAction(pmGrid, Qt::Key_Backspace, aOpe, QStringLiteral("Восстановить"), tbOpe,
        [this] { RestoreBackup(); });
    SetupAction(
        pmGrid, Qt::Key_Delete, aDel, QStringLiteral("Удалить"), tbDel, [this] { DeleteBackup(); });
    aIns->setIcon(ilEnableQor(10));
    aOpe->setIcon(ilEnableQor(11));
    aDel->setIcon(ilEnableQor(12));
    TQorListForm::FormShow();
    // Runs after the base FormShow and fills the grid with the files the folder holds now.
    RefreshList();
}

void TZZ_BackupForm::changeEvent(QEvent* event)
{
    TQorListForm::changeEvent(event);
    // Only the first activation counts, because m_activated stays true afterwards; coming back to
    // the window later does not offer a backup again.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_activated)
        return;
    m_activated = true;
    // The command first offers a new backup; the list is for when the user declines.
    QTimer::singleShot(0, this, [this] {
        // The zero-delay timer lets the activation finish before the modal entry form opens. When
        // a backup was made, aEscExecute closes the list; when the user declined, the list stays.
        if (CreateBackup(0))
            aEscExecute();
    });
}

QString TZZ_BackupForm::BackupFile(const QString& name) const
{
    // Joins with a forward slash whatever BackupDir holds: a BackupDir of "C:/bak" and a name of
    // "a.fdb" give "C:/bak/a.fdb".
    return m_dm.BackupDir + QLatin1Char('/') + name;
}

void TZZ_BackupForm::RefreshList()
{
    QStringList names;
    // Only files matching *.fdb are listed, one row per file.
    ListFiles(m_dm.BackupDir + QStringLiteral("/*.fdb"), names);
    FillList(names);
}

bool TZZ_BackupForm::CreateBackup(int focus)
{
    // Lives until the method returns, so the grid's commands stay off while the entry form is
    // open.
    const TCommandsOff off(alGrid, p2);
    TPrms prms;
    prms.SetPrm(QStringLiteral("btFocus"), focus);
    TZZ_BackupBlank* blank = nullptr;
    // Receives a null blank pointer, the grid, the parameters carrying btFocus, and the data
    // module and main form that the TZZ_BackupBlank constructor takes.
    const int result = ShowFormAt(blank, 0, g, &prms, m_dm, m_main);
    // The folder is read again whatever the result, so a file written by the entry form shows at
    // once.
    RefreshList();
    // True only for the automatic offer (focus 0) ended with OK; Ins (focus 1) always gets false.
    return focus == 0 && result == mrOk;
}

QString TZZ_BackupForm::KeptName(const TQorDm& dm, const QDateTime& now)
{
    // The timestamp resolves to seconds, so two restores within the same second would get the same
    // name.
    return dm.ProgCode + QStringLiteral("_до_восстановления_")
        + now.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".fdb");
}

QString TZZ_BackupForm::CheckBackup(const TQorDm& dm, const QString& file)
{
    qor::db::Database backup;
    qor::db::ConnectParams params = dm.db.params();
    // A separate connection with the working connection's parameters, where only the database name
    // points at the file on the local address.
    params.databaseName = QStringLiteral("127.0.0.1:") + file;
    backup.setParams(params);
    try {
        // A file that cannot be opened is reported as damaged or not a database.
        backup.open();
    } catch (const std::exception&) {
        return QStringLiteral("Файл поврежден или не является базой данных");
    }
    try {
        qor::db::Query q(backup, backup.readTransaction());
        q.setSql(QStringLiteral("select PROGR, VER from S_OFFIC"));
        q.open();
        q.next();
        // An empty S_OFFIC, or a program code that differs from ProgCode once lowered, means
        // another program's database. A failing query lands in the catch below with the same
        // message.
        if (!q.hasRow() || q.value(0).toString().toLower() != dm.ProgCode)
            return QStringLiteral("База данных другой программы");
        // VER is read as a date and compared with ProgVer as dd.MM.yyyy text.
        if (q.value(1).toDate().toString(QStringLiteral("dd.MM.yyyy")) != dm.ProgVer)
            return QStringLiteral("База данных другой версии программы");
    } catch (const std::exception&) {
        return QStringLiteral("База данных другой программы");
    }
    // An empty text means the backup may replace the working data.
    return {};
}

void TZZ_BackupForm::RestoreBackup()
{
    const QString name = CurrentName();
    if (name.isEmpty())
        return;
    const TCommandsOff off(alGrid, p2);
    if (!AskYesNo(QStringLiteral("Внимание!!!"), QStringLiteral("Текущие данные будут удалены."),
            QStringLiteral("Восстановить данные из резервной копии"), g, 0, 1))
        return;
    m_main.ShowFrame(nullptr, 0);
    // The checks run in a chain while error stays empty (folder conflict, then recovery, then
    // other attachments), so the first problem found is the one shown.
    QString error = m_dm.FolderConflict();
    if (error.isEmpty()) {
        m_dm.RecoverBeforeOperation(g);
        RefreshList();
        const int others = OtherAttachments(m_dm.db);
        if (others > 0)
            error = QStringLiteral("Базой данных пользуются другие рабочие места (%1). "
                                   "Восстановление невозможно.")
                        .arg(others);
    }
    // The working data is kept as a backup of its own before it is replaced.
    const QString kept = KeptName(m_dm, QDateTime::currentDateTime());
    // From here the connection is dropped, and Reconnect follows on every way out of the try:
    // success, cancel or exception.
    if (error.isEmpty()) {
        m_dm.Disconnect();
        try {
            // RunJob returns false when the user cancels. ReplaceDatabase gets the backup to copy,
            // the file that keeps the working data, and CheckBackup as the test of its copy.
            if (!RunJob(
                    this, QStringLiteral("Восстановление данных ..."), [&](TJobProgress& progress) {
                        ReplaceDatabase(m_dm.db.params(), m_dm.DBPath, BackupFile(name),
                            progress.CancellableCopy(), BackupFile(kept),
                            [this](const QString& file) { return CheckBackup(m_dm, file); });
                    }))
                error = QStringLiteral("Восстановление прервано.\nТекущие данные сохранены.");
        } catch (const ERefusedSource& e) {
            // This error carries its own text for the user, without the note about the data being
            // kept.
            error = e.message();
        } catch (const std::exception& e) {
            error = ExceptionMessage(e) + QStringLiteral("\nТекущие данные сохранены.");
        }
        m_dm.Reconnect();
        if (!error.isEmpty())
            QFile::remove(BackupFile(kept)); // nothing was replaced
    }
    // Read again on both outcomes, so after a success the kept file appears in the list.
    RefreshList();
    if (error.isEmpty())
        ShowInfo(QStringLiteral("База данных восстановлена из резервной копии"), name,
            QStringLiteral("Прежние данные сохранены в резервной копии ") + kept, g);
    else
        ShowErrorDlg(error);
}

void TZZ_BackupForm::DeleteBackup()
{
    const QString name = CurrentName();
    if (name.isEmpty())
        return;
    const TCommandsOff off(alGrid, p2);
    // The file is removed only after Yes. A failed removal is reported, and the list is still read
    // again.
    if (AskYesNo(QString(), QStringLiteral("Удалить резервную копию данных"), QString(), g, 0, 1)) {
        if (!QFile::remove(BackupFile(name)))
            ShowInfo(QString(), QStringLiteral("Не удалось удалить"), QString(), g);
        RefreshList();
    }
}

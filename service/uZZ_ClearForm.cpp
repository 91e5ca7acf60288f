/*
 * Offers two ways of clearing the data, one per row of kKinds, and runs the chosen one after its
 * question. Enter or a double click takes the current row. The command empties the main frame,
 * checks folder conflicts and recovers. It then copies the live database into the backup folder
 * inside a cancellable job, and only after that calls the ZZ_CLEAR procedure with the row's
 * extent. Any failure before the procedure is thrown as a database error, so nothing is deleted
 * without a backup. The requisites are read again afterwards.
 */
#include "uZZ_ClearForm.h"

#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/DbError.h"
#include "db/DisplayFormat.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "service/qorDbCopy.h"
#include "service/qorYearEnd.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QTableWidget>
#include <array>

namespace {

// One row of the list: its text, the parts of its question, the extent passed to ZZ_CLEAR as T_,
// the closing message, and whether the cash balance carries over.
struct ClearKind
{
    const char* row;
    const char* warning;
    const char* question;
    const char* extent;
    const char* done;
    bool carries; ///< the balance of the deleted orders becomes the opening one
};

// The grid row index picks the entry, so the order matters: row 0 clears the documents with
// carry-over, row 1 clears everything.
const std::array<ClearKind, 2> kKinds { {
    { "   Документы", "Все документы будут удалены.", "Удалить документы", "DOC",
        "Все документы удалены", true },
    { "   Полностью", "Все документы и справочники будут удалены.", "Удалить полностью", "ALL",
        "Все документы и справочники удалены", false },
} };

} // namespace

TZZ_ClearForm::TZZ_ClearForm(TQorDm& dm, TDm& data, TMainForm& main, QWidget* parent)
    : TQorListForm(192, 282, parent)
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
    , m_dm(dm)
    , m_data(data)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_ClearForm"));
    AddLegend(p2, "lEnt", QStringLiteral("  Ent"));
    // A double click goes through gDblClick, which acts only while aEnt is enabled, so it is
    // ignored while a command keeps the actions off.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { gDblClick(); });
}

void TZZ_ClearForm::FormShow()
{
    setWindowTitle(QStringLiteral(" Удаление данных"));
    pmGrid->clear();
    SetupAction(pmGrid, Qt::Key_Return, aEnt, QStringLiteral("Выбрать"), nullptr,
        [this] { aEntExecute(); });
    // Both Return and the keypad Enter select.
    aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    QStringList rows;
    for (const ClearKind& kind : kKinds)
        rows << QString::fromUtf8(kind.row);
    FillList(rows);
    // The first row starts current, so Enter at once picks Документы.
    g->setCurrentCell(0, 0);
    TQorListForm::FormShow();
}

void TZZ_ClearForm::gDblClick()
{
    if (aEnt->isEnabled())
        aEntExecute();
}

void TZZ_ClearForm::aEntExecute()
{
    const int row = g->currentRow();
    // With no current row (-1) or a row outside kKinds, nothing happens.
    if (row < 0 || row >= int(kKinds.size()))
        return;
    const ClearKind& kind = kKinds.at(size_t(row));
    const TCommandsOff off(alGrid, p2);
    // The orders go, the cash in the till stays: its balance is carried into the requisites,
    // which the question says in a line of its own, the lines as one text that the dialog
    // grows to hold.
    const bool asked = kind.carries
        ? AskYesNo(QString(),
            QStringLiteral("Внимание!!!\n%1\nОстаток кассы %2 станет входящим остатком.\n%3")
                .arg(QString::fromUtf8(kind.warning), AmountText(BalanceBefore(m_dm.db, QDate())),
                    QString::fromUtf8(kind.question)),
            QString(), g, 0, 1)
        : AskYesNo(QStringLiteral("Внимание!!!"), QString::fromUtf8(kind.warning),
            QString::fromUtf8(kind.question), g, 0, 1);
    if (asked) {
        m_main.ShowFrame(nullptr, 0);
        // A conflict stops the command before anything is touched; the thrown error tells the user
        // that no data was deleted.
        if (const QString conflict = m_dm.FolderConflict(); !conflict.isEmpty())
            throw qor::db::Error(conflict + QStringLiteral("\nДанные НЕ удалены"));
        m_dm.RecoverBeforeOperation(g);
        QString backupDir = m_dm.BackupDir;
        // The backup is named ProgCode followed by the current timestamp and .fdb, inside
        // BackupDir.
        const QString file = m_dm.ProgCode
            + qor::db::formatDateTime(
                QDateTime::currentDateTime(), QStringLiteral("yyyymmddhhnnss"))
            + QStringLiteral(".fdb");
        // Without the backup nothing is deleted: the error (or the cancel) ends the command here.
        if (!ForceDir(backupDir)
            || !RunJob(this, QStringLiteral("Резервное копирование данных ..."),
                [&](TJobProgress& progress) {
                    // The copy is taken while the database stays connected; cancelling it makes
                    // RunJob return false.
                    CopyLiveDatabase(m_dm.db, m_dm.DBPath, backupDir + QLatin1Char('/') + file,
                        progress.CancellableCopy(), "clear.locked");
                }))
            throw qor::db::Error(QStringLiteral("Данные НЕ удалены"));
        // sp is closed before it is set up, so nothing of an earlier use remains, and it is closed
        // again after it executes.
        m_dm.sp.close();
        m_dm.sp.setProcName(QStringLiteral("ZZ_CLEAR"));
        // DOC or ALL, taken from the chosen kind.
        m_dm.sp.setParam(QStringLiteral("T_"), QString::fromLatin1(kind.extent));
        m_dm.sp.execute();
        m_dm.sp.close();
        // Refetched so the requisites show the data after the clearing.
        m_data.qS_OFFIC.fullRefresh();
        // For the carrying kind, the balance is read again after the clearing to show the opening
        // balance now in force.
        ShowInfo(QString::fromUtf8(kind.done),
            QStringLiteral("Резервная копия данных до удаления: ")
                + QDir::toNativeSeparators(backupDir + QLatin1Char('/') + file),
            kind.carries
                ? QStringLiteral("Входящий остаток: ") + AmountText(BalanceBefore(m_dm.db, QDate()))
                : QString(),
            g);
    }
}

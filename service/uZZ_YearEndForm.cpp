/*
 * Lists the years that can be closed and closes the chosen one in two stages. First, inside a
 * cancellable job, it audits the year's numbering, prepares its cash book and writes the year
 * archive; a cancel there ends the command with no data changed. The audit then appears in the
 * pane below the grid. Only after the question does ClearBeforeYear delete the orders up to 31
 * December with their balance carried, and the requisites are then refetched. Ctrl+P prints the
 * pane's text, filling it first with the current row's audit when the pane is empty.
 */
#include "uZZ_YearEndForm.h"

#include "core/uDm.h"
#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/DbError.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncsWnd.h"
#include "service/qorYearEnd.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

// mAudit gets the form as parent and is placed into the form's vertical layout below.
TZZ_YearEndForm::TZZ_YearEndForm(const TReportContext& reports, TMainForm& main, QWidget* parent)
    : TQorListForm(460, 380, parent)
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
    , aPrint(alGrid->NewAction(QStringLiteral("aPrint")))
    , mAudit(new QPlainTextEdit(this))
    , m_reports(reports)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_YearEndForm"));
    mAudit->setObjectName(QStringLiteral("mAudit"));
    mAudit->setReadOnly(true);
    mAudit->setFocusPolicy(Qt::NoFocus);
    mAudit->setPlaceholderText(
        QStringLiteral("Enter: проверка нумерации, кассовая книга и архив выбранного года, затем "
                       "вопрос об удалении его ордеров с переносом остатка."));
    mAudit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The years above, a few rows; the audit takes the rest of the window.
    g->setFixedHeight(5 * 18 + 2);
    // Inserted at index 2 with stretch 1, so the pane takes the spare height; it is placed only
    // when the layout is a QVBoxLayout.
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout()))
        layout->insertWidget(2, mAudit, 1);
    AddLegend(p2, "lEnt", QStringLiteral("  Ent — закрыть год"));
    AddLegend(p2, "lPrint", QStringLiteral("  Ctrl+P — печать проверки"));
}

int TZZ_YearEndForm::CurrentYear() const
{
    // Rows read "   <year>", so trimming gives the year; no current row, or a text that is not a
    // number, gives 0.
    return CurrentName().trimmed().toInt();
}

void TZZ_YearEndForm::FormShow()
{
    setWindowTitle(QStringLiteral(" Закрытие года"));
    pmGrid->clear();
    SetupAction(pmGrid, Qt::Key_Return, aEnt, QStringLiteral("Закрыть год"), nullptr,
        [this] { aEntExecute(); });
    aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    SetupAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrint,
        QStringLiteral("Печать проверки нумерации"), nullptr, [this] { aPrintExecute(); });

    // The years before the current one that have orders, latest first, and the proposed one.
    qor::db::Database& db = m_reports.qorDm.db;
    const QDate today = QDate::currentDate();
    const int proposed = ProposedYear(db, today);
    QList<int> years;
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select GOD from PR_GOD"));
    q.open();
    // Only years before today's year are kept from PR_GOD.
    while (q.next())
        if (const int year = q.value(0).toInt(); year < today.year())
            years << year;
    q.close();
    // The proposed year is added when PR_GOD lacks it, so indexOf below always finds it.
    if (!years.contains(proposed))
        years << proposed;
    // Latest first: 2021, 2023, 2022 show as 2023, 2022, 2021.
    std::sort(years.begin(), years.end(), std::greater<int>());
    QStringList rows;
    for (int year : years)
        rows << QStringLiteral("   %1").arg(year);
    FillList(rows);
    g->setCurrentCell(int(years.indexOf(proposed)), 0);
    TQorListForm::FormShow();
}

void TZZ_YearEndForm::aEntExecute()
{
    const int year = CurrentYear();
    // No valid year in the row: nothing happens.
    if (year <= 0)
        return;
    const TCommandsOff off(alGrid, p2);
    TQorDm& qorDm = m_reports.qorDm;
    m_main.ShowFrame(nullptr, 0);
    // A conflict stops the command before the job starts, with a note that the year was not
    // closed.
    if (const QString conflict = qorDm.FolderConflict(); !conflict.isEmpty())
        throw qor::db::Error(conflict + QStringLiteral("\nГод НЕ закрыт"));
    qorDm.RecoverBeforeOperation(g);

    TYearAudit audit;
    QString archive;
    // One timestamp is taken before the job and passed to WriteYearArchive.
    const QString stamp
        = qor::db::formatDateTime(QDateTime::currentDateTime(), QStringLiteral("yyyymmddhhnnss"));
    // Everything up to the archive may be cancelled: nothing of the data changes before the
    // question below.
    const bool done = RunJob(
        this, QStringLiteral("Закрытие %1 года ...").arg(year), [&](TJobProgress& progress) {
            progress.SetCancellable(true);
            progress.SetText(QStringLiteral("Проверка нумерации ..."));
            audit = AuditYear(qorDm.db, year);
            // Between stages, stops the job before the next stage starts when the user has
            // cancelled.
            progress.CheckCancelled();
            progress.SetText(QStringLiteral("Кассовая книга ..."));
            PrepareYearBook(m_reports, year, &progress);
            progress.CheckCancelled();
            archive = WriteYearArchive(m_reports, audit, stamp, progress);
        });
    // RunJob is false after a cancel, and the audit pane is left as it was.
    if (!done) {
        ShowInfo(QStringLiteral("Закрытие года отменено"),
            QStringLiteral("Архив года не создан, данные не изменены"), QString(), g);
        return;
    }
    mAudit->setPlainText(
        audit.Text() + QStringLiteral("\n\nАрхив года: ") + QFileInfo(archive).fileName());

    const QDate last(year, 12, 31);
    const QString lastText = last.toString(QStringLiteral("dd.MM.yyyy"));
    // The balance before the day after the year's last day is the balance at the end of 31
    // December.
    const qor::Money balance = BalanceBefore(qorDm.db, last.addDays(1));
    // One text, a sentence a line: the dialog grows to hold it.
    if (!AskYesNo(QString(),
            QStringLiteral("Архив года создан: %1\nОрдера по %2 будут удалены.\nОстаток кассы на "
                           "конец %2, %3, станет входящим остатком.\nУдалить ордера?")
                .arg(QFileInfo(archive).fileName(), lastText, AmountText(balance)),
            QString(), g, 0, 1))
        return;
    // Returns the balance it carried, which the message then shows.
    const qor::Money carried = ClearBeforeYear(qorDm.db, year);
    // Refetched so the requisites show the data after the clearing.
    m_reports.dm.qS_OFFIC.fullRefresh();
    ShowInfo(QStringLiteral("Ордера по %1 удалены").arg(lastText),
        QStringLiteral("Входящий остаток: ") + AmountText(carried), QString(), g);
}

void TZZ_YearEndForm::aPrintExecute()
{
    const TCommandsOff off(alGrid, p2);
    // An empty pane is filled with a fresh audit of the current row's year; no archive is written
    // and no data changes.
    if (mAudit->toPlainText().isEmpty()) {
        const int year = CurrentYear();
        if (year <= 0)
            return;
        mAudit->setPlainText(AuditYear(m_reports.qorDm.db, year).Text());
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Cancelling the print dialog leaves the pane's text in place.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The pane's text is printed as plain text in the pane's font.
    QTextDocument document(mAudit->toPlainText());
    document.setDefaultFont(mAudit->font());
    document.print(&printer);
}

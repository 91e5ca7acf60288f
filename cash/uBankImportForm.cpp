/*
 * Shows a bank statement's proposed cash orders in a grid and stores them, one at a time through
 * the entry form or all together. Load parses the file, asks ProposeOrders for the orders with
 * each kind's bank account, and fills the model. The three actions and reject then work on the
 * model's rows, where a non-null `saved` marks a stored row. After each command ShowCounts
 * rebuilds the info label from the model. ImportBankStatement runs the file dialog, Load and the
 * modal window in that order.
 */
#include "uBankImportForm.h"

#include "RiverProcs.h"
#include "RuleBreachDlg.h"
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "qorlib/QorErrors.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncsWnd.h"
#include "qorlib/qorParams.h"
#include "uKASSABlank.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

TBankImportForm::TBankImportForm(TDm& dm, TShowReport showReport, QWidget* parent)
    : QDialog(parent)
    , lInfo(new QLabel(this))
    , g(new QTableView(this))
    , lKeys(new QLabel(QStringLiteral("Enter — изменить в бланке   Del — убрать   "
                                      "Ctrl+Enter — сохранить все   Esc — выйти"),
          this))
    , aEdit(new QAction(this))
    , aDrop(new QAction(this))
    , aSave(new QAction(this))
    , m_dm(dm)
    , m_showReport(std::move(showReport))
    , m_model(new TBankProposalModel(this))
{
    setObjectName(QStringLiteral("BankImportForm"));
    setWindowTitle(QStringLiteral(" Выписка банка: ордера по кассе"));
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setWordWrap(true);
    lKeys->setObjectName(QStringLiteral("lKeys"));
    g->setObjectName(QStringLiteral("g"));
    g->setModel(m_model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    // Widths in pixels, one per model column in column order.
    const int widths[TBankProposalModel::ColumnCount] = { 60, 80, 80, 100, 200, 260, 50, 100 };
    for (int c = 0; c < TBankProposalModel::ColumnCount; ++c)
        g->setColumnWidth(c, widths[c]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lInfo);
    layout->addWidget(g, 1);
    layout->addWidget(lKeys);

    // Each action is added to the dialog with a window-wide shortcut, so its keys work while the
    // grid has focus. The handler is called through its member pointer.
    const auto bind = [this](QAction* action, const QList<QKeySequence>& keys, const QString& text,
                          void (TBankImportForm::*handler)()) {
        action->setText(text);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        ConnectCommand(action, this, [this, handler] { (this->*handler)(); });
    };
    bind(aEdit, { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) },
        QStringLiteral("Изменить"), &TBankImportForm::aEditExecute);
    bind(aDrop, { QKeySequence(Qt::Key_Delete) }, QStringLiteral("Убрать"),
        &TBankImportForm::aDropExecute);
    bind(aSave, { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) },
        QStringLiteral("Сохранить все"), &TBankImportForm::aSaveExecute);
    resize(1000, 420);
}

bool TBankImportForm::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorDlg(QStringLiteral("Файл выписки «%1» не читается: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    TBankStatement statement;
    try {
        statement = TBankStatement::parse(file.readAll());
    } catch (const TBankStatementError& e) {
        ShowErrorDlg(QStringLiteral("Выписка «%1» не загружена.\n%2")
                         .arg(QFileInfo(path).fileName(), e.text()));
        return false;
    }
    qor::db::Database& db = m_dm.qRIVER.database();
    // Both bank accounts are read once per load, not once per proposal. The lambda gives
    // ProposeOrders the one for the order's kind; any kind but "d" gets the disbursement account.
    const QString receipt = BankAccountCode(db, QStringLiteral("d"));
    const QString disbursement = BankAccountCode(db, QStringLiteral("k"));
    TBankProposals proposals = ProposeOrders(statement,
        [&](const QString& oper) { return oper == QLatin1String("d") ? receipt : disbursement; });
    m_skipped = proposals.skipped;
    m_head
        = QStringLiteral("Выписка «%1» (%2)").arg(QFileInfo(path).fileName(), statement.encoding);
    // The account is appended only when present, and the period only when both ends are valid
    // dates.
    if (!statement.account.isEmpty())
        m_head += QStringLiteral(", счет ") + statement.account;
    if (statement.from.isValid() && statement.to.isValid())
        m_head += QStringLiteral(", %1 – %2")
                      .arg(statement.from.toString(QStringLiteral("dd.MM.yyyy")),
                          statement.to.toString(QStringLiteral("dd.MM.yyyy")));
    m_model->setProposals(std::move(proposals.orders));
    ShowCounts();
    // The cursor starts on the first row so Enter and Del act at once. With no rows, CurrentRow
    // stays -1 and both commands do nothing.
    if (m_model->rowCount() > 0)
        g->setCurrentIndex(m_model->index(0, 0));
    g->setFocus();
    return true;
}

void TBankImportForm::ShowCounts()
{
    lInfo->setText(m_head
        + QStringLiteral(".\nПредложено ордеров: %1, из них не сохранено: %2. Пропущено "
                         "документов не по кассе: %3.")
              .arg(m_model->rowCount())
              .arg(m_model->pendingCount())
              .arg(m_skipped));
}

int TBankImportForm::CurrentRow() const
{
    const QModelIndex current = g->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TBankImportForm::aEditExecute()
{
    const int row = CurrentRow();
    // A stored row is not opened again, so one proposal cannot be entered twice from this window.
    if (row < 0 || !m_model->proposal(row).saved.isNull())
        return;
    TBankProposal proposal = m_model->proposal(row);
    qor::db::Dataset& ds = m_dm.qRIVER;
    qor::db::Database& db = ds.database();
    // The proposal goes to the entry form as a copy does: a new row with all its fields and a
    // proposed number, no lists to choose from.
    ds.append();
    // The appended row is cleared before any field is set, then gets a fresh record number. That
    // NMR is what finds the order again in the query below.
    ClearFields(&ds);
    const QVariant nmr = NewId(db);
    ds.field(QStringLiteral("NMR")).setValue(nmr);
    const QVariantMap fields = proposal.Fields();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        ds.field(it.key()).setValue(it.value());
    // When the number is refused, DOKU stays empty for the cashier to type.
    const QVariant number = ProposedNumber(db, proposal.oper, proposal.date);
    if (!number.isNull())
        ds.field(QStringLiteral("DOKU")).setValue(number);
    TPrms prms;
    prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
    TKASSABlank* form = nullptr;
    ShowFormAt(form, 0, g, &prms, m_dm, m_showReport);

    // Stored, by Save or by Print, or not: the database says.
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select DOKU, OPER, DATA, SUMMA, NAMEP, OSNOV, SCHET from RIVER "
                            "where NMR = :NMR"));
    q.setParam(QStringLiteral("NMR"), nmr);
    q.open();
    // The proposal is replaced by what was stored only when a row with this NMR exists, so the
    // grid shows the values as saved, edits in the form included. Otherwise the proposal stays
    // untouched.
    if (q.next()) {
        proposal.saved = q.value(0).toString().trimmed();
        proposal.oper = q.value(1).toString();
        proposal.date = q.value(2).toDate();
        proposal.summa = qor::moneyOf(q.value(3)).value_or(qor::Money());
        proposal.namep = q.value(4).toString();
        proposal.osnov = q.value(5).toString();
        proposal.schet = q.value(6).toString();
        m_model->setProposal(row, proposal);
    }
    q.close();
    // The journal is read again either way, so it matches the database whether or not the form
    // stored the appended row.
    ds.fullRefresh();
    ShowCounts();
    g->setFocus();
}

void TBankImportForm::aDropExecute()
{
    const int row = CurrentRow();
    if (row < 0 || !m_model->proposal(row).saved.isNull())
        return;
    // The cursor keeps its position, or moves to the new last row. Dropping row 4 of rows 0–4
    // leaves four rows and puts the cursor on row 3.
    m_model->removeProposal(row);
    if (m_model->rowCount() > 0)
        g->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
    ShowCounts();
}

void TBankImportForm::aSaveExecute()
{
    qor::db::Database& db = m_dm.qRIVER.database();
    const auto accept = [this](const QList<TRuleBreach>& breaches) {
        return BreachesAccepted(
            breaches, QStringLiteral("Ордер не сохранён."), QStringLiteral("Сохранить ордер?"), g);
    };
    int stored = 0;
    // Stored rows are skipped, so another Ctrl+Enter resumes at the first row not stored.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        TBankProposal proposal = m_model->proposal(row);
        if (!proposal.saved.isNull())
            continue;
        // The cursor moves before each save, so a breach dialog or error concerns the visible row;
        // it stays there when the loop stops.
        g->setCurrentIndex(m_model->index(row, 0));
        const QVariant number = SaveProposal(db, proposal, accept);
        // A null number means this proposal was not stored. The rows after it wait for the next
        // Ctrl+Enter.
        if (number.isNull())
            break;
        proposal.saved = number;
        m_model->setProposal(row, proposal);
        ++stored;
    }
    // The journal is read again only when something was stored.
    if (stored > 0)
        m_dm.qRIVER.fullRefresh();
    ShowCounts();
    if (stored > 0)
        ShowInfo(QString(), QStringLiteral("Сохранено ордеров: %1").arg(stored), QString(), g);
    g->setFocus();
}

void TBankImportForm::reject()
{
    // The question comes only while some proposal is not stored; any answer but yes keeps the
    // window open.
    if (m_model->pendingCount() > 0
        && !AskYesNo(QStringLiteral("Предложенные ордера не сохранены."),
            QStringLiteral("Выйти без сохранения?"), QString(), g, 0, 1))
        return;
    QDialog::reject();
}

bool ImportBankStatement(TDm& dm, TShowReport showReport, const QString& folder, QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Загрузить выписку банка"), folder);
    dialog.setObjectName(QStringLiteral("StatementDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        { QStringLiteral("Выписки банка (*.txt)"), QStringLiteral("Все файлы (*)") });
    // Not every window system gives the keyboard back to the journal when a window closes.
    const auto back
        = qScopeGuard([parent] { ReturnKeyboard(parent ? parent->window() : nullptr); });
    // The guard gives the keyboard back on every return below, the early ones included.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    TBankImportForm form(dm, std::move(showReport), parent);
    if (!form.Load(dialog.selectedFiles().constFirst()))
        return false;
    form.exec();
    const auto& proposals = form.Model()->proposals();
    // The result is read from the model after the window closes, so orders stored through Enter
    // and through Ctrl+Enter both count.
    return std::any_of(proposals.begin(), proposals.end(),
        [](const TBankProposal& p) { return !p.saved.isNull(); });
}

#pragma once

#include "BankProposals.h"
#include "reporting/uPreviewForm.h"

#include <QDialog>

class QAction;
class QLabel;
class QTableView;
class TDm;

/// The cash orders a bank statement proposes, in a grid: each cheque a receipt order, each
/// deposit a disbursement order (ProposeOrders). From the keyboard:
/// - Enter opens the proposal in the entry form of a cash order (TKASSABlank) on a new row of
///   the journal, numbered as a copy is; saving it there stores it as any order entered by
///   hand, and the grid shows the number it got; Esc there leaves the proposal as it was;
/// - Del drops the proposal;
/// - Ctrl+Enter stores every proposal not stored yet, in the grid's order (SaveProposal, the
///   rules of cash handling told as the entry form tells them); the first one not stored stops
///   it, the cursor on it;
/// - Esc closes the window, asking first while proposals are not stored.
/// A database error of a command is told and the proposals stay as they were, the ones stored
/// before it marked.
class TBankImportForm : public QDialog
{
    Q_OBJECT
public:
    /// `showReport` prints an order from its entry form.
    TBankImportForm(TDm& dm, TShowReport showReport, QWidget* parent = nullptr);

    /// Reads the statement in `path` and proposes its orders. A file that cannot be read or is
    /// no statement is told (with the line of the fault) and false: nothing is proposed.
    bool Load(const QString& path);

    TBankProposalModel* Model() const { return m_model; }

    QLabel* lInfo; ///< the statement, the count of proposals and of skipped documents
    QTableView* g;
    QLabel* lKeys;
    QAction* aEdit;
    QAction* aDrop;
    QAction* aSave;

    void aEditExecute();
    void aDropExecute();
    void aSaveExecute();

    void reject() override;

private:
    int CurrentRow() const;
    void ShowCounts();

    TDm& m_dm;
    TShowReport m_showReport;
    TBankProposalModel* m_model;
    QString m_head; // the statement as lInfo names it
    int m_skipped = 0;
};

/// "Загрузить выписку банка…": the file chosen in a file dialog (starting in `folder`), then
/// the proposals' window over `dm`'s journal dataset, which must be open. True when an order
/// was stored, so that the journal is to be read again.
bool ImportBankStatement(TDm& dm, TShowReport showReport, const QString& folder, QWidget* parent);

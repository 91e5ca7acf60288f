#pragma once

#include "BankStatement.h"
#include "CashRules.h"
#include "db/Money.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace qor::db {
class Database;
} // namespace qor::db

/// A cash order proposed from a document of a bank statement, as the user may still change it.
struct TBankProposal
{
    QString oper; ///< "d": cash drawn by cheque comes in; "k": cash paid into the bank goes out
    QDate date;
    qor::Money summa;
    QString document; ///< the bank document's number (the cheque's, the deposit slip's)
    QString namep; ///< "Принято от" / "Выдать"
    QString osnov; ///< the basis
    QString schet; ///< the correspondent account; empty when the book has none for the bank
    int line = 0; ///< of the document in the statement
    QVariant saved; ///< the number it was stored under; null while only proposed

    /// The order's fields by column name, as the journal's row and RIVER_INS take them: OPER,
    /// DATA, SUMMA, NAMEP, OSNOV, SCHET (null when empty), STS 0; no number and no NMR.
    QVariantMap Fields() const;
    /// The order as the rules of cash handling check a new one.
    TOrderDraft Draft() const;
};

/// The orders a statement proposes and how many of its documents were no cash.
struct TBankProposals
{
    std::vector<TBankProposal> orders;
    int skipped = 0;
};

/// One proposal for each cash document of `statement` in its order, the others counted as
/// skipped:
/// - a cheque: a receipt order «Получено в банке по чеку №<number>» (the cheque's number
///   as the purpose names it, else the document's) dated the day the money left the account
///   (ДатаСписано, else the document's date), from its recipient;
/// - a deposit: a disbursement order «Сдача наличных в банк» dated the document's date, to the
///   recipient's bank (else the recipient).
/// `account(oper)` gives the correspondent account of each kind (BankAccountCode).
TBankProposals ProposeOrders(
    const TBankStatement& statement, const std::function<QString(const QString& oper)>& account);

/// The correspondent account of the settlement accounts in a bank as the accounts' book knows
/// it for orders of kind `oper`: "51" when it is there and usable in that kind, else its first
/// usable sub-account "51.…"; empty when there is none. Throws the database's error.
QString BankAccountCode(qor::db::Database& db, const QString& oper);

/// Stores `proposal` as a new order the way an order entered by hand is stored: the rules of
/// cash handling first (their breaches go to `accept`, which says whether to store), then
/// SaveNewOrder with the next number of its kind and year. Returns the number stored, null
/// when `accept` refused. Throws the database's error with nothing stored.
QVariant SaveProposal(qor::db::Database& db, const TBankProposal& proposal,
    const std::function<bool(const QList<TRuleBreach>&)>& accept);

/// The proposals as a grid shows them, one row each.
class TBankProposalModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Kind, Date, Document, Amount, Name, Basis, Account, State, ColumnCount };

    explicit TBankProposalModel(QObject* parent = nullptr);

    void setProposals(std::vector<TBankProposal> proposals);
    const std::vector<TBankProposal>& proposals() const { return m_rows; }
    const TBankProposal& proposal(int row) const { return m_rows.at(size_t(row)); }
    /// Replaces the proposal of `row` (it was changed, or stored).
    void setProposal(int row, const TBankProposal& proposal);
    void removeProposal(int row);
    /// How many are not stored yet.
    int pendingCount() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TBankProposal> m_rows;
};

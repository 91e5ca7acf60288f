/*
 * Turns the cash documents of a bank statement into proposed cash orders, finds the bank's
 * correspondent account for them, stores an accepted proposal as a new order and shows the
 * proposals in a grid. ProposeOrders classifies each document with CashKindOf and builds a receipt
 * for a cheque or a disbursement for a deposit. It asks the caller's `account` function for the
 * account, a role BankAccountCode can fill. SaveProposal checks the proposal's draft against the
 * cash rules and saves only when `accept` agrees. TBankProposalModel holds the proposals by value;
 * a stored proposal keeps its number in `saved`, which the State column shows and pendingCount
 * leaves out.
 */
#include "BankProposals.h"

#include "RiverProcs.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QRegularExpression>
#include <algorithm>

QVariantMap TBankProposal::Fields() const
{
    // An empty account becomes a null QVariant, so the column gets null rather than an empty
    // string; STS is 0 for every proposal.
    return { { QStringLiteral("OPER"), oper }, { QStringLiteral("DATA"), date },
        { QStringLiteral("SUMMA"), QVariant::fromValue(summa) }, { QStringLiteral("NAMEP"), namep },
        { QStringLiteral("OSNOV"), osnov },
        { QStringLiteral("SCHET"), schet.isEmpty() ? QVariant() : QVariant(schet) },
        { QStringLiteral("STS"), 0 } };
}

TOrderDraft TBankProposal::Draft() const
{
    // Only kind, date and sum reach the rules check; name, basis and account are not part of the
    // draft.
    TOrderDraft draft;
    draft.oper = oper;
    draft.date = date;
    draft.summa = summa;
    return draft;
}

namespace {

// A payment order that draws cash names its cheque in the purpose («… по чеку №4512878»); a
// cheque's own section is the cheque.
QString ChequeNumber(const TBankDocument& d)
{
    // The pattern is static, so it is compiled once. `(^|\W)` makes the match start at a word's
    // edge; group 2 is the run of word characters, slashes and hyphens after «№». For example, «…
    // по чеку №4512878» gives "4512878", and a purpose without it falls back to the document's
    // number.
    static const QRegularExpression named(QStringLiteral("(^|\\W)чек\\w*\\s*№\\s*([\\w/-]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = named.match(d.purpose);
    return m.hasMatch() ? m.captured(2) : d.number;
}

} // namespace

TBankProposals ProposeOrders(
    const TBankStatement& statement, const std::function<QString(const QString& oper)>& account)
{
    TBankProposals out;
    for (const TBankDocument& d : statement.documents) {
        const auto kind = CashKindOf(d);
        // An empty kind means the document is not a cash document, so it is counted and gets no
        // row.
        if (!kind) {
            ++out.skipped;
            continue;
        }
        TBankProposal p;
        p.summa = d.amount;
        p.document = d.number;
        p.line = d.line;
        if (*kind == TBankCashKind::Cheque) {
            p.oper = QStringLiteral("d");
            // The day the money left the account, when the statement gives one.
            p.date = d.debited.isValid() ? d.debited : d.date;
            p.namep = d.recipient;
            p.osnov = QStringLiteral("Получено в банке по чеку №") + ChequeNumber(d);
        } else {
            p.oper = QStringLiteral("k");
            p.date = d.date;
            // The recipient's bank when the statement names one, else the recipient.
            p.namep = d.recipientBank.isEmpty() ? d.recipient : d.recipientBank;
            p.osnov = QStringLiteral("Сдача наличных в банк");
        }
        // Called once per proposal, with "d" or "k".
        p.schet = account(p.oper);
        out.orders.push_back(p);
    }
    return out;
}

QString BankAccountCode(qor::db::Database& db, const QString& oper)
{
    qor::db::Query q(db, db.readTransaction());
    // The synthetic account itself before its sub-accounts; entries switched off or kept for
    // the other kind of order are not offered, as the account picker does not offer them.
    q.setSql(QStringLiteral("select SCHET from S_SCHET where (SCHET = '51' or SCHET starting "
                            "with '51.') and (STS is null or STS = '' or STS = :STS) "
                            "order by char_length(SCHET), SCHET"));
    // Receipts take entries marked "+", disbursements those marked "-"; entries with no mark serve
    // both. Ordering by length first puts "51" before "51.1", and "51.2" before "51.10".
    q.setParam(QStringLiteral("STS"),
        oper == QLatin1String("d") ? QStringLiteral("+") : QStringLiteral("-"));
    q.open();
    // Only the first row is taken; no row gives an empty code.
    const QString code = q.next() ? q.value(0).toString().trimmed() : QString();
    q.close();
    return code;
}

QVariant SaveProposal(qor::db::Database& db, const TBankProposal& proposal,
    const std::function<bool(const QList<TRuleBreach>&)>& accept)
{
    // A refusal returns a null QVariant before anything is written.
    if (!accept(TCashRules(db).Check(proposal.Draft())))
        return {};
    return SaveNewOrder(db, proposal.Fields());
}

TBankProposalModel::TBankProposalModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void TBankProposalModel::setProposals(std::vector<TBankProposal> proposals)
{
    beginResetModel();
    m_rows = std::move(proposals);
    endResetModel();
}

void TBankProposalModel::setProposal(int row, const TBankProposal& proposal)
{
    // `at` throws std::out_of_range for a row outside the list; the signal covers every column of
    // the row.
    m_rows.at(size_t(row)) = proposal;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TBankProposalModel::removeProposal(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int TBankProposalModel::pendingCount() const
{
    return int(std::count_if(
        m_rows.begin(), m_rows.end(), [](const TBankProposal& p) { return p.saved.isNull(); }));
}

int TBankProposalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TBankProposalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TBankProposalModel::data(const QModelIndex& index, int role) const
{
    // Guards rows past the end, since data is read with `[]`.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TBankProposal& p = m_rows[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case Kind:
        return p.oper == QLatin1String("d") ? QStringLiteral("Приход") : QStringLiteral("Расход");
    case Date:
        return p.date.toString(QStringLiteral("dd.MM.yyyy"));
    case Document:
        return p.document;
    case Amount:
        return TCashRules::AmountText(p.summa);
    case Name:
        return p.namep;
    case Basis:
        return p.osnov;
    case Account:
        return p.schet;
    case State:
        return p.saved.isNull() ? QString()
                                : QStringLiteral("сохранен, № ") + p.saved.toString().trimmed();
    case ColumnCount:
        break;
    }
    return {};
}

QVariant TBankProposalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles follow the Column enum's order; a section outside it gives a null QVariant.
    static const char* const titles[ColumnCount] = { "Вид", "Дата", "Док. банка", "Сумма",
        "Принято от / Выдать", "Основание", "к/сч", "Ордер" };
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

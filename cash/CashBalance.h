#pragma once

#include "db/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace qor::db {
class Database;
} // namespace qor::db

/// The cash desk's balance at the end of a day around one order: `before` without the order,
/// `after` with it. An order already stored counts in `before` neither at its stored date nor
/// with its stored amount, so that changing its date or amount shows what the change does.
/// What the entry form shows and what the checks at saving compare.
struct TCashBalance
{
    qor::Money before;
    qor::Money after;

    /// The balance at the end of `day` without the order of record number `nmr` (one read of
    /// CASH_SALDO_END, over the date index), and with the order of kind `oper` ("d" a receipt,
    /// "k" a disbursement) and `amount` dated that day. Throws the database's error.
    static TCashBalance AtDayEnd(qor::db::Database& db, const QDate& day, const QVariant& nmr,
        const QString& oper, qor::Money amount);

    /// What an order of kind `oper` and `amount` does to the balance: a receipt adds, a
    /// disbursement takes away, anything else leaves it.
    static qor::Money Effect(const QString& oper, qor::Money amount);
};

/// An amount of a balance line as rich text, «183 087,25», in red when negative.
QString BalanceFigureHtml(qor::Money amount);

#pragma once

#include <QString>
#include <QVariant>

namespace qor::db {
class Database;
} // namespace qor::db

/// The journal's calls of the cash database's procedures, each a one-off statement committed
/// at once.

/// RIVER_NEXT: the number the next order of kind `oper` ("d" or "k") dated `date` is to carry;
/// null when the database proposes none. Throws the database's error.
QVariant RiverNext(qor::db::Database& db, const QString& oper, const QVariant& date);

/// RiverNext as a proposal for a new order: null also when the database refused to propose one
/// (the cashier then types the number). Anything but the database's refusal, the silent abort
/// of a lost connection among it, goes on to the caller.
QVariant ProposedNumber(qor::db::Database& db, const QString& oper, const QVariant& date);

/// RIVER_CHNMR: the orders of the record numbers `nmr1` and `nmr2` (one date) exchange their
/// numbers, so each number then holds the other order. Throws the database's error.
void RiverChangeNumbers(qor::db::Database& db, const QVariant& nmr1, const QVariant& nmr2);

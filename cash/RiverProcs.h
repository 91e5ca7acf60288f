#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <exception>
#include <functional>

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

/// RIVER_ISPOR: the printed order of record number `nmr` is spoiled. Throws the database's
/// error (E_RIVER_NOT_PRINTED for an order never printed).
void RiverSpoil(qor::db::Database& db, const QVariant& nmr);

/// True when `e` is the database's refusal of a second order of one kind, year and number
/// (the unique index RIVER_NUMBER), whoever wrote it.
bool IsNumberTaken(const std::exception& e);

/// What the user is told when an order was stored under another number than the one it had.
QString NumberChangedText(const QVariant& was, const QVariant& now);

/// What the user is told when an order moved into `year` was stored there under `number`.
QString YearMovedText(int year, const QVariant& number);

/// Stores an order of kind `oper` dated `date` under the numbering rule. `store(number)` writes
/// the order with that number, committing it, or throws the database's error with nothing of
/// the write kept. While the number is refused as taken (another workstation stored it
/// meanwhile), the next is tried: RIVER_NEXT's, or the one after the refused number when that
/// is higher, so each try moves on even past a twin not committed yet. Returns the number the
/// order was stored with; any other error goes on to the caller.
QVariant StoreNumbered(qor::db::Database& db, const QString& oper, const QVariant& date,
    const QVariant& number, const std::function<void(const QVariant& number)>& store);

/// A new order written without a window, through RIVER_INS in a transaction of its own: the
/// fields of `order` by column name (OPER and DATA required; NMR taken from the generator and
/// DOKU from RIVER_NEXT when absent), numbered by StoreNumbered. Returns the number stored.
QVariant SaveNewOrder(qor::db::Database& db, QVariantMap order);

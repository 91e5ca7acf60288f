#pragma once

#include <QString>
#include <QVariant>

namespace qor::db {
class Database;
}

/// The reference books an order names an entry of.
enum class TOrderBook { Client, Account };

/// Why an order of kind `oper` ("d" receipt, "k" disbursement) may not name entry `code` of
/// `book` as the database holds the book now (another workstation's committed change counts):
/// the entry is gone, switched off ("#"), or kept for the other kind of order ("+" receipts,
/// "-" disbursements). A Russian message naming the entry; empty when the order may name it,
/// and for an empty code. Database errors are thrown.
QString OrderRefRefusal(
    qor::db::Database& db, TOrderBook book, const QString& code, const QString& oper);

/// The cash desk's own account as the requisites hold it (S_OFFIC.SCHET), or 50.01, the cash
/// account of the chart of accounts, while they name none: the one account that is never the
/// correspondent account of a cash order.
QString CashDeskAccount(qor::db::Database& db);

/// The account the last order of kind `oper` entered (the highest record number) named, other
/// than `except`; Null when no such order is stored. A new order's account list starts on it.
QVariant LastOrderAccount(qor::db::Database& db, const QString& oper, const QString& except);

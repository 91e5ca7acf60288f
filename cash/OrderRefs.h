#pragma once

#include <QString>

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

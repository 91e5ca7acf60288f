#pragma once

#include "db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace qor::db {
class Database;
} // namespace qor::db

/// What saving an order does when it breaks a rule of cash handling: the values of the
/// settings K_OSTAT, K_LIMIT, K_DOGOV, K_PASPO and K_NOMER of S_OFFIC.
enum class TRuleAction { Allow = 0, Warn = 1, Refuse = 2 };

/// One rule an order breaks: the setting that governs it (its column of S_OFFIC, such as
/// "K_OSTAT"), what that setting says, and one Russian sentence naming the rule and the figures.
struct TRuleBreach
{
    QString setting;
    TRuleAction action = TRuleAction::Allow;
    QString text;
};

/// A cash order as it would be stored. `nmr` is its record number: a stored order of that
/// number is the order before the change, none (or null) makes it a new order.
struct TOrderDraft
{
    QVariant nmr;
    QString oper; ///< "d" receipt, "k" disbursement
    QDate date;
    qor::Money summa;
    QString doku; ///< the number as typed
    QString klien; ///< the client's code, empty for none
    QString kontr; ///< the contract, empty for none
    QString paspo; ///< the recipient's identity document (disbursements)
    bool wages = false; ///< wages or social payments (ZARPL)
};

/// The rules of cash handling a careful cashier applies when an order is stored, changed or
/// deleted, each governed by its setting in the requisites (allow, warn, refuse):
/// - K_OSTAT: no day may end below zero, counting every day from the changed one on (a
///   back-dated disbursement or a deleted receipt can sink a later day); the first such day;
/// - K_LIMIT: the cash limit LIMIT_S from LIMIT_D on (none when null or 0) on days without an
///   order marked as wages; the first day the change lifts above it;
/// - K_DOGOV: more than 100 000,00 in cash under one contract with an organization ('U') or
///   an individual entrepreneur ('I'), counting every order of that client and contract;
/// - K_PASPO: a disbursement without the recipient's identity document;
/// - K_NOMER: a gap before the order's number in its kind and year, or a number against the
///   dates (a higher number on an earlier date, or a lower one on a later date).
/// A balance rule only counts a day that the change moves the wrong way, so a day already
/// below zero or above the limit does not stop an unrelated order. A duplicate number is the
/// database's own refusal (RIVER_NUMBER), not one of these.
///
/// Each check is one call of RIVER_RULES in the read transaction: it sees what other
/// workstations committed. Breaches of rules set to allow are not reported. Database errors
/// are thrown.
class TCashRules
{
public:
    /// Not owned; must outlive this object.
    explicit TCashRules(qor::db::Database& db);

    /// The breaches of `order` as it would be stored, in the order of the settings above.
    QList<TRuleBreach> Check(const TOrderDraft& order) const;
    /// The breaches of deleting the stored order `nmr` (the balance rules alone).
    QList<TRuleBreach> CheckDeletion(const QVariant& nmr) const;

    /// The most that may be settled in cash under one contract.
    static constexpr qor::Money kContractLimit = qor::Money::fromRoubles(100000);

    /// An amount as the messages show it: «−216 912,75», groups of three digits apart.
    static QString AmountText(qor::Money amount);

private:
    QList<TRuleBreach> Run(const TOrderDraft& order, bool deleted) const;

    qor::db::Database& m_db;
};

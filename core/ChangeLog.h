#pragma once

#include <QString>
#include <functional>

namespace qor::db {
class Database;
} // namespace qor::db

/// The check of the change log RIVER_LOG. Each entry's HASH is SHA-256 over the HASH of the
/// entry before it (64 zeros before the first) and the entry's own values, as the database's
/// RIVER_LOG_ADD writes it; the entries are numbered 1, 2, 3, ... without gaps, and the one
/// row RIVER_LOG_HEAD holds the last entry's number and HASH. So an entry deleted leaves a
/// gap (or a head beyond the last entry), and an entry edited no longer matches its HASH,
/// or, when its HASH was written anew, its successor no longer matches.
struct TChangeLogCheck
{
    qint64 entries = 0; ///< the entries the head counts
    /// The first entry at which the chain breaks (an entry missing or not matching its hash);
    /// 0 when the whole chain holds.
    qint64 brokenAt = 0;
    /// What is wrong there, in Russian; empty when the chain holds.
    QString reason;
    /// The entries of the chain read that another program than river wrote (isql, say), and
    /// the first of them with its program; 0 and empty when none.
    qint64 otherPrograms = 0;
    qint64 firstOther = 0;
    QString firstOtherProgram;

    bool holds() const { return brokenAt == 0; }
};

/// Reads the log in the chain's order and recomputes each entry's hash. `progress` (may be
/// empty) is told the entries done of all. Entries written while the check runs lie beyond
/// the head it read first and are left to the next check. Throws the database's error.
TChangeLogCheck CheckChangeLog(
    qor::db::Database& db, const std::function<void(qint64 done, qint64 total)>& progress = {});

/// The user's message of a check: every entry holds, or the first broken one and why; then how
/// many entries another program wrote, and the first of them.
QString ChangeLogCheckText(const TChangeLogCheck& check);

/// The SHA-256 (64 lower-case hexadecimal digits) of an entry after `previousHash`, over the
/// entry's values as RIVER_LOG_ADD joins them: `stampMs` the milliseconds since 2000-01-01
/// 00:00 as the server writes them (DATEDIFF's NUMERIC(18,1) as text: «850539980699.0»), null
/// strings standing for nulls. Exposed for the tests.
QString ChangeLogEntryHash(const QString& previousHash, qint64 id, const QString& stampMs,
    const QString& host, const QString& user, const QString& program, const QString& kind,
    const QString& nmr, const QString& date, const QString& rowOld, const QString& rowNew);

/// True when `program`, a client process's file as the server reports it, is river itself.
bool IsRiverProgram(const QString& program);

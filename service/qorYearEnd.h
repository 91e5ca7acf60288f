#pragma once

#include "db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TJobProgress;
struct TReportContext;
namespace qor::db {
class Database;
} // namespace qor::db

/// The year's end, step by step: the numbering audit of the year, the year's cash book, the
/// archive of the year, then the clearing of the orders before the new year with the balance
/// carried into the requisites. Each step raises an exception with a Russian message when it
/// fails; none leaves anything half-done (the archive appears only when whole, the clearing is
/// one transaction).

/// An order as the numbering audit sees it.
struct TNumberedOrder
{
    QString oper; ///< "d" receipt, "k" disbursement
    QString doku; ///< its number as stored
    QDate data;
};

/// What the numbering audit of a year found, one finding a line.
struct TYearAudit
{
    int year = 0;
    QStringList findings;
    /// The audit as text: a heading naming the year, then the findings or that there are none.
    QString Text() const;
};

/// The findings of the year's orders `orders` (any order) that the database's rule does not
/// already keep out: per kind, the numbers missing from 1 up to the highest ("пропущены"),
/// and each number dated before a lower number of its kind. Only plain digits count as
/// numbers; others are left out.
QStringList NumberingFindings(const QList<TNumberedOrder>& orders);

/// The audit of the year `year` on `db`: the numbers several orders of one kind carry
/// (RIVER_AUDIT), then NumberingFindings of the year's orders.
TYearAudit AuditYear(qor::db::Database& db, int year);

/// The year the year's end proposes on `today`: the last year before today's that has orders,
/// or the year before today's when none has.
int ProposedYear(qor::db::Database& db, const QDate& today);

/// The balance of the cash desk after the orders dated before `before` (after every order for
/// an invalid date), as RIVER_YEAR_CLEAR carries it into the requisites.
qor::Money BalanceBefore(qor::db::Database& db, const QDate& before);

/// Prepares the cash book of `year` into the report object of `context`: the cover, then every
/// insert sheet of the year in one run, its last sheet with the month's and the year's notes.
/// `progress`, when given, is told the sheet reached and may raise EJobCancelled.
void PrepareYearBook(const TReportContext& context, int year, TJobProgress* progress);

/// The files of a year's archive.
struct TYearArchiveFiles
{
    static QString Book(int year); ///< the cash book, PDF
    static QString Audit(int year); ///< the numbering audit, text
    static QString Database(int year); ///< the consistent copy of the database
    static QString Sums(); ///< SHA256SUMS, as `sha256sum -c` reads it
};

/// Makes the archive of the year `year` in the archive folder of `context` and returns its
/// folder: the cash book prepared by PrepareYearBook, the audit's text, a consistent copy of
/// the live database and the checksum file of the three. It is built in a hidden folder that
/// is renamed only once whole; a failure or a cancel (EJobCancelled from `progress`) leaves
/// nothing behind. `stamp` makes the folder's name unique ("<program>_<year>_<stamp>").
QString WriteYearArchive(const TReportContext& context, const TYearAudit& audit,
    const QString& stamp, TJobProgress& progress);

/// The SHA-256 of the file `path` in lower-case hex; raises a qor::db::Error naming the file
/// when it cannot be read.
QString FileSha256(const QString& path);

/// Clears the orders dated before the first day of the year after `year` through
/// RIVER_YEAR_CLEAR (one transaction) and returns the balance carried into the requisites.
qor::Money ClearBeforeYear(qor::db::Database& db, int year);

/// An amount as the messages show it: «5 887,25».
QString AmountText(qor::Money amount);

/*
 * Wraps the cash database's numbering, swapping and spoiling procedures, each run by Execute as an
 * auto-committed call on a write transaction. StoreNumbered is the retry loop around a write that
 * may collide on RIVER_NUMBER; it asks RIVER_NEXT for another number after each such refusal.
 * SaveNewOrder feeds it a RIVER_INS call. ProposedNumber and the two text helpers serve windows
 * that show numbers to the cashier.
 */
#include "RiverProcs.h"

#include "core/uQorDm.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <initializer_list>
#include <utility>

namespace {

/// Runs the procedure `name` with `params` in a statement of its own, committed at once;
/// `result` names the output read back (empty: none).
QVariant Execute(qor::db::Database& db, const QString& name,
    std::initializer_list<std::pair<QString, QVariant>> params, const QString& result = QString())
{
    // Auto-commit makes each call final as soon as execute returns, apart from any other work
    // pending on the database.
    qor::db::StoredProc sp(db, db.writeTransaction());
    sp.setAutoCommit(true);
    sp.setProcName(name);
    for (const auto& [param, value] : params)
        sp.setParam(param, value);
    sp.execute();
    // An output is read by name only when one is asked for; the other procedures give a null
    // QVariant.
    return result.isEmpty() ? QVariant() : sp.value(result);
}

} // namespace

QVariant RiverNext(qor::db::Database& db, const QString& oper, const QVariant& date)
{
    return Execute(db, QStringLiteral("RIVER_NEXT"),
        { { QStringLiteral("OPER_"), oper }, { QStringLiteral("D_"), date } },
        QStringLiteral("DOKU"));
}

QVariant ProposedNumber(qor::db::Database& db, const QString& oper, const QVariant& date)
{
    try {
        return RiverNext(db, oper, date);
    } catch (const qor::db::DbError&) {
        return QVariant();
    }
}

void RiverChangeNumbers(qor::db::Database& db, const QVariant& nmr1, const QVariant& nmr2)
{
    Execute(db, QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), nmr1 }, { QStringLiteral("NMR2_"), nmr2 } });
}

void RiverSpoil(qor::db::Database& db, const QVariant& nmr)
{
    Execute(db, QStringLiteral("RIVER_ISPOR"), { { QStringLiteral("NMR_"), nmr } });
}

bool IsNumberTaken(const std::exception& e)
{
    // The index is named among the arguments; another unique index is another rule.
    const auto* dbe = dynamic_cast<const qor::db::DbError*>(&e);
    // Both the duplicate-key code and the index name must match. A duplicate on another unique
    // index is rethrown by StoreNumbered rather than retried.
    return dbe && dbe->hasCode(qor::db::gds::no_dup)
        && dbe->arguments().contains(QLatin1String("RIVER_NUMBER"));
}

QString NumberChangedText(const QVariant& was, const QVariant& now)
{
    return QStringLiteral("Номер %1 за этот год уже занят другим ордером; ордеру присвоен номер %2")
        .arg(was.toString().trimmed(), now.toString().trimmed());
}

QString YearMovedText(int year, const QVariant& number)
{
    return QStringLiteral("Ордер перенесён в %1 год; ему присвоен номер %2 этого года")
        .arg(year)
        .arg(number.toString().trimmed());
}

QVariant StoreNumbered(qor::db::Database& db, const QString& oper, const QVariant& date,
    const QVariant& number, const std::function<void(const QVariant& number)>& store)
{
    // The loop ends only by a successful store or by an error that is not a taken number.
    QVariant tried = number;
    for (;;) {
        try {
            store(tried);
            return tried;
        } catch (const qor::db::DbError& e) {
            if (!IsNumberTaken(e))
                throw;
        }
        QVariant next = RiverNext(db, oper, date);
        bool plain = false;
        // RIVER_NEXT may propose 12 again after 12 was refused, because the twin holding 12 is not
        // committed yet; 12 <= 12, so 13 is tried. A null proposal reads as 0 and also gives
        // refused + 1. A refused number that is not a plain integer is never bumped: RIVER_NEXT's
        // answer is taken as it is.
        const qlonglong refused = tried.toString().trimmed().toLongLong(&plain);
        if (plain && next.toString().toLongLong() <= refused)
            next = QString::number(refused + 1);
        tried = next;
    }
}

QVariant SaveNewOrder(qor::db::Database& db, QVariantMap order)
{
    const QString oper = order.value(QStringLiteral("OPER")).toString();
    const QVariant date = order.value(QStringLiteral("DATA"));
    // The record number is fixed once, before the loop, so every retry writes the same NMR and
    // only DOKU changes.
    if (order.value(QStringLiteral("NMR")).isNull())
        order.insert(QStringLiteral("NMR"), NewId(db));
    QVariant number = order.value(QStringLiteral("DOKU"));
    if (number.isNull())
        number = RiverNext(db, oper, date);
    return StoreNumbered(db, oper, date, number, [&](const QVariant& doku) {
        qor::db::StoredProc sp(db, db.writeTransaction());
        sp.setAutoCommit(true);
        sp.setProcName(QStringLiteral("RIVER_INS"));
        // Parameters follow the procedure's declared inputs. A column missing from `order` goes in
        // as a null QVariant, and keys that are not inputs are ignored.
        for (const QString& input : db.procedureInputs(QStringLiteral("RIVER_INS")))
            sp.setParam(input, input == QLatin1String("DOKU") ? doku : order.value(input));
        sp.execute();
    });
}

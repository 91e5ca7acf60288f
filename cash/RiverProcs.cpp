#include "RiverProcs.h"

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
    qor::db::StoredProc sp(db, db.writeTransaction());
    sp.setAutoCommit(true);
    sp.setProcName(name);
    for (const auto& [param, value] : params)
        sp.setParam(param, value);
    sp.execute();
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

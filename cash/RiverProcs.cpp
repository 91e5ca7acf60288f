#include "RiverProcs.h"

#include "db/Database.h"
#include "db/Query.h"

using qor::db::StoredProc;

QVariant RiverNext(qor::db::Database& db, const QString& oper, const QVariant& date)
{
    StoredProc sp(db, db.writeTransaction());
    sp.setAutoCommit(true);
    sp.setProcName(QStringLiteral("RIVER_NEXT"));
    sp.setParam(QStringLiteral("OPER_"), oper);
    sp.setParam(QStringLiteral("D_"), date);
    sp.execute();
    return sp.value(QStringLiteral("DOKU"));
}

void RiverChangeNumbers(qor::db::Database& db, const QVariant& nmr1, const QVariant& nmr2)
{
    StoredProc sp(db, db.writeTransaction());
    sp.setAutoCommit(true);
    sp.setProcName(QStringLiteral("RIVER_CHNMR"));
    sp.setParam(QStringLiteral("NMR1_"), nmr1);
    sp.setParam(QStringLiteral("NMR2_"), nmr2);
    sp.execute();
}

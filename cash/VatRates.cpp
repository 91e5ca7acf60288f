/*
 * Returns the fixed list for dates before 2019 without a query, otherwise the rates S_NDS_NA
 * reads. The list can be empty when no non-zero rate is in force.
 */
#include "VatRates.h"

#include "db/Database.h"
#include "db/Query.h"

QList<int> VatRatesOn(qor::db::Database& db, const QDate& date)
{
    if (date < QDate(2019, 1, 1))
        return { 10, 18, 20 };
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select STAVKA from S_NDS_NA(:D_)"));
    q.setParam(QStringLiteral("D_"), date);
    q.open();
    QList<int> rates;
    // "Без налога" and 0 % head every list on their own.
    while (q.next())
        if (!q.value(0).isNull() && q.value(0).toInt() != 0)
            rates << q.value(0).toInt();
    q.close();
    return rates;
}

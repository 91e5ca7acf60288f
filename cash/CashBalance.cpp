/*
 * Finds the cash desk's balance at the end of a day around one order and formats balance figures.
 * AtDayEnd reads the stored balance once through CASH_SALDO_END, then adds what Effect says the
 * order does to give `after`.
 */
#include "CashBalance.h"

#include "db/Database.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"

TCashBalance TCashBalance::AtDayEnd(qor::db::Database& db, const QDate& day, const QVariant& nmr,
    const QString& oper, qor::Money amount)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select SALDO from CASH_SALDO_END(:D_, :NMR_)"));
    q.setParam(QStringLiteral("D_"), day);
    q.setParam(QStringLiteral("NMR_"), nmr);
    q.open();
    // If the procedure returns no row, or a SALDO that moneyOf cannot read, `before` is zero.
    const qor::Money before
        = q.next() ? qor::moneyOf(q.value(0)).value_or(qor::Money()) : qor::Money();
    q.close();
    return { before, before + Effect(oper, amount) };
}

qor::Money TCashBalance::Effect(const QString& oper, qor::Money amount)
{
    if (oper == QLatin1String("d"))
        return amount;
    if (oper == QLatin1String("k"))
        return -amount;
    return qor::Money();
}

QString BalanceFigureHtml(qor::Money amount)
{
    const QString text
        = qor::db::formatMoney(amount, QStringLiteral("### ### ##0.00")).toHtmlEscaped();
    // Only amounts below zero turn red; zero stays plain.
    return amount.sign() < 0 ? QStringLiteral("<span style=\"color:#d00000\">%1</span>").arg(text)
                             : text;
}

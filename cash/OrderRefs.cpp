/*
 * Checks an order's references against the reference books and finds the accounts a cash order
 * starts from. Each function runs one read query, closes it before returning and falls back when
 * no row comes back.
 */
#include "OrderRefs.h"

#include "db/Database.h"
#include "db/Query.h"

QString OrderRefRefusal(
    qor::db::Database& db, TOrderBook book, const QString& code, const QString& oper)
{
    // An empty code is answered before any query, so an order naming no entry is not refused here.
    if (code.isEmpty())
        return {};
    const bool client = book == TOrderBook::Client;
    qor::db::Query q(db, db.readTransaction());
    q.setSql(client ? QStringLiteral("select STS from S_KLIEN where KLIEN = :CODE")
                    : QStringLiteral("select STS from S_SCHET where SCHET = :CODE"));
    q.setParam(QStringLiteral("CODE"), code);
    q.open();
    // Only the first row counts. A missing row is told apart from a blank status by `found`, not
    // by the status text.
    const bool found = q.next();
    const QString status = found ? q.value(0).toString() : QString();
    q.close();

    const QString entry
        = client ? QStringLiteral("Клиент «%1»").arg(code) : QStringLiteral("Счёт «%1»").arg(code);
    const QString where = client ? QStringLiteral("в справочнике клиентов")
                                 : QStringLiteral("в справочнике счетов");
    const QString choose = client ? QStringLiteral("Выберите клиента из списка (Ins).")
                                  : QStringLiteral("Выберите счёт из списка (Ins).");
    // Any kind other than receipt is treated as a disbursement below: with "+" it is refused, with
    // "-" it passes.
    const QString receipt = QStringLiteral("d");
    if (!found)
        return QStringLiteral("%1 больше не найден %2. %3").arg(entry, where, choose);
    // A status other than "#", "+" or "-", a blank one included, passes every check.
    if (status == QLatin1String("#"))
        return QStringLiteral("%1 отключён %2. %3").arg(entry, where, choose);
    if (status == QLatin1String("+") && oper != receipt)
        return QStringLiteral("%1 %2 оставлен только для приходных ордеров. %3")
            .arg(entry, where, choose);
    if (status == QLatin1String("-") && oper == receipt)
        return QStringLiteral("%1 %2 оставлен только для расходных ордеров. %3")
            .arg(entry, where, choose);
    return {};
}

QString CashDeskAccount(qor::db::Database& db)
{
    qor::db::Query q(db, db.readTransaction());
    q.setSql(QStringLiteral("select SCHET from S_OFFIC"));
    q.open();
    // A blank account in the requisites is trimmed to empty and falls back like a missing row.
    const QString account = q.next() ? q.value(0).toString().trimmed() : QString();
    q.close();
    return account.isEmpty() ? QStringLiteral("50.01") : account;
}

QVariant LastOrderAccount(qor::db::Database& db, const QString& oper, const QString& except)
{
    qor::db::Query q(db, db.readTransaction());
    // Empty accounts and `except` are skipped, so the newest order with another real account wins.
    // With NMR 7 naming `except` and NMR 5 naming 51, the result is 51.
    q.setSql(QStringLiteral("select first 1 SCHET from RIVER where OPER = :OPER and SCHET <> '' "
                            "and SCHET <> :EXCEPT order by NMR desc"));
    q.setParam(QStringLiteral("OPER"), oper);
    q.setParam(QStringLiteral("EXCEPT"), except);
    q.open();
    const QVariant account = q.next() ? q.value(0) : QVariant();
    q.close();
    return account;
}

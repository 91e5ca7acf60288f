/*
 * Recomputes the hash chain of RIVER_LOG. Field and Text turn the columns into the bytes that are
 * hashed, and ChangeLogEntryHash joins them after the previous hash. CheckChangeLog walks the log
 * in ID order from 1, checking numbers and hashes, and at the end compares the result with
 * RIVER_LOG_HEAD. ChangeLogCheckText words the result, counting entries of programs that
 * IsRiverProgram does not recognise.
 */
#include "ChangeLog.h"

#include "db/Cp1251.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QCryptographicHash>
#include <QDate>

namespace {

/// One value as LOG_FIELD writes it: '-' for none, else its length, ':' and its bytes in the
/// database's code page.
QByteArray Field(const QString& value)
{
    if (value.isNull())
        return QByteArrayLiteral("-");
    const QByteArray bytes = qor::db::cp1251::encodeOrThrow(value);
    // The length prefix keeps values apart: «ab» and «c» become "2:ab|1:c", so a '|' inside a
    // value cannot move a boundary.
    return QByteArray::number(bytes.size()) + ':' + bytes;
}

/// A column as text, a null staying null (the hash tells a null from an empty text).
QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString ChangeLogEntryHash(const QString& previousHash, qint64 id, const QString& stampMs,
    const QString& host, const QString& user, const QString& program, const QString& kind,
    const QString& nmr, const QString& date, const QString& rowOld, const QString& rowNew)
{
    QByteArray message = previousHash.toLatin1();
    message += '|' + QByteArray::number(id) + '|' + stampMs.toLatin1();
    for (const QString* value : { &host, &user, &program, &kind, &nmr, &date, &rowOld, &rowNew })
        message += '|' + Field(*value);
    return QString::fromLatin1(
        QCryptographicHash::hash(message, QCryptographicHash::Sha256).toHex());
}

bool IsRiverProgram(const QString& program)
{
    // The file's name without its folder (either kind of slash) and a Windows ".exe".
    QString name = program.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.compare(QLatin1String("river"), Qt::CaseInsensitive) == 0;
}

TChangeLogCheck CheckChangeLog(
    qor::db::Database& db, const std::function<void(qint64 done, qint64 total)>& progress)
{
    TChangeLogCheck check;
    qor::db::Transaction& tr = db.readTransaction();
    QString headHash;
    {
        qor::db::Query head(db, tr);
        head.setSql(QStringLiteral("select LAST_ID, LAST_HASH from RIVER_LOG_HEAD"));
        head.open();
        // With no head row the chain is reported broken at entry 1, with entries left 0.
        if (!head.next()) {
            check.brokenAt = 1;
            check.reason = QStringLiteral("нет строки RIVER_LOG_HEAD с концом цепочки");
            return check;
        }
        check.entries = head.value(0).toLongLong();
        headHash = head.value(1).toString();
    }

    qor::db::Query log(db, tr);
    log.setSql(QStringLiteral(
        "select ID, HASH, CAST(DATEDIFF(MILLISECOND FROM TIMESTAMP '2000-01-01 00:00:00' TO "
        "STAMP) AS VARCHAR(24)), "
        "HOST, USR, PROG, KIND, NMR, DATA, ROW_OLD, ROW_NEW from RIVER_LOG where ID <= :LAST_ "
        "order by ID"));
    log.setParam(QStringLiteral("LAST_"), check.entries);
    log.open();
    QString previous(64, QLatin1Char('0'));
    qint64 expected = 1;
    const auto broken = [&check](qint64 at, const QString& reason) {
        check.brokenAt = at;
        check.reason = reason;
        return check;
    };
    while (log.next()) {
        const qint64 id = log.value(0).toLongLong();
        // IDs must run 1, 2, 3 without gaps: if 4 follows 2 the break is at 3, «запись 3 удалена»;
        // if 7 follows 2, «записи 3–6 удалены».
        if (id != expected)
            return broken(expected,
                id == expected + 1
                    ? QStringLiteral("запись %1 удалена").arg(expected)
                    : QStringLiteral("записи %1–%2 удалены").arg(expected).arg(id - 1));
        const QVariant data = log.value(8);
        const QString program = Text(log.value(5));
        const QString hash = ChangeLogEntryHash(previous, id, log.value(2).toString(),
            Text(log.value(3)), Text(log.value(4)), program, Text(log.value(6)), Text(log.value(7)),
            data.isNull() ? QString() : data.toDate().toString(Qt::ISODate), Text(log.value(9)),
            Text(log.value(10)));
        if (hash != log.value(1).toString())
            return broken(
                id, QStringLiteral("запись %1 изменена (или изменена запись перед ней)").arg(id));
        previous = hash;
        // The post-increment records only the first such entry; later ones only raise the count.
        if (!IsRiverProgram(program) && check.otherPrograms++ == 0) {
            check.firstOther = id;
            check.firstOtherProgram = program;
        }
        // Progress comes every 256 entries and at the last one: for 600 entries at 256, 512 and
        // 600.
        if (progress && (id % 256 == 0 || id == check.entries))
            progress(id, check.entries);
        ++expected;
    }
    // The log ended before the head's count, so its tail is gone: with 10 counted and 8 read the
    // break is at 9, «записи 9–10 удалены».
    if (expected <= check.entries)
        return broken(expected,
            expected == check.entries
                ? QStringLiteral("запись %1 удалена").arg(expected)
                : QStringLiteral("записи %1–%2 удалены").arg(expected).arg(check.entries));
    if (previous != headHash)
        return broken(check.entries,
            QStringLiteral("запись %1 изменена (или изменена запись перед ней)")
                .arg(check.entries));
    return check;
}

QString ChangeLogCheckText(const TChangeLogCheck& check)
{
    QString text;
    if (!check.holds())
        text = QStringLiteral("Журнал изменений нарушен, первая нарушенная запись %1: %2")
                   .arg(check.brokenAt)
                   .arg(check.reason);
    else if (check.entries == 0)
        text = QStringLiteral("Журнал изменений пуст");
    else
        text = QStringLiteral("Журнал изменений цел: записей %1, цепочка сходится")
                   .arg(check.entries);
    // The count of other programs' entries is added even to a broken chain's text; it covers the
    // entries read before the break.
    if (check.otherPrograms > 0)
        text += QStringLiteral("\nЗаписей другой программы: %1, первая — запись %2 (%3)")
                    .arg(check.otherPrograms)
                    .arg(check.firstOther)
                    .arg(check.firstOtherProgram.isEmpty() ? QStringLiteral("программа не названа")
                                                           : check.firstOtherProgram);
    return text;
}

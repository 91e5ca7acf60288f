#pragma once

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TestDb.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qor::test {

/// One result row, by column name.
using Row = QVariantMap;

/// A date parameter from "yyyy-MM-dd"; nullptr is SQL NULL (no restriction).
inline QVariant date(const char* iso)
{
    return iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant();
}

/// A text parameter from UTF-8; nullptr is SQL NULL.
inline QVariant text(const char* utf8)
{
    return utf8 ? QVariant(QString::fromUtf8(utf8)) : QVariant();
}

/// A value as the tests write it down: "null", dates as yyyy-MM-dd, amounts with kopecks.
inline QString show(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (qor::isMoney(v))
        return v.value<qor::Money>().toString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'f', 2);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

/// The columns `cols` of each row, joined by " | ".
inline QStringList lines(const QList<Row>& rows, const QStringList& cols)
{
    QStringList out;
    for (const Row& r : rows) {
        QStringList cells;
        for (const QString& c : cols) {
            if (!r.contains(c))
                return { QStringLiteral("no column ") + c };
            cells << show(r.value(c));
        }
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

inline bool hasCyrillic(const QString& s)
{
    static const QRegularExpression cyr(QStringLiteral("[А-Яа-яЁё]"));
    return s.contains(cyr);
}

/// The DbError that `action` throws; fails the test when it throws none.
inline std::optional<db::DbError> dbError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no database error";
    return std::nullopt;
}

/// A fresh cash database and the means to call its procedures.
class CashDbTest : public ::testing::Test
{
protected:
    void SetUp() override { db = testDb.connect(); }

    /// A statement in the write transaction, committed at once.
    void exec(const QString& sql, const Params& params = {}, bool paramCheck = true)
    {
        Exec(*db, sql, params, paramCheck);
    }

    /// EXECUTE PROCEDURE with parameters by name (the others null), committed at once.
    void call(const QString& proc, const Params& params = {})
    {
        db::StoredProc sp(*db, db->writeTransaction());
        sp.setAutoCommit(true);
        sp.setProcName(proc);
        for (const auto& [name, value] : params)
            sp.setParam(name, value);
        sp.execute();
    }

    QList<Row> rows(const QString& sql, const Params& params = {})
    {
        db::Query q(*db, db->readTransaction());
        q.setSql(sql);
        for (const auto& [name, value] : params)
            q.setParam(name, value);
        q.open();
        QList<Row> out;
        while (q.next()) {
            Row r;
            const auto& cols = q.columns();
            for (size_t i = 0; i < cols.size(); ++i)
                r.insert(cols[i].name, q.value(int(i)));
            out << r;
        }
        q.close();
        return out;
    }

    /// The one row of a statement (an empty row, and a failure, when there is not one).
    Row row(const QString& sql, const Params& params = {})
    {
        const QList<Row> rs = rows(sql, params);
        if (rs.size() != 1) {
            ADD_FAILURE() << rs.size() << " rows from " << sql.toStdString();
            return {};
        }
        return rs.front();
    }

    QVariant scalar(const QString& sql, const Params& params = {})
    {
        const Row r = row(sql, params);
        return r.isEmpty() ? QVariant() : r.first();
    }

    int count(const QString& table)
    {
        return scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    int newNmr() { return int(db->genId(QStringLiteral("ENTITY_ID"))); }

    int addClient(const char* code, const char* name, const char* sts)
    {
        const int nmr = newNmr();
        call(QStringLiteral("S_KLIEN_INS"),
            { { QStringLiteral("NMR"), nmr }, { QStringLiteral("KLIEN"), text(code) },
                { QStringLiteral("NAMEP"), text(name) }, { QStringLiteral("PRIOT"), text(name) },
                { QStringLiteral("VIDAT"), text(name) },
                { QStringLiteral("PASPO"), QStringLiteral("паспорт") },
                { QStringLiteral("STS"), text(sts) } });
        return nmr;
    }

    int addAccount(const char* code, const char* name, const char* sts)
    {
        const int nmr = newNmr();
        call(QStringLiteral("S_SCHET_INS"),
            { { QStringLiteral("NMR"), nmr }, { QStringLiteral("SCHET"), text(code) },
                { QStringLiteral("NAMEV"), text(name) }, { QStringLiteral("STS"), text(sts) } });
        return nmr;
    }

    int addTemplate(const char* kind, const char* shabl, const char* sts)
    {
        const int nmr = newNmr();
        call(QStringLiteral("S_SHABL_INS"),
            { { QStringLiteral("NMR"), nmr }, { QStringLiteral("T"), text(kind) },
                { QStringLiteral("SHABL"), text(shabl) }, { QStringLiteral("STS"), text(sts) } });
        return nmr;
    }

    /// A cash order as the program writes it: empty texts where nothing is filled in.
    struct Order
    {
        const char* oper;
        const char* data;
        const char* doku;
        double summa;
        const char* klien = "";
        const char* schet = "";
        const char* namep = "";
        const char* osnov = "";
        const char* prm = "";
        int sts = 0;
    };

    int addOrder(const Order& o)
    {
        const int nmr = newNmr();
        call(QStringLiteral("RIVER_INS"),
            { { QStringLiteral("NMR"), nmr }, { QStringLiteral("OPER"), text(o.oper) },
                { QStringLiteral("KLIEN"), text(o.klien) },
                { QStringLiteral("SCHET"), text(o.schet) },
                { QStringLiteral("DATA"), date(o.data) }, { QStringLiteral("DOKU"), text(o.doku) },
                { QStringLiteral("SUMMA"), o.summa }, { QStringLiteral("NAMEP"), text(o.namep) },
                { QStringLiteral("OSNOV"), text(o.osnov) }, { QStringLiteral("NDS"), QString() },
                { QStringLiteral("PRILO"), QString() }, { QStringLiteral("PASPO"), QString() },
                { QStringLiteral("PRM"), text(o.prm) }, { QStringLiteral("STS"), o.sts } });
        return nmr;
    }

    Row office() { return row(QStringLiteral("select * from S_OFFIC_REF")); }

    /// Writes the requisites back as the program does: every field, with `changes` applied.
    void setOffice(const Params& changes)
    {
        Row r = office();
        for (const auto& [name, value] : changes)
            r.insert(name, value);
        Params all;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            all << qMakePair(it.key(), it.value());
        call(QStringLiteral("S_OFFIC_UPD"), all);
    }

    TestDb testDb;
    std::unique_ptr<db::Database> db;
};

/// The cash desk of a small organization over a year end, written through the journal's
/// procedures. Opening balance 1000.00; the cash desk's account is 50.01; the cash book
/// starts with sheet 5.
///
///        kind date        No.   amount   client   account  mark
///   N1   d    2023-12-28  8     500.00   ИВАНОВ   62.01
///   N2   k    2023-12-28  1     200.00   ПЕТРОВ   71
///   N3   d    2023-12-31  9     300.50   ПЕТРОВ   62.02
///   N4   d    2023-12-31  10   1000.00   -        51
///   N5   k    2023-12-31  2     150.25   ИВАНОВ   62.01
///   N6   d    2024-01-01  1     700.00   ИВАНОВ   62.01
///   N7   k    2024-01-01  1     400.00   -        50.02   (a movement within the cash desk)
///   N8   k    2024-01-10  2     100.00   ПЕТРОВ   -        1
///   N9   d    2023-12-28  15а    49.50   -        62.02   (written last: the highest NMR)
///
/// Balance at the start of 2023-12-28: 1000.00, of 2023-12-31: 1349.50, of 2024-01-01:
/// 2499.75, of 2024-01-10: 2799.75; after every order: 2699.75.
class CashJournalTest : public CashDbTest
{
protected:
    void SetUp() override
    {
        CashDbTest::SetUp();
        setOffice({ { QStringLiteral("SALDO"), 1000.00 },
            { QStringLiteral("SCHET"), QStringLiteral("50.01") }, { QStringLiteral("LIST"), 5 } });

        klien[QStringLiteral("АРХИВ")] = addClient("АРХИВ", "Старый клиент", "#");
        klien[QStringLiteral("борисов")] = addClient("борисов", "Борисов Борис", "");
        klien[QStringLiteral("Ёлкин")] = addClient("Ёлкин", "Ёлкин Егор", nullptr);
        klien[QStringLiteral("ИВАНОВ")] = addClient("ИВАНОВ", "Иванов Иван Иванович", "");
        klien[QStringLiteral("ПЕТРОВ")] = addClient("ПЕТРОВ", "Петров Пётр Петрович", "+");
        klien[QStringLiteral("СИДОРОВ")] = addClient("СИДОРОВ", "Сидоров Сидор", "-");

        schet[QStringLiteral("50.02")] = addAccount("50.02", "Операционная касса", "");
        schet[QStringLiteral("51")] = addAccount("51", "Расчётные счета", "+");
        schet[QStringLiteral("62")] = addAccount("62", "Расчёты с покупателями", "");
        schet[QStringLiteral("62.01")] = addAccount("62.01", "Покупатели: договоры", "");
        schet[QStringLiteral("62.02")] = addAccount("62.02", "Покупатели: розница", nullptr);
        schet[QStringLiteral("71")] = addAccount("71", "Подотчётные лица", "-");
        schet[QStringLiteral("99")] = addAccount("99", "Закрытый счёт", "#");

        addTemplate("O", "Оплата по договору", "");
        addTemplate("O", "Аванс", "+");
        addTemplate("P", "Счёт", "-");
        addTemplate("O", "Возврат", "#");
        addTemplate("P", "акт", nullptr);

        const std::pair<const char*, Order> orders[] = {
            { "N1",
                { "d", "2023-12-28", "8", 500.00, "ИВАНОВ", "62.01", "Иванов И.И.",
                    "Оплата по договору №12", "срочно" } },
            { "N2",
                { "k", "2023-12-28", "1", 200.00, "ПЕТРОВ", "71", "Петров П.П.",
                    "Под отчёт на командировку" } },
            { "N3",
                { "d", "2023-12-31", "9", 300.50, "ПЕТРОВ", "62.02", "Петров П.П.",
                    "Оплата счёта №45" } },
            { "N4",
                { "d", "2023-12-31", "10", 1000.00, "", "51", "ПАО «Банк»",
                    "Получено с расчётного счёта" } },
            { "N5",
                { "k", "2023-12-31", "2", 150.25, "ИВАНОВ", "62.01", "Иванов И.И.",
                    "Возврат аванса" } },
            { "N6",
                { "d", "2024-01-01", "1", 700.00, "ИВАНОВ", "62.01", "Иванов И.И.",
                    "Оплата по договору №12" } },
            { "N7",
                { "k", "2024-01-01", "1", 400.00, "", "50.02", "Касса №2",
                    "Перемещение в операционную кассу" } },
            { "N8",
                { "k", "2024-01-10", "2", 100.00, "ПЕТРОВ", "", "Петров П.П.",
                    "Возмещение расходов", longNote, 1 } },
            { "N9",
                { "d", "2023-12-28", "15а", 49.50, "", "62.02", "Сидорова А.А.",
                    "Продажа канцтоваров" } },
        };
        for (const auto& [name, order] : orders)
            nmr[QString::fromLatin1(name)] = addOrder(order);
    }

    /// The fixture's names of the orders that a journal-ordered result lists, by NMR.
    QStringList names(const QList<Row>& rs) const
    {
        QStringList out;
        for (const Row& r : rs)
            out << nmr.key(r.value(QStringLiteral("NMR")).toInt(), QStringLiteral("?"));
        return out;
    }

    static constexpr const char* longNote
        = "Возмещение расходов на канцелярские товары по авансовому отчёту №7 от 09.01.2024";

    QHash<QString, int> nmr;
    QHash<QString, int> klien;
    QHash<QString, int> schet;
};

} // namespace qor::test

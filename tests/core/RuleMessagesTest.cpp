// Every rule of the cash database a user can break, broken by real SQL on a fresh database,
// gives its own Russian text, chosen by the name the server reports.

#include "core/uQorDm.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// The test runs each case's statement on the server and checks that TQorDm::DbErrorMessage turns
// the resulting DbError into exactly the Russian text listed beside it. The server's own message
// is printed only when the two differ.
TEST(RuleMessages, EachRuleBrokenGivesItsRussianText)
{
    TestDb testDb;
    const auto db = testDb.connect();
    // Seeds one client K1 (NMR 1), one account 62 (NMR 2), one template (NMR 3) and two orders.
    // Order 4 is an incoming order dated the 10th that names K1 and 62; order 7 is an outgoing
    // order dated the 11th with no client or account. The cases below collide with these numbers
    // and codes, and the differing dates of 4 and 7 are what make the swap refusal happen.
    for (const char* sql : { "insert into S_KLIEN (NMR, KLIEN, STS) values (1, 'K1', '')",
             "insert into S_SCHET (NMR, SCHET, STS) values (2, '62', '')",
             "insert into S_SHABL (NMR, T, SHABL, STS) values (3, 'O', 'Основание', '')",
             "insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA) values (4, 'd', 'K1', "
             "'62', '2026-01-10', '1', 5)",
             "insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA) values (7, 'k', '2026-01-11', '1', "
             "3)" })
        Exec(*db, QString::fromUtf8(sql));

    // A second workstation that deletes the client and the account between two reads of this
    // one: gone, so that the order written next names what is no more.
    Exec(*db, QStringLiteral("insert into S_KLIEN (NMR, KLIEN) values (5, 'GONE')"));
    Exec(*db, QStringLiteral("insert into S_SCHET (NMR, SCHET) values (6, '99')"));
    // Both deletes commit before any case runs, so an order that later names GONE or 99 points at
    // a code with no row behind it.
    Exec(*db, QStringLiteral("delete from S_KLIEN where NMR = 5"));
    Exec(*db, QStringLiteral("delete from S_SCHET where NMR = 6"));

    // Builds a full RIVER insert whose eight values run NMR, OPER, KLIEN, SCHET, DATA, DOKU,
    // SUMMA, STS. For example, order("10, 'x', null, …") puts 'x' into OPER and so breaks the
    // kind-of-order rule.
    const auto order = [](const char* values) {
        return QStringLiteral("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, STS) "
                              "values (")
            + QString::fromUtf8(values) + QLatin1Char(')');
    };
    // A case pairs a statement with its expected text; a null text marks a statement that must
    // succeed and only changes the state seen by the cases after it.
    struct Case
    {
        QString sql;
        const char* text;
    };
    // Each refused statement changes nothing, so every case sees the seeded rows. The one step
    // that does change them, the delete of S_OFFIC, must stay directly before the S_OFFIC_UPD case
    // that expects the requisites row to be missing. The DOKU ' 1' case is expected to collide
    // with order 4's '1' of the same kind and year.
    const Case cases[] = {
        { QStringLiteral("insert into S_KLIEN (NMR, KLIEN) values (10, '    ')"),
            "Код клиента не может быть пустым" },
        { QStringLiteral("update S_KLIEN set KLIEN = null where NMR = 1"),
            "Код клиента не может быть пустым" },
        { QStringLiteral("insert into S_KLIEN (NMR, KLIEN, STS) values (10, 'K2', 'x')"),
            "Неверное состояние клиента" },
        { QStringLiteral("execute procedure S_KLIEN_INS (10, 'K1', '', '', '', '', '')"),
            "Клиент с таким кодом уже есть" },
        { QStringLiteral("insert into S_KLIEN (NMR, KLIEN) values (1, 'K3')"),
            "Клиент с таким номером записи уже есть" },
        { QStringLiteral("insert into S_KLIEN (NMR, KLIEN) values (null, 'K3')"),
            "Не указан номер записи" },
        { QStringLiteral("insert into S_SCHET (NMR, SCHET) values (10, ' ')"),
            "Код счёта не может быть пустым" },
        { QStringLiteral("insert into S_SCHET (NMR, SCHET, STS) values (10, '51', '*')"),
            "Неверное состояние счёта" },
        { QStringLiteral("insert into S_SCHET (NMR, SCHET) values (10, '62')"),
            "Счёт с таким кодом уже есть" },
        { QStringLiteral("insert into S_SCHET (NMR, SCHET) values (2, '51')"),
            "Счёт с таким номером записи уже есть" },
        { QStringLiteral("insert into S_SHABL (NMR, T, SHABL) values (10, 'X', 'Текст')"),
            "Неверный вид шаблона: основание или приложение" },
        { QStringLiteral("insert into S_SHABL (NMR, T, SHABL) values (10, 'P', '  ')"),
            "Текст шаблона не может быть пустым" },
        { QStringLiteral("insert into S_SHABL (NMR, T, SHABL, STS) values (10, 'P', 'Т', '?')"),
            "Неверное состояние шаблона" },
        { QStringLiteral("insert into S_SHABL (NMR, T, SHABL) values (3, 'P', 'Т')"),
            "Шаблон с таким номером записи уже есть" },
        { order("10, 'x', null, null, '2026-01-10', '2', 1, 0"),
            "Неверный вид ордера: приходный или расходный" },
        { order("10, 'd', null, null, '2026-01-10', '2', 1, 5"), "Неверная отметка ордера" },
        { order("10, null, null, null, '2026-01-10', '2', 1, 0"), "Не указан вид ордера" },
        { order("10, 'd', null, null, null, '2', 1, 0"), "Не указана дата ордера" },
        { order("10, 'd', null, null, '2026-01-10', '2', null, 0"), "Не указана сумма ордера" },
        { order("10, 'd', null, null, '2026-01-10', '2', 1, null"), "Не указана отметка ордера" },
        { order("4, 'd', null, null, '2026-01-10', '2', 1, 0"),
            "Ордер с таким номером записи уже есть" },
        { order("10, 'd', null, null, '2026-12-31', ' 1', 1, 0"),
            "Ордер этого вида с таким номером в этом году уже есть" },
        { order("10, 'd', 'GONE', null, '2026-01-10', '2', 1, 0"),
            "Клиент ордера удалён другим рабочим местом; выберите клиента заново" },
        { QStringLiteral("update RIVER set SCHET = '99' where NMR = 4"),
            "Счёт ордера удалён другим рабочим местом; выберите счёт заново" },
        { QStringLiteral("execute procedure S_KLIEN_DEL (1)"),
            "Клиента нельзя удалить: он указан в ордерах" },
        { QStringLiteral("delete from S_SCHET where NMR = 2"),
            "Счёт нельзя удалить: он указан в ордерах" },
        { QStringLiteral("execute procedure RIVER_CHNMR (4, 7)"),
            "Менять местами можно только ордера одной даты" },
        { QStringLiteral("execute procedure ZZ_CLEAR ('NONE')"),
            "Неизвестный вид удаления данных" },
        { QStringLiteral("execute procedure RIVER_UPD (99, 'd', null, null, '2026-01-10', '3', 1, "
                         "null, null, null, null, null, null, 0)"),
            "Запись не найдена: возможно, её удалил другой пользователь" },
        { QStringLiteral("insert into S_OFFIC (PROGR) values ('river')"),
            "Реквизиты организации уже есть" },
        { QStringLiteral("delete from S_OFFIC"), nullptr }, // then the requisites are gone:
        { QStringLiteral("execute procedure S_OFFIC_UPD (null, null, null, null, null, null, "
                         "null, null, null, null, 0, 1, null, null, 'river', null)"),
            "Нет строки реквизитов организации" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // A setup statement runs outside the try, so any error it raises fails the test instead of
        // being matched against a text.
        if (!c.text) {
            Exec(*db, c.sql);
            continue;
        }
        try {
            Exec(*db, c.sql);
            // ADD_FAILURE rather than an assertion, so one statement that wrongly succeeds does
            // not stop the remaining cases.
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError& e) {
            EXPECT_EQ(TQorDm::DbErrorMessage(e), QString::fromUtf8(c.text))
                << e.message().toStdString();
        }
    }
    // The orders as they were.
    EXPECT_EQ(Texts(*db,
                  QStringLiteral("select OPER || '/' || coalesce(KLIEN, '-') || '/' || "
                                 "coalesce(SCHET, '-') || '/' || DOKU from RIVER order by NMR")),
        (QStringList { QStringLiteral("d/K1/62/1"), QStringLiteral("k/-/-/1") }));
}

} // namespace

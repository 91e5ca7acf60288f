// The year's numbering audit as the main window's "Проверка нумерации" tells it.

#include "core/uMainForm.h"
#include "db/Database.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

TEST(NumberingAudit, NamesTheNumbersSeveralOrdersOfAKindCarryInTheYear)
{
    TestDb testDb;
    const auto db = testDb.connect();
    // Each row gets a fresh NMR from the generator, sum 1, kind d or k, and its number as text.
    const auto add = [&](const char* oper, const char* date, const char* number) {
        Exec(*db,
            QStringLiteral("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA) values "
                           "(gen_id(ENTITY_ID, 1), '%1', '%2', '%3', 1)")
                .arg(QLatin1String(oper), QLatin1String(date), QLatin1String(number)));
    };
    add("d", "2026-02-01", "3");
    add("k", "2026-02-01", "3");
    add("d", "2025-02-01", "3");
    // Number 3 appears once per kind in 2026 and once in 2025, so nothing repeats within one kind
    // and year.
    EXPECT_EQ(TMainForm::NumberingAudit(*db, 2026),
        QStringLiteral("Номера ордеров за 2026 год не повторяются"));

    // Twins as an older database kept them: each later one with its own tie.
    const auto twin = [&](const char* oper, const char* date, const char* number) {
        // Only the new row holds '0', so the update gives the number and the tie to it alone.
        add(oper, date, "0");
        Exec(*db,
            QStringLiteral("update RIVER set DOKU = '%1', DOKU_TIE = NMR where DOKU = '0'")
                .arg(QLatin1String(number)));
    };
    twin("d", "2026-03-01", "3");
    twin("d", "2026-04-01", "3");
    twin("k", "2026-03-01", "3");
    for (int i = 0; i < 5; ++i) {
        add("d", "2026-05-01", "0");
        Exec(*db, QStringLiteral("update RIVER set DOKU = '12', DOKU_TIE = NMR where DOKU = '0'"));
    }
    twin("d", "2025-03-01", "3");
    // Per kind and year: d number 3 has its February row plus two twins, making 3; d 12 has five;
    // k 3 has two; the 2025 twin counts only for 2025.
    EXPECT_EQ(TMainForm::NumberingAudit(*db, 2026),
        QStringLiteral("Повторы номеров за 2026 год (сколько ордеров):\n"
                       "приходные: 3 (3), 12 (5)\n"
                       "расходные: 3 (2)"));
    EXPECT_EQ(TMainForm::NumberingAudit(*db, 2025),
        QStringLiteral("Повторы номеров за 2025 год (сколько ордеров):\n"
                       "приходные: 3 (2)"));

    // More numbers than the window's line holds: the first three, and how many more.
    for (const char* number : { "20", "21", "22", "23", "24", "25" }) {
        // Six more numbers with two orders each give the k line seven numbers, 3 and 20 to 25:
        // three are shown, then "и ещё 4".
        twin("k", "2026-06-01", number);
        twin("k", "2026-06-02", number);
    }
    // section from index 2 keeps the third line, the one for k.
    EXPECT_EQ(TMainForm::NumberingAudit(*db, 2026).section(QLatin1Char('\n'), 2),
        QStringLiteral("расходные: 3 (2), 20 (2), 21 (2) и ещё 4"));
}

} // namespace

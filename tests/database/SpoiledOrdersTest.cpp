// Spoiled orders: a printed order is spoiled rather than deleted; it keeps its number and its
// place in the journal and the register, and counts in no sum or balance.

#include "CashFixture.h"
#include "support/Text.h"

using namespace qor;
using namespace qor::test;

namespace {

using Spoiled = CashJournalTest;

Params nmrParam(const char* name, int nmr)
{
    return { { QString::fromLatin1(name), nmr } };
}

} // namespace

// Every sum and balance with N4 (a receipt of 1000.00 on 2023-12-31, number 10) spoiled is the
// one without N4 at all: the statements, the cash book, the journal's balances and totals, the
// balance before an order and the rules of cash handling. The register and the journal still
// list it.
TEST_F(Spoiled, SpoiledOrderCountsInNoSumOrBalance)
{
    const QList<QPair<const char*, QString>> sums = {
        { "balances", QStringLiteral("select * from PR_SALDO('2023-12-29', '2024-01-05')") },
        { "balance after all", QStringLiteral("select * from PR_SALDO(null, null)") },
        { "journal totals",
            QStringLiteral("select * from RIVER_SUM(null, null, null, null, null)") },
        { "journal totals of a day",
            QStringLiteral(
                "select * from RIVER_SUM('2023-12-31', '2023-12-31', null, null, null)") },
        { "journal balances",
            QStringLiteral("select NMR, OSTAT from RIVER_SEL(null, null, null, null, null) "
                           "where ISPOR = 0") },
        { "balance before an order",
            QStringLiteral("select * from CASH_SALDO_END('2024-01-01', null)") },
        { "operations", QStringLiteral("select * from PR_OPERA(null, null)") },
        { "turnover", QStringLiteral("select * from PR_OBORO(null, null, true)") },
        { "statement by day",
            QStringLiteral("select * from PR_RASH('d', null, null, null, null)") },
        { "settlements", QStringLiteral("select * from PR_SCHET(null, null, null, null)") },
        { "settlements in detail",
            QStringLiteral("select * from PR_SCHET_DET(null, null, null, '51')") },
        { "cash book", QStringLiteral("select * from PR_KNIGA(null, null, '+', '')") },
        // A disbursement of 1500.00 on 2023-12-31 sinks the day only without N4.
        { "rules",
            QStringLiteral("select NEG_DATA, NEG_SALDO from RIVER_RULES(null, 'k', "
                           "'2023-12-31', 1500, '3', null, null, 0)") },
    };
    const auto figures = [&] {
        QStringList out;
        for (const auto& [name, sql] : sums) {
            QStringList cells;
            for (const Row& r : rows(sql))
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    cells << it.key() + QLatin1Char('=') + show(it.value());
            out << QString::fromLatin1(name) + QStringLiteral(": ") + cells.join(QLatin1Char(' '));
        }
        return out;
    };
    const QStringList whole = figures();
    call(QStringLiteral("RIVER_PECH"), nmrParam("NMR_", nmr[QStringLiteral("N4")]));
    call(QStringLiteral("RIVER_ISPOR"), nmrParam("NMR_", nmr[QStringLiteral("N4")]));
    const QStringList spoiled = figures();
    EXPECT_NE(spoiled, whole) << "spoiling changes the sums";
    exec(QStringLiteral("delete from RIVER where NMR = :N"),
        { { QStringLiteral("N"), nmr[QStringLiteral("N4")] } });
    const QStringList without = figures();
    for (qsizetype i = 0; i < sums.size(); ++i)
        EXPECT_EQ(spoiled.value(i), without.value(i));
    EXPECT_EQ(show(scalar(QStringLiteral("select SALDO_T from PR_SALDO(null, null)"))),
        QStringLiteral("1699.75"));
}

// The spoiled order keeps its number (the next one of its kind and year follows it, and no
// other order may take it) and its row in the journal and in the register, where it stands
// without an amount and noted as spoiled.
TEST_F(Spoiled, SpoiledOrderKeepsItsNumberAndItsRows)
{
    const int n4 = nmr[QStringLiteral("N4")];
    call(QStringLiteral("RIVER_PECH"), nmrParam("NMR_", n4));
    call(QStringLiteral("RIVER_ISPOR"), nmrParam("NMR_", n4));

    EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER_NEXT('d', '2023-12-31')")).toString(),
        QStringLiteral("11"));
    const auto twin = dbError([&] { addOrder({ "d", "2023-12-30", "10", 5.00 }); });
    ASSERT_TRUE(twin);
    EXPECT_TRUE(twin->hasCode(db::gds::no_dup));

    const Row listed = row(QStringLiteral("select DOKU, ISPOR, PECH, OSTAT from "
                                          "RIVER_SEL(null, null, null, null, null) where NMR = :N"),
        { { QStringLiteral("N"), n4 } });
    EXPECT_EQ(lines({ listed },
                  { QStringLiteral("DOKU"), QStringLiteral("ISPOR"), QStringLiteral("PECH"),
                      QStringLiteral("OSTAT") }),
        QStringList { QStringLiteral("10 | 1 | 1 | 1650.00") })
        << "listed, and the balance after it is the one before it";

    EXPECT_EQ(lines(rows(QStringLiteral("select DOKU_D, SUMMA_D, PRM_D from PR_REGIS('2023-12-31', "
                                        "'2023-12-31')")),
                  { QStringLiteral("DOKU_D"), QStringLiteral("SUMMA_D"), QStringLiteral("PRM_D") }),
        QStringList({ QStringLiteral("9 | 300.50 | "), U("10 | null | ИСПОРЧЕН") }));
}

// The ways an order leaves: one never printed is deleted and cannot be spoiled; a printed one
// is not deleted; a spoiled one is not changed. A deleted last number is the next number
// again, a deleted number in the middle leaves its gap.
TEST_F(Spoiled, OnlyAnOrderNeverPrintedIsDeletedAndASpoiledOneStaysAsItIs)
{
    const int n2 = nmr[QStringLiteral("N2")];
    const auto refusal = [&](const char* proc, const char* param) {
        const auto e = dbError([&] { call(QString::fromLatin1(proc), nmrParam(param, n2)); });
        return e ? e->message() : QString();
    };
    EXPECT_TRUE(refusal("RIVER_ISPOR", "NMR_").contains(U("испортить можно только")));
    call(QStringLiteral("RIVER_PECH"), nmrParam("NMR_", n2));
    EXPECT_TRUE(refusal("RIVER_DEL", "NMR").contains(U("удалить его нельзя")));
    call(QStringLiteral("RIVER_ISPOR"), nmrParam("NMR_", n2));
    const auto changed = dbError([&] {
        exec(QStringLiteral("execute procedure RIVER_UPD(:N, 'k', '', '', '2023-12-28', '1', 1, "
                            "'', '', '', '', '', '', 0)"),
            { { QStringLiteral("N"), n2 } });
    });
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->message().contains(U("не изменяется")));
    EXPECT_EQ(count(QStringLiteral("RIVER")), 9);

    // Receipts of 2023 numbered 8, 9, 10; disbursements of 2024 1, 2; none printed.
    call(QStringLiteral("RIVER_DEL"), nmrParam("NMR", nmr[QStringLiteral("N3")]));
    EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER_NEXT('d', '2023-05-01')")).toString(),
        QStringLiteral("11"))
        << "a gap in the middle stays";
    call(QStringLiteral("RIVER_DEL"), nmrParam("NMR", nmr[QStringLiteral("N8")]));
    EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER_NEXT('k', '2024-05-01')")).toString(),
        QStringLiteral("2"))
        << "the last number is free again";
}

// Moving an order within its day moves its contents to another record: whether it was printed
// and spoiled goes with them.
TEST_F(Spoiled, MovingWithinTheDayTakesPrintedAndSpoiledAlong)
{
    const int n3 = nmr[QStringLiteral("N3")], n5 = nmr[QStringLiteral("N5")];
    call(QStringLiteral("RIVER_PECH"), nmrParam("NMR_", n3));
    call(QStringLiteral("RIVER_ISPOR"), nmrParam("NMR_", n3));
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), n3 }, { QStringLiteral("NMR2_"), n5 } });
    EXPECT_EQ(lines(rows(QStringLiteral("select NMR, DOKU, ISPOR, PECH from RIVER where NMR in "
                                        "(:A, :B) order by NMR"),
                        { { QStringLiteral("A"), n3 }, { QStringLiteral("B"), n5 } }),
                  { QStringLiteral("DOKU"), QStringLiteral("ISPOR"), QStringLiteral("PECH") }),
        QStringList({ QStringLiteral("2 | 0 | 0"), QStringLiteral("9 | 1 | 1") }));
}

// The rules of cash handling against the cash database: each rule at its three settings, the
// balance of every later day after a back-dated change, the cash limit and its wages days, the
// sum under one contract, and the numbers of a kind and year.

#include "cash/CashRules.h"

#include "Journal.h"

using namespace qor;
using namespace qor::test;

namespace {

/// Opening balance 0: 1 000,00 comes in on 1 December 2026 (receipt № 1), 900,00 goes out on
/// 10 December (disbursement № 1). Every rule is set to allow until a test sets it.
class CashRulesTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        Seed({ "insert into S_KLIEN (NMR, KLIEN, NAMEP, STS, VID) values "
               "(gen_id(ENTITY_ID, 1), 'ORG', 'ООО Орг', '', 'U')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, STS, VID) values "
            "(gen_id(ENTITY_ID, 1), 'IP', 'ИП Петров', '', 'I')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, STS, VID) values "
            "(gen_id(ENTITY_ID, 1), 'FIZ', 'Сидоров С. С.', '', 'F')" });
        receipt = Put("d", "2026-12-01", "1", "1000");
        disbursement = Put("k", "2026-12-10", "1", "900");
    }

    /// Stores an order as it is, whatever the rules say; its record number.
    QVariant Put(const char* oper, const char* date, const char* doku, const char* summa,
        const char* klien = "", const char* kontr = "", int wages = 0)
    {
        const QVariant nmr = NewId(*db);
        Exec(*db,
            U("insert into RIVER (NMR, OPER, KLIEN, DATA, DOKU, SUMMA, PASPO, STS, KONTR, ZARPL) "
              "values (%1, '%2', nullif('%3', ''), '%4', '%5', %6, 'паспорт', 0, "
              "nullif('%7', ''), %8)")
                .arg(nmr.toString(), QLatin1String(oper), U(klien), QLatin1String(date), U(doku),
                    QLatin1String(summa), U(kontr), QString::number(wages)));
        return nmr;
    }

    /// A new order with an identity document and no client.
    static TOrderDraft Draft(
        const char* oper, const char* date, const char* doku, const char* summa)
    {
        TOrderDraft d;
        d.oper = QLatin1String(oper);
        d.date = QDate::fromString(QLatin1String(date), Qt::ISODate);
        d.doku = U(doku);
        d.summa = Money::parse(QString::fromLatin1(summa))->amount;
        d.paspo = U("паспорт");
        return d;
    }

    void Settings(const QString& assignments)
    {
        Exec(*db, QStringLiteral("update S_OFFIC set ") + assignments);
    }

    /// The breaches as "K_OSTAT 2: text" lines, the no-break spaces of the figures as spaces.
    static QStringList Shown(const QList<TRuleBreach>& breaches)
    {
        QStringList out;
        for (const TRuleBreach& b : breaches)
            out << QStringLiteral("%1 %2: %3")
                       .arg(b.setting)
                       .arg(int(b.action))
                       .arg(QString(b.text).replace(QChar(0x00A0), u' '));
        return out;
    }

    QStringList Check(const TOrderDraft& order) { return Shown(TCashRules(*db).Check(order)); }

    QVariant receipt;
    QVariant disbursement;
};

} // namespace

TEST(CashRulesText, AmountsAreGroupedWithTheirSign)
{
    const std::pair<qint64, const char*> cases[]
        = { { 0, "0,00" }, { 5, "0,05" }, { 99999, "999,99" }, { 100000, "1 000,00" },
              { -21691275, "−216 912,75" }, { 123456789012, "1 234 567 890,12" } };
    for (const auto& [kopecks, text] : cases)
        EXPECT_EQ(TCashRules::AmountText(Money::fromKopecks(kopecks)).replace(QChar(0x00A0), u' '),
            U(text))
            << kopecks;
}

// Each rule at allow, warn and refuse: nothing at allow, else the one text with the setting.
TEST_F(CashRulesTest, EachRuleAtItsThreeSettings)
{
    struct Case
    {
        const char* setting;
        std::function<QList<TRuleBreach>()> change;
        const char* text;
    };
    const auto order
        = [this](TOrderDraft d) { return [this, d] { return TCashRules(*db).Check(d); }; };
    TOrderDraft noDocument = Draft("k", "2026-12-11", "2", "10");
    noDocument.paspo = QStringLiteral("  ");
    TOrderDraft contract = Draft("d", "2026-12-11", "2", "100000.01");
    contract.klien = QStringLiteral("ORG");
    contract.kontr = U("Д-1");
    TOrderDraft movedReceipt = Draft("d", "2026-12-15", "1", "1000");
    movedReceipt.nmr = receipt;
    const Case cases[] = {
        // A back-dated disbursement leaves its own day positive and sinks a later one.
        { "K_OSTAT", order(Draft("k", "2026-12-05", "2", "200")),
            "Остаток кассы на конец дня 10.12.2026 станет отрицательным: −100,00." },
        { "K_OSTAT", [this] { return TCashRules(*db).CheckDeletion(receipt); },
            "Остаток кассы на конец дня 10.12.2026 станет отрицательным: −900,00." },
        { "K_OSTAT", order(movedReceipt),
            "Остаток кассы на конец дня 10.12.2026 станет отрицательным: −900,00." },
        { "K_LIMIT", order(Draft("d", "2026-12-05", "2", "500")),
            "Превышен лимит остатка кассы 1 000,00: на конец дня 05.12.2026 будет 1 500,00." },
        { "K_DOGOV", order(contract),
            "Расчёты наличными с организацией «ООО Орг» по договору «Д-1» превысят 100 000,00: "
            "всего 100 000,01." },
        { "K_PASPO", order(noDocument),
            "В расходном ордере не указан документ, удостоверяющий личность получателя." },
        { "K_NOMER", order(Draft("d", "2026-12-11", "4", "10")), "Пропущены номера 2–3." },
        { "K_NOMER", order(Draft("d", "2026-11-30", "2", "10")),
            "№ 2 от 30.11.2026 больше № 1 от 01.12.2026." },
    };
    Settings(QStringLiteral("LIMIT_S = 1000, LIMIT_D = '2026-12-01'"));
    for (const Case& c : cases)
        for (int setting = 0; setting <= 2; ++setting) {
            Settings(QStringLiteral("%1 = %2").arg(QLatin1String(c.setting)).arg(setting));
            const QStringList expected = setting == 0
                ? QStringList()
                : QStringList { QStringLiteral("%1 %2: %3")
                                    .arg(QLatin1String(c.setting))
                                    .arg(setting)
                                    .arg(U(c.text)) };
            EXPECT_EQ(Shown(c.change()), expected) << c.text << " at " << setting;
            Settings(QStringLiteral("%1 = 0").arg(QLatin1String(c.setting)));
        }
}

// A balance rule names the first day the change sinks: a receipt, or a change that moves no
// money, passes a day already below zero; anything paid out before it or on it is named.
TEST_F(CashRulesTest, OnlyDaysTheChangeSinksCount)
{
    Settings(QStringLiteral("K_OSTAT = 2"));
    const QVariant sunk = Put("k", "2026-12-12", "2", "150"); // 12 December ends at −50,00
    EXPECT_EQ(Check(Draft("d", "2026-12-13", "2", "10")), QStringList());
    TOrderDraft same = Draft("k", "2026-12-12", "2", "150");
    same.nmr = sunk;
    EXPECT_EQ(Check(same), QStringList());
    EXPECT_EQ(Check(Draft("k", "2026-12-11", "3", "10")),
        QStringList { U("K_OSTAT 2: Остаток кассы на конец дня 12.12.2026 станет "
                        "отрицательным: −60,00.") });
    EXPECT_EQ(Check(Draft("k", "2026-12-13", "3", "10")),
        QStringList { U("K_OSTAT 2: Остаток кассы на конец дня 13.12.2026 станет "
                        "отрицательным: −60,00.") });
    // Raising the stored disbursement of 10 December by a kopeck too much, and lowering it.
    TOrderDraft raised = Draft("k", "2026-12-10", "1", "1000.01");
    raised.nmr = disbursement;
    EXPECT_EQ(Check(raised),
        QStringList { U("K_OSTAT 2: Остаток кассы на конец дня 10.12.2026 станет "
                        "отрицательным: −0,01.") });
    raised.summa = Money::fromRoubles(850);
    EXPECT_EQ(Check(raised), QStringList());
    EXPECT_TRUE(TCashRules(*db).CheckDeletion(disbursement).isEmpty());
}

// The limit holds from its day on, on days without wages or social payments; none at 0 or null.
TEST_F(CashRulesTest, CashLimitSparesWagesDaysAndTheDaysBeforeIt)
{
    Settings(QStringLiteral("K_LIMIT = 2"));
    Put("k", "2026-12-05", "2", "100", "", "", 1); // wages paid on 5 December
    struct Case
    {
        const char* limit;
        const char* from;
        const char* date;
        const char* breach;
    };
    const Case cases[] = {
        { "1000", "2026-12-01", "2026-12-05", nullptr }, // 1 500,00 on a wages day
        { "1000", "2026-12-01", "2026-12-04",
            "Превышен лимит остатка кассы 1 000,00: на конец дня 04.12.2026 будет 1 600,00." },
        // The days before the limit applies are not counted.
        { "500", "2026-12-07", "2026-12-04",
            "Превышен лимит остатка кассы 500,00: на конец дня 10.12.2026 будет 600,00." },
        { "1000", "2026-12-11", "2026-12-04", nullptr }, // back under it by then
        { "1000", nullptr, "2026-12-04",
            "Превышен лимит остатка кассы 1 000,00: на конец дня 04.12.2026 будет 1 600,00." },
        { "0", "2026-12-01", "2026-12-04", nullptr },
        { "null", "2026-12-01", "2026-12-04", nullptr },
    };
    for (const Case& c : cases) {
        Settings(QStringLiteral("LIMIT_S = %1, LIMIT_D = %2")
                     .arg(QLatin1String(c.limit),
                         c.from ? QStringLiteral("'%1'").arg(QLatin1String(c.from))
                                : QStringLiteral("null")));
        const QStringList expected = c.breach
            ? QStringList { QStringLiteral("K_LIMIT 2: ") + U(c.breach) }
            : QStringList();
        EXPECT_EQ(Check(Draft("d", c.date, "2", "600")), expected)
            << c.limit << " from " << (c.from ? c.from : "null") << " on " << c.date;
    }
    // A receipt marked as wages makes its own day a wages day.
    TOrderDraft wages = Draft("d", "2026-12-04", "2", "600");
    wages.wages = true;
    Settings(QStringLiteral("LIMIT_S = 1000, LIMIT_D = null"));
    EXPECT_EQ(Check(wages), QStringList());
}

// Every order of one client and contract counts, both kinds and the order itself as it would
// be; up to 100 000,00 is allowed. Private persons and clients of no kind are not limited.
TEST_F(CashRulesTest, ContractSumWithAnOrganizationOrEntrepreneur)
{
    Settings(QStringLiteral("K_DOGOV = 1"));
    const QVariant first = Put("d", "2026-12-02", "2", "60000", "ORG", "Д-1");
    Put("k", "2026-12-03", "2", "30000", "ORG", "Д-1");
    Put("d", "2026-12-03", "3", "30000", "ORG", "Д-2");
    Put("d", "2026-12-03", "4", "95000", "IP", "");
    Put("d", "2026-12-03", "5", "95000", "FIZ", "Д-1");
    Put("d", "2026-12-03", "6", "95000", "ABC", "Д-1");
    struct Case
    {
        const char* klien;
        const char* kontr;
        const char* summa;
        const char* breach;
    };
    const Case cases[] = {
        { "ORG", "Д-1", "9999.99", nullptr },
        { "ORG", "Д-1", "10000", nullptr },
        { "ORG", "Д-1", "10000.01",
            "Расчёты наличными с организацией «ООО Орг» по договору «Д-1» превысят "
            "100 000,00: всего 100 000,01." },
        { "ORG", "Д-2", "10000.01", nullptr },
        { "ORG", "", "10000.01", nullptr },
        { "IP", "", "5000.01",
            "Расчёты наличными с индивидуальным предпринимателем «ИП Петров» без указания "
            "договора превысят 100 000,00: всего 100 000,01." },
        { "FIZ", "Д-1", "50000", nullptr },
        { "ABC", "Д-1", "50000", nullptr },
        { "", "Д-1", "200000", nullptr },
    };
    for (const Case& c : cases) {
        TOrderDraft d = Draft("d", "2026-12-11", "7", c.summa);
        d.klien = U(c.klien);
        d.kontr = U(c.kontr);
        const QStringList expected = c.breach
            ? QStringList { QStringLiteral("K_DOGOV 1: ") + U(c.breach) }
            : QStringList();
        EXPECT_EQ(Check(d), expected) << c.klien << " " << c.kontr << " " << c.summa;
    }
    // A stored order changed counts once, as it would be.
    TOrderDraft raised = Draft("d", "2026-12-02", "2", "70000.01");
    raised.nmr = first;
    raised.klien = QStringLiteral("ORG");
    raised.kontr = U("Д-1");
    EXPECT_EQ(Check(raised),
        QStringList { U("K_DOGOV 1: Расчёты наличными с организацией «ООО Орг» по договору «Д-1» "
                        "превысят 100 000,00: всего 100 000,01.") });
}

// The numbers of one kind and year: a gap before the order's number, and numbers against the
// dates either way; other kinds, other years and numbers with letters stay apart.
TEST_F(CashRulesTest, NumbersOfAKindAndYearFollowTheDates)
{
    Settings(QStringLiteral("K_NOMER = 1"));
    const QVariant second = Put("d", "2026-12-05", "2", "10");
    Put("d", "2026-12-10", "3", "10");
    Put("d", "2027-01-05", "1", "10");
    struct Case
    {
        const char* oper;
        const char* date;
        const char* doku;
        QStringList breaches;
    };
    const Case cases[] = {
        { "d", "2026-12-10", "4", {} },
        { "d", "2026-12-11", "5", { U("Пропущен номер 4.") } },
        { "d", "2026-12-11", "6", { U("Пропущены номера 4–5.") } },
        { "d", "2026-12-04", "4", { U("№ 4 от 04.12.2026 больше № 3 от 10.12.2026.") } },
        { "k", "2026-12-11", "2", {} },
        { "k", "2026-12-11", "3", { U("Пропущен номер 2.") } },
        { "d", "2027-01-06", "2", {} },
        { "d", "2027-01-06", "4", { U("Пропущены номера 2–3.") } },
        { "d", "2026-12-11", "4а", {} },
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& b : c.breaches)
            expected << QStringLiteral("K_NOMER 1: ") + b;
        EXPECT_EQ(Check(Draft(c.oper, c.date, c.doku, "10")), expected)
            << c.oper << " " << c.date << " " << c.doku;
    }
    // The stored № 2 moved after № 3.
    TOrderDraft moved = Draft("d", "2026-12-11", "2", "10");
    moved.nmr = second;
    EXPECT_EQ(
        Check(moved), QStringList { U("K_NOMER 1: № 2 от 11.12.2026 меньше № 3 от 10.12.2026.") });
}

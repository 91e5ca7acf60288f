// The book of VAT rates: the rates in force on a day as the order's VAT list reads them, and
// the rules an entry of the book must keep.

#include "CashFixture.h"

using namespace qor;
using namespace qor::test;

namespace {

class VatRates : public CashDbTest
{
protected:
    /// S_NDS_NA of `day`, "null" for "без налога".
    QStringList inForce(const char* day)
    {
        QStringList out;
        for (const Row& r : rows(QStringLiteral("select STAVKA from S_NDS_NA(:D)"),
                 { { QStringLiteral("D"), date(day) } }))
            out << show(r.value(QStringLiteral("STAVKA")));
        return out;
    }

    int addRate(const QVariant& rate, const char* from, const char* to, const char* sts = "")
    {
        const int nmr = newNmr();
        call(QStringLiteral("S_NDS_INS"),
            { { QStringLiteral("NMR"), nmr }, { QStringLiteral("STAVKA"), rate },
                { QStringLiteral("D_BEG"), date(from) }, { QStringLiteral("D_END"), date(to) },
                { QStringLiteral("NAMEV"), QStringLiteral("проверка") },
                { QStringLiteral("STS"), text(sts) } });
        return nmr;
    }
};

} // namespace

// The rates of a fresh database on the days around each change of the tax code, both days
// of a change included where they belong.
TEST_F(VatRates, RatesInForceFollowTheDaysTheTaxCodeChangedThem)
{
    const std::pair<const char*, const char*> cases[] = {
        { "1998-08-18", "null 0 10" },
        { "2003-12-31", "null 0 10" },
        { "2004-01-01", "null 0 10 18" },
        { "2018-12-31", "null 0 10 18" },
        { "2019-01-01", "null 0 10 20" },
        { "2024-12-31", "null 0 10 20" },
        { "2025-01-01", "null 0 5 7 10 20" },
        { "2025-12-31", "null 0 5 7 10 20" },
        { "2026-01-01", "null 0 5 7 10 22" },
        { "2099-12-31", "null 0 5 7 10 22" },
    };
    for (const auto& [day, expected] : cases)
        EXPECT_EQ(inForce(day).join(QLatin1Char(' ')), QLatin1String(expected)) << day;
}

// A rate entered twice is offered once; a switched-off entry is not offered, and switched on
// again it is; the bounds of a new entry are its first and last day.
TEST_F(VatRates, NewSwitchedOffAndRepeatedEntries)
{
    addRate(22, "2026-01-01", nullptr);
    addRate(12, "2026-03-01", "2026-03-31");
    const int off = addRate(15, nullptr, nullptr, "#");
    EXPECT_EQ(inForce("2026-02-28").join(QLatin1Char(' ')), QStringLiteral("null 0 5 7 10 22"));
    EXPECT_EQ(inForce("2026-03-01").join(QLatin1Char(' ')), QStringLiteral("null 0 5 7 10 12 22"));
    EXPECT_EQ(inForce("2026-03-31").join(QLatin1Char(' ')), QStringLiteral("null 0 5 7 10 12 22"));
    EXPECT_EQ(inForce("2026-04-01").join(QLatin1Char(' ')), QStringLiteral("null 0 5 7 10 22"));

    call(QStringLiteral("S_NDS_UPD"),
        { { QStringLiteral("NMR"), off }, { QStringLiteral("STAVKA"), 15 },
            { QStringLiteral("D_BEG"), QVariant() }, { QStringLiteral("D_END"), QVariant() },
            { QStringLiteral("NAMEV"), QStringLiteral("проверка") },
            { QStringLiteral("STS"), QString() } });
    EXPECT_EQ(inForce("2026-04-01").join(QLatin1Char(' ')), QStringLiteral("null 0 5 7 10 15 22"));
    // The book lists every entry, switched off or not; with STS_ only those in force.
    call(QStringLiteral("S_NDS_UPD"),
        { { QStringLiteral("NMR"), off }, { QStringLiteral("STAVKA"), 15 },
            { QStringLiteral("D_BEG"), QVariant() }, { QStringLiteral("D_END"), QVariant() },
            { QStringLiteral("NAMEV"), QStringLiteral("проверка") },
            { QStringLiteral("STS"), QStringLiteral("#") } });
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from S_NDS_SEL(null)")).toInt(), 11);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from S_NDS_SEL('+')")).toInt(), 10);
}

// What an entry may not hold is refused by the rule that names it, and nothing is written.
TEST_F(VatRates, RateOutsideItsRangeAnEndBeforeTheStartAndABadStatusAreRefused)
{
    struct Case
    {
        QVariant rate;
        const char* from;
        const char* to;
        const char* sts;
        const char* rule;
    };
    const Case cases[] = {
        { 100, nullptr, nullptr, "", "CHK_S_NDS_STAVKA" },
        { -1, nullptr, nullptr, "", "CHK_S_NDS_STAVKA" },
        { 20, "2026-01-02", "2026-01-01", "", "CHK_S_NDS_PERIOD" },
        { 20, nullptr, nullptr, "+", "CHK_S_NDS_STS" },
    };
    const int before = count(QStringLiteral("S_NDS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto e = dbError([&] { addRate(c.rate, c.from, c.to, c.sts); });
        if (e) {
            EXPECT_TRUE(e->arguments().contains(QLatin1String(c.rule)))
                << e->message().toStdString();
        }
    }
    EXPECT_EQ(count(QStringLiteral("S_NDS")), before);
    // The edges of the range and a one-day period are entries like any other.
    addRate(0, "2026-01-01", "2026-01-01");
    addRate(99, nullptr, nullptr);
    EXPECT_EQ(count(QStringLiteral("S_NDS")), before + 2);
}

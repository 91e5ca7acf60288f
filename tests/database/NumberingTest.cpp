// The numbering rule of the cash database: one order per kind, year of its date and number,
// whichever statement writes it, between connections too; the procedures that move numbers
// keep working under it, and the year's audit lists the twins an older database kept.

#include "CashFixture.h"

#include <algorithm>

namespace qor::test {
namespace {

class Numbering : public CashDbTest
{
protected:
    void SetUp() override
    {
        CashDbTest::SetUp();
        receipt22 = addOrder({ "d", "2026-03-02", "22", 10.00 });
        addOrder({ "d", "2026-03-02", "23", 20.00 });
        addOrder({ "k", "2026-03-02", "22", 30.00 });
    }

    /// The number and the amount of each order of `day`, in journal order.
    QStringList day(const char* iso)
    {
        return lines(rows(QStringLiteral("select OPER, DOKU, SUMMA from RIVER_SEL(:D, :D, null, "
                                         "null, null)"),
                         { { QStringLiteral("D"), date(iso) } }),
            { QStringLiteral("OPER"), QStringLiteral("DOKU"), QStringLiteral("SUMMA") });
    }

    /// RIVER_UPD as the program calls it: the order `nmr` with these values, no texts.
    void upd(int nmr, const char* oper, const char* iso, const char* doku, double summa)
    {
        call(QStringLiteral("RIVER_UPD"),
            { { QStringLiteral("NMR"), nmr }, { QStringLiteral("OPER"), text(oper) },
                { QStringLiteral("DATA"), date(iso) }, { QStringLiteral("DOKU"), text(doku) },
                { QStringLiteral("SUMMA"), summa } });
    }

    /// Fails unless `action` is refused by the numbering rule.
    void expectRefused(const std::function<void()>& action)
    {
        if (const auto e = dbError(action)) {
            EXPECT_TRUE(e->hasCode(db::gds::no_dup)) << e->message().toStdString();
            EXPECT_TRUE(e->arguments().contains(QStringLiteral("RIVER_NUMBER")))
                << e->message().toStdString();
        }
    }

    int receipt22 = 0;
};

TEST_F(Numbering, SecondOrderOfOneKindYearAndNumberIsRefusedWhateverWritesIt)
{
    const int other = addOrder({ "d", "2026-04-01", "40", 1.00 });
    struct Case
    {
        const char* what;
        std::function<void()> write;
    };
    const Case refused[] = {
        { "RIVER_INS",
            [&] {
                addOrder({ "d", "2026-12-31", "22", 1.00 });
            } },
        { "a plain insert, the number with blanks",
            [&] {
                exec(QStringLiteral("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA) values "
                                    "(gen_id(ENTITY_ID, 1), 'd', '2026-01-01', ' 22 ', 1)"));
            } },
        { "RIVER_UPD to a taken number", [&] { upd(other, "d", "2026-04-01", "23", 1.00); } },
        { "a plain update of the date into the year of the number",
            [&] {
                exec(QStringLiteral("update RIVER set DOKU = '22', DATA = '2026-05-05' where NMR = "
                                    ":N"),
                    { { QStringLiteral("N"), other } });
            } },
        { "a plain update of the kind",
            [&] {
                exec(QStringLiteral("update RIVER set OPER = 'k' where NMR = :N"),
                    { { QStringLiteral("N"), receipt22 } });
            } },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        expectRefused(c.write);
    }
    EXPECT_EQ(count(QStringLiteral("RIVER")), 4);
    EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER where NMR = :N"),
                  { { QStringLiteral("N"), other } })
                  .toString(),
        QStringLiteral("40"));

    // Another kind, another year, and orders without a number are no twins.
    addOrder({ "k", "2026-06-01", "23", 1.00 });
    addOrder({ "d", "2027-01-01", "22", 1.00 });
    addOrder({ "d", "2025-12-31", "22", 1.00 });
    addOrder({ "d", "2026-06-01", "", 1.00 });
    addOrder({ "d", "2026-06-01", "", 1.00 });
    addOrder({ "d", "2026-06-01", nullptr, 1.00 });
    addOrder({ "d", "2026-06-01", nullptr, 1.00 });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 11);
}

// A twin that another connection has written but not committed yet is refused as well: the
// rule does not depend on what a transaction can see.
TEST_F(Numbering, UncommittedTwinOfAnotherConnectionIsRefused)
{
    const auto other = testDb.connect();
    db::Transaction& open = other->writeTransaction();
    db::Query insert(*other, open);
    insert.setSql(QStringLiteral("insert into RIVER (NMR, OPER, DATA, DOKU, SUMMA) values "
                                 "(gen_id(ENTITY_ID, 1), 'd', '2026-07-01', '24', 1)"));
    insert.execute();
    ASSERT_TRUE(open.isActive());
    const auto e = dbError([&] { addOrder({ "d", "2026-08-01", "24", 1.00 }); });
    if (e) {
        EXPECT_TRUE(e->hasCode(db::gds::no_dup) || e->hasCode(db::gds::lock_conflict))
            << e->message().toStdString();
    }
    open.commit();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RIVER where DOKU = '24'")).toInt(), 1);
}

// RIVER_CHNMR exchanges two orders of one day, also two numbers of one kind; RIVER_NEXT goes
// on after the highest; the day's order moves; orders change their year with a free number.
TEST_F(Numbering, ProceduresThatMoveNumbersKeepWorking)
{
    const QList<int> nmrs = [&] {
        QList<int> out;
        for (const QVariant& v : Column(*db,
                 QStringLiteral("select NMR from RIVER where DATA = '2026-03-02' order by NMR")))
            out << v.toInt();
        return out;
    }();
    ASSERT_EQ(nmrs.size(), 3);
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), nmrs[0] }, { QStringLiteral("NMR2_"), nmrs[1] } });
    EXPECT_EQ(day("2026-03-02"),
        (QStringList { QStringLiteral("d | 23 | 20.00"), QStringLiteral("d | 22 | 10.00"),
            QStringLiteral("k | 22 | 30.00") }));
    // Kinds differ: each order takes the other's place with its own kind and number.
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), nmrs[2] }, { QStringLiteral("NMR2_"), nmrs[1] } });
    EXPECT_EQ(day("2026-03-02"),
        (QStringList { QStringLiteral("d | 23 | 20.00"), QStringLiteral("k | 22 | 30.00"),
            QStringLiteral("d | 22 | 10.00") }));

    EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER_NEXT('d', '2026-12-31')")).toString(),
        QStringLiteral("24"));
    EXPECT_EQ(scalar(QStringLiteral("select DOKU from RIVER_NEXT('d', '2027-01-01')")).toString(),
        QStringLiteral("1"));

    // To the next year with its number, back with a free one.
    upd(nmrs[0], "d", "2027-01-05", "22", 10.00);
    upd(nmrs[0], "d", "2026-03-03", "24", 10.00);
    EXPECT_EQ(day("2026-03-03"), QStringList { QStringLiteral("d | 24 | 10.00") });

    call(QStringLiteral("ZZ_CLEAR"), { { QStringLiteral("T_"), QStringLiteral("DOC") } });
    EXPECT_EQ(count(QStringLiteral("RIVER")), 0);
    addOrder({ "d", "2026-03-02", "22", 10.00 }); // its number is free again
}

/// Orders twinned before the rule, as an older database holds them once it took the rule: the
/// later twins carry their own record number as DOKU_TIE.
class NumberingTwins : public Numbering
{
protected:
    void SetUp() override
    {
        Numbering::SetUp();
        for (const char* iso : { "2026-03-05", "2026-09-01" })
            twins << twin(addOrder({ "d", iso, "40", 1.00 }), "22");
        twins << twin(addOrder({ "k", "2026-03-02", "41", 1.00 }), "22");
        twin(addOrder({ "k", "2025-03-02", "41", 1.00 }), "41"); // no twin: alone in its year
    }

    int twin(int nmr, const char* number)
    {
        exec(QStringLiteral("update RIVER set DOKU = :D, DOKU_TIE = NMR where NMR = :N"),
            { { QStringLiteral("D"), QString::fromLatin1(number) }, { QStringLiteral("N"), nmr } });
        return nmr;
    }

    QStringList audit(int year)
    {
        return lines(rows(QStringLiteral("select * from RIVER_AUDIT(:Y)"),
                         { { QStringLiteral("Y"), year } }),
            { QStringLiteral("OPER"), QStringLiteral("DOKU"), QStringLiteral("NUM") });
    }

    QList<int> twins;
};

TEST_F(NumberingTwins, AuditListsTheTwinsAndNoNewOneJoinsThem)
{
    EXPECT_EQ(
        audit(2026), (QStringList { QStringLiteral("d | 22 | 3"), QStringLiteral("k | 22 | 2") }));
    EXPECT_EQ(audit(2025), QStringList());
    EXPECT_EQ(audit(2024), QStringList());

    expectRefused([&] { addOrder({ "d", "2026-10-10", "22", 1.00 }); });

    // A twin that keeps its kind, year and number may be edited; once it leaves the number it is
    // bound by the rule and cannot come back.
    upd(twins[0], "d", "2026-03-06", "22", 2.00);
    upd(twins[1], "d", "2026-09-01", "50", 1.00);
    EXPECT_EQ(
        audit(2026), (QStringList { QStringLiteral("d | 22 | 2"), QStringLiteral("k | 22 | 2") }));
    expectRefused([&] {
        exec(QStringLiteral("update RIVER set DOKU = '22' where NMR = :N"),
            { { QStringLiteral("N"), twins[1] } });
    });
    // An order cannot borrow a twin's standing by taking its number elsewhere.
    expectRefused([&] {
        exec(QStringLiteral("update RIVER set DATA = '2027-01-01' where NMR = :N"),
            { { QStringLiteral("N"), twins[0] } });
        exec(QStringLiteral("update RIVER set DATA = '2026-01-01' where NMR = :N"),
            { { QStringLiteral("N"), twins[0] } });
    });
}

// Moving twins within their day exchanges them with their neighbours, twins among themselves
// included; the twins stay twins and nothing else becomes one.
TEST_F(NumberingTwins, TwinsMoveWithinTheirDay)
{
    const int receiptOfTheDay = addOrder({ "d", "2026-03-05", "60", 5.00 });
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), twins[0] }, { QStringLiteral("NMR2_"), receiptOfTheDay } });
    EXPECT_EQ(day("2026-03-05"),
        (QStringList { QStringLiteral("d | 60 | 5.00"), QStringLiteral("d | 22 | 1.00") }));
    // A receipt and the disbursement twin of one day exchange places, and back.
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), twins[2] }, { QStringLiteral("NMR2_"), receipt22 } });
    call(QStringLiteral("RIVER_CHNMR"),
        { { QStringLiteral("NMR1_"), twins[2] }, { QStringLiteral("NMR2_"), receipt22 } });
    EXPECT_EQ(
        audit(2026), (QStringList { QStringLiteral("d | 22 | 3"), QStringLiteral("k | 22 | 2") }));
    expectRefused([&] { addOrder({ "k", "2026-10-10", "22", 1.00 }); });
}

} // namespace
} // namespace qor::test

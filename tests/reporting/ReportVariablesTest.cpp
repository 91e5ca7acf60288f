// The report variables of every report code, taken from the datasets' parameters.

#include "reporting/ReportVariables.h"

#include "core/uDm.h"
#include "db/Database.h"
#include "qorlib/qorParams.h"
#include "support/QtPrinters.h"
#include "support/Text.h"

#include <QDate>
#include <gtest/gtest.h>

using qor::test::U;

namespace {

// The datasets carry parameters only; nothing is opened, so no connection is needed.
class ReportVariables : public ::testing::Test
{
protected:
    // dm is built over db, so db must be declared before dm (it is), or dm would get an
    // unconstructed Database.
    ReportVariables()
        : dm(db)
    {
        // Each dataset gets a period of its own, so that a wrong source shows.
        int month = 1;
        // The order fixes the months: qRIVER gets January, qPR_REGIS February and so on up to
        // qPR_SCHET in June, which is why every pr_*_d and pr_*_k code below expects May, the
        // period of qPR_RASH.
        for (qor::db::Dataset* ds : { &dm.qRIVER, &dm.qPR_REGIS, &dm.qPR_OPERA, &dm.qPR_OBORO,
                 &dm.qPR_RASH, &dm.qPR_SCHET }) {
            ds->setParam(QStringLiteral("DF_"), QDate(2011, month, 1));
            ds->setParam(QStringLiteral("DT_"), QDate(2011, month, 28));
            ++month;
        }
    }

    // Joins the pairs in their order as name=value with '|' between them, so an empty list gives
    // an empty string, the expected text of the codes that get nothing.
    static QString names(const TReportVariables& vars)
    {
        QStringList list;
        for (const auto& [name, value] : vars)
            list << name + QLatin1Char('=') + value;
        return list.join(QLatin1Char('|'));
    }

    qor::db::Database db;
    TDm dm;
};

TEST_F(ReportVariables, EveryCodeTakesItsPeriodFromItsOwnDataset)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        { "p_d", "" },
        { "p_k", "" },
        { "p_river", "DF_='01.01.2011'|DT_='28.01.2011'|FLT_='/ ,, /'" },
        { "pr_regis", "DF_='01.02.2011'|DT_='28.02.2011'" },
        { "pr_opera", "DF_='01.03.2011'|DT_='28.03.2011'" },
        { "pr_oboro", "DF_='01.04.2011'|DT_='28.04.2011'" },
        { "pr_dat_d", "OPER_='дебету'|DF_='01.05.2011'|DT_='28.05.2011'|FLT_='/ , /'" },
        { "pr_klien_d_sv", "OPER_='дебету'|DF_='01.05.2011'|DT_='28.05.2011'|FLT_='/ , /'" },
        { "pr_osnov_d", "OPER_='дебету'|DF_='01.05.2011'|DT_='28.05.2011'|FLT_='/ , /'" },
        { "pr_klien_k", "OPER_='кредиту'|DF_='01.05.2011'|DT_='28.05.2011'|FLT_='/ , /'" },
        { "pr_osnov_k_sv", "OPER_='кредиту'|DF_='01.05.2011'|DT_='28.05.2011'|FLT_='/ , /'" },
        { "pr_schet", "DF_='01.06.2011'|DT_='28.06.2011'|FLT_='/ , /'" },
        { "pr_schet_sv", "DF_='01.06.2011'|DT_='28.06.2011'|FLT_='/ , /'" },
        { "pr_kniga_1", "CurrRep='Вкладной лист кассовой книги'" },
        { "pr_kniga_2", "CurrRep='Отчет кассира'" },
        { "pr_kniga_o", "GOD='2011'" },
        { "pr_regis_o", "GOD='2011'" },
        // Codes are compared exactly; unknown ones get nothing.
        { "P_RIVER", "" },
        { "pr_kniga", "" },
    };
    // Only the covers read GOD_ from here; each of them prints it as GOD='2011'.
    TPrms prms;
    prms.SetPrm(QStringLiteral("GOD_"), 2011);
    for (const Case& c : cases) {
        // Failures of the loop name the code they came from.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(names(ReportCodeVariables(U(c.code), dm, &prms)), U(c.expected));
    }
}

TEST_F(ReportVariables, TheJournalFilterNamesClientAccountAndMark)
{
    struct Case
    {
        QVariant client, account, mark;
        const char* flt;
    };
    // A mark of 1 reads "с меткой", while 0 and 2 both read "без метки"; a null mark leaves the
    // third part empty.
    const Case cases[] = {
        { U("ПЕТ"), U("71.01"), 1, "'/ ПЕТ,71.01,с меткой /'" },
        { U("ПЕТ"), QVariant(), 0, "'/ ПЕТ,,без метки /'" },
        { QVariant(), U("50"), 2, "'/ ,50,без метки /'" },
        { QVariant(), QVariant(), QVariant(), "'/ ,, /'" },
        // An apostrophe of a value is doubled, so the literal holds the whole value.
        { U("O'Neil"), U("'"), 1, "'/ O''Neil,'',с меткой /'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flt);
        // All three parameters are set on every pass, null ones included, so a value from an
        // earlier case never leaks into the next.
        dm.qRIVER.setParam(QStringLiteral("KLIEN_"), c.client);
        dm.qRIVER.setParam(QStringLiteral("SCHET_"), c.account);
        dm.qRIVER.setParam(QStringLiteral("STS_"), c.mark);
        const TReportVariables vars = ReportCodeVariables(QStringLiteral("p_river"), dm, nullptr);
        // ASSERT ends the test before vars[2] could be read out of range; the filter comes third,
        // after DF_ and DT_.
        ASSERT_EQ(vars.size(), 3u);
        EXPECT_EQ(vars[2].second, U(c.flt));
    }
}

TEST_F(ReportVariables, EmptyPeriodAndMissingYearGiveBlankLiterals)
{
    // A null DF_ prints as the blank date mask, while DT_ keeps the fixture's 28 May.
    dm.qPR_RASH.setParam(QStringLiteral("DF_"), QVariant());
    // The apostrophe is doubled in FLT_, and the unset SCHET_ leaves nothing after the comma.
    dm.qPR_RASH.setParam(QStringLiteral("KLIEN_"), U("Д'Артаньян"));
    EXPECT_EQ(names(ReportCodeVariables(QStringLiteral("pr_dat_k"), dm, nullptr)),
        U("OPER_='кредиту'|DF_='    .   .    '|DT_='28.05.2011'|FLT_='/ Д''Артаньян, /'"));
    // The cover without a parameter set: an empty year rather than a failure.
    EXPECT_EQ(names(ReportCodeVariables(QStringLiteral("pr_kniga_o"), dm, nullptr)),
        QStringLiteral("GOD=''"));
}

} // namespace

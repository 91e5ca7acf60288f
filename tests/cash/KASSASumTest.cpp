// The totals window against figures worked out by hand from a few orders: the balances and
// where they stand, the operations and the turnover, and what a restricted journal hides.

#include "Journal.h"
#include "cash/uKASSASum.h"
#include "db/DisplayFormat.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "support/Keyboard.h"
#include "support/Text.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <utility>

using namespace qor;
using namespace qor::test;

namespace {

/// What one amount editor showed.
struct Amount
{
    QString text;
    bool visible = false;
    bool red = false;
    bool credit = false; ///< stands in the credit column
};

/// The six editors, as shown: SALDO_F, SUM_D, SUM_K, OBORO_D, OBORO_K, SALDO_T.
struct Totals
{
    Amount saldoF, sumD, sumK, oboroD, oboroK, saldoT;
    bool balanceLabels = false; ///< the labels of both balance rows are shown
};

class KASSASumTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    /// The opening balance of the cash desk and its account (the orders on its synthetic
    /// account are movements inside the cash desk: operations but no turnover).
    void SetOffic(const char* saldo, const char* schet)
    {
        Exec(*db,
            QStringLiteral("update S_OFFIC set SALDO = %1, SCHET = '%2'")
                .arg(QLatin1String(saldo), QLatin1String(schet)));
    }

    /// Five orders around March 2011 with an opening balance of 1000.00.
    void AddMarchOrders()
    {
        SetOffic("1000", "50");
        AddOrderOn("d", "'ABC'", "71", "2011-02-10", "500.00");
        AddOrderOn("d", "'ABC'", "71", "2011-03-01", "1234.56", 1);
        AddOrderOn("k", "'Ёлкина Жанна Юрьевна'", "71", "2011-03-02", "300.00");
        AddOrderOn("d", "null", "50.01", "2011-03-03", "200.00"); // inside the cash desk
        AddOrderOn("k", "'ABC'", "71", "2011-04-01", "100.00");
    }

    /// Shows the window over the journal's selection, reads it and leaves it with Esc.
    Totals Show()
    {
        Totals t;
        WhenShown<TKASSASum>([&](TKASSASum* form) {
            EXPECT_EQ(form->windowTitle(), U(" Сумма"));
            EXPECT_EQ(form->bCancel->text(), U("Закрыть"));
            EXPECT_EQ(form->aCancel->toolTip(), U("Закрыть"));
            EXPECT_TRUE(form->bCancel->isVisible());
            EXPECT_FALSE(form->bSave->isVisible());
            EXPECT_EQ(form->lDebit->text(), U("Дебет"));
            EXPECT_EQ(form->lCredit->text(), U("Кредит"));
            EXPECT_EQ(db::FormatSettings::global().decimalSeparator, QLatin1Char(','))
                << "the program's decimal comma stays while the window is up";
            const auto read = [&](TQorNumberEditEh* e) {
                Amount a;
                a.text = e->text();
                a.visible = e->isVisible();
                a.red = e->palette().color(QPalette::Text) == QColor(Qt::red);
                a.credit = e->x() == form->eSUM_K->x();
                EXPECT_TRUE(a.credit || e->x() == form->eSUM_D->x())
                    << e->objectName().toStdString();
                return a;
            };
            t.saldoF = read(form->eSALDO_F);
            t.sumD = read(form->eSUM_D);
            t.sumK = read(form->eSUM_K);
            t.oboroD = read(form->eOBORO_D);
            t.oboroK = read(form->eOBORO_K);
            t.saldoT = read(form->eSALDO_T);
            t.balanceLabels = form->lSALDO_F->isVisible() && form->lSALDO_T->isVisible();
            Press(Qt::Key_Escape);
        });
        TKASSASum* form = nullptr;
        EXPECT_EQ(ShowFormAt(form, 0, opener.get(), nullptr, *dm), mrCancel);
        return t;
    }

    std::unique_ptr<QWidget> opener;
};

void ExpectDebit(const Amount& a, const char* text, const char* what)
{
    EXPECT_EQ(a.text, QLatin1String(text)) << what;
    EXPECT_TRUE(a.visible) << what;
    EXPECT_FALSE(a.red) << what;
    EXPECT_FALSE(a.credit) << what;
}

} // namespace

// Restricted by dates alone or not at all, the journal gets the cash desk's balances; amounts
// read with a dash between roubles and kopecks.
TEST_F(KASSASumTest, JournalByDatesShowsBothBalancesOperationsAndTurnover)
{
    struct Case
    {
        QVariant df, dt;
        const char *saldoF, *sumD, *sumK, *oboroD, *oboroK, *saldoT;
    };
    const Case cases[] = {
        { QDate(2011, 3, 1), QDate(2011, 3, 31), "1500-00", "1434-56", "300-00", "1234-56",
            "300-00", "2634-56" },
        { QVariant(), QVariant(), "1000-00", "1934-56", "400-00", "1734-56", "400-00", "2534-56" },
    };
    AddMarchOrders();
    for (const Case& c : cases) {
        const std::string period = c.df.toString().toStdString();
        OpenJournalWith(c.df, c.dt, QVariant(), QVariant(), QVariant());
        const Totals t = Show();
        ExpectDebit(t.saldoF, c.saldoF, "SALDO_F");
        ExpectDebit(t.sumD, c.sumD, "SUM_D");
        EXPECT_EQ(t.sumK.text, QLatin1String(c.sumK)) << period;
        EXPECT_TRUE(t.sumK.credit);
        ExpectDebit(t.oboroD, c.oboroD, "OBORO_D");
        EXPECT_EQ(t.oboroK.text, QLatin1String(c.oboroK)) << period;
        EXPECT_TRUE(t.oboroK.visible);
        ExpectDebit(t.saldoT, c.saldoT, "SALDO_T");
        EXPECT_TRUE(t.balanceLabels);
    }
    EXPECT_EQ(db::FormatSettings::global().decimalSeparator, QLatin1Char(','));
}

// Restricted by a client, an account or the mark, the journal's rows do not add up to the cash
// desk's balance: both balance rows go, the operations stay, a turnover side of 0 is hidden.
TEST_F(KASSASumTest, RestrictedJournalHidesTheBalancesAndAZeroTurnoverSide)
{
    struct Case
    {
        const char* what;
        QVariant klien, schet, sts;
        const char *sumD, *sumK, *oboroD, *oboroK; // nullptr: hidden
    };
    const Case cases[] = {
        { "client", QStringLiteral("ABC"), QVariant(), QVariant(), "1234-56", "0-00", "1234-56",
            nullptr },
        { "account", QVariant(), QStringLiteral("71"), QVariant(), "1234-56", "300-00", "1234-56",
            "300-00" },
        { "unmarked", QVariant(), QVariant(), 0, "200-00", "300-00", nullptr, "300-00" },
    };
    AddMarchOrders();
    for (const Case& c : cases) {
        OpenJournalWith(QDate(2011, 3, 1), QDate(2011, 3, 31), c.klien, c.schet, c.sts);
        const Totals t = Show();
        EXPECT_FALSE(t.saldoF.visible) << c.what;
        EXPECT_FALSE(t.saldoT.visible) << c.what;
        EXPECT_FALSE(t.balanceLabels) << c.what;
        EXPECT_EQ(t.sumD.text, QLatin1String(c.sumD)) << c.what;
        EXPECT_TRUE(t.sumD.visible) << c.what;
        EXPECT_EQ(t.sumK.text, QLatin1String(c.sumK)) << c.what;
        EXPECT_TRUE(t.sumK.visible) << c.what;
        for (const auto& [shown, expected] :
            { std::pair { t.oboroD, c.oboroD }, std::pair { t.oboroK, c.oboroK } }) {
            EXPECT_EQ(shown.visible, expected != nullptr) << c.what;
            if (expected) {
                EXPECT_EQ(shown.text, QLatin1String(expected)) << c.what;
            }
        }
    }
}

// A negative balance stands without its sign, in red, under "Кредит"; each balance by its own
// sign.
TEST_F(KASSASumTest, NegativeBalanceStandsInRedUnderCreditWithoutItsSign)
{
    struct Case
    {
        const char* receipt;
        const char* saldoT;
        bool saldoTNegative;
    };
    const Case cases[] = { { "100.00", "150-50", true }, { "300.00", "49-50", false } };
    SetOffic("0", "");
    AddOrderOn("k", "null", "71", "2011-02-01", "250.50");
    for (const Case& c : cases) {
        Exec(*db, QStringLiteral("delete from RIVER where DATA = '2011-03-05'"));
        AddOrderOn("d", "'ABC'", "71", "2011-03-05", c.receipt);
        OpenJournalWith(QDate(2011, 3, 1), QDate(2011, 3, 31), QVariant(), QVariant(), QVariant());
        const Totals t = Show();
        EXPECT_EQ(t.saldoF.text, QStringLiteral("250-50")) << c.receipt;
        EXPECT_TRUE(t.saldoF.visible && t.saldoF.red && t.saldoF.credit) << c.receipt;
        EXPECT_EQ(t.saldoT.text, QLatin1String(c.saldoT)) << c.receipt;
        EXPECT_TRUE(t.saldoT.visible) << c.receipt;
        EXPECT_EQ(t.saldoT.red, c.saldoTNegative) << c.receipt;
        EXPECT_EQ(t.saldoT.credit, c.saldoTNegative) << c.receipt;
        EXPECT_FALSE(t.oboroK.visible) << "no disbursement in the period";
        EXPECT_EQ(t.sumK.text, QStringLiteral("0-00"));
    }
}

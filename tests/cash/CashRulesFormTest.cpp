// The rules of cash handling where the cashier meets them: saving in the entry form (a refusal
// keeps the form and what was typed, a warning asks and saves on "Да") and deleting in the
// journal.

#include "Journal.h"
#include "cash/uKASSABlank.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/Text.h"

#include <QTest>

using namespace qor;
using namespace qor::test;

namespace {

/// 100,00 in the cash desk from 1 March 2011; a disbursement of 60,00 on 20 March.
class CashRulesFormTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        AddOrder("d", "'ABC'", "2011-03-01", "'1'", "100", "null");
        AddOrder("k", "'ABC'", "2011-03-20", "'1'", "60", "null");
        Exec(*db, QStringLiteral("update RIVER set PASPO = 'паспорт'"));
    }

    void Settings(const QString& assignments)
    {
        Exec(*db, QStringLiteral("update S_OFFIC set ") + assignments);
    }

    /// The entry form over a new disbursement № 2 of 15 March 2011 to ABC on 50.01, opened as a
    /// copy (no lists), with no identity document.
    int ShowNewDisbursement(std::function<void(TKASSABlank*)> drive)
    {
        OpenJournal();
        db::Dataset& river = dm->qRIVER;
        river.append();
        ClearFields(&river);
        for (const auto& [name, value] :
            std::initializer_list<std::pair<const char*, QVariant>> { { "NMR", NewId(*db) },
                { "OPER", QStringLiteral("k") }, { "DATA", QDate(2011, 3, 15) },
                { "DOKU", QStringLiteral("2") }, { "KLIEN", QStringLiteral("ABC") },
                { "SCHET", QStringLiteral("50.01") }, { "SUMMA", 0 } })
            river.field(QLatin1String(name)).setValue(value);
        TPrms prms;
        prms.SetPrm(QStringLiteral("Ins"), QStringLiteral("Cpy"));
        const auto opener = ShowOpener();
        EXPECT_TRUE(QTest::qWaitForWindowActive(opener.get()));
        WhenShown<TKASSABlank>(std::move(drive));
        TKASSABlank* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), &prms, *dm, ShowReport());
    }

    int Stored() { return Texts(*db, QStringLiteral("select NMR from RIVER")).size(); }
};

/// Types `amount` into the amount and saves with Ctrl+Enter.
void SaveWithAmount(TKASSABlank* form, const char* amount)
{
    form->eSUMMA->setFocus();
    Retype(QLatin1String(amount));
    Press(Qt::Key_Return, Qt::ControlModifier);
}

} // namespace

// Refused: one message with the refused rule alone (a warned one waits), the form stays open
// with what was typed, nothing is stored.
TEST_F(CashRulesFormTest, RefusalKeepsTheFormOpenWithWhatWasTyped)
{
    Settings(QStringLiteral("K_OSTAT = 2, K_PASPO = 1"));
    DialogWatcher watcher(Qt::Key_Return);
    const int result = ShowNewDisbursement([&](TKASSABlank* form) {
        form->eNAMEP->setFocus();
        Retype(U("Петрову П. П."));
        SaveWithAmount(form, "70,5");
        EXPECT_EQ(watcher.messages,
            QStringList { U("Ордер не сохранён.\nОстаток кассы на конец дня 20.03.2011 станет "
                            "отрицательным: −30,50.") });
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->eNAMEP->text(), U("Петрову П. П."));
        EXPECT_EQ(qor::moneyOf(form->eSUMMA->value()), Money::fromKopecks(7050));
        EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Insert);
        form->close(); // dropped without the question Esc would ask
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Stored(), 2);
}

// Warned: the question lists every warning; Enter answers No and the form stays, "Да" saves.
TEST_F(CashRulesFormTest, WarningsAskOnceAndSaveOnYes)
{
    Settings(QStringLiteral("K_OSTAT = 1, K_PASPO = 1"));
    const QString question
        = U("Остаток кассы на конец дня 20.03.2011 станет отрицательным: −30,50.\n"
            "В расходном ордере не указан документ, удостоверяющий личность получателя.\n"
            "Сохранить ордер?");
    const int result = ShowNewDisbursement([&](TKASSABlank* form) {
        {
            DialogWatcher no(Qt::Key_Return);
            SaveWithAmount(form, "70,5");
            EXPECT_EQ(no.messages, QStringList { question });
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Stored(), 2);
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(yes.messages, QStringList { question });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(qor::moneyOf(Scalar(*db, QStringLiteral("select SUMMA from RIVER where DOKU = '2'"))),
        Money::fromKopecks(7050));
}

// The journal's filter driven from the keyboard: what it shows of the selection in force, what
// it writes back on "Применить", the pickers it opens, and what Del and Esc leave.

#include "Journal.h"
#include "cash/uKASSAFilter.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_SCHETForm.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/Text.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

using namespace qor;
using namespace qor::test;

namespace {

// The client's name, used both as the text shown and as the key value in force for the client.
const QString kElkina = U("Ёлкина Жанна Юрьевна");

// Each test gets the journal's database with one more client, switched off by its '#' mark, and an
// opener window that every filter is shown over.
class KASSAFilterTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        // Switched off: a picker for an order would not offer it, the filter must.
        Exec(*db,
            U("insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
              "(gen_id(ENTITY_ID, 1), 'Заря', 'ООО Заря', '', '', "
              "'', '#')"));
        // The filter is shown over this window. Waiting until it is active lets the keys pressed
        // later reach the filter once it opens; if it never becomes active, the test stops here.
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    // Runs `drive` on the filter once it appears, shows the filter over the opener and returns its
    // modal result. Each drive in this file closes the form with Ctrl+Enter or LeaveWithoutSaving,
    // and the test checks the result as mrOk or mrCancel.
    int Show(std::function<void(TKASSAFilter*)> drive)
    {
        // Set before the form is shown, because the drive's keys can only act on the form while it
        // is open.
        WhenShown<TKASSAFilter>(std::move(drive));
        TKASSAFilter* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), nullptr, *dm);
    }

    std::unique_ptr<QWidget> opener;
};

} // namespace

// Each field shows the selection in force, and mark 1 reads "с меткой". Esc after edits returns
// mrCancel and leaves every parameter as it was.
TEST_F(KASSAFilterTest, ShowsTheSelectionInForceAndEscLeavesItAsItWas)
{
    // The arguments are, in order, the date from, the date to, the client, the account and the
    // mark, the same order ParamsText writes them in.
    OpenJournalWith(QDate(2011, 3, 1), QDate(2011, 3, 31), kElkina, QStringLiteral("71"), 1);
    // A snapshot of the parameters, compared after Esc to show that nothing was written.
    const QString before = ParamsText();
    const int result = Show([](TKASSAFilter* form) {
        EXPECT_EQ(form->windowTitle(), U(" Фильтр"));
        EXPECT_EQ(form->bSave->text(), U("Применить"));
        EXPECT_EQ(form->aSave->toolTip(), U("Применить"));
        EXPECT_TRUE(form->bSave->isVisible());
        EXPECT_FALSE(form->bCancel->isVisible());
        EXPECT_FALSE(form->bPreview->isVisible());
        EXPECT_FALSE(form->bNastr->isVisible());

        EXPECT_EQ(FocusedName(), QStringLiteral("dDT1"));
        EXPECT_EQ(form->dDT1->value(), QVariant(QDate(2011, 3, 1)));
        EXPECT_EQ(form->dDT2->text(), QStringLiteral("31.03.2011"));
        EXPECT_EQ(form->eKLIEN->text(), kElkina);
        EXPECT_EQ(form->eKLIEN->KeyValue.toString(), kElkina);
        EXPECT_EQ(form->eSCHET->text(), QStringLiteral("71"));
        EXPECT_EQ(form->eSCHET->KeyValue.toString(), QStringLiteral("71"));
        EXPECT_EQ(form->cbSTS->text(), U("с меткой"));

        // Changes that Esc must throw away.
        Press(Qt::Key_Delete);
        // Del has emptied the first date. Two Enters step past the second date to the client.
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), QStringLiteral("eKLIEN"));
        Press(Qt::Key_Delete);
        EXPECT_TRUE(form->eKLIEN->text().isEmpty());
        LeaveWithoutSaving();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(ParamsText(), before);

    // Opened without a selection, every field starts empty and the mark list shows "все", which
    // stands for a null mark.
    OpenJournal();
    Show([](TKASSAFilter* form) {
        EXPECT_TRUE(form->dDT1->value().isNull());
        EXPECT_TRUE(form->dDT2->value().isNull());
        EXPECT_TRUE(form->eKLIEN->text().isEmpty());
        EXPECT_TRUE(form->eKLIEN->KeyValue.isNull());
        EXPECT_TRUE(form->eSCHET->text().isEmpty());
        EXPECT_EQ(form->cbSTS->text(), U("все"));
        LeaveWithoutSaving();
    });
    EXPECT_EQ(ParamsText(), QStringLiteral("null|null|null|null|null"));
}

// Dates typed, the client and the account taken from their lists with Ins and Enter, the mark
// by its first letter: the journal then selects by exactly these.
TEST_F(KASSAFilterTest, TypedDatesAndPickedCodesBecomeTheSelection)
{
    // Only the first order matches all of 1–31 March, 'Заря', account 71 and mark 0. The others
    // fail on the mark, the account, the date or the client, so the journal keeps one row of 10.
    AddOrderOn("d", "'Заря'", "71", "2011-03-10", "10");
    AddOrderOn("d", "'Заря'", "71", "2011-03-11", "20", 1); // marked
    AddOrderOn("d", "'Заря'", "50.01", "2011-03-12", "30"); // another account
    AddOrderOn("d", "'Заря'", "71", "2011-04-01", "40"); // after the period
    AddOrderOn("d", "'ABC'", "71", "2011-03-13", "50"); // another client
    OpenJournal();

    const int result = Show([](TKASSAFilter* form) {
        // The first field has the keyboard as the window opens and takes the digits at once.
        Type(QStringLiteral("01032011"));
        Press(Qt::Key_Return);
        Type(QStringLiteral("31032011"));
        Press(Qt::Key_Return);
        // 'Заря' is the switched-off client from SetUp; choosing it shows that the filter's list
        // offers it.
        WhenShown<TS_KLIENForm>([](TS_KLIENForm* list) { Choose(list, "KLIEN", U("Заря")); });
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eKLIEN->text(), U("Заря"));
        Press(Qt::Key_Return);
        WhenShown<TS_SCHETForm>(
            [](TS_SCHETForm* list) { Choose(list, "SCHET", QStringLiteral("71")); });
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eSCHET->text(), QStringLiteral("71"));
        Press(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), QStringLiteral("cbSTS"));
        // The first letter picks the entry: "б" gives "без метки", which is written as 0.
        Type(U("б"));
        EXPECT_EQ(form->cbSTS->text(), U("без метки"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(ParamsText(), U("2011-03-01|2011-03-31|Заря|71|0"));
    // Closing and opening qRIVER again makes it select with the parameters just written.
    dm->qRIVER.close();
    dm->qRIVER.open();
    EXPECT_EQ(dm->qRIVER.recordCount(), 1);
    EXPECT_EQ(dm->qRIVER.field(QStringLiteral("SUMMA")).asFloat(), 10.0);
}

// The lists open on the codes in force; leaving a list with Esc keeps the code.
TEST_F(KASSAFilterTest, ListsOpenOnTheCodesInForceAndEscInThemKeepsTheCode)
{
    // QVariant() leaves both dates and the mark null, so only the client and the account are in
    // force.
    OpenJournalWith(QVariant(), QVariant(), kElkina, QStringLiteral("71"), QVariant());
    QString klienOpenedOn, schetOpenedOn;
    const int result = Show([&](TKASSAFilter* form) {
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        // The list is read as it opens. Down then moves its cursor, but Esc must leave the code as
        // it was.
        WhenShown<TS_KLIENForm>([&](TS_KLIENForm* list) {
            klienOpenedOn = list->DataSet().field(QStringLiteral("KLIEN")).asString();
            Press(Qt::Key_Down);
            Press(Qt::Key_Escape);
        });
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eKLIEN->text(), kElkina);
        Press(Qt::Key_Return);
        WhenShown<TS_SCHETForm>([&](TS_SCHETForm* list) {
            schetOpenedOn = list->DataSet().field(QStringLiteral("SCHET")).asString();
            Press(Qt::Key_Escape);
        });
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->eSCHET->text(), QStringLiteral("71"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(klienOpenedOn, kElkina);
    EXPECT_EQ(schetOpenedOn, QStringLiteral("71"));
    EXPECT_EQ(ParamsText(), U("null|null|Ёлкина Жанна Юрьевна|71|null"));
}

// Del empties a date, the client and the account (their codes too, not only the text); in the
// mark list it does nothing.
TEST_F(KASSAFilterTest, DelLiftsDateClientAndAccountButNotTheMark)
{
    // Del acts on dDT1, which has the focus first. The second date is only stepped past, so it
    // keeps 2011-03-31.
    OpenJournalWith(QDate(2011, 3, 1), QDate(2011, 3, 31), kElkina, QStringLiteral("71"), 1);
    const int result = Show([](TKASSAFilter* form) {
        Press(Qt::Key_Delete);
        EXPECT_TRUE(form->dDT1->value().isNull());
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        Press(Qt::Key_Delete);
        Press(Qt::Key_Return);
        Press(Qt::Key_Delete);
        Press(Qt::Key_Return);
        EXPECT_EQ(FocusedName(), QStringLiteral("cbSTS"));
        // In the mark list Del leaves "с меткой", so mark 1 is still written.
        Press(Qt::Key_Delete);
        EXPECT_EQ(form->cbSTS->text(), U("с меткой"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(ParamsText(), QStringLiteral("null|2011-03-31|null|null|1"));
}

// Each case gives the mark in force, the letter typed, the text the list then shows and the value
// written; "все" writes null whatever mark was in force.
TEST_F(KASSAFilterTest, MarkChoiceSetsTheMarkParameter)
{
    struct Case
    {
        QVariant inForce;
        const char* typed;
        const char* shown;
        const char* written;
    };
    const Case cases[] = {
        { 1, "в", "все", "null" },
        { QVariant(), "с", "с меткой", "1" },
        { QVariant(), "б", "без метки", "0" },
        { 0, "с", "с меткой", "1" },
    };
    // The journal is opened again for each case, so the mark list starts from that case's mark in
    // force.
    for (const Case& c : cases) {
        OpenJournalWith(QVariant(), QVariant(), QVariant(), QVariant(), c.inForce);
        Show([&](TKASSAFilter* form) {
            // The focus is set on the mark list directly, with no Enter steps through the other
            // fields.
            form->cbSTS->setFocus();
            Type(U(c.typed));
            EXPECT_EQ(form->cbSTS->text(), U(c.shown)) << c.typed;
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        // Nothing else is set, so the first four parameters stay null and only the mark differs
        // between cases.
        EXPECT_EQ(ParamsText(), QStringLiteral("null|null|null|null|") + QLatin1String(c.written))
            << c.typed;
    }
}

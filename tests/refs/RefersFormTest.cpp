// The reference lists and their cards, driven from the keyboard against a fresh cash database:
// the picker's positioning and hand-back, the maintenance commands, the status cycle, the
// cards' messages, bad input, and two workstations on one book.

#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorColumnWidths.h"
#include "refs/RefersCommand.h"
#include "refs/uS_KLIENBlank.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_NDSBlank.h"
#include "refs/uS_NDSForm.h"
#include "refs/uS_SCHETBlank.h"
#include "refs/uS_SCHETForm.h"
#include "refs/uS_SHABLBlank.h"
#include "refs/uS_SHABLForm.h"
#include "support/DataModuleFixture.h"
#include "support/DialogWatcher.h"
#include "support/Files.h"
#include "support/Keyboard.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace qor;
using namespace qor::test;

namespace {

class RefersFormTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        Seed({ "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
               "(gen_id(ENTITY_ID, 1), 'ABC', 'ООО АБЦ', "
               "'от АБЦ', 'АБЦ', 'паспорт 1', '')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'Бета', 'ЗАО Бета', "
            "'от Беты', 'Бете', 'паспорт 2', '+')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'Вега', 'ИП Вега', "
            "'от Веги', 'Веге', 'паспорт 3', '-')",
            "insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), 'Веста', 'ИП Веста', "
            "'', '', '', '#')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '50.01', 'Касса', '')",
            "insert into S_SCHET values (gen_id(ENTITY_ID, 1), '51', 'Расчетный счет', '')",
            "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'O', 'Возврат подотчета', '')",
            "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'O', 'Выручка', '')",
            "insert into S_SHABL values (gen_id(ENTITY_ID, 1), 'P', 'Авансовый отчет', '')",
            // An order that refers to the client "Бета" and the account "50.01".
            "insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, STS) values "
            "(gen_id(ENTITY_ID, 1), 'd', 'Бета', '50.01', '2011-10-05', '1', 100, 0)" });
        main = ShowOpener(QRect(40, 30, 760, 520));
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    /// Opens the list `Form` on the main window with the set filled by `fill`, drives it with
    /// `drive` and returns the set as it was when the window closed.
    template <class Form>
    std::map<QString, QVariant> Run(const std::function<void(TPrms&)>& fill,
        const std::function<void(Form*)>& drive, const QStringList& read)
    {
        auto form = std::make_unique<Form>(*dm, main.get());
        fill(*form->GetPrms());
        WhenShown<Form>(drive);
        form->exec();
        std::map<QString, QVariant> out;
        for (const QString& name : read)
            out[name] = form->GetPrms()->GetPrm(name);
        return out;
    }

    /// One column of a book as stored, in the order of `order`.
    QStringList Stored(const QString& sql) { return Texts(*db, sql); }
    QString ClientStatus(const QString& code)
    {
        return Stored(
            QStringLiteral("select coalesce(STS, '') from S_KLIEN where KLIEN = '%1'").arg(code))
            .value(0);
    }
    QString Current(TS_RefersForm* form, const char* field)
    {
        return form->DataSet().field(QLatin1String(field)).asString();
    }

    std::unique_ptr<QWidget> main;
};

const QStringList kClientOut = { QStringLiteral("KLIEN"), QStringLiteral("PRIOT"),
    QStringLiteral("VIDAT"), QStringLiteral("PASPO") };

} // namespace

// The picker opens on the given code without regard to letter case, Cyrillic included, and
// on the first row for a code the book no longer holds; Enter hands the entry back.
TEST_F(RefersFormTest, PickerOpensOnTheGivenCodeAndHandsTheChosenClientBack)
{
    struct Case
    {
        const char* given;
        const char* opensOn;
    };
    for (const Case c : { Case { "abc", "ABC" }, Case { "вЕГА", "Вега" },
             Case { "Нет такого", "ABC" }, Case { "", "ABC" } }) {
        const auto out
            = Run<TS_KLIENForm>([&](TPrms& p) { p.SetPrm(QStringLiteral("KLIEN"), U(c.given)); },
                [&](TS_KLIENForm* form) {
                    EXPECT_EQ(Current(form, "KLIEN"), U(c.opensOn)) << c.given;
                    Press(Qt::Key_Return);
                },
                kClientOut);
        EXPECT_EQ(out.at(QStringLiteral("KLIEN")).toString(), U(c.opensOn)) << c.given;
    }
    const auto out
        = Run<TS_KLIENForm>([](TPrms& p) { p.SetPrm(QStringLiteral("KLIEN"), U("вега")); },
            [](TS_KLIENForm*) { Press(Qt::Key_Return); }, kClientOut);
    EXPECT_EQ(out.at(QStringLiteral("PRIOT")).toString(), U("от Веги"));
    EXPECT_EQ(out.at(QStringLiteral("VIDAT")).toString(), U("Веге"));
    EXPECT_EQ(out.at(QStringLiteral("PASPO")).toString(), U("паспорт 3"));
}

// Closed without a choice, the picker hands back nulls however it was opened; Tab changes no
// status in a picker.
TEST_F(RefersFormTest, PickerClosedWithEscHandsBackNullsAndIgnoresTab)
{
    const auto out = Run<TS_KLIENForm>(
        [](TPrms& p) { p.SetPrm(QStringLiteral("KLIEN"), QStringLiteral("ABC")); },
        [](TS_KLIENForm* form) {
            EXPECT_FALSE(form->aTab->isEnabled());
            EXPECT_FALSE(form->lTab->isEnabled());
            Press(Qt::Key_Tab);
            Press(Qt::Key_Escape);
        },
        kClientOut);
    for (const QString& name : kClientOut)
        EXPECT_TRUE(out.at(name).isNull()) << name.toStdString();
    EXPECT_EQ(ClientStatus(QStringLiteral("ABC")), QString());
}

// A receipt order's picker ("+") shows the clients usable in receipts, a disbursement
// order's ("-") those usable in disbursements; no restriction shows every client.
TEST_F(RefersFormTest, StatusRestrictionChoosesTheListedClients)
{
    struct Case
    {
        QVariant status;
        QStringList listed;
    };
    const Case cases[] = {
        { QVariant(), { U("ABC"), U("Бета"), U("Вега"), U("Веста") } },
        { QStringLiteral("+"), { U("ABC"), U("Бета") } },
        { QStringLiteral("-"), { U("ABC"), U("Вега") } },
    };
    for (const Case& c : cases) {
        QStringList listed;
        Run<TS_KLIENForm>([&](TPrms& p) { p.SetPrm(QStringLiteral("STS_"), c.status); },
            [&](TS_KLIENForm* form) {
                for (int row = 0; row < form->DataSet().recordCount(); ++row) {
                    form->DataSet().setRecNo(row);
                    listed << Current(form, "KLIEN");
                }
                Press(Qt::Key_Escape);
            },
            {});
        EXPECT_EQ(listed, c.listed) << c.status.toString().toStdString();
    }
}

TEST_F(RefersFormTest, ListStandsAgainstTheMainWindowsRightEdgeWithItsColumnsAndLegend)
{
    Run<TS_SCHETForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_SCHETForm* form) {
            EXPECT_EQ(form->windowTitle(), U(" Корр/счета"));
            const QRect outer = form->frameGeometry();
            const QRect m = main->frameGeometry();
            EXPECT_EQ(outer.width(), 403);
            EXPECT_EQ(outer.right() + 1, m.right() + 1 - 11);
            EXPECT_EQ(outer.height(), main->geometry().height() - 45);
            EXPECT_EQ(outer.top(), m.top() + (m.height() - outer.height()) / 2);
            QStringList titles;
            for (int i = 0; i < form->g->columnCount(); ++i)
                titles << form->g->column(i).title;
            EXPECT_EQ(titles, QStringList({ U("к/сч"), U("Наименование"), QString() }));
            EXPECT_EQ(form->g->horizontalHeader()->sectionSize(0), 39);
            EXPECT_EQ(form->g->horizontalHeader()->sectionSize(2), 16);
            // The name takes what the fixed columns leave.
            EXPECT_EQ(form->g->horizontalHeader()->sectionSize(1),
                form->g->viewport()->width() - 39 - 16);
            QStringList legend;
            for (QLabel* l : { form->lEnt, form->lIns, form->lOpe, form->lDel, form->lTab })
                legend << l->text();
            EXPECT_EQ(
                legend, QStringList({ U("  Ent"), U(" Ins"), U(" Bs"), U(" Del"), U(" Tb") }));
            // Maintenance: Enter chooses nothing and the window stays.
            EXPECT_FALSE(form->aEnt->isEnabled());
            Press(Qt::Key_Return);
            EXPECT_TRUE(form->isVisible());
            Press(Qt::Key_Escape);
        },
        {});
}

// Tab walks the status through "+", "-", "#" and back to empty, each step saved at once.
TEST_F(RefersFormTest, TabCyclesTheStatusAndSavesEachStep)
{
    QStringList seen;
    Run<TS_KLIENForm>(
        [](TPrms& p) {
            p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
            p.SetPrm(QStringLiteral("KLIEN"), QStringLiteral("ABC"));
        },
        [&](TS_KLIENForm* form) {
            for (int i = 0; i < 4; ++i) {
                Press(Qt::Key_Tab);
                seen << ClientStatus(QStringLiteral("ABC"));
                EXPECT_EQ(Current(form, "KLIEN"), QStringLiteral("ABC"));
            }
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(seen, QStringList({ U("+"), U("-"), U("#"), QString() }));
}

// A new client: the card shows the status of a new entry, the name takes the code when the
// cashier reaches it empty (and keeps an edited name), and the list stands on the new entry.
TEST_F(RefersFormTest, NewClientIsEnteredInItsCardAndTheListStandsOnIt)
{
    QString shownStatus;
    Run<TS_KLIENForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_KLIENForm* form) {
            WhenShown<TS_KLIENBlank>([&](TS_KLIENBlank* card) {
                EXPECT_EQ(card->windowTitle(), U(" Карточка клиента"));
                shownStatus = card->lSTS->text();
                Type(U("Гамма"));
                Press(Qt::Key_Return);
                EXPECT_EQ(card->eNAMEP->text(), U("Гамма"));
                Press(Qt::Key_End); // keeps the code, selected on entering, to extend it
                Type(U(" ООО"));
                Press(Qt::Key_Up);
                Press(Qt::Key_Return); // back into the name: it is not empty, so it stays
                EXPECT_EQ(card->eNAMEP->text(), U("Гамма ООО"));
                Press(Qt::Key_Return);
                Type(U("от Гаммы"));
                Press(Qt::Key_Return);
                Type(U("Гамме"));
                Press(Qt::Key_Return);
                Type(U("паспорт 4"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            EXPECT_EQ(Current(form, "KLIEN"), U("Гамма"));
            EXPECT_TRUE(form->aIns->isEnabled()) << "the commands are back on";
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(shownStatus, U("дебет/кредит"));
    EXPECT_EQ(Stored(QStringLiteral("select NAMEP || '|' || PRIOT || '|' || VIDAT || '|' || "
                                    "PASPO || '|' || coalesce(STS, 'null') from S_KLIEN "
                                    "where KLIEN = 'Гамма'")),
        QStringList { U("Гамма ООО|от Гаммы|Гамме|паспорт 4|") });
}

// The name of a new client takes the code selected: what is typed replaces it rather than
// running on after it.
TEST_F(RefersFormTest, NewClientsNameTakenFromTheCodeIsReplacedByTyping)
{
    Run<TS_KLIENForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_KLIENForm*) {
            WhenShown<TS_KLIENBlank>([](TS_KLIENBlank* card) {
                Type(U("РОМАШКА"));
                Press(Qt::Key_Return);
                ASSERT_EQ(FocusedName(), QStringLiteral("eNAMEP"));
                EXPECT_EQ(card->eNAMEP->text(), U("РОМАШКА"));
                EXPECT_EQ(card->eNAMEP->selectedText(), U("РОМАШКА"));
                Type(U("ООО «Ромашка»"));
                EXPECT_EQ(card->eNAMEP->text(), U("ООО «Ромашка»"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(Stored(QStringLiteral("select NAMEP from S_KLIEN where KLIEN = 'РОМАШКА'")),
        QStringList { U("ООО «Ромашка»") });
}

TEST_F(RefersFormTest, EscOnANewCardLeavesNoNewEntry)
{
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    Run<TS_KLIENForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_KLIENForm* form) {
            WhenShown<TS_KLIENBlank>([](TS_KLIENBlank*) {
                Type(U("Дельта"));
                Press(Qt::Key_Escape); // asks, being changed: Yes
            });
            Press(Qt::Key_Insert);
            EXPECT_EQ(form->DataSet().recordCount(), 4);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from S_KLIEN")),
        QStringList { QStringLiteral("4") });
    EXPECT_EQ(yes.messages, QStringList { U("Выйти без сохранения?") });
}

// A code the book already holds is told as "Повтор", and the card keeps what was typed; the
// cashier corrects the code and saves.
TEST_F(RefersFormTest, RepeatedCodeIsToldAsRepeatAndTheCardKeepsTheEntry)
{
    DialogWatcher watcher;
    Run<TS_SCHETForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_SCHETForm*) {
            WhenShown<TS_SCHETBlank>([&](TS_SCHETBlank* card) {
                Type(QStringLiteral("5001"));
                Press(Qt::Key_Return);
                Type(U("Вторая касса"));
                Press(Qt::Key_Return, Qt::ControlModifier);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(card->eNAMEV->text(), U("Вторая касса"));
                card->eSCHET->setFocus();
                Retype(QStringLiteral("5002"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(watcher.messages, QStringList { U("Повтор") });
    EXPECT_EQ(Stored(QStringLiteral("select SCHET || ' ' || NAMEV from S_SCHET order by SCHET")),
        QStringList({ U("50.01 Касса"), U("50.02 Вторая касса"), U("51 Расчетный счет") }));

    watcher.messages.clear();
    Run<TS_KLIENForm>(
        [](TPrms& p) {
            p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
            p.SetPrm(QStringLiteral("KLIEN"), QStringLiteral("Вега"));
        },
        [&](TS_KLIENForm*) {
            WhenShown<TS_KLIENBlank>([&](TS_KLIENBlank* card) {
                Retype(QStringLiteral("ABC"));
                Press(Qt::Key_Return, Qt::ControlModifier);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(card->eKLIEN->text(), QStringLiteral("ABC"));
                card->close(); // dropped without the question Esc would ask
            });
            Press(Qt::Key_Backspace);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(watcher.messages, QStringList { U("Повтор") });
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from S_KLIEN where KLIEN = 'Вега'")),
        QStringList { QStringLiteral("1") });
}

// A code of blanks breaks the book's rule that every entry has a code: the card says so in
// Russian and keeps the entry.
TEST_F(RefersFormTest, BlankCodeIsToldInRussianAndTheCardKeepsTheEntry)
{
    DialogWatcher watcher;
    Run<TS_KLIENForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_KLIENForm*) {
            WhenShown<TS_KLIENBlank>([&](TS_KLIENBlank* card) {
                Type(QStringLiteral("    "));
                Press(Qt::Key_Return);
                Type(U("Без кода"));
                Press(Qt::Key_Return, Qt::ControlModifier);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(card->eKLIEN->text(), QStringLiteral("    "));
                card->close(); // dropped without the question Esc would ask
            });
            Press(Qt::Key_Insert);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(watcher.messages, QStringList { U("Код клиента не может быть пустым") });
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from S_KLIEN where trim(KLIEN) = ''")),
        QStringList { QStringLiteral("0") });
}

// The client of an order cannot be deleted: "Запрет", and it stays. Of a selection, the
// entries that cannot go (in use, or deleted meanwhile by another workstation) stay, the others
// go, and one message names each that stayed with its reason.
TEST_F(RefersFormTest, DeletingAClientInUseIsRefusedAndASelectionNamesWhatStayed)
{
    DialogWatcher watcher({ Qt::Key_Left, Qt::Key_Return }); // "Да"
    Run<TS_KLIENForm>(
        [](TPrms& p) {
            p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
            p.SetPrm(QStringLiteral("KLIEN"), U("Бета"));
        },
        [&](TS_KLIENForm* form) {
            Press(Qt::Key_Delete);
            EXPECT_EQ(form->DataSet().recordCount(), 4);
            Press(Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(form->g->selectedRowCount(), 4);
            Exec(*testDb.connect(), U("delete from S_KLIEN where KLIEN = 'Вега'"));
            Press(Qt::Key_Delete);
            EXPECT_EQ(form->DataSet().recordCount(), 1) << "the list is read again";
            Press(Qt::Key_Escape);
        },
        {});
    ASSERT_EQ(watcher.messages.size(), 4) << watcher.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(watcher.messages.mid(0, 3),
        QStringList({ U("Удалить"), U("Запрет"), U("Удалить \"выделенные\"") }));
    const QStringList report = watcher.messages[3].split(QLatin1Char('\n'));
    ASSERT_EQ(report.size(), 3) << watcher.messages[3].toStdString();
    EXPECT_EQ(report[0], U("Не удалены 2 из 4:"));
    // Each as the list shows it: the code and the status mark.
    EXPECT_EQ(report[1], U("Бета + — запрет"));
    EXPECT_EQ(report[2], U("Вега - — Запись удалена другим пользователем."));
    EXPECT_EQ(Stored(QStringLiteral("select KLIEN from S_KLIEN")), QStringList { U("Бета") });
    EXPECT_EQ(
        Stored(QStringLiteral("select count(*) from RIVER")), QStringList { QStringLiteral("1") });
}

// A list whose rows cannot be read as it opens (the connection is gone) says so once and
// closes by itself.
TEST_F(RefersFormTest, AListThatCannotOpenSaysSoOnceAndCloses)
{
    DialogWatcher watcher(Qt::Key_Return);
    db->close();
    auto form = std::make_unique<TS_KLIENForm>(*dm, main.get());
    form->GetPrms()->SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&form] {
        ADD_FAILURE() << "the list stayed open";
        form->done(-1);
    });
    guard.start(5000);
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    EXPECT_EQ(watcher.messages, QStringList { U("Нет соединения с базой данных") });
}

TEST_F(RefersFormTest, DeletingAskedAndAnsweredNoKeepsTheEntry)
{
    DialogWatcher watcher(Qt::Key_Return); // the focus is on "Нет"
    Run<TS_SHABLForm>(
        [](TPrms& p) {
            p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
            p.SetPrm(QStringLiteral("T_"), QStringLiteral("O"));
        },
        [&](TS_SHABLForm*) {
            Press(Qt::Key_Delete);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(watcher.messages, QStringList { U("Удалить") });
    EXPECT_EQ(Stored(QStringLiteral("select count(*) from S_SHABL")),
        QStringList { QStringLiteral("3") });
}

// Typed letters find a client by the first letters of its code, Cyrillic included.
TEST_F(RefersFormTest, TypedLettersFindAClientByItsCode)
{
    const auto out = Run<TS_KLIENForm>([](TPrms&) {},
        [&](TS_KLIENForm* form) {
            Type(U("ве"));
            EXPECT_EQ(Current(form, "KLIEN"), U("Вега"));
            Type(U("с"));
            EXPECT_EQ(Current(form, "KLIEN"), U("Веста"));
            Press(Qt::Key_Return);
        },
        kClientOut);
    EXPECT_EQ(out.at(QStringLiteral("KLIEN")).toString(), U("Веста"));
}

// In a picker of codes and names, typing finds the first entry whose code or name begins with
// the text, without regard to case; after a pause the typing starts anew. Backspace takes back
// a letter while there is a text, and Enter hands the entry found back.
TEST_F(RefersFormTest, TypedTextFindsAnAccountByItsCodeOrName)
{
    Exec(*db, U("insert into S_SCHET values (gen_id(ENTITY_ID, 1), '71', 'Подотчет', '')"));
    const auto out = Run<TS_SCHETForm>([](TPrms&) {},
        [&](TS_SCHETForm* form) {
            const auto pause = [] { QTest::qWait(QApplication::keyboardInputInterval() + 100); };
            struct Step
            {
                const char* typed;
                const char* found;
            };
            const Step steps[] = {
                { "7", "71" }, // the code
                { "ра", "51" }, // the name, Расчетный счет
                { "КАС", "50.01" }, // without regard to case
                { "5", "50.01" }, // the first of 50.01 and 51
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.typed);
                pause();
                Type(U(step.typed));
                EXPECT_EQ(Current(form, "SCHET"), U(step.found));
            }
            Type(QStringLiteral("1"));
            EXPECT_EQ(Current(form, "SCHET"), QStringLiteral("51"));
            Press(Qt::Key_Backspace);
            EXPECT_EQ(form->g->searchText(), QStringLiteral("5"));
            EXPECT_TRUE(form->isVisible()) << "no card opened";
            Press(Qt::Key_Return);
        },
        { QStringLiteral("SCHET") });
    EXPECT_EQ(out.at(QStringLiteral("SCHET")).toString(), QStringLiteral("51"));
}

// A column width dragged in a list is kept in the workstation's settings file and comes back
// when the list opens again; another workstation's file knows nothing of it.
TEST_F(RefersFormTest, DraggedColumnWidthIsKeptPerWorkstation)
{
    const auto unset = qScopeGuard([] { SetLocalSettingsFile(QString()); });
    QTemporaryDir dir;
    const QString here = dir.filePath(QStringLiteral("here.ini"));
    const QString there = dir.filePath(QStringLiteral("there.ini"));
    for (const QString& path : { here, there })
        WriteFile(path, "[db]\r\nserver=\r\n");
    const auto codeWidth = [this] {
        int width = 0;
        Run<TS_SCHETForm>([](TPrms&) {},
            [&](TS_SCHETForm* form) {
                width = form->g->horizontalHeader()->sectionSize(0);
                Press(Qt::Key_Escape);
            },
            {});
        return width;
    };
    SetLocalSettingsFile(here);
    Run<TS_SCHETForm>([](TPrms&) {},
        [&](TS_SCHETForm* form) {
            form->g->horizontalHeader()->resizeSection(0, 64); // as a drag leaves it
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(codeWidth(), 64);
    EXPECT_TRUE(ReadFile(here).contains("TS_SCHETForm.SCHET=64"));
    SetLocalSettingsFile(there);
    EXPECT_EQ(codeWidth(), 39);
}

// The kind of the templates list: its caption, its column, the card's caption, and the kind
// a new template takes; the picker opens on the text with blanks trimmed.
TEST_F(RefersFormTest, TemplatesFollowTheirKind)
{
    DialogWatcher watcher;
    Run<TS_SHABLForm>(
        [](TPrms& p) {
            p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
            p.SetPrm(QStringLiteral("T_"), QStringLiteral("P"));
        },
        [&](TS_SHABLForm* form) {
            EXPECT_EQ(form->windowTitle(), U(" Приложения"));
            EXPECT_EQ(form->g->column(0).title, U("Приложение"));
            EXPECT_EQ(form->frameGeometry().width(), 363);
            WhenShown<TS_SHABLBlank>([](TS_SHABLBlank* card) {
                EXPECT_EQ(card->windowTitle(), U(" Карточка приложения"));
                EXPECT_EQ(card->eSHABL->Caption()->Caption(), U("Приложение"));
                EXPECT_EQ(FocusedName(), QStringLiteral("eSHABL"));
                Type(U("Чек"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(watcher.messages, QStringList());
    EXPECT_EQ(Stored(QStringLiteral("select T from S_SHABL where SHABL = 'Чек'")),
        QStringList { QStringLiteral("P") });

    const auto out = Run<TS_SHABLForm>(
        [](TPrms& p) {
            p.SetPrm(QStringLiteral("T_"), QStringLiteral("O"));
            p.SetPrm(QStringLiteral("SHABL"), U("  Выручка "));
        },
        [](TS_SHABLForm* form) {
            EXPECT_EQ(form->windowTitle(), U(" Основания"));
            EXPECT_EQ(form->DataSet().recordCount(), 2) << "only the basis texts";
            Press(Qt::Key_Return);
        },
        { QStringLiteral("SHABL") });
    EXPECT_EQ(out.at(QStringLiteral("SHABL")).toString(), U("Выручка"));
}

TEST_F(RefersFormTest, CardShowsTheStatusTheEntryHad)
{
    for (const auto& [code, text] :
        { std::pair { "Веста", "отключен" }, std::pair { "Бета", "дебет" },
            std::pair { "Вега", "кредит" }, std::pair { "ABC", "дебет/кредит" } }) {
        QString shown;
        Run<TS_KLIENForm>(
            [&](TPrms& p) {
                p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
                p.SetPrm(QStringLiteral("KLIEN"), U(code));
            },
            [&](TS_KLIENForm*) {
                WhenShown<TS_KLIENBlank>([&](TS_KLIENBlank* card) {
                    shown = card->lSTS->text();
                    Press(Qt::Key_Escape);
                });
                Press(Qt::Key_Backspace);
                Press(Qt::Key_Escape);
            },
            {});
        EXPECT_EQ(shown, U(text)) << code;
    }
}

// The kind of client comes last in the card, is chosen by its first letter and stored as its
// code; a client entered before the kind was asked (none stored) shows "не указан".
TEST_F(RefersFormTest, ClientKindIsChosenStoredAndShownAgain)
{
    const auto card = [&](const std::function<void(TS_KLIENBlank*)>& drive) {
        Run<TS_KLIENForm>(
            [](TPrms& p) {
                p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
                p.SetPrm(QStringLiteral("KLIEN"), QStringLiteral("ABC"));
            },
            [&](TS_KLIENForm*) {
                WhenShown<TS_KLIENBlank>(drive);
                Press(Qt::Key_Backspace);
                Press(Qt::Key_Escape);
            },
            {});
    };
    const auto stored = [this] {
        return Stored(
            QStringLiteral("select coalesce(VID, 'null') from S_KLIEN where KLIEN = 'ABC'"));
    };
    ASSERT_EQ(stored(), QStringList { QStringLiteral("null") });
    struct Case
    {
        const char* typed;
        const char* shown;
        const char* code;
    };
    const Case cases[] = {
        { "О", "Организация", "U" },
        { "И", "Индивидуальный предприниматель", "I" },
        { "Ф", "Физическое лицо", "F" },
        { "Н", "не указан", "" },
    };
    QString before = U("не указан");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        card([&](TS_KLIENBlank* form) {
            EXPECT_EQ(form->cbVID->text(), before);
            for (int i = 0; i < 5; ++i)
                Press(Qt::Key_Return);
            EXPECT_EQ(FocusedName(), QStringLiteral("cbVID"));
            Type(U(c.typed));
            EXPECT_EQ(form->cbVID->text(), U(c.shown));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_EQ(stored(), QStringList { QLatin1String(c.code) });
        before = U(c.shown);
    }
    QString shown;
    card([&](TS_KLIENBlank* form) {
        shown = form->cbVID->text();
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(shown, U("не указан"));
}

// What the book cannot hold is told, and nothing typed is lost: a character outside
// Windows-1251, a code beyond its 20 characters, an account that is not of the form 99.99.
TEST_F(RefersFormTest, BadInputIsToldAndNothingTypedIsLost)
{
    DialogWatcher watcher;
    Run<TS_KLIENForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_KLIENForm*) {
            WhenShown<TS_KLIENBlank>([&](TS_KLIENBlank* card) {
                Type(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")); // 25 letters
                EXPECT_EQ(card->eKLIEN->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
                Press(Qt::Key_Return);
                Press(Qt::Key_End);
                Type(U(" 中"));
                QTest::qWait(50); // the refusal is told after the key
                EXPECT_EQ(card->eNAMEP->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST "));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            Press(Qt::Key_Escape);
        },
        {});
    ASSERT_EQ(watcher.messages.size(), 2);
    EXPECT_EQ(watcher.messages[0], U("В поле помещается не более 20 символов."));
    EXPECT_TRUE(watcher.messages[1].contains(U("Windows-1251")))
        << watcher.messages[1].toStdString();
    EXPECT_EQ(Stored(QStringLiteral("select NAMEP from S_KLIEN where KLIEN = "
                                    "'ABCDEFGHIJKLMNOPQRST'")),
        QStringList { QStringLiteral("ABCDEFGHIJKLMNOPQRST ") });

    watcher.messages.clear();
    Run<TS_SCHETForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_SCHETForm*) {
            WhenShown<TS_SCHETBlank>([&](TS_SCHETBlank* card) {
                Type(QStringLiteral("5"));
                Press(Qt::Key_Return);
                Type(U("Неполный"));
                Press(Qt::Key_Return, Qt::ControlModifier);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(card->eNAMEV->text(), U("Неполный"));
                EXPECT_EQ(FocusedName(), QStringLiteral("eSCHET"));
                Type(QStringLiteral("76")); // the account 76, without a sub-account
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            Press(Qt::Key_Escape);
        },
        {});
    ASSERT_EQ(watcher.messages.size(), 1);
    EXPECT_TRUE(watcher.messages[0].startsWith(U("Корр/счет «5» не по образцу 99.99")))
        << watcher.messages[0].toStdString();
    EXPECT_EQ(Stored(QStringLiteral("select SCHET || ' ' || NAMEV from S_SCHET order by SCHET")),
        QStringList({ U("50.01 Касса"), U("51 Расчетный счет"), U("76 Неполный") }));
}

// Another workstation changes, or deletes, the client whose card is open here: the save is
// refused with a message, the card keeps what was typed, and the other change stays.
TEST_F(RefersFormTest, CardSavedOverAnotherWorkstationsChangeIsRefused)
{
    struct Case
    {
        const char* other;
        const char* message;
        QStringList after;
    };
    const Case cases[] = {
        { "update S_KLIEN set PASPO = 'новый паспорт' where KLIEN = 'ABC'",
            "Запись изменена другим пользователем. Закройте форму без сохранения и откройте её "
            "снова.",
            { U("ООО АБЦ|новый паспорт") } },
        { "delete from S_KLIEN where KLIEN = 'ABC'", "Запись удалена другим пользователем.", {} },
    };
    for (const Case& c : cases) {
        DialogWatcher watcher;
        Run<TS_KLIENForm>(
            [](TPrms& p) {
                p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
                p.SetPrm(QStringLiteral("KLIEN"), QStringLiteral("ABC"));
            },
            [&](TS_KLIENForm*) {
                WhenShown<TS_KLIENBlank>([&](TS_KLIENBlank* card) {
                    Press(Qt::Key_Return);
                    Retype(U("ООО АБЦ и партнеры"));
                    const auto other = testDb.connect();
                    Exec(*other, U(c.other));
                    Press(Qt::Key_Return, Qt::ControlModifier);
                    EXPECT_TRUE(card->isVisible()) << c.other;
                    EXPECT_EQ(card->eNAMEP->text(), U("ООО АБЦ и партнеры"));
                    card->close(); // dropped without the question Esc would ask
                });
                Press(Qt::Key_Backspace);
                Press(Qt::Key_Escape);
            },
            {});
        ASSERT_EQ(watcher.messages.size(), 1) << c.other;
        EXPECT_EQ(watcher.messages[0], U(c.message));
        EXPECT_EQ(Stored(QStringLiteral("select NAMEP || '|' || PASPO from S_KLIEN where KLIEN = "
                                        "'ABC'")),
            c.after)
            << c.other;
    }
}

// The book of VAT rates lists each entry's rate, its days and purpose, every text whole in its
// column; Tab switches an entry off and on again, each step saved at once.
TEST_F(RefersFormTest, VatBookShowsItsEntriesWholeAndTabSwitchesOneOffAndOn)
{
    QStringList seen;
    Run<TS_NDSForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_NDSForm* form) {
            QStringList titles;
            for (int i = 0; i < form->g->columnCount(); ++i)
                titles << form->g->column(i).title;
            EXPECT_EQ(titles,
                QStringList(
                    { U("Ставка"), U("Действует с"), U("по"), U("Назначение"), QString() }));
            const QAbstractItemModel* model = form->g->model();
            QStringList rows;
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells;
                for (int col = 0; col < 4; ++col) {
                    const QString cell = model->index(row, col).data().toString();
                    cells << cell;
                    EXPECT_LE(form->g->fontMetrics().horizontalAdvance(cell) + 4,
                        form->g->horizontalHeader()->sectionSize(col))
                        << cell.toStdString();
                }
                rows << cells.join(QLatin1Char('|'));
            }
            EXPECT_EQ(rows,
                QStringList({ U("без налога|||без налога (НДС)"), U("0%|||нулевая ставка"),
                    U("10%|||пониженная ставка"), U("18%|01.01.2004|31.12.2018|общая ставка"),
                    U("20%|01.01.2019|31.12.2025|общая ставка"),
                    U("5%|01.01.2025||упрощённая система"), U("7%|01.01.2025||упрощённая система"),
                    U("22%|01.01.2026||общая ставка") }));
            for (int header = 0; header < 4; ++header)
                EXPECT_LE(
                    form->g->horizontalHeader()->fontMetrics().horizontalAdvance(titles[header]),
                    form->g->horizontalHeader()->sectionSize(header))
                    << titles[header].toStdString();

            ASSERT_TRUE(form->DataSet().locate(QStringLiteral("STAVKA"), 22));
            for (int i = 0; i < 2; ++i) {
                Press(Qt::Key_Tab);
                seen << Stored(QStringLiteral("select coalesce(STS, 'null') from S_NDS where "
                                              "STAVKA = 22"))
                            .value(0);
                EXPECT_EQ(Current(form, "STAVKA"), QStringLiteral("22"));
            }
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(seen, QStringList({ QStringLiteral("#"), QString() }));
}

// A new rate is typed into its card: a rate outside 0–99 and a period that ends before it
// begins are told in Russian and the card keeps what was typed; corrected, the entry is saved
// with its tick. An empty rate is "без налога" and both days may stay empty.
TEST_F(RefersFormTest, VatRateCardRefusesWhatTheBookCannotHoldInRussian)
{
    DialogWatcher watcher;
    Run<TS_NDSForm>([](TPrms& p) { p.SetPrm(QStringLiteral("_spr"), QStringLiteral("true")); },
        [&](TS_NDSForm* form) {
            WhenShown<TS_NDSBlank>([&](TS_NDSBlank* card) {
                EXPECT_EQ(card->windowTitle(), U(" Карточка ставки НДС"));
                EXPECT_EQ(FocusedName(), QStringLiteral("eSTAVKA"));
                Type(QStringLiteral("100"));
                Press(Qt::Key_Return);
                Type(QStringLiteral("01032026"));
                Press(Qt::Key_Return);
                Type(QStringLiteral("31032026"));
                Press(Qt::Key_Return);
                Type(U("временная"));
                Press(Qt::Key_Return);
                Press(Qt::Key_Space); // switched off
                Press(Qt::Key_Return, Qt::ControlModifier);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(card->eSTAVKA->text(), QStringLiteral("100"));
                card->eSTAVKA->setFocus();
                Retype(QStringLiteral("12"));
                card->dD_END->setFocus();
                Retype(QStringLiteral("28022026"));
                Press(Qt::Key_Return, Qt::ControlModifier);
                EXPECT_TRUE(card->isVisible());
                EXPECT_EQ(card->dD_END->text(), QStringLiteral("28.02.2026"));
                EXPECT_EQ(card->eNAMEV->text(), U("временная"));
                EXPECT_TRUE(card->cSTS->isChecked());
                card->dD_END->setFocus();
                Retype(QStringLiteral("31032026"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            WhenShown<TS_NDSBlank>([&](TS_NDSBlank* card) {
                EXPECT_FALSE(card->cSTS->isChecked());
                Press(Qt::Key_Return);
                Press(Qt::Key_Return);
                Press(Qt::Key_Return);
                Type(U("без срока"));
                Press(Qt::Key_Return, Qt::ControlModifier);
            });
            Press(Qt::Key_Insert);
            EXPECT_EQ(form->DataSet().recordCount(), 10);
            Press(Qt::Key_Escape);
        },
        {});
    EXPECT_EQ(watcher.messages,
        QStringList({ U("Ставка НДС должна быть от 0 до 99 процентов"),
            U("Конец действия ставки НДС раньше её начала") }));
    EXPECT_EQ(Stored(U("select coalesce(STAVKA, -1) || '|' || coalesce(cast(D_BEG as "
                       "varchar(10)), '') || '|' || coalesce(cast(D_END as varchar(10)), '') || "
                       "'|' || STS from S_NDS where NAMEV in ('временная', 'без срока') order "
                       "by NAMEV")),
        QStringList({ U("-1|||"), U("12|2026-03-01|2026-03-31|#") }));
}

// The main menu's commands open the lists to maintain their books.
TEST_F(RefersFormTest, MenuCommandsOpenTheBooksForMaintenance)
{
    const std::pair<int, const char*> commands[] = { { 10, " Основания" }, { 20, " Приложения" },
        { 30, " Корр/счета" }, { 40, " Клиенты" }, { 45, " Ставки НДС" } };
    for (const auto& [code, caption] : commands) {
        QString title;
        bool maintenance = false;
        WhenShown<TS_RefersForm>([&](TS_RefersForm* form) {
            title = form->windowTitle();
            maintenance = form->Maintenance();
            Press(Qt::Key_Escape);
        });
        ShowReferenceBook(*dm, code);
        EXPECT_EQ(title, U(caption)) << code;
        EXPECT_TRUE(maintenance) << code;
    }
}

// Every editor, caption and note of a card lies inside the card's frame, and every caption
// and note has room for its whole text, whichever the kind of the template.
TEST_F(RefersFormTest, CardsHoldTheirEditorsAndCaptionsWhole)
{
    const auto check = [](TS_RefersBlank* card) {
        const QRect frame = card->pBlank->contentsRect();
        for (QWidget* w : card->pBlank->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            const std::string where = card->objectName().toStdString() + " "
                + w->objectName().toStdString() + " " + w->metaObject()->className();
            EXPECT_TRUE(frame.contains(w->geometry())) << where;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << where << " " << label->text().toStdString();
            }
        }
        Press(Qt::Key_Escape);
    };
    const auto open = [&](TS_RefersForm* list) {
        list->GetPrms()->SetPrm(QStringLiteral("_spr"), QStringLiteral("true"));
        WhenShown<TS_RefersForm>([&](TS_RefersForm*) {
            WhenShown<TS_RefersBlank>(check);
            Press(Qt::Key_Backspace);
            Press(Qt::Key_Escape);
        });
        list->exec();
        delete list;
    };
    open(new TS_KLIENForm(*dm, main.get()));
    open(new TS_SCHETForm(*dm, main.get()));
    open(new TS_NDSForm(*dm, main.get()));
    for (const char* kind : { "O", "P" }) {
        auto* list = new TS_SHABLForm(*dm, main.get());
        list->GetPrms()->SetPrm(QStringLiteral("T_"), QLatin1String(kind));
        open(list);
    }
}

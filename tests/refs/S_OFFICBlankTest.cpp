/*
 * Tests the requisites form TS_OFFICBlank against a test database by pressing keys in it and
 * reading the S_OFFIC row back. Each test seeds the row and opens the data module's dataset. It
 * then shows the form modally over an active opener window. A WhenShown callback drives the form
 * while its modal loop runs. After the form closes, the test checks the modal result, any message
 * texts, the values the database holds and the dataset's state. Two workstations are simulated by
 * a second connection with its own TDm beside the fixture's data module.
 */
#include "core/uDm.h"
#include "core/uQorDm.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorForms.h"
#include "refs/uS_OFFICBlank.h"
#include "support/DataModuleFixture.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/TestDb.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace {

// Fixture giving each test a seeded row, the dataset open on it, an opener window, and helpers to
// read the row back and show the form.
class S_OFFICBlankTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        // The base fixture runs first because it provides db, dm and testDb, which everything
        // below uses.
        DataModuleFixture::SetUp();
        // The update has no where clause, so every S_OFFIC row gets these values and each test
        // starts from the same requisites whatever an earlier test saved.
        exec(QStringLiteral(
            "update S_OFFIC set SCHET = '50.01', NAMEP = 'ООО Ромашка', PODRA = 'Касса', "
            "KOD_P = '12', OKPO = '12345678', RUK_DOL = 'Директор', RUK_FIO = 'Петров П. П.', "
            "GLB_FIO = 'Сидорова С. С.', BUH_FIO = 'Кузнецова К. К.', KAS_FIO = 'Иванова И. И.', "
            "SALDO = 1500.25, LIST = 17, L_POLUC = '1', L_OSNOV = '1', PROGR = 'river', "
            "VER = '15.12.2026'"));
        // The dataset is opened only after the update, so it holds the seeded values; tests later
        // compare its fields with what was saved or cancelled.
        dm->qS_OFFIC.open();
        opener = ShowOpener();
        // A fatal failure here makes gtest skip the test body, so no form is shown over an opener
        // that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    void exec(const QString& sql) { Exec(*db, sql); }

    /// The row as stored, read by a separate statement: field name → value.
    QVariantMap stored()
    {
        // Reads through its own query, independent of dm->qS_OFFIC, so a test can tell what the
        // database holds apart from what the dataset shows.
        db::Query q(*db, db->readTransaction());
        q.setSql(QStringLiteral("select * from S_OFFIC"));
        q.open();
        QVariantMap row;
        // A missing row is recorded as a failure, but the function still returns a map so the
        // caller's comparisons go on.
        EXPECT_TRUE(q.next());
        // Only these columns are collected; the K_* and LIMIT_* columns are not in the map, so
        // comparing two stored() results says nothing about them.
        for (const char* name :
            { "SCHET", "NAMEP", "PODRA", "KOD_P", "OKPO", "RUK_DOL", "RUK_FIO", "GLB_FIO",
                "BUH_FIO", "KAS_FIO", "SALDO", "LIST", "L_POLUC", "L_OSNOV", "PROGR", "VER" })
            row[QLatin1String(name)] = q.value(QLatin1String(name));
        q.close();
        return row;
    }

    // Shows the form over the opener with the fixture's data module and returns its modal result,
    // which tests compare with mrOk after a save and mrCancel otherwise.
    int show()
    {
        TS_OFFICBlank* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), nullptr, *dm);
    }

    // Kept for the whole test so every form shown over it, including a second one opened from
    // inside a callback, has the same parent window.
    std::unique_ptr<QWidget> opener;
};

} // namespace

// A form whose row cannot be read again as it opens (the connection is gone) says so once
// and closes by itself.
TEST_F(S_OFFICBlankTest, AFormThatCannotReadItsRowSaysSoOnceAndCloses)
{
    // Answers each message box with Return and records its text, so the test can count how many
    // times the form spoke.
    DialogWatcher watcher(Qt::Key_Return);
    // With the connection closed before the form is shown, the form's re-read of its row has to
    // fail.
    db->close();
    // If the form does not close itself within 5 seconds, the timeout records a failure and ends
    // the active modal dialog with -1, so show() returns instead of hanging the run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the form stayed open";
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->done(-1);
    });
    guard.start(5000);
    EXPECT_EQ(show(), mrCancel);
    EXPECT_EQ(watcher.messages, QStringList { U("Нет соединения с базой данных") });
}

TEST_F(S_OFFICBlankTest, ShowsTheRowInItsEditorsInTabOrderWithOnlyTheSaveButton)
{
    QStringList order;
    QStringList captions;
    // The callback runs once the form is shown, while show() is still inside its modal loop, so
    // key presses reach the live form.
    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* form) {
        EXPECT_EQ(form->windowTitle(), U(" Реквизиты"));
        EXPECT_TRUE(form->bSave->isVisible());
        EXPECT_FALSE(form->bCancel->isVisible());
        EXPECT_FALSE(form->bPreview->isVisible());
        EXPECT_FALSE(form->bNastr->isVisible());
        EXPECT_EQ(form->eNAMEP->text(), U("ООО Ромашка"));
        EXPECT_EQ(form->eKAS_FIO->text(), U("Иванова И. И."));
        EXPECT_DOUBLE_EQ(form->eSALDO->value().toDouble(), 1500.25);
        // Eleven steps visit the eleven editors from eSCHET to eSALDO; only the two editor types
        // below have captions collected, so any other widget in the chain would shorten the
        // caption list.
        for (int i = 0; i < 11; ++i) {
            QWidget* focused = QApplication::focusWidget();
            order << FocusedName();
            if (auto* edit = dynamic_cast<TQorEditEh*>(focused))
                captions << edit->Caption()->Caption();
            else if (auto* number = dynamic_cast<TQorNumberEditEh*>(focused))
                captions << number->Caption()->Caption();
            Press(Qt::Key_Tab);
        }
        // Nothing was changed, so Esc closes without asking and show() returns mrCancel.
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(show(), mrCancel);
    EXPECT_EQ(order,
        QStringLiteral("eSCHET eNAMEP ePODRA eKOD_P eOKPO eRUK_FIO eRUK_DOL eGLB_FIO eBUH_FIO "
                       "eKAS_FIO eSALDO")
            .split(QLatin1Char(' ')));
    EXPECT_EQ(captions,
        QStringList({ U("Счет"), U("Наименование"), U("Подразделение"), U("код"), U("ОКПО"),
            U("Руководитель [ФИО]"), U("[должность]"), U("Гл. бухгалтер [ФИО]"),
            U("Бухгалтер [ФИО]"), U("Кассир [ФИО]"), U("Сальдо на начало") }));
}

TEST_F(S_OFFICBlankTest, SavingWritesTheTypedRequisitesAndKeepsTheOtherFields)
{
    // Snapshot taken before the form opens, to check which columns the save left alone.
    const QVariantMap before = stored();
    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank*) {
        // Focus starts on eSCHET, the first editor in the tab order checked above.
        Retype(QStringLiteral("5002")); // eSCHET: the mask puts in the point
        Press(Qt::Key_Tab);
        Retype(U("АО Василёк"));
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab); // ePODRA unchanged
        Retype(QStringLiteral("7"));
        Press(Qt::Key_Tab);
        Retype(QStringLiteral("87654321")); // eight digits of eleven
        // Five tabs from eOKPO pass eRUK_FIO, eRUK_DOL, eGLB_FIO and eBUH_FIO and land on
        // eKAS_FIO; the four passed over must keep their values.
        for (int i = 0; i < 5; ++i)
            Press(Qt::Key_Tab);
        Retype(U("Смирнова А. А."));
        Press(Qt::Key_Tab);
        // Typed with a decimal comma; it is stored as 2500.5.
        Retype(QStringLiteral("2500,5"));
        // Ctrl+Return saves and closes with mrOk.
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(show(), mrOk);

    const QVariantMap after = stored();
    EXPECT_EQ(after[QStringLiteral("SCHET")].toString(), QStringLiteral("50.02"));
    EXPECT_EQ(after[QStringLiteral("NAMEP")].toString(), U("АО Василёк"));
    EXPECT_EQ(after[QStringLiteral("PODRA")].toString(), U("Касса"));
    EXPECT_EQ(after[QStringLiteral("KOD_P")].toString(), QStringLiteral("7"));
    EXPECT_EQ(after[QStringLiteral("OKPO")].toString(), QStringLiteral("87654321"));
    EXPECT_EQ(after[QStringLiteral("KAS_FIO")].toString(), U("Смирнова А. А."));
    EXPECT_DOUBLE_EQ(after[QStringLiteral("SALDO")].toDouble(), 2500.5);
    // Includes columns that have no editor and the four editors skipped by Tab; any of them
    // changing would mean the save wrote more than was typed.
    for (const char* kept : { "LIST", "L_POLUC", "L_OSNOV", "PROGR", "VER", "RUK_FIO", "RUK_DOL",
             "GLB_FIO", "BUH_FIO" })
        EXPECT_EQ(after[QLatin1String(kept)], before[QLatin1String(kept)]) << kept;
    // The open dataset shows the new values at once.
    EXPECT_EQ(dm->qS_OFFIC.field(QStringLiteral("NAMEP")).asString(), U("АО Василёк"));
}

TEST_F(S_OFFICBlankTest, EscAfterEditingLeavesTheRowAsItWas)
{
    const QVariantMap before = stored();
    // Left then Return picks the answer the comment below calls Yes, so the form closes without
    // saving.
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank*) {
        Retype(QStringLiteral("7101"));
        Press(Qt::Key_Tab);
        Retype(U("Другое имя"));
        Press(Qt::Key_Escape); // asks, the form being changed: Yes
    });
    EXPECT_EQ(show(), mrCancel);
    EXPECT_EQ(yes.messages, QStringList { U("Выйти без сохранения?") });
    // Nothing reached the database: every collected column equals the snapshot.
    EXPECT_EQ(stored(), before);
    // The dataset is back in Browse with the original values, so the edit was cancelled and not
    // left pending.
    EXPECT_EQ(dm->qS_OFFIC.state(), db::Dataset::State::Browse);
    EXPECT_EQ(dm->qS_OFFIC.field(QStringLiteral("NAMEP")).asString(), U("ООО Ромашка"));
    EXPECT_EQ(dm->qS_OFFIC.field(QStringLiteral("SCHET")).asString(), QStringLiteral("50.01"));
}

TEST_F(S_OFFICBlankTest, MasksKeepOnlyDigitsInTheirPlaces)
{
    struct Case
    {
        const char* editor;
        const char* typed;
        const char* field;
        const char* expected;
    };
    // Worked cases: in eSCHET, "50x0199" loses the letter, the mask adds the point after two
    // digits and drops the digits past "50.01"; eKOD_P keeps four digits of "12a345"; eOKPO keeps
    // eleven of fifteen.
    const Case cases[] = {
        { "eSCHET", "50x0199", "SCHET", "50.01" },
        { "eKOD_P", "12a345", "KOD_P", "1234" },
        { "eOKPO", "123456789012345", "OKPO", "12345678901" },
    };
    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* form) {
        for (const Case& c : cases) {
            auto* edit = form->findChild<TQorEditEh*>(QLatin1String(c.editor));
            // ASSERT here only returns from the callback, so the form stays open until the guard
            // in show() or the test's own end.
            ASSERT_NE(edit, nullptr) << c.editor;
            // Each editor gets focus directly rather than by Tab, so the cases do not depend on
            // the tab order.
            edit->setFocus();
            Retype(QString::fromUtf8(c.typed));
        }
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(show(), mrOk);
    const QVariantMap after = stored();
    for (const Case& c : cases)
        EXPECT_EQ(after[QLatin1String(c.field)].toString(), QLatin1String(c.expected)) << c.editor;
}

// Two workstations have the requisites open at once and each changes another field. The one
// that saves second is told, keeps its window with its entries, and the first change stays;
// opened again, the window shows the first change and saves the second on top of it.
TEST_F(S_OFFICBlankTest, OfTwoWorkstationsTheSecondToSaveIsToldAndNothingIsLost)
{
    // A second connection with its own data module plays the first workstation; the fixture's dm
    // is the second one.
    const auto firstDb = testDb.connect();
    TDm first(*firstDb);
    first.qS_OFFIC.open();
    DialogWatcher watcher;
    // Four tabs from eSCHET pass eNAMEP, ePODRA and eKOD_P and land on eOKPO.
    const auto toOkpo = [] {
        for (int i = 0; i < 4; ++i)
            Press(Qt::Key_Tab);
    };

    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* second) {
        toOkpo();
        Retype(QStringLiteral("87654321"));
        // Meanwhile the first workstation changes the name and saves.
        WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* form) {
            // Confirms the nested form is bound to the first workstation's dataset and not to the
            // fixture's dm.
            ASSERT_EQ(form->DataSource, &first.qS_OFFIC);
            // One tab from eSCHET reaches eNAMEP.
            Press(Qt::Key_Tab);
            Retype(U("АО Василёк"));
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        TS_OFFICBlank* form = nullptr;
        // Shown modally from inside the second workstation's callback; it returns once the first
        // workstation has saved the new name.
        EXPECT_EQ(ShowFormAt(form, 0, opener.get(), nullptr, first), mrOk);
        // The cashier comes back to the window of the second workstation.
        second->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(second));

        // This save conflicts with the change already committed and must produce exactly the one
        // message checked below.
        Press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(watcher.messages,
            QStringList { U("Запись изменена другим пользователем. Закройте форму без сохранения "
                            "и откройте её снова.") });
        EXPECT_TRUE(second->isVisible());
        EXPECT_EQ(second->eOKPO->text(), QStringLiteral("87654321"));
        EXPECT_EQ(second->eNAMEP->text(), U("ООО Ромашка"));
        // The dataset stays in Edit, so the second workstation's typed OKPO is not lost.
        EXPECT_EQ(dm->qS_OFFIC.state(), db::Dataset::State::Edit);
        // close() rather than Esc drops the edit without the question, and show() returns
        // mrCancel.
        second->close(); // dropped without the question Esc would ask
    });
    EXPECT_EQ(show(), mrCancel);
    QVariantMap now = stored();
    EXPECT_EQ(now[QStringLiteral("NAMEP")].toString(), U("АО Василёк"));
    // The second workstation's OKPO was not written, while the first one's name change remains.
    EXPECT_EQ(now[QStringLiteral("OKPO")].toString(), QStringLiteral("12345678"));

    // Opened again, the form reads the committed name, and the same OKPO now saves over it.
    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* again) {
        EXPECT_EQ(again->eNAMEP->text(), U("АО Василёк"));
        toOkpo();
        Retype(QStringLiteral("87654321"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(show(), mrOk);
    // Still only the one message from before: the second save met no conflict.
    EXPECT_EQ(watcher.messages.size(), 1);
    now = stored();
    EXPECT_EQ(now[QStringLiteral("NAMEP")].toString(), U("АО Василёк"));
    EXPECT_EQ(now[QStringLiteral("OKPO")].toString(), QStringLiteral("87654321"));
}

// The rules of cash handling below the requisites: each setting shown in words, the limit and
// its day typed, settings changed with the arrows, all saved; an emptied limit is none.
TEST_F(S_OFFICBlankTest, CashRulesSettingsAreShownAndSaved)
{
    // Codes shown by the checks below: 2 reads "запретить", 1 "предупредить", 0 "разрешить"; the
    // limit and its day start empty.
    exec(QStringLiteral("update S_OFFIC set K_OSTAT = 2, K_LIMIT = 1, K_DOGOV = 0, K_PASPO = 1, "
                        "K_NOMER = 1, LIMIT_S = null, LIMIT_D = null"));
    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* form) {
        EXPECT_EQ(form->gbRules->title(), U("Контроль кассовых операций"));
        EXPECT_EQ(form->cbK_OSTAT->text(), U("запретить"));
        EXPECT_EQ(form->cbK_LIMIT->text(), U("предупредить"));
        EXPECT_EQ(form->cbK_DOGOV->text(), U("разрешить"));
        EXPECT_EQ(
            form->cbK_DOGOV->Caption()->Caption(), U("Расчёты по договору свыше 100 000 руб."));
        EXPECT_TRUE(form->eLIMIT_S->value().isNull());
        form->eSALDO->setFocus();
        Press(Qt::Key_Tab);
        // The limit editor follows eSALDO in the tab order.
        EXPECT_EQ(FocusedName(), QStringLiteral("eLIMIT_S"));
        Retype(QStringLiteral("100000"));
        Press(Qt::Key_Tab);
        // Typed as digits only; the editor's mask supplies the separators.
        Retype(QStringLiteral("01122026"));
        // Up and Down move between the editors; the list (Alt+Down) changes a setting.
        const auto choose = [](Qt::Key step) {
            Press(Qt::Key_Down, Qt::AltModifier);
            Press(step);
            Press(Qt::Key_Return);
        };
        Press(Qt::Key_Tab); // K_OSTAT stays
        // A plain Down moves focus to the next setting without changing K_OSTAT.
        Press(Qt::Key_Down);
        // Down in the list raises the code by one: K_LIMIT goes from 1 to 2.
        choose(Qt::Key_Down); // K_LIMIT: запретить
        Press(Qt::Key_Tab);
        // K_DOGOV goes from 0 to 1.
        choose(Qt::Key_Down); // K_DOGOV: предупредить
        Press(Qt::Key_Tab);
        // Up lowers the code by one: K_PASPO goes from 1 to 0.
        choose(Qt::Key_Up); // K_PASPO: разрешить
        EXPECT_EQ(FocusedName(), QStringLiteral("cbK_PASPO"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(show(), mrOk);
    const QStringList settings = Texts(*db,
        QStringLiteral("select LIMIT_S || ' ' || LIMIT_D || ' ' || K_OSTAT || K_LIMIT || K_DOGOV "
                       "|| K_PASPO || K_NOMER from S_OFFIC"));
    // The codes read 2, 2, 1, 0, 1: K_OSTAT kept, three settings changed, and K_NOMER, never
    // visited, still 1.
    EXPECT_EQ(settings, QStringList { QStringLiteral("100000.00 2026-12-01 22101") });

    WhenShown<TS_OFFICBlank>([&](TS_OFFICBlank* form) {
        form->eLIMIT_S->setFocus();
        // Retyping with an empty string clears the limit; it is saved as null, not zero.
        Retype(QString());
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(show(), mrOk);
    EXPECT_TRUE(Scalar(*db, QStringLiteral("select LIMIT_S from S_OFFIC")).isNull());
}

// Input no field can take as it is, typed or pasted into the editors of the program's forms,
// driven from the keyboard against the cash database: each is told, the editor keeps what the
// user typed (a paste that does not fit is not taken at all), the form does not save, and
// nothing stored changes.

#include "Journal.h"
#include "cash/uKASSABlank.h"
#include "cash/uKASSAFilter.h"
#include "qorlib/qorForms.h"
#include "refs/uS_KLIENBlank.h"
#include "refs/uS_OFFICBlank.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/Text.h"

#include <QClipboard>
#include <QLineEdit>

using namespace qor;
using namespace qor::test;

namespace {

// Fixture that seeds one order and known office texts, then shows forms over its opener window.
// Open, Show and Stored all switch on the same kind string, and any kind other than the three
// named is treated as the client book.
class FormInputsTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        // The update has no where clause, so every S_OFFIC row gets these texts. The kept texts of
        // the S_OFFICBlank paste rows come from here.
        Exec(*db,
            U("update S_OFFIC set NAMEP = 'ООО Ромашка', KAS_FIO = 'Иванова И. И.', "
              "SALDO = 1500.25"));
        // Open locates the order by this id, and Stored reads it back by the same id.
        order = NewId(*db);
        // "Основание" and "Примечание" are what the KASSABlank paste rows expect the editors to
        // keep after a refused paste.
        Exec(*db,
            U("insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, "
              "PRM, STS) values (%1, 'd', 'ABC', '50.01', '2011-03-01', '12', 1180, "
              "'Прежний получатель', 'Основание', 'Примечание', 0)")
                .arg(order.toString()));
        // Forms are shown over this window, so it must be active before the first one opens.
        opener = ShowOpener();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opener.get()));
    }

    /// Puts the data module on the row the form of `kind` edits.
    void Open(const QString& kind)
    {
        // The order's form edits the journal's current row. The journal opens unrestricted, then
        // moves to the seeded order.
        if (kind == QLatin1String("KASSABlank")) {
            OpenJournal();
            EXPECT_TRUE(dm->qRIVER.locate(QStringLiteral("NMR"), order));
        } else if (kind == QLatin1String("KASSAFilter")) {
            // The filter form starts from these parameters. DF_ and DT_ then hold the March 2011
            // dates that Stored compares before and after.
            OpenJournalWith(QDate(2011, 3, 1), QDate(2011, 3, 31), QVariant(), QVariant(), 1);
        } else if (kind == QLatin1String("S_OFFICBlank")) {
            // Reopened so the dataset rereads S_OFFIC after SetUp's update.
            dm->qS_OFFIC.close();
            dm->qS_OFFIC.open();
        } else {
            dm->qS_KLIEN.close();
            // With STS_ null the book is unrestricted. ABC is then locatable even though its STS
            // is empty.
            dm->qS_KLIEN.setParam(QStringLiteral("STS_"), QVariant());
            dm->qS_KLIEN.open();
            EXPECT_TRUE(dm->qS_KLIEN.locate(QStringLiteral("KLIEN"), QStringLiteral("ABC")));
        }
    }

    /// Shows the form of `kind` and drives it with `drive`; the form's result.
    int Show(const QString& kind, const std::function<void(TQorBlankForm*)>& drive)
    {
        // The driver is registered before ShowFormAt, which returns only with the form's result.
        // It therefore runs while the form is up.
        WhenShown<TQorBlankForm>(drive);
        if (kind == QLatin1String("KASSABlank")) {
            TKASSABlank* form = nullptr;
            // Only the order's form takes the report function; the other three forms are shown
            // without it.
            return ShowFormAt(form, 0, opener.get(), nullptr, *dm, ShowReport());
        }
        if (kind == QLatin1String("KASSAFilter")) {
            TKASSAFilter* form = nullptr;
            return ShowFormAt(form, 0, opener.get(), nullptr, *dm);
        }
        if (kind == QLatin1String("S_OFFICBlank")) {
            TS_OFFICBlank* form = nullptr;
            return ShowFormAt(form, 0, opener.get(), nullptr, *dm);
        }
        // Any kind not matched above, here "S_KLIENBlank", lands on the client form.
        TS_KLIENBlank* form = nullptr;
        return ShowFormAt(form, 0, opener.get(), nullptr, *dm);
    }

    /// What the form keeps: a column of its row as stored, or the journal's filter.
    QVariant Stored(const QString& kind, const QString& column)
    {
        // The column name comes from the rows table and is placed into the SQL text as it is.
        if (kind == QLatin1String("KASSABlank"))
            return Scalar(*db,
                QStringLiteral("select %1 from RIVER where NMR = %2")
                    .arg(column, order.toString()));
        // For the filter, what the form keeps is the journal's parameter, not a stored row.
        if (kind == QLatin1String("KASSAFilter"))
            return dm->qRIVER.param(column);
        if (kind == QLatin1String("S_OFFICBlank"))
            return Scalar(*db, QStringLiteral("select %1 from S_OFFIC").arg(column));
        return Scalar(
            *db, QStringLiteral("select %1 from S_KLIEN where KLIEN = 'ABC'").arg(column));
    }

    QVariant order;
    std::unique_ptr<QWidget> opener;
};

} // namespace

TEST_F(FormInputsTest, InputAFieldCannotTakeIsToldKeptAsTypedAndNothingIsStored)
{
    // 10000 characters, far past the largest limit the rows expect (90), so the paste must be
    // refused whole.
    const QString longText(10000, QChar(0x44F)); // «я»
    struct Row
    {
        const char* form;
        const char* editor;
        const char* column; // stored column, or the journal's parameter for the filter
        QString input;
        bool paste; // through the clipboard rather than typed
        const char* message; // how the message begins
        const char* kept; // the editor's text afterwards
    };
    // Dates are typed as digits only, and the editor's mask adds the dots. For example, "3203"
    // fills day and month and leaves the year blank, shown as "32.03." followed by four spaces.
    const Row rows[] = {
        { "KASSABlank", "dDATA", "DATA", QStringLiteral("31022026"), false,
            "Неверная дата: «31.02.2026»", "31.02.2026" },
        { "KASSABlank", "dDATA", "DATA", QStringLiteral("00002026"), false,
            "Неверная дата: «00.00.2026»", "00.00.2026" },
        { "KASSABlank", "dDATA", "DATA", QStringLiteral("3203"), false, "Неверная дата: «32.03.»",
            "32.03.    " },
        { "KASSABlank", "dDATA", "DATA", QStringLiteral("01012100"), false,
            "Год даты должен быть от 1900 до 2099: «01.01.2100»", "01.01.2100" },
        { "KASSABlank", "dDATA", "DATA", QStringLiteral("31121899"), false,
            "Год даты должен быть от 1900 до 2099: «31.12.1899»", "31.12.1899" },
        { "KASSABlank", "eSUMMA", "SUMMA", QStringLiteral("-5"), false,
            "Значение должно быть от 0 до 9999999999999,99: «-5»", "-5" },
        { "KASSABlank", "eSUMMA", "SUMMA", QStringLiteral("99999999999999,99"), false,
            "Сумма не может быть больше 9 999 999 999 999,99: «99999999999999,99»",
            "99999999999999,99" },
        { "KASSABlank", "eSUMMA", "SUMMA", QStringLiteral("10000000000000"), false,
            "Сумма не может быть больше 9 999 999 999 999,99: «10000000000000»", "10000000000000" },
        { "KASSABlank", "eSUMMA", "SUMMA", QStringLiteral("0,005"), false,
            "После запятой допускается не более 2 знаков: «0,005»", "0,005" },
        { "KASSABlank", "eOSNOV", "OSNOV", longText, true, "Вставляемый текст длиннее 90 символов",
            "Основание" },
        { "KASSABlank", "ePRM", "PRM", QString(91, QLatin1Char('x')), true,
            "Вставляемый текст длиннее 90 символов", "Примечание" },
        { "KASSAFilter", "dDT1", "DF_", QStringLiteral("31022011"), false,
            "Неверная дата: «31.02.2011»", "31.02.2011" },
        { "KASSAFilter", "dDT2", "DT_", QStringLiteral("01012100"), false,
            "Год даты должен быть от 1900 до 2099", "01.01.2100" },
        { "S_OFFICBlank", "eSALDO", "SALDO", QStringLiteral("-1"), false,
            "Значение должно быть от 0 до 9999999,99", "-1" },
        { "S_OFFICBlank", "eSALDO", "SALDO", QStringLiteral("1,234"), false,
            "После запятой допускается не более 2 знаков", "1,234" },
        { "S_OFFICBlank", "eNAMEP", "NAMEP", longText, true,
            "Вставляемый текст длиннее 90 символов", "ООО Ромашка" },
        { "S_OFFICBlank", "eKAS_FIO", "KAS_FIO", QString(21, QLatin1Char('x')), true,
            "Вставляемый текст длиннее 20 символов", "Иванова И. И." },
        { "S_KLIENBlank", "eNAMEP", "NAMEP", longText, true,
            "Вставляемый текст длиннее 90 символов", "ООО АБЦ" },
        { "S_KLIENBlank", "eKLIEN", "KLIEN", QString(21, QLatin1Char('x')), true,
            "Вставляемый текст длиннее 20 символов", "ABC" },
    };
    // Each row reopens its dataset and reads the stored value before the form opens. A row
    // therefore compares against the state just before it.
    for (const Row& r : rows) {
        const QString form = QLatin1String(r.form);
        const QString column = QLatin1String(r.column);
        // Only the first 20 characters of the input go into the trace, so the long paste stays
        // readable.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(form, column, r.input.left(20)).toStdString());
        Open(form);
        const QVariant before = Stored(form, column);
        DialogWatcher watcher;
        const int result = Show(form, [&](TQorBlankForm* window) {
            auto* editor = window->findChild<QLineEdit*>(QLatin1String(r.editor));
            ASSERT_NE(editor, nullptr);
            // Key presses go to the focused widget, so the test waits until the editor really has
            // focus.
            editor->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
            // Ctrl+A selects everything, so an accepted paste would replace the whole text. A
            // refused one leaves the stored text, which is why paste rows expect that text kept.
            if (r.paste) {
                QApplication::clipboard()->setText(r.input);
                Press(Qt::Key_A, Qt::ControlModifier);
                Press(Qt::Key_V, Qt::ControlModifier);
            } else {
                Retype(r.input);
            }
            // Typed input stays as shown, invalid or not, before any save is tried.
            EXPECT_EQ(editor->displayText(), U(r.kept));
            // A paste is refused as it happens, so only typed input needs the save keystroke to
            // raise its message.
            if (!r.paste)
                Press(Qt::Key_Return, Qt::ControlModifier); // refused: the form stays
            // Waits until a message has been recorded and the form is active again, meaning the
            // message box has closed.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !watcher.messages.isEmpty() && window->isActiveWindow(); }));
            // Exactly one message is expected; on failure all of them are joined with "|" into the
            // output.
            ASSERT_EQ(watcher.messages.size(), 1) << watcher.messages.join(u'|').toStdString();
            EXPECT_TRUE(watcher.messages[0].startsWith(U(r.message)))
                << watcher.messages[0].toStdString();
            EXPECT_TRUE(window->isVisible());
            // After the message the cursor is back in the editor that held the bad input.
            EXPECT_EQ(FocusedName(), QLatin1String(r.editor));
            EXPECT_EQ(editor->displayText(), U(r.kept));
            EXPECT_EQ(Stored(form, column), before);
            // Closing this way makes the form return mrCancel, which the check after Show expects.
            window->close(); // dropped without the question Esc would ask
        });
        EXPECT_EQ(result, mrCancel);
        // Checked again once the form has closed, so closing did not store the input either.
        EXPECT_EQ(Stored(form, column), before);
    }
}

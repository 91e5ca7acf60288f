/*
 * Drives each data-aware editor through key clicks on a shown window and checks what reaches the
 * bound dataset. The checks cover the text shown per row, the edit state typing starts, the values
 * written and posted, refused input and its message, paste length, read-only rules and masks. They
 * also cover edit-button shortcuts, the drop-down calendar and lists, and check-box states. The
 * DbEditors fixture stacks one editor of each kind on a window, binds them to items with groups as
 * the lookup's list, and opens both datasets. Tests compare field() before and after typing and
 * stored() after a post.
 */
#include "Fixture.h"
#include "dbaware/DbCheckBox.h"
#include "dbaware/DbComboBox.h"
#include "dbaware/DbDateTimeEdit.h"
#include "dbaware/DbEdit.h"
#include "dbaware/DbLookupComboBox.h"
#include "dbaware/DbNumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>

using namespace qor;
using namespace qor::test;
using namespace qor::dbaware;
using State = db::Dataset::State;

namespace {

/// One editor of each kind on a window, bound to the items and their groups.
class DbEditors : public WidgetDbFixture
{
protected:
    // Each editor is 22 px high on a 24 px step, so top ends at six steps, 144, which becomes the
    // window height. All bindings and the lookup's list source are set before groups and then
    // items open.
    void SetUp() override
    {
        WidgetDbFixture::SetUp();
        name = new DbEdit(&window);
        qty = new DbNumberEdit(&window);
        day = new DbDateTimeEdit(&window);
        kind = new DbComboBox(&window);
        grp = new DbLookupComboBox(&window);
        mark = new DbCheckBox(&window);
        int top = 0;
        for (QWidget* w : std::initializer_list<QWidget*> { name, qty, day, kind, grp, mark }) {
            w->setGeometry(0, top, 200, 22);
            top += 24;
        }
        name->setDataBinding(items.get(), QStringLiteral("NAME"));
        qty->setDataBinding(items.get(), QStringLiteral("QTY"));
        // This format is shown only while qty lacks the focus; with the focus the plain number is
        // edited, as the typing test checks.
        qty->setDisplayFormat(QStringLiteral("### ##0.00"));
        day->setDataBinding(items.get(), QStringLiteral("BOUGHT"));
        kind->setItems({ U("Приход"), U("Расход") });
        // Key items pair with the items by index: choosing the first text writes "d" to KIND, the
        // second "r".
        kind->setKeyItems({ QStringLiteral("d"), QStringLiteral("r") });
        kind->setDataBinding(items.get(), QStringLiteral("KIND"));
        // The lookup shows TITLE from groups and writes that row's ID into GRP.
        grp->setListSource(groups.get(), QStringLiteral("ID"), QStringLiteral("TITLE"));
        grp->setDataBinding(items.get(), QStringLiteral("GRP"));
        // MARK takes the text "1" or "0"; the tests read it back as integers.
        mark->setValueChecked(QStringLiteral("1"));
        mark->setValueUnchecked(QStringLiteral("0"));
        mark->setDataBinding(items.get(), QStringLiteral("MARK"));
        window.resize(220, top);
        groups->open();
        items->open();
    }

    /// Focuses `w` in the active window, with all its text selected as Tab would leave it.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }));
        // With all selected, the next typed text replaces the value.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
    }

    QWidget window;
    DbEdit* name;
    DbNumberEdit* qty;
    DbDateTimeEdit* day;
    DbComboBox* kind;
    DbLookupComboBox* grp;
    DbCheckBox* mark;
};

TEST_F(DbEditors, ShowTheCurrentRowAndFollowTheDataset)
{
    struct Row
    {
        int recNo;
        const char *name, *qty, *day, *kind, *grp;
        bool mark;
    };
    // Row 2 holds nothing but its NAME, so the editors must show empty text, a null date and,
    // below, no combo index; 29.02.2024 checks that a leap day comes through the date format.
    for (const Row& r : { Row { 0, "Кирпич", "10,50", "01.03.2024", "Приход", "Камень", true },
             Row { 2, "кирка", "", "", "", "", false },
             Row { 3, "Гвозди", "1 234,56", "04.03.2024", "Расход", "Металл", true },
             Row { 4, "Клей", "0,00", "29.02.2024", "Приход", "Камень", false } }) {
        SCOPED_TRACE(r.recNo);
        items->setRecNo(r.recNo);
        EXPECT_EQ(name->text(), U(r.name));
        EXPECT_EQ(qty->text(), U(r.qty)) << "without the focus: the display format";
        if (*r.day)
            EXPECT_EQ(day->text(), U(r.day));
        else
            EXPECT_TRUE(day->value().isNull());
        EXPECT_EQ(kind->text(), U(r.kind));
        EXPECT_EQ(grp->text(), U(r.grp));
        EXPECT_EQ(mark->isChecked(), r.mark);
        // value() must hand back the field's QVariant itself, not the shown text.
        EXPECT_EQ(name->value(), field("NAME"));
        EXPECT_EQ(day->value(), field("BOUGHT"));
    }
    items->setRecNo(2);
    EXPECT_TRUE(qty->value().isNull());
    EXPECT_EQ(kind->itemIndex(), -1);

    // The list's own changes reach the lookup's text.
    items->setRecNo(0);
    // groups gets an update statement so its post can write; its row 1 is the group of items row
    // 0, and the lookup must then show the new title for the GRP it already holds.
    groups->setUpdateSql(QStringLiteral("update GRPS set TITLE = :TITLE where ID = :OLD_ID"));
    groups->setRecNo(1);
    groups->edit();
    groups->field(QStringLiteral("TITLE")).setValue(U("Гранит"));
    groups->post();
    EXPECT_EQ(grp->text(), U("Гранит"));

    // Closing clears the editors, and the line edit itself turns read-only.
    items->close();
    EXPECT_EQ(name->text(), QString());
    EXPECT_TRUE(name->QLineEdit::isReadOnly()) << "a closed dataset cannot be edited";
}

TEST_F(DbEditors, TypingPutsTheDatasetIntoEditStateAndWritesTheField)
{
    showActive(window);
    // Made after SetUp, so it has no geometry of its own; as a child of window it goes with it.
    auto* twin = new DbEdit(&window); // a second editor on the same field follows the first
    twin->setDataBinding(items.get(), QStringLiteral("NAME"));
    items->setRecNo(1);

    focus(name);
    typeText(name, U("Кафель"));
    EXPECT_EQ(items->state(), State::Edit);
    EXPECT_EQ(field("NAME"), U("Кафель"));
    EXPECT_EQ(name->text(), U("Кафель"));
    EXPECT_EQ(twin->text(), U("Кафель"));

    focus(qty);
    EXPECT_EQ(qty->text(), QStringLiteral("3")) << "with the focus: the plain number";
    typeText(qty, QStringLiteral("12.5"));
    EXPECT_EQ(qty->text(), QStringLiteral("12,5")) << "a typed point is the decimal separator";
    EXPECT_DOUBLE_EQ(field("QTY").toDouble(), 12.5);

    focus(day);
    // Eight digits fill the dd.MM.yyyy mask left to right: 07052023 is 7 May 2023.
    typeText(day, QStringLiteral("07052023"));
    EXPECT_EQ(field("BOUGHT").toDate(), QDate(2023, 5, 7));

    focus(kind);
    // One letter picks the first item it starts, and the key item, not the text, is written.
    typeText(kind, U("п"));
    EXPECT_EQ(field("KIND"), QStringLiteral("d"));
    EXPECT_EQ(kind->text(), U("Приход"));

    focus(grp);
    typeText(grp, U("м"));
    // "м" picks Металл, the group with ID 3, and moves groups to that row.
    EXPECT_EQ(field("GRP").toInt(), 3);
    EXPECT_EQ(groups->recNo(), 2) << "the list dataset stands on the chosen entry";

    focus(mark);
    QTest::keyClick(mark, Qt::Key_Space);
    EXPECT_EQ(field("MARK").toInt(), 1);

    // Leaving qty comes first; post then writes, and stored() reads the database back, row 2 being
    // the edited one and row 1 the first, untouched.
    name->setFocus();
    EXPECT_EQ(qty->text(), QStringLiteral("12,50")) << "leaving shows the display format again";
    items->post();
    EXPECT_EQ(stored(QStringLiteral("NAME"), 2), U("Кафель"));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("QTY"), 2).toDouble(), 12.5);
    EXPECT_EQ(stored(QStringLiteral("BOUGHT"), 2).toDate(), QDate(2023, 5, 7));
    EXPECT_EQ(stored(QStringLiteral("KIND"), 2), QStringLiteral("d"));
    EXPECT_EQ(stored(QStringLiteral("GRP"), 2).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("MARK"), 2).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("NAME"), 1), U("Кирпич")) << "other rows untouched";
}

TEST_F(DbEditors, NumberTypingRefusesWhatCanBeNoNumber)
{
    showActive(window);
    focus(qty);
    struct Case
    {
        const char* typed;
        const char* text;
    };
    // Each case replaces the whole text: letters are dropped, a second separator is dropped, a
    // minus is taken only in front, and a typed point becomes the comma.
    for (const Case& c : { Case { "1a2", "12" }, Case { "1,2,3", "1,23" }, Case { "-7", "-7" },
             Case { "7-", "7" }, Case { "5.", "5," } }) {
        SCOPED_TRACE(c.typed);
        qty->selectAll();
        typeText(qty, QString::fromUtf8(c.typed));
        EXPECT_EQ(qty->text(), QString::fromUtf8(c.text));
    }
}

// An amount column takes the typed digits as they are, up to the last kopeck, and shows
// them so again: no double lies between the text and the column.
TEST_F(DbEditors, NumberOfAnAmountColumnKeepsEveryTypedDigit)
{
    showActive(window);
    struct Case
    {
        const char* typed;
        qint64 kopecks;
        const char* editText;
        const char* shown;
    };
    // editText is the plain number shown with the focus, shown the display format after leaving;
    // "-" alone is read as zero, "0,00".
    const Case cases[] = {
        // the display format "### ##0.00" puts the digits beyond it in front
        { "12345678,90", 1234567890, "12345678,9", "12345 678,90" },
        { "9999999999999,99", 999999999999999, "9999999999999,99", "9999999999 999,99" },
        { "-0,07", -7, "-0,07", "-0,07" },
        { "1,41", 141, "1,41", "1,41" },
        { "-", 0, "0", "0,00" },
    };
    // Each case focuses, replaces, leaves and posts, so the next starts from stored data; the
    // field is compared with a Money QVariant, not a double.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        focus(qty);
        qty->selectAll();
        typeText(qty, QString::fromUtf8(c.typed));
        const QVariant expected = QVariant::fromValue(qor::Money::fromKopecks(c.kopecks));
        name->setFocus();
        EXPECT_EQ(field("QTY"), expected);
        EXPECT_EQ(qty->text(), QString::fromUtf8(c.shown));
        focus(qty);
        EXPECT_EQ(qty->text(), QString::fromUtf8(c.editText));
        items->post();
        // stored() reads the column back, so a kopeck lost anywhere between text, field and column
        // shows here.
        EXPECT_EQ(stored(QStringLiteral("QTY"), 1), expected);
    }
}

// Input the field cannot take as it is stays in its editor as typed, the field keeps the
// value it had (also one written on the way, 31.12 on the way to 31.02), and leaving tells
// why and brings the keyboard back; nothing is cut, clamped or put back silently.
TEST_F(DbEditors, RefusedInputStaysAsTypedIsToldAndWritesNothing)
{
    showActive(window);
    // The 0 to 100 range refuses the first two cases; row 0 holds QTY 10,50.
    qty->setMinValue(0);
    qty->setMaxValue(100);
    items->setRecNo(0); // Кирпич, 10,50, 01.03.2024
    struct Case
    {
        DbCustomEdit* editor;
        const char* column;
        const char* typed;
        bool fromStart; // typed over the text from its first place, nothing selected
        const char* message; // the start of the message
        const char* kept; // the text the editor keeps
    };
    // Each row names the editor, the typed keys, the start of the expected message and the text
    // the editor must keep. "1203" leaves the year blank, kept as the mask's spaces; 2100 and 1899
    // are real dates but outside the allowed years.
    const Case cases[] = {
        { qty, "QTY", "250", false, "Значение должно быть от 0 до 100", "250" },
        { qty, "QTY", "-5", false, "Значение должно быть от 0 до 100", "-5" },
        { qty, "QTY", "12,345", false, "После запятой допускается не более 2 знаков", "12,345" },
        { day, "BOUGHT", "31022026", false, "Неверная дата: «31.02.2026»", "31.02.2026" },
        { day, "BOUGHT", "00002026", false, "Неверная дата: «00.00.2026»", "00.00.2026" },
        { day, "BOUGHT", "1203", false, "Неверная дата: «12.03.»", "12.03.    " },
        { day, "BOUGHT", "01012100", false, "Год даты должен быть от 1900 до 2099", "01.01.2100" },
        { day, "BOUGHT", "31121899", false, "Год даты должен быть от 1900 до 2099", "31.12.1899" },
        // 31.03.2024 is a date and is written on the way; 31.02.2024 then puts the field back.
        { day, "BOUGHT", "3102", true, "Неверная дата: «31.02.2024»", "31.02.2024" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QVariant before = field(c.column);
        QSignalSpy errors(c.editor, &DbCustomEdit::errorOccurred);
        focus(c.editor);
        // The cursor at 0 with nothing selected makes the digits overwrite the shown date place by
        // place.
        if (c.fromStart)
            c.editor->setCursorPosition(0);
        typeText(c.editor, QString::fromUtf8(c.typed));
        EXPECT_EQ(field(c.column), before) << "nothing written while the text is refused";

        // Tabbing away sets off the check; the refused editor takes the keyboard back, which the
        // wait observes.
        kind->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.editor->hasFocus(); }))
            << "the keyboard comes back";
        // Exactly one errorOccurred per refused leave, with inputError() holding the same text.
        ASSERT_EQ(errors.count(), 1);
        EXPECT_TRUE(errors[0][0].toString().startsWith(U(c.message)))
            << errors[0][0].toString().toStdString();
        EXPECT_EQ(c.editor->inputError(), errors[0][0].toString());
        EXPECT_EQ(c.editor->displayText(), QString::fromUtf8(c.kept));
        EXPECT_EQ(field(c.column), before);

        // Moving to another row ends the refusal.
        items->cancel();
        items->setRecNo(1);
        items->setRecNo(0);
        EXPECT_TRUE(c.editor->inputError().isEmpty());
        EXPECT_EQ(c.editor->value(), before);
    }
    // After every case the database still holds row 0's original 10,50 and 1 March 2024.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("QTY"), 1).toDouble(), 10.5);
    EXPECT_EQ(stored(QStringLiteral("BOUGHT"), 1).toDate(), QDate(2024, 3, 1));

    // Corrected, the text is taken; an emptied date is Null.
    focus(day);
    // Typed over the whole date this gives a day that does not exist, and the error is set already
    // while typing, before any leave.
    typeText(day, QStringLiteral("3102"));
    EXPECT_FALSE(day->inputError().isEmpty());
    day->selectAll();
    // 29.02.2024 exists in that leap year, so the error clears and the field takes it without
    // leaving.
    typeText(day, QStringLiteral("29022024"));
    EXPECT_TRUE(day->inputError().isEmpty());
    EXPECT_EQ(field("BOUGHT").toDate(), QDate(2024, 2, 29));
    day->selectAll();
    QTest::keyClick(day, Qt::Key_Delete);
    EXPECT_TRUE(field("BOUGHT").isNull()) << "an emptied date is Null";
    // With the date now Null and valid, Tab leaves; this wait only EXPECTs, within 200 ms.
    kind->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kind->hasFocus(); }, 200));
}

// A paste that does not fit is not cut to the field's length: it is not taken at all, and
// the editor says how long the field is.
TEST_F(DbEditors, APasteLongerThanTheFieldIsRefusedWhole)
{
    showActive(window);
    items->setRecNo(0);
    QSignalSpy errors(name, &DbCustomEdit::errorOccurred);
    focus(name);
    // The cursor goes to the end so typing appends.
    name->setCursorPosition(name->text().size());
    typeText(name, U(" и"));
    ASSERT_EQ(field("NAME"), U("Кирпич и"));

    // 100 characters against a field the message gives as 30 long: nothing of it goes in and the
    // text stays.
    QApplication::clipboard()->setText(QString(100, QLatin1Char('x')));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), U("Кирпич и"));
    EXPECT_EQ(field("NAME"), U("Кирпич и"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors[0][0].toString().contains(QStringLiteral("30 символов")))
        << errors[0][0].toString().toStdString();

    // Into a full field, too; a paste that fits goes in.
    name->selectAll();
    // 30 characters fill the field, so pasting the 100 x's at the end is refused too: the second
    // error.
    typeText(name, QString(30, QLatin1Char('y')));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field("NAME"), QString(30, QLatin1Char('y')));
    EXPECT_EQ(errors.count(), 2);
    // "Плитка" replaces the selection and fits, so there is no third error.
    QApplication::clipboard()->setText(U("Плитка"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field("NAME"), U("Плитка"));
    EXPECT_EQ(errors.count(), 2);
}

TEST_F(DbEditors, AReadOnlyDatasetRefusesTheChangeAndTheEditorShowsTheFieldAgain)
{
    showActive(window);
    // A second items dataset from makeItems(false) that refuses the change: typing raises one
    // error, the state stays Browse and the editor shows the field's text again.
    auto readOnly = makeItems(false);
    readOnly->open();
    name->setDataBinding(readOnly.get(), QStringLiteral("NAME"));
    QSignalSpy errors(name, &DbEdit::errorOccurred);
    focus(name);
    typeText(name, QStringLiteral("X"));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(readOnly->state(), State::Browse);
    EXPECT_EQ(name->text(), U("Кирпич"));
}

TEST_F(DbEditors, AReadOnlyEditorIgnoresTypingAndShowsTheButtonFaceUnlessColoured)
{
    showActive(window);
    // Compared with the application palette for this widget, so the check holds under any style.
    const QPalette app = QApplication::palette(name);
    EXPECT_EQ(name->palette().color(QPalette::Base), app.color(QPalette::Base));
    name->setReadOnly(true);
    // Read-only, the editor takes the Button colour as its base.
    EXPECT_EQ(name->palette().color(QPalette::Base), app.color(QPalette::Button));
    focus(name);
    typeText(name, QStringLiteral("X"));
    EXPECT_EQ(items->state(), State::Browse);
    EXPECT_EQ(name->text(), U("Кирпич"));
    // An explicit colour wins over the read-only face.
    name->setColor(QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(name->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));

    // Row 0's MARK is checked, so a space that got through would uncheck it.
    mark->setReadOnly(true);
    QTest::keyClick(mark, Qt::Key_Space);
    EXPECT_TRUE(mark->isChecked());
    EXPECT_EQ(items->state(), State::Browse);
}

TEST_F(DbEditors, UnboundEditorsKeepTheirOwnValue)
{
    // These live on the stack with window as parent; they are destroyed at the end of the test
    // body, before the fixture's window, which then no longer holds them.
    DbEdit text(&window);
    DbNumberEdit number(&window);
    DbDateTimeEdit date(&window);
    DbComboBox combo(&window);
    showActive(window);
    // Unbound, a combo with key items has as its value the key item of the chosen index.
    combo.setItems({ U("Да"), U("Нет") });
    combo.setKeyItems({ QStringLiteral("1"), QStringLiteral("0") });

    text.setValue(U("начало"));
    EXPECT_EQ(text.text(), U("начало"));
    focus(&text);
    typeText(&text, U("конец"));
    EXPECT_EQ(text.value(), U("конец"));

    focus(&number);
    typeText(&number, QStringLiteral("5,25"));
    EXPECT_DOUBLE_EQ(number.value().toDouble(), 5.25);
    number.clearValue();
    EXPECT_TRUE(number.value().isNull());

    date.setDate(QDate(2020, 1, 31));
    EXPECT_EQ(date.text(), QStringLiteral("31.01.2020"));
    combo.setItemIndex(1);
    EXPECT_EQ(combo.value(), QStringLiteral("0"));
    EXPECT_EQ(combo.text(), U("Нет"));
    // None of this touched the bound dataset.
    EXPECT_EQ(items->state(), State::Browse);
}

// A masked editor (a date, an account) that gets the keyboard other than by the mouse, for
// instance as the first control of a window being shown, takes typed digits from its first
// place, also when it is empty.
TEST_F(DbEditors, MaskedEditorsTakeTypedDigitsFromTheirFirstPlace)
{
    // The 99.99 mask takes four digits: 5001 becomes 50.01.
    DbEdit account(&window);
    account.setEditMask(QStringLiteral("99.99"));
    DbDateTimeEdit date(&window);
    showActive(window);
    // Puts the cursor at the end, then gives the focus by a reason other than the mouse; the
    // editor must still take the digits from place 0.
    const auto enter = [](QLineEdit* edit, Qt::FocusReason reason) {
        edit->setCursorPosition(edit->text().size()); // where a shown empty mask leaves it
        edit->setFocus(reason);
        return QTest::qWaitFor([&] { return edit->hasFocus(); });
    };
    ASSERT_TRUE(enter(&account, Qt::ActiveWindowFocusReason));
    typeText(&account, QStringLiteral("5001"));
    EXPECT_EQ(account.value(), QStringLiteral("50.01"));
    ASSERT_TRUE(enter(&date, Qt::OtherFocusReason));
    typeText(&date, QStringLiteral("05032011"));
    EXPECT_EQ(date.value().toDate(), QDate(2011, 3, 5));
}

TEST_F(DbEditors, EditButtonsArePressedByTheirKeysBeforeTheWindowsCommands)
{
    showActive(window);
    // The window binds Del to a command of its own; the editor's button comes first.
    QAction windowDelete(&window);
    windowDelete.setShortcut(QKeySequence(Qt::Key_Delete));
    window.addAction(&windowDelete);
    QSignalSpy windowDeletes(&windowDelete, &QAction::triggered);

    // Buttons are indexed from 0 in the order added: select is 0, clear is 1, and 2 is past the
    // end.
    EditButton* select = name->addEditButton(EditButton::Ellipsis);
    select->setShortcut(QKeySequence(Qt::Key_Insert));
    EditButton* clear = name->addEditButton(EditButton::Minus);
    clear->setShortcut(QKeySequence(Qt::Key_Delete));
    // The clear button clears through the editor, so the field goes Null.
    QObject::connect(clear, &EditButton::clicked, name, [this] { name->clearValue(); });
    QSignalSpy selects(select, &EditButton::clicked);
    EXPECT_EQ(name->editButton(1), clear);
    EXPECT_EQ(name->editButton(2), nullptr);

    focus(name);
    // Keys go to the window handle, so they pass through the shortcut handling as real presses
    // would.
    QTest::keyClick(window.windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(selects.count(), 1);
    QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
    EXPECT_TRUE(field("NAME").isNull()) << "the clear button ran, not the text's Del";
    EXPECT_EQ(windowDeletes.count(), 0);

    // A hidden or disabled button leaves its key to the line edit.
    select->setEnabled(false);
    QTest::keyClick(window.windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(selects.count(), 1);
    clear->setVisible(false);
    // The field is empty after clearing, so typing gives "аб"; Home then Del removes the first
    // letter by the line edit's own Del.
    typeText(name, U("аб"));
    QTest::keyClick(window.windowHandle(), Qt::Key_Home);
    QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(field("NAME"), U("б"));
    EXPECT_EQ(windowDeletes.count(), 0);
}

TEST_F(DbEditors, TheCalendarTakesADayOnEnterAndNothingOnEsc)
{
    showActive(window);
    focus(day);
    QSignalSpy closes(day, &DbDateTimeEdit::dropDownClosed);
    // F4 opens the calendar on the field's date, 1 March 2024 in row 0; Right moves to the 2nd.
    QTest::keyClick(day, Qt::Key_F4);
    ASSERT_TRUE(day->isDropDownOpen());
    ASSERT_NE(day->calendar(), nullptr);
    EXPECT_EQ(day->calendar()->selectedDate(), QDate(2024, 3, 1));
    QTest::keyClick(day, Qt::Key_Right);
    // Esc closes without writing: the field keeps the 1st and the dataset stays in Browse.
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_FALSE(day->isDropDownOpen());
    EXPECT_EQ(field("BOUGHT").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(items->state(), State::Browse);

    QTest::keyClick(day, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(day->isDropDownOpen());
    QTest::keyClick(day, Qt::Key_Right);
    // Return takes the 2nd and puts the dataset into Edit; dropDownClosed carried false for the
    // Esc and true for this.
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_FALSE(day->isDropDownOpen());
    EXPECT_EQ(field("BOUGHT").toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(items->state(), State::Edit);
    EXPECT_EQ(closes.count(), 2);
    EXPECT_FALSE(closes.at(0).at(0).toBool());
    EXPECT_TRUE(closes.at(1).at(0).toBool());

    ASSERT_TRUE(day->dropDownButton());
    day->dropDownButton()->click();
    EXPECT_TRUE(day->isDropDownOpen());
    // Closed as Esc would close it, writing nothing.
    day->closeDropDown(false);
}

TEST_F(DbEditors, ComboBoxesChooseByArrowsLettersAndTheList)
{
    showActive(window);
    focus(kind);
    // Row 0 holds "d"; Down moves to "r", and a second Down stays on the last item.
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(field("KIND"), QStringLiteral("r"));
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(field("KIND"), QStringLiteral("r")) << "the last item stays";
    QTest::keyClick(kind, Qt::Key_Up);
    EXPECT_EQ(kind->text(), U("Приход"));
    // Del makes the value Null and empties the text.
    QTest::keyClick(kind, Qt::Key_Delete);
    EXPECT_TRUE(field("KIND").isNull());
    EXPECT_EQ(kind->text(), QString());

    // F4 opens the list; End and Enter take the last item and close it.
    QTest::keyClick(kind, Qt::Key_F4);
    ASSERT_NE(kind->list(), nullptr);
    QTest::keyClick(kind, Qt::Key_End);
    QTest::keyClick(kind, Qt::Key_Enter);
    EXPECT_FALSE(kind->isDropDownOpen());
    EXPECT_EQ(field("KIND"), QStringLiteral("r"));

    focus(grp);
    QTest::keyClick(grp, Qt::Key_F4);
    ASSERT_NE(grp->list(), nullptr);
    // Row 0's group stands at list row 1, so Up reaches row 0, Дерево with ID 1, and groups moves
    // there too.
    EXPECT_EQ(grp->list()->currentIndex().row(), 1) << "the list opens on the value";
    QTest::keyClick(grp, Qt::Key_Up);
    QTest::keyClick(grp, Qt::Key_Enter);
    EXPECT_EQ(field("GRP").toInt(), 1);
    EXPECT_EQ(grp->text(), U("Дерево"));
    EXPECT_EQ(groups->recNo(), 0);
    // Typing К picks the group with ID 2.
    typeText(grp, U("К"));
    EXPECT_EQ(field("GRP").toInt(), 2);
    QTest::keyClick(grp, Qt::Key_Delete);
    EXPECT_TRUE(field("GRP").isNull());
}

// The list shows every entry whole up to eight, then scrolls: no row cut at the bottom, no
// blank row under the last one, and the longest entry whole without a scroll bar under it.
TEST_F(DbEditors, AComboBoxListShowsItsRowsWholeUpToEight)
{
    showActive(window);
    // 1, 5, 6 and 8 entries fit in eight rows; 12 scrolls. Every fourth entry from the second gets
    // 40 more characters, so the list must widen to the longest.
    for (const int n : { 1, 5, 6, 8, 12 }) {
        SCOPED_TRACE(n);
        QStringList entries;
        for (int i = 0; i < n; ++i)
            entries << U("НДС %1% 212-79").arg(i) + QString(i % 4 == 1 ? 40 : 0, QLatin1Char('x'));
        kind->setItems(entries);
        kind->setKeyItems(entries);
        focus(kind);
        QTest::keyClick(kind, Qt::Key_F4);
        QListView* list = kind->list();
        ASSERT_NE(list, nullptr);
        // Home puts the first rows in view, the ones measured below.
        QTest::keyClick(list, Qt::Key_Home);
        const int shown = std::min(n, 8);
        // The last row that must be seen is shown - 1: its bottom must lie inside the viewport,
        // and the viewport must be shorter than that bottom plus one more row.
        const QRect last = list->visualRect(list->model()->index(shown - 1, list->modelColumn()));
        EXPECT_LE(last.bottom(), list->viewport()->rect().bottom()) << "the last row is cut";
        EXPECT_LT(list->viewport()->height(), last.bottom() + last.height())
            << "room for a row more than there is";
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "an entry is wider than the list";
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(kind->isDropDownOpen());
    }
}

TEST_F(DbEditors, ListEditorsNarrowTypedLettersAndStartAgainOnALetterNoEntryContinues)
{
    // The value is the key of the chosen entry.
    auto* part = new DbComboBox(&window); // unbound: the value is its own key item
    part->setItems({ U("Пол"), U("Потолок"), U("Стена") });
    part->setKeyItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    auto* free = new DbComboBox(&window); // no key items: the text is typed
    free->setItems({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
    showActive(window);

    focus(part);
    // With no value yet, Down takes the first entry.
    QTest::keyClick(part, Qt::Key_Down);
    EXPECT_EQ(part->value(), QStringLiteral("1")) << "Down from none takes the first entry";
    typeText(part, U("Пот"));
    EXPECT_EQ(part->value(), QStringLiteral("2")) << "the letters so far narrow the choice";
    // "ПотС" continues no entry, so the search starts again from С and finds Стена; Ж then starts
    // none, and the value stays.
    typeText(part, U("С"));
    EXPECT_EQ(part->value(), QStringLiteral("3")) << "a letter no entry continues starts again";
    typeText(part, U("Ж"));
    EXPECT_EQ(part->value(), QStringLiteral("3")) << "no entry: the value stays";
    // Backspace leaves the choice as it is.
    QTest::keyClick(part, Qt::Key_Backspace);
    EXPECT_EQ(part->text(), U("Стена"));
    QTest::keyClick(part, Qt::Key_Up);
    EXPECT_EQ(part->value(), QStringLiteral("2"));

    focus(grp); // on the first row: Камень
    QTest::keyClick(grp, Qt::Key_Down);
    EXPECT_EQ(field("GRP").toInt(), 3);
    QTest::keyClick(grp, Qt::Key_Down);
    EXPECT_EQ(field("GRP").toInt(), 3) << "the last entry stays";
    // "д" finds Дерево from the top, though typed in lowercase and though the current entry is the
    // last.
    typeText(grp, U("д"));
    EXPECT_EQ(field("GRP").toInt(), 1) << "letters match without regard to case, round";
    EXPECT_EQ(groups->recNo(), 0) << "the list dataset follows the choice";
    QTest::keyClick(grp, Qt::Key_Delete);
    // With no value after Del, Up also takes the first entry.
    QTest::keyClick(grp, Qt::Key_Up);
    EXPECT_EQ(field("GRP").toInt(), 1) << "Up from none takes the first entry";

    focus(free);
    // Without key items the combo is free text, so "Bz" stays as typed.
    typeText(free, QStringLiteral("Bz"));
    EXPECT_EQ(free->text(), QStringLiteral("Bz")) << "without key items letters are text";
}

TEST_F(DbEditors, ACheckBoxWritesItsValuesAndGrayMeansNull)
{
    showActive(window);
    items->setRecNo(1); // MARK 0
    EXPECT_FALSE(mark->isChecked());
    QTest::keyClick(mark, Qt::Key_Space);
    EXPECT_EQ(field("MARK").toInt(), 1);
    // With gray allowed the cycle from checked runs to unchecked, gray (written as Null), and
    // checked again.
    mark->setAllowGrayed(true);
    QTest::keyClick(mark, Qt::Key_Space);
    EXPECT_EQ(field("MARK").toInt(), 0);
    QTest::keyClick(mark, Qt::Key_Space);
    EXPECT_TRUE(field("MARK").isNull());
    EXPECT_EQ(mark->checkState(), Qt::PartiallyChecked);
    QTest::keyClick(mark, Qt::Key_Space);
    EXPECT_EQ(field("MARK").toInt(), 1);
    // cancel drops the edit, and the editor shows row 1's stored unchecked state again.
    items->cancel();
    EXPECT_FALSE(mark->isChecked()) << "cancelling shows the stored value again";
}

} // namespace

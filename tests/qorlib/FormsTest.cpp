/*
 * Tests the qorlib window routines against a QApplication and, in the later groups, a fresh test
 * database: actions with their shortcuts and legends, the guard that switches commands off during
 * a command, drop-down tool buttons, grid detail levels, placing one window clear of another,
 * number limits, form parameter sets and entry forms. The fixtures build on each other:
 * WindowRoutinesTest flushes deferred deletes, FormsDbTest adds a dataset of two clients, and
 * EntryFormTest adds an opener window. ShowFormAt creates card forms itself, so what a card shows
 * travels through the static TClientBlank::Next, which is reset around each test; modal forms are
 * worked by callbacks handed to WhenShown, and their questions are answered with keys by
 * DialogWatcher.
 */
#include "db/Dataset.h"
#include "dbaware/DbGrid.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorColors.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorFuncs.h"
#include "qorlib/qorPlacement.h"
#include "qorlib/uQorBlankForm.h"
#include "support/DialogWatcher.h"
#include "support/GuiApp.h"
#include "support/Keyboard.h"
#include "support/QtPrinters.h"
#include "support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using qor::db::Dataset;
using qor::dbaware::DbGrid;
using namespace qor::test;

namespace {

/// A window that opens entry forms, with the control they are placed at.
struct Opener
{
    QWidget window;
    QWidget* control;
    Opener()
    {
        // The 600 by 400 control is larger than the card, so a card centred on it lies inside the
        // opener.
        window.setGeometry(20, 20, 700, 500);
        control = new QWidget(&window);
        control->setObjectName(QStringLiteral("control"));
        control->setGeometry(40, 30, 600, 400);
        window.show();
        // Active, so that a form opened from it becomes the active window in its place.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

class WindowRoutinesTest : public ::testing::Test
{
protected:
    // Makes sure the shared application exists before the test builds any widget.
    void SetUp() override { qor::test::guiApp(); }
    void TearDown() override
    {
        // The same flush as in the dialog tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// ---------------------------------------------------------------------------------------
// Actions and their key legends

TEST_F(WindowRoutinesTest, SetupActionBindsShortcutCaptionButtonAndMenu)
{
    QWidget window;
    // Owned by `window`, as are the menu, button and edit below.
    auto* list = new TActionList(&window);
    QAction* aIns = list->NewAction(QStringLiteral("aIns"));
    auto* menu = new QMenu(&window);
    auto* button = new QToolButton(&window);
    auto* edit = new QLineEdit(&window);
    int first = 0, second = 0;
    // This first call also adds the action to the menu and makes it the tool button's default
    // action.
    SetupAction(menu, QKeySequence(Qt::Key_Insert), aIns, U("Новый"), button, [&] { ++first; });
    // Set up again: the new handler replaces the old one.
    SetupAction(
        nullptr, QKeySequence(Qt::Key_Insert), aIns, U("Новый"), nullptr, [&] { ++second; });
    EXPECT_EQ(aIns->text(), U("Новый"));
    EXPECT_EQ(aIns->toolTip(), U("Новый")) << "the hint is the caption";
    EXPECT_EQ(button->defaultAction(), aIns);
    // The second call passed no menu, so the menu still holds only the item from the first call.
    EXPECT_EQ(menu->actions(), QList<QAction*> { aIns }) << "one menu item, from the first call";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The edit takes the focus, so Insert has to work as the action's shortcut rather than through
    // the focused widget.
    edit->setFocus();
    Press(Qt::Key_Insert);
    // Only the handler of the latest call runs.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An action that belongs to no widget yet is given to its window, so its key works.
    auto* loose = new QAction(&window);
    int looseRuns = 0;
    // `loose` is parented to the window but has not been added to any widget.
    SetupAction(
        nullptr, QKeySequence(Qt::Key_F5), loose, U("Обновить"), nullptr, [&] { ++looseRuns; });
    Press(Qt::Key_F5);
    EXPECT_EQ(looseRuns, 1);
}

TEST_F(WindowRoutinesTest, EnableAndDisableActionsSpareWhatLockActionLocked)
{
    QWidget window;
    TActionList list(&window);
    QAction* aIns = list.NewAction(QStringLiteral("aIns"));
    QAction* aEnt = list.NewAction(QStringLiteral("aEnt"));
    QAction* aTab = list.NewAction(QStringLiteral("aTab"));
    QWidget panel;
    auto* lIns = new QLabel(QStringLiteral(" Ins"), &panel);
    auto* lEnt = new QLabel(QStringLiteral("  Ent"), &panel);
    // `inner` puts a label one level below the panel.
    QWidget inner(&panel);
    auto* nested = new QLabel(QStringLiteral("nested"), &inner);
    auto* control = new QLineEdit(&window);

    // LockAction switches the action, its legend label and the control off, and marks the action
    // and the control with Tag 1; DisableActions and EnableActions below leave such an action off.
    LockAction(aEnt, lEnt, control);
    EXPECT_FALSE(aEnt->isEnabled());
    EXPECT_FALSE(lEnt->isEnabled());
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(Tag(aEnt), 1);
    EXPECT_EQ(Tag(control), 1);
    LockAction(nullptr, nullptr, nullptr); // nothing given, nothing done

    // Covers every action of the list and the labels that are direct children of the panel.
    DisableActions(&list, &panel);
    EXPECT_FALSE(aIns->isEnabled());
    EXPECT_FALSE(aTab->isEnabled());
    EXPECT_FALSE(lIns->isEnabled());
    EXPECT_TRUE(nested->isEnabled()) << "only labels directly on the panel";
    EnableActions(&list, &panel);
    EXPECT_TRUE(aIns->isEnabled());
    EXPECT_TRUE(aTab->isEnabled());
    EXPECT_TRUE(lIns->isEnabled());
    EXPECT_FALSE(aEnt->isEnabled()) << "locked for good";
    EXPECT_FALSE(lEnt->isEnabled());
    // Actions() lists the actions in the order they were created.
    EXPECT_EQ(list.Actions(), (QList<QAction*> { aIns, aEnt, aTab }));
}

TEST_F(WindowRoutinesTest, TheCommandGuardTurnsTheCommandsOnAgainWhenTheCommandThrows)
{
    QWidget window;
    TActionList list(&window);
    QAction* aIns = list.NewAction(QStringLiteral("aIns"));
    QAction* aEnt = list.NewAction(QStringLiteral("aEnt"));
    QWidget panel;
    auto* lIns = new QLabel(QStringLiteral(" Ins"), &panel);
    LockAction(aEnt, nullptr, nullptr);
    bool offInside = false;
    int handled = 0;
    // Exceptions that escape a command connected with ConnectCommand reach this handler, which
    // only counts them.
    SetExceptionHandler([&](QObject*, std::exception_ptr) { ++handled; });
    ConnectCommand(aIns, &window, [&] {
        // TCommandsOff switches the list's commands and the panel's labels off while it lives; its
        // destructor runs as the throw unwinds the stack, and that is what turns them back on.
        const TCommandsOff off(&list, &panel);
        offInside = !aIns->isEnabled() && !lIns->isEnabled();
        throw std::runtime_error("failed");
    });
    aIns->trigger();
    // The empty handler is restored so that later tests do not call a lambda whose captures are
    // gone.
    SetExceptionHandler({});
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(offInside);
    EXPECT_TRUE(aIns->isEnabled());
    EXPECT_TRUE(lIns->isEnabled());
    // The locked action stays off even after the guard restores the others.
    EXPECT_FALSE(aEnt->isEnabled()) << "locked for good";
}

TEST_F(WindowRoutinesTest, DropDownToolButtonPopsItsMenuUnderTheButtonPressedUntilClosed)
{
    QWidget bar;
    bar.setGeometry(200, 150, 300, 40);
    auto* button = new QToolButton(&bar);
    button->setGeometry(40, 4, 30, 25);
    QMenu menu;
    menu.addAction(QStringLiteral("p_d"));
    button->setMenu(&menu);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    const QPoint origin = bar.mapToGlobal(QPoint(0, 0));
    bool downWhileOpen = false;
    QPoint menuAt;
    QTimer::singleShot(0, [&] {
        // The menu is shown inside DropDownToolButton, so this callback, queued before the call,
        // runs in the loop the menu starts and waits up to 3 seconds for it to appear.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 3000));
        downWhileOpen = button->isDown();
        menuAt = menu.pos();
        Press(Qt::Key_Escape);
    });
    // Returns only after the menu has closed; the bar's screen origin is passed as the origin.
    DropDownToolButton(origin, button);
    EXPECT_TRUE(downWhileOpen);
    // Worked: the button's position (40, 4) plus its height 25 puts the menu at (40, 29) from the
    // bar's origin, right under the button.
    EXPECT_EQ(menuAt, origin + QPoint(40, 4 + 25));
    EXPECT_FALSE(button->isDown()) << "released when the menu closed";
}

// ---------------------------------------------------------------------------------------
// Records and grids over the cash database

/// A fresh cash database with two clients, and a client dataset open on it.
class FormsDbTest : public WindowRoutinesTest
{
protected:
    void SetUp() override
    {
        WindowRoutinesTest::SetUp();
        db = testDb.connect();
        ds = std::make_unique<Dataset>(*db);
        // The select, insert, update and refresh statements make the dataset writable; the update
        // finds the row by OLD_NMR, so even a changed NMR updates the row it came from.
        ds->setSelectSql(
            QStringLiteral("select NMR, KLIEN, NAMEP, PRIOT, STS from S_KLIEN order by NMR"));
        ds->setInsertSql(QStringLiteral("insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, STS) "
                                        "values (:NMR, :KLIEN, :NAMEP, :PRIOT, :STS)"));
        ds->setUpdateSql(QStringLiteral("update S_KLIEN set KLIEN = :KLIEN, NAMEP = :NAMEP, "
                                        "PRIOT = :PRIOT, STS = :STS where NMR = :OLD_NMR"));
        ds->setRefreshSql(
            QStringLiteral("select NMR, KLIEN, NAMEP, PRIOT, STS from S_KLIEN where NMR = :NMR"));
        // NMR identifies a record for the refresh and update statements.
        ds->setKeyFields({ QStringLiteral("NMR") });
        ds->open();
        // Two clients, NMR 1 and 2 with codes K1 and K2; each post sends its row to the server,
        // which the later checks read through another connection.
        for (int i = 1; i <= 2; ++i) {
            ds->append();
            ds->field(QStringLiteral("NMR")).setValue(i);
            ds->field(QStringLiteral("KLIEN")).setValue(QStringLiteral("K%1").arg(i));
            ds->field(QStringLiteral("NAMEP")).setValue(U("Клиент %1").arg(i));
            ds->post();
        }
        // Leaves the dataset on client 1, the record the cards edit.
        ds->first();
    }

    /// NAMEP of client `nmr` as the server holds it, read through another connection.
    QString StoredName(int nmr)
    {
        // A connection of its own, so the value is what the server holds and not what the dataset
        // buffers.
        auto other = testDb.connect();
        Dataset q(*other);
        q.setSelectSql(QStringLiteral("select NAMEP from S_KLIEN where NMR = :NMR"));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        // A marker text instead of an empty string, so a missing row shows up in the failure
        // message.
        return q.isEmpty() ? QStringLiteral("<no row>") : q.field(0).asString();
    }
    int StoredCount()
    {
        auto other = testDb.connect();
        Dataset q(*other);
        q.setSelectSql(QStringLiteral("select count(*) as N from S_KLIEN"));
        q.open();
        return q.field(0).asInteger();
    }

    // Members are destroyed in reverse order: the dataset first, then its connection, then the
    // test database.
    qor::test::TestDb testDb;
    std::unique_ptr<qor::db::Database> db;
    std::unique_ptr<Dataset> ds;
};

TEST_F(FormsDbTest, ClearFieldsBlanksTextsAndNumbersOnly)
{
    Dataset orders(*db);
    orders.setSelectSql(
        QStringLiteral("select NMR, OPER, DATA, SUMMA, NAMEP, STS from RIVER order by NMR"));
    orders.setInsertSql(QStringLiteral("insert into RIVER (NMR, OPER, DATA, SUMMA, NAMEP, STS) "
                                       "values (:NMR, :OPER, :DATA, :SUMMA, :NAMEP, :STS)"));
    // A calculated field of 10 characters, filled by the handler below whenever the dataset
    // calculates.
    orders.addCalcField(QStringLiteral("LABEL"), qor::db::FieldType::String, 10);
    orders.setCalcHandler(
        [](Dataset& d) { d.field(QStringLiteral("LABEL")).setValue(QStringLiteral("calc")); });
    orders.open();
    orders.append();
    // The date set beforehand shows whether ClearFields touches dates.
    orders.field(QStringLiteral("DATA")).setValue(QDate(2011, 9, 27));
    // The test expects numbers set to 0 and texts set to empty strings, none of them left Null,
    // while dates and calculated fields stay as they were.
    ClearFields(&orders);
    EXPECT_EQ(orders.field(QStringLiteral("NMR")).value(), QVariant(0));
    EXPECT_EQ(orders.field(QStringLiteral("SUMMA")).value().toDouble(), 0.0);
    EXPECT_FALSE(orders.field(QStringLiteral("SUMMA")).isNull());
    EXPECT_EQ(orders.field(QStringLiteral("STS")).value(), QVariant(0));
    for (const char* text : { "OPER", "NAMEP" }) {
        EXPECT_FALSE(orders.field(QLatin1String(text)).isNull()) << text << ": empty, not Null";
        EXPECT_EQ(orders.field(QLatin1String(text)).asString(), QString()) << text;
    }
    EXPECT_EQ(orders.field(QStringLiteral("DATA")).asDate(), QDate(2011, 9, 27))
        << "a date is left alone";
    EXPECT_EQ(orders.field(QStringLiteral("LABEL")).asString(), QStringLiteral("calc"));
    // Cancelled, so the appended order is never posted.
    orders.cancel();
}

TEST_F(FormsDbTest, GridLevelsWalkTheTagsThatHaveColumns)
{
    // A list window: Left and Right change the grid's detail level.
    TQorForm form;
    auto* grid = new DbGrid(&form);
    grid->setGeometry(0, 0, 338, 242);
    grid->setDataset(ds.get());
    grid->setTag(1);
    // As used here, AddGridColumn takes the grid, the column's tag (the level it belongs to), the
    // field, a text left empty here, the title, an alignment code and a width. Code 1 centres, 0
    // aligns left, 2 aligns right, and another code such as 9 keeps the default alignment.
    AddGridColumn(grid, 0, QStringLiteral("KLIEN"), QString(), U("Код"), 1, 80);
    AddGridColumn(grid, 1, QStringLiteral("NAMEP"), QString(), U("Наименование"), 0, 0);
    AddGridColumn(grid, 3, QStringLiteral("PRIOT"), QString(), U("Принято от"), 2, 120);
    AddGridColumn(grid, 3, QStringLiteral("STS"), QString(), U("Статус"), 9, 30);
    QAction* aLeft = form.alForm->NewAction(QStringLiteral("aLeft"));
    QAction* aRight = form.alForm->NewAction(QStringLiteral("aRight"));
    // Left lowers the grid's level and Right raises it, as shortcuts of the form's action list.
    SetupAction(nullptr, QKeySequence(Qt::Key_Left), aLeft, QString(), nullptr,
        [grid] { GridLevelDown(grid); });
    SetupAction(nullptr, QKeySequence(Qt::Key_Right), aRight, QString(), nullptr,
        [grid] { GridLevelUp(grid); });

    const auto column = [grid](int i) { return grid->column(i); };
    EXPECT_EQ(column(0).alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(column(1).alignment, Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(column(2).alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(column(3).alignment, qor::dbaware::GridColumn().alignment)
        << "other values: the default";
    EXPECT_EQ(column(2).width, 120);
    EXPECT_EQ(column(2).title, U("Принято от"));
    EXPECT_EQ(column(2).tag, 3);
    EXPECT_TRUE(column(2).readOnly);

    // One string per state, such as "++-- level 1", so that a whole visibility state compares in
    // one expectation.
    const auto shown = [grid] {
        QString s;
        for (int i = 0; i < grid->columnCount(); ++i)
            s += grid->isColumnVisible(i) ? QLatin1Char('+') : QLatin1Char('-');
        return s + QStringLiteral(" level %1").arg(grid->tag());
    };
    EXPECT_EQ(shown(), QStringLiteral("++-- level 1")) << "levels 0 and 1 start visible";

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The grid has the focus, yet the form's actions still get Left and Right, as the level
    // changes below show.
    grid->setFocus();
    Press(Qt::Key_Right);
    // Columns tagged 0 stay visible at both levels reached, while the others show only at their
    // own level; level 2 has no columns, so Right goes from 1 straight to 3.
    EXPECT_EQ(shown(), QStringLiteral("+-++ level 3")) << "level 2 has no column: straight to 3";
    Press(Qt::Key_Right);
    EXPECT_EQ(shown(), QStringLiteral("+-++ level 3")) << "3 is the highest";
    Press(Qt::Key_Left);
    EXPECT_EQ(shown(), QStringLiteral("++-- level 1"));
    Press(Qt::Key_Left);
    EXPECT_EQ(shown(), QStringLiteral("++-- level 1")) << "nothing below level 1";

    // Tab stays in the grid.
    auto* edit = new QLineEdit(&form);
    edit->show();
    grid->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus());
}

// With columns tagged only 0 and 3, no level below 3 has columns of its own, so going down keeps
// level 3.
TEST_F(WindowRoutinesTest, GridLevelDownWithoutALowerLevelKeepsTheLevel)
{
    DbGrid grid;
    AddGridColumn(&grid, 0, QStringLiteral("A"), QString(), QStringLiteral("A"), 0, 0);
    AddGridColumn(&grid, 3, QStringLiteral("B"), QString(), QStringLiteral("B"), 0, 0);
    grid.setTag(3);
    GridLevelDown(&grid);
    EXPECT_EQ(grid.tag(), 3);
}

// ---------------------------------------------------------------------------------------
// Creating and showing forms

// A window opened over a form stands where it covers nothing of it: as usual when that is clear
// of the form, else beside it (right, then left), else below or above it, never off the area.
TEST(PlaceClearOf, BesideTheFormElseBelowOrAboveElseAsUsual)
{
    // Worked from the cases: on the right, a form spanning 400..854 puts the window at 859, and on
    // the left, a form starting at 600 makes the window end at 595, a four-pixel gap each time.
    // Below, under a form bottom of 419, the top is 424 and the height is cut to the 176 rows left
    // down to 599. Above, a form top of 170 gives rows 0..165.
    const QRect area(0, 0, 1280, 800);
    struct Case
    {
        const char* what;
        QRect form;
        QRect wanted;
        QRect area;
        QRect placed;
    };
    const Case cases[] = {
        { "clear of the form already", QRect(100, 100, 400, 400), QRect(700, 20, 403, 700), area,
            QRect(700, 20, 403, 700) },
        { "room on the right", QRect(400, 200, 455, 400), QRect(700, 20, 403, 700), area,
            QRect(859, 20, 403, 700) },
        { "room on the left only", QRect(600, 200, 455, 400), QRect(860, 20, 403, 700), area,
            QRect(193, 20, 403, 700) },
        { "no room beside: below, as high as the room", QRect(200, 0, 455, 420),
            QRect(386, 20, 403, 560), QRect(0, 0, 800, 600), QRect(386, 424, 403, 176) },
        { "no room beside nor below: above", QRect(200, 170, 455, 420), QRect(386, 20, 403, 560),
            QRect(0, 0, 800, 600), QRect(386, 0, 403, 166) },
        { "the usual place kept within the area first", QRect(200, 0, 455, 420),
            QRect(500, 20, 403, 560), QRect(0, 0, 800, 600), QRect(397, 424, 403, 176) },
        { "no room anywhere: as usual, within the area", QRect(200, 50, 455, 500),
            QRect(386, 20, 403, 560), QRect(0, 0, 800, 600), QRect(386, 20, 403, 560) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = PlaceClearOf(c.form, c.wanted, c.area, 160);
        EXPECT_EQ(placed, c.placed);
        // Every result must lie within its own area.
        EXPECT_TRUE(c.area.contains(placed));
    }
}

// Worked from the cases: with decimals, the integer part has len - decimals - 1 digits because the
// point takes one place, so 10 and 2 give seven nines, while 3 and 2, or 2 and 2, leave none and
// give 0. With no decimals, or -1, all len places are nines.
TEST(CalcMaxValue, NinesForTheIntegerPart)
{
    struct Case
    {
        int len, decimals;
        qint64 max;
    };
    for (const Case& c : { Case { 10, 2, 9999999 }, Case { 4, 0, 9999 }, Case { 9, 0, 999999999 },
             Case { 3, 2, 0 }, Case { 2, 2, 0 }, Case { 7, 5, 9 }, Case { 5, -1, 99999 },
             Case { 16, 2, 9999999999999 }, Case { 18, 0, 999999999999999999 } }) {
        EXPECT_EQ(TQorForm::CalcMaxValue(c.len, c.decimals), c.max)
            << "Len " << c.len << ", Decimals " << c.decimals;
    }
    // Eighteen nines still fit in qint64, but nineteen pass its maximum of about 9.22e18, so 19
    // throws.
    EXPECT_THROW(TQorForm::CalcMaxValue(19, 0), std::overflow_error);
}

/// A list window with a parameter set of its own, as the reference lists have.
class TListForm : public TQorForm, public IPrmsForm
{
public:
    using TQorForm::TQorForm;
    // Hands out its own set, which is what makes CreateFormPrms return it.
    TPrms* GetPrms() override { return &m_prms; }
    void FormShow() override
    {
        // The base FormShow runs first; the appended "!" then shows the test that the form ran
        // with the value the caller put into the set.
        TQorForm::FormShow();
        m_prms.SetPrm(QStringLiteral("KLIEN"),
            m_prms.GetPrm(QStringLiteral("KLIEN")).toString() + QStringLiteral("!"));
    }

private:
    TPrms m_prms;
};

TEST_F(WindowRoutinesTest, CreateFormPrmsHandsOutTheFormsOwnSet)
{
    TListForm* list = nullptr;
    // Creates the form into `list` and returns the form's set.
    TPrms* prms = CreateFormPrms(list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(prms, list->GetPrms());
    prms->SetPrm(QStringLiteral("KLIEN"), QStringLiteral("K1"));
    QPointer<TListForm> guard(list);
    // Esc cancels the form once the callback runs on the shown form.
    WhenShown<TListForm>([](TListForm*) { Press(Qt::Key_Escape); });
    EXPECT_EQ(list->exec(), mrCancel);
    ASSERT_FALSE(guard.isNull()) << "the caller reads the set before it releases the form";
    EXPECT_EQ(prms->GetPrm(QStringLiteral("KLIEN")).toString(), QStringLiteral("K1!"));
    // exec left the form alive, so the caller deletes it.
    delete list;

    TQorForm* plain = nullptr;
    // A plain TQorForm has no IPrmsForm set, so the answer is null.
    EXPECT_EQ(CreateFormPrms(plain), nullptr) << "a form without a set of its own";
    // Frees the form if one was created; deleting a null pointer does nothing.
    delete plain;
}

// ---------------------------------------------------------------------------------------
// Entry forms

/// A small modal list window that the card opens as a picker.
class TPickerForm : public TQorForm
{
public:
    using TQorForm::TQorForm;
};

/// What the next client card shows.
struct CardSetup
{
    // The dataset the card binds its editors to.
    Dataset* source = nullptr;
    // Save and Cancel are the default buttons.
    quint8 buttons = TQorBlankForm::bbSave | TQorBlankForm::bbCancel;
    // The elaborated `class TClientBlank` declares the card class ahead of its definition below;
    // the callback is run from DoInsert.
    std::function<void(class TClientBlank*)> onInsert;
};

/// The client card of the tests: code (with a picker on Ins and a clear button on Del), name,
/// an unbound date and an unbound amount. ShowFormAt creates it, so what it shows comes from
/// Next.
class TClientBlank : public TQorBlankForm
{
public:
    // ShowFormAt builds the card with its default constructor, so each test states what the next
    // card shows here. The constructor copies it into m_setup, so later changes to Next do not
    // reach a card that is already built.
    static inline CardSetup Next;

    explicit TClientBlank(QWidget* parent = nullptr)
        : TQorBlankForm(parent)
        , m_setup(Next)
    {
        // The editors sit on pBlank at x 110, 200 pixels wide, at the given tops.
        eKLIEN = MakeEditor<TQorEditEh>("eKLIEN", 20);
        // Two lines: the name's 90 characters fit the card's width on them.
        eNAMEP = MakeEditor<TQorEditEh>("eNAMEP", 46, 32);
        eDATE = MakeEditor<TQorDateTimeEditEh>("eDATE", 84);
        eSUMMA = MakeEditor<TQorNumberEditEh>("eSUMMA", 110);
    }

    TQorEditEh* eKLIEN;
    TQorEditEh* eNAMEP;
    TQorDateTimeEditEh* eDATE;
    TQorNumberEditEh* eSUMMA;
    // inserts counts DoInsert calls, picks counts Ins presses in eKLIEN, and prmsAtShow holds the
    // Prms seen in FormShow.
    int inserts = 0;
    int picks = 0;
    TPrms* prmsAtShow = nullptr;

    void FormShow() override
    {
        setWindowTitle(U("Клиент"));
        // DataSource and Buttons are set before the base FormShow, which builds the card from
        // them, as the button layout test shows.
        DataSource = m_setup.source;
        Buttons = m_setup.buttons;
        TQorBlankForm::FormShow();
        // Read after the base FormShow; the placement test expects it to be the set handed to
        // ShowFormAt.
        prmsAtShow = Prms;
        // In eKLIEN, Del clears through KeyEditClearClick, and Ins counts a pick and opens a
        // TPickerForm modally at the editor; it is bound to KLIEN of DataSource and editable.
        SetupEdit(
            eKLIEN, QStringLiteral("KLIEN"), [this](QObject* s) { KeyEditClearClick(s); },
            [this](QObject*) {
                ++picks;
                TPickerForm* picker = nullptr;
                // A local form variable: ShowFormAt creates the picker into it and releases it
                // when done.
                ShowFormAt(picker, 0, eKLIEN, nullptr);
            },
            QString(), true, DataSource);
        SetupEdit(eNAMEP, QStringLiteral("NAMEP"), nullptr, nullptr, QString(), true, DataSource);
        // The date and the amount have no field, so their values live only in the editors; the
        // amount takes 2 decimals within 10 places.
        SetupDateEdit(eDATE, QString(), nullptr, true, nullptr);
        SetupNumberEdit(eSUMMA, QString(), 2, 10, true, nullptr);
    }

protected:
    // Counts every call; the picker test expects one call per showing of a card on an inserting
    // dataset.
    void DoInsert() override
    {
        ++inserts;
        if (m_setup.onInsert)
            m_setup.onInsert(this);
    }

private:
    template <class Editor> Editor* MakeEditor(const char* name, int top, int height = 20)
    {
        // Parented to pBlank, which owns and frees it.
        auto* editor = new Editor(pBlank);
        editor->setObjectName(QLatin1String(name));
        editor->setGeometry(110, top, 200, height);
        return editor;
    }

    CardSetup m_setup;
};

class EntryFormTest : public FormsDbTest
{
protected:
    // Next is reset so that settings from an earlier test do not reach this test's cards.
    void SetUp() override
    {
        FormsDbTest::SetUp();
        TClientBlank::Next = CardSetup();
        TClientBlank::Next.source = ds.get();
    }
    void TearDown() override
    {
        // Reset so that the static does not keep pointing at the dataset that is destroyed with
        // the fixture.
        TClientBlank::Next = CardSetup();
        FormsDbTest::TearDown();
    }

    /// Shows the card modally at the opener's control while `drive` works it.
    int ShowCard(const std::function<void(TClientBlank*)>& drive, TPrms* prms = nullptr)
    {
        // Registered before ShowFormAt, which blocks while the card is modal.
        WhenShown<TClientBlank>(drive);
        TClientBlank* card = nullptr;
        // Align 0: the card is centred on the control.
        const int result = ShowFormAt(card, 0, opener.control, prms);
        EXPECT_EQ(card, nullptr) << "the form variable is cleared once the form is released";
        return result;
    }

    Opener opener;
};

// As the cases show, the bits are 1 for Preview, 2 for bNastr, 4 for Save and 8 for Cancel: 7
// shows Preview, bNastr and Save, and 12 shows Save and Cancel.
TEST_F(EntryFormTest, ButtonsChooseWhichButtonsShowAndWhereSaveAndSettingsStand)
{
    struct Case
    {
        quint8 buttons;
        const char* shown; // in tab order
        // In their panels: designed 88 and 0; Settings takes Print's place when Print is
        // hidden, Save takes Cancel's place when Cancel is hidden.
        int nastrLeft, saveLeft;
    };
    for (const Case& c : { Case { 4, "bSave", 0, 88 }, Case { 5, "bPreview bSave", 88, 88 },
             Case { 7, "bPreview bNastr bSave", 88, 88 }, Case { 8, "bCancel", 0, 0 },
             Case { 12, "bSave bCancel", 0, 0 }, Case { 6, "bNastr bSave", 0, 88 } }) {
        SCOPED_TRACE(testing::Message() << "Buttons " << int(c.buttons));
        TClientBlank::Next.buttons = c.buttons;
        QPointer<TClientBlank> card;
        const int result = ShowCard([&](TClientBlank* shown) {
            card = shown;
            QStringList visible;
            for (QPushButton* b : { shown->bPreview, shown->bNastr, shown->bSave, shown->bCancel })
                if (b->isVisible())
                    visible << b->objectName();
            EXPECT_EQ(visible.join(QLatin1Char(' ')), QLatin1String(c.shown));
            EXPECT_EQ(shown->bNastr->x(), c.nastrLeft);
            EXPECT_EQ(shown->bSave->x(), c.saveLeft);
            if (c.saveLeft == 88) {
                // With Save at 88, its right edge lands 6 pixels from the card's right side.
                EXPECT_EQ(shown->bSave->mapTo(shown, QPoint(shown->bSave->width(), 0)).x(),
                    shown->width() - 6)
                    << "Save at the right edge, inside the padding";
            }
            // Each command's action is enabled exactly when its bit is set.
            EXPECT_EQ(shown->aSave->isEnabled(), bool(c.buttons & TQorBlankForm::bbSave));
            EXPECT_EQ(shown->aPreview->isEnabled(), bool(c.buttons & TQorBlankForm::bbPreview));
            EXPECT_EQ(shown->aNastr->isEnabled(), bool(c.buttons & TQorBlankForm::bbNastr));
            // The size stays 489 by 261 whatever buttons show.
            EXPECT_EQ(shown->size(), QSize(489, 261));
            EXPECT_EQ(shown->minimumSize(), shown->maximumSize()) << "the size is fixed";
            Press(Qt::Key_Escape); // cancels, also where the Cancel button is hidden
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_TRUE(card.isNull()) << "ShowFormAt released the form";
    }
}

TEST_F(EntryFormTest, ShowFormAtPlacesTheFormAtTheControlAndHandsItTheParameters)
{
    TPrms prms;
    for (quint8 align : { 0, 1 }) {
        SCOPED_TRACE(testing::Message() << "Align " << int(align));
        WhenShown<TClientBlank>([&](TClientBlank* shown) {
            EXPECT_EQ(shown->prmsAtShow, &prms) << "Prms is set before FormShow";
            const QRect frame = shown->frameGeometry();
            const QRect control(opener.control->mapToGlobal(QPoint(0, 0)), opener.control->size());
            // Worked: the control is 400 high, so a frame h pixels high starts (400 - h) / 2 below
            // the control's top, with the integer division dropping an odd half pixel.
            EXPECT_EQ(frame.top(), control.top() + (control.height() - frame.height()) / 2);
            if (align == 0)
                EXPECT_EQ(frame.left(), control.left() + (control.width() - frame.width()) / 2);
            else
                EXPECT_EQ(frame.right(), control.right() - 11);
            Press(Qt::Key_Escape);
        });
        TClientBlank* card = nullptr;
        // The same set is handed in both times, and the callback compares it with the one FormShow
        // saw.
        EXPECT_EQ(ShowFormAt(card, align, opener.control, &prms), mrCancel);
    }
}

// Three ways out of a changed card: Ctrl+Enter posts and gives mrOk, Esc with Yes to the question
// cancels, and closing the window cancels.
TEST_F(EntryFormTest, CtrlEnterPostsTheRecordAndEscCancelsTheEdit)
{
    {
        SCOPED_TRACE("Ctrl+Enter");
        const int result = ShowCard([&](TClientBlank* card) {
            EXPECT_EQ(FocusedName(), QStringLiteral("eKLIEN")) << "the first editor has the focus";
            EXPECT_EQ(card->eKLIEN->text(), QStringLiteral("K1"));
            // Tab goes from the code to the name, the next editor set up.
            Press(Qt::Key_Tab);
            EXPECT_EQ(FocusedName(), QStringLiteral("eNAMEP"));
            // Selecting all makes the typing replace the whole name.
            card->eNAMEP->selectAll();
            Type(U("Новое имя"));
            EXPECT_EQ(ds->state(), Dataset::State::Edit) << "typing edits the record";
            // Ctrl+Enter saves from inside an editor.
            Press(Qt::Key_Return, Qt::ControlModifier);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(ds->state(), Dataset::State::Browse);
        EXPECT_EQ(StoredName(1), U("Новое имя")) << "posted to the database";
    }
    {
        SCOPED_TRACE("Esc, and Yes to the question");
        // The question focuses No, so Left moves to Yes and Return answers it.
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        const int result = ShowCard([&](TClientBlank* card) {
            card->eNAMEP->setFocus();
            card->eNAMEP->selectAll();
            Type(U("Не сохранять"));
            EXPECT_EQ(ds->state(), Dataset::State::Edit);
            Press(Qt::Key_Escape);
        });
        EXPECT_EQ(yes.messages, QStringList { U("Выйти без сохранения?") });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(ds->state(), Dataset::State::Browse) << "closing cancelled the edit";
        // The dataset reads back the name posted in the first block, so cancelling restored the
        // record and dropped the typed text.
        EXPECT_EQ(ds->field(QStringLiteral("NAMEP")).asString(), U("Новое имя"));
        EXPECT_EQ(StoredName(1), U("Новое имя"));
    }
    {
        SCOPED_TRACE("closed by the window's close button");
        const int result = ShowCard([&](TClientBlank* card) {
            card->eNAMEP->setFocus();
            Type(U("!"));
            EXPECT_EQ(ds->state(), Dataset::State::Edit);
            // close() ends the card the way its window's close button would.
            card->close();
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(ds->state(), Dataset::State::Browse);
        EXPECT_EQ(StoredName(1), U("Новое имя"));
    }
}

TEST_F(EntryFormTest, EscClosesAnOpenCalendarFirstThenTheForm)
{
    const int result = ShowCard([&](TClientBlank* card) {
        // Two Tabs go from eKLIEN through eNAMEP to eDATE.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        ASSERT_EQ(FocusedName(), QStringLiteral("eDATE"));
        // On a date editor, Ins opens the calendar.
        Press(Qt::Key_Insert);
        ASSERT_TRUE(card->eDATE->isDropDownOpen()) << "Ins opens the calendar";
        ASSERT_NE(card->eDATE->calendar(), nullptr);
        Press(Qt::Key_Escape);
        EXPECT_FALSE(card->eDATE->isDropDownOpen());
        EXPECT_TRUE(card->isVisible()) << "the first Esc only closes the calendar";
        // Closing the calendar with Esc takes no date, so the unbound date stays Null.
        EXPECT_TRUE(card->eDATE->value().isNull()) << "no date was taken";

        // The Cancel command itself does the same while the calendar is open.
        Press(Qt::Key_Insert);
        ASSERT_TRUE(card->eDATE->isDropDownOpen());
        // aCancel is the command that Esc fires.
        card->aCancel->trigger();
        EXPECT_FALSE(card->eDATE->isDropDownOpen());
        EXPECT_TRUE(card->isVisible());

        // The calendar popup may keep the activation for a while, and the last Esc must go to the
        // card itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == card; }, 3000));
        // Nothing was changed, so this Esc closes the card without a question.
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);
}

// Esc on a changed form asks before it drops the changes, No by default: Enter (or Esc) on the
// question keeps the form with what was typed, and the record unsaved.
TEST_F(EntryFormTest, EscOnAChangedFormAsksAndNoKeepsTheFormAndItsValues)
{
    // Return answers the focused default, No.
    DialogWatcher no(Qt::Key_Return);
    const int result = ShowCard([&](TClientBlank* card) {
        card->eNAMEP->setFocus();
        card->eNAMEP->selectAll();
        Type(U("Исправлено"));
        Press(Qt::Key_Escape);
        EXPECT_EQ(no.messages, QStringList { U("Выйти без сохранения?") });
        // The question has no caption.
        EXPECT_EQ(no.captions, QStringList { QString() });
        EXPECT_TRUE(card->isVisible()) << "No keeps the form";
        EXPECT_EQ(card->eNAMEP->text(), U("Исправлено"));
        EXPECT_EQ(ds->state(), Dataset::State::Edit) << "the edit is still pending";
        // The question took the activation, and Ctrl+Enter must reach the card once it has it
        // back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == card; }, 3000));
        Press(Qt::Key_Return, Qt::ControlModifier); // and it can still be saved
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(StoredName(1), U("Исправлено"));
}

// Whether Esc asks: only when an editor, bound or not, holds another value than when the form
// had opened, or text it refused; a new record as DoInsert filled it is no change.
TEST_F(EntryFormTest, EscAsksOnlyWhenAnEditorHoldsAnotherValueThanWhenTheFormOpened)
{
    struct Case
    {
        const char* what;
        bool insert;
        std::function<void(TClientBlank*)> act;
        bool asks;
    };
    const Case cases[] = {
        { "untouched", false, [](TClientBlank*) {}, false },
        { "moved through the fields only", false,
            [](TClientBlank*) {
                Press(Qt::Key_Return);
                // Return moves on through the fields without saving.
                Press(Qt::Key_Return);
            },
            false },
        { "typed and typed back", false,
            [](TClientBlank* card) {
                card->eNAMEP->setFocus();
                // end(false) puts the cursor after the last character without selecting, so "x" is
                // appended and Backspace removes it, leaving the value as it opened.
                card->eNAMEP->end(false);
                Type(QStringLiteral("x"));
                Press(Qt::Key_Backspace);
            },
            false },
        { "a new record as DoInsert filled it", true, [](TClientBlank*) {}, false },
        { "a new record typed into", true,
            [](TClientBlank* card) {
                card->eNAMEP->setFocus();
                Type(U("Новый"));
            },
            true },
        { "a bound text changed", false,
            [](TClientBlank* card) {
                card->eNAMEP->setFocus();
                Type(QStringLiteral("!"));
            },
            true },
        { "an unbound amount typed", false,
            [](TClientBlank* card) {
                card->eSUMMA->setFocus();
                Type(QStringLiteral("12"));
            },
            true },
        { "a date half typed and refused", false,
            [](TClientBlank* card) {
                card->eDATE->setFocus();
                // Four digits are not a full date, so the editor refuses the text.
                Type(QStringLiteral("3102"));
                Press(Qt::Key_Escape); // the first question is about the refused text
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inserting cases start the card on a new record, which makes it run DoInsert.
        if (c.insert)
            ds->append();
        // Set in every case, but only the inserting ones call it. The value it sets counts as the
        // opening value, which is why the case of a new record as DoInsert filled it must not ask.
        TClientBlank::Next.onInsert
            = [](TClientBlank* card) { card->eNAMEP->setValue(U("Заполнено при открытии")); };
        // Every question that comes is answered Yes, so every case leaves without saving.
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        const int result = ShowCard([&](TClientBlank* card) {
            c.act(card);
            Press(Qt::Key_Escape);
        });
        EXPECT_EQ(result, mrCancel);
        // The watcher stays empty exactly when no question was asked.
        EXPECT_EQ(yes.messages.isEmpty(), !c.asks)
            << yes.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ds->state(), Dataset::State::Browse);
        // Whatever the case, the database must still hold the two original clients, unchanged.
        EXPECT_EQ(StoredCount(), 2) << "nothing was saved";
        EXPECT_EQ(StoredName(1), U("Клиент 1"));
    }
}

TEST_F(EntryFormTest, DoInsertRunsOncePerShowingAlthoughAPickerTakesTheFocus)
{
    // An inserting dataset, so the card runs DoInsert when shown.
    ds->append();
    int picks = 0;
    const int result = ShowCard([&](TClientBlank* card) {
        EXPECT_EQ(card->inserts, 1);
        for (int i = 0; i < 2; ++i) {
            // Registered before each Ins, which opens the picker modally from inside this
            // callback.
            WhenShown<TPickerForm>([](TPickerForm*) { Press(Qt::Key_Escape); });
            Press(Qt::Key_Insert); // the picker of eKLIEN, closed by Esc
            // The picker's closing hands the activation back to the card; waiting for it keeps the
            // next key from going to the picker.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == card; }, 3000))
                << "the card has the keyboard again";
        }
        // Copied before Esc, because ShowFormAt frees the card once it closes.
        picks = card->picks;
        EXPECT_EQ(card->inserts, 1) << "coming back from the picker is no new activation";
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(result, mrCancel);
    // The new record was cancelled, so recordCount counts only the two stored rows.
    EXPECT_EQ(ds->state(), Dataset::State::Browse) << "the new record was dropped";
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(StoredCount(), 2);

    // Each showing is activated anew.
    ds->append();
    // A second showing on a new record runs DoInsert again, once.
    EXPECT_EQ(ShowCard([](TClientBlank* card) {
        EXPECT_EQ(card->inserts, 1);
        Press(Qt::Key_Escape);
    }),
        mrCancel);
    // Not inserting: no DoInsert.
    EXPECT_EQ(ShowCard([](TClientBlank* card) {
        // The previous new record was cancelled, so the dataset is browsing and DoInsert is not
        // called.
        EXPECT_EQ(card->inserts, 0);
        Press(Qt::Key_Escape);
    }),
        mrCancel);
}

TEST_F(EntryFormTest, AFormCancelsItselfFromDoInsert)
{
    // As the cash order does when no client was picked.
    ds->append();
    // DoInsert asks the card to cancel itself before any key is pressed.
    TClientBlank::Next.onInsert = [](TClientBlank* card) { card->CancelLater(); };
    // If the card does not close within 5 seconds, the timer fails the test and ends whatever
    // modal dialog is open with -1, so that ShowFormAt returns.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the form did not close itself";
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->done(-1);
    });
    guard.start(5000);
    TClientBlank* card = nullptr;
    // The card closed itself with mrCancel; the new record is dropped and nothing is stored.
    EXPECT_EQ(ShowFormAt(card, 0, opener.control, nullptr), mrCancel);
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(StoredCount(), 2);
}

/// A form that sets up one editor of each kind, in a known order.
class TSetupForm : public TQorBlankForm
{
public:
    explicit TSetupForm(QWidget* parent = nullptr)
        : TQorBlankForm(parent)
    {
        eCode = Make<TQorEditEh>("eCode");
        eDate = Make<TQorDateTimeEditEh>("eDate");
        eSum = Make<TQorNumberEditEh>("eSum");
        cbMark = Make<TQorCheckBoxEh>("cbMark");
        cbKind = Make<TQorComboBoxEh>("cbKind");
        eQty = Make<TQorNumberEditEh>("eQty");
        // SetKolvo(true) is what makes eQty's limit and format differ from eSum's in the test
        // below, although both have Len 10.
        eQty->SetKolvo(true);
        eClearOnly = Make<TQorEditEh>("eClearOnly");
    }

    // Static for the same reason as TClientBlank::Next: ShowFormAt builds the form with its
    // default constructor.
    static inline Dataset* Source = nullptr;
    TQorEditEh* eCode;
    TQorDateTimeEditEh* eDate;
    TQorNumberEditEh* eSum;
    TQorCheckBoxEh* cbMark;
    TQorComboBoxEh* cbKind;
    TQorNumberEditEh* eQty;
    TQorEditEh* eClearOnly;
    int selects = 0;

    // The order of set-up decides the tab order, and the seven Setup calls make TabCounter 7.
    void FormShow() override
    {
        DataSource = Source;
        Buttons = bbSave | bbCancel;
        TQorBlankForm::FormShow();
        SetupEdit(
            eCode, QStringLiteral("KLIEN"), [this](QObject* s) { KeyEditClearClick(s); },
            [this](QObject*) { ++selects; }, QString(), true, Source);
        // eDate is set up not editable, so it is read-only and Tab passes it by.
        SetupDateEdit(
            eDate, QString(), [this](QObject* s) { EditClearClick(s); }, false, nullptr);
        SetupNumberEdit(eSum, QString(), 2, 10, true, nullptr);
        SetupCheckBox(
            cbMark, QString(), nullptr, true, false, QStringLiteral("1"), QStringLiteral("0"));
        SetupComboBox(cbKind, QString(), true, nullptr);
        cbKind->setItems({ U("дебет"), U("кредит") });
        // Keeps the Delete key from changing the combo box, which the test checks below.
        IgnoreDeleteKeyDown(cbKind);
        SetupNumberEdit(eQty, QString(), 3, 10, true, nullptr);
        SetupEdit(
            eClearOnly, QString(), [this](QObject* s) { EditClearClick(s); }, nullptr, QString(),
            true, nullptr);
    }

private:
    template <class Editor> Editor* Make(const char* name)
    {
        auto* editor = new Editor(pBlank);
        editor->setObjectName(QLatin1String(name));
        // The top grows with the number of widgets pBlank already holds: with 8 of them it is 10 +
        // 25 * 8 / 4 = 60. The tab checks depend only on the order of set-up, not on the rows.
        editor->setGeometry(160, 10 + 25 * pBlank->findChildren<QWidget*>().size() / 4, 150, 20);
        return editor;
    }
};

TEST_F(EntryFormTest, SetupRoutinesNumberTheTabOrderAndDressTheEditors)
{
    TSetupForm::Source = ds.get();
    WhenShown<TSetupForm>([](TSetupForm* form) {
        EXPECT_EQ(form->TabCounter, 7);
        EXPECT_EQ(form->TabOrderList(),
            (QList<QWidget*> { form->eCode, form->eDate, form->eSum, form->cbMark, form->cbKind,
                form->eQty, form->eClearOnly }));

        // Tab visits the editable ones in the order of set-up, then the buttons.
        QStringList visited { FocusedName() };
        // Eight Tabs from eCode pass the five other editable editors and both buttons, then wrap
        // to eCode; eDate is left out as read-only.
        for (int i = 0; i < 8; ++i) {
            Press(Qt::Key_Tab);
            visited << FocusedName();
        }
        EXPECT_EQ(visited.join(QLatin1Char(' ')),
            QStringLiteral("eCode eSum cbMark cbKind eQty eClearOnly bSave bCancel eCode"));
        // On the buttons the arrows walk the tab stops.
        form->bSave->setFocus();
        // On the buttons, Right and Down go to the next tab stop and Left and Up to the previous
        // one, wrapping from bCancel to eCode and back.
        Press(Qt::Key_Right);
        EXPECT_EQ(FocusedName(), QStringLiteral("bCancel"));
        Press(Qt::Key_Down);
        EXPECT_EQ(FocusedName(), QStringLiteral("eCode"));
        Press(Qt::Key_Up);
        EXPECT_EQ(FocusedName(), QStringLiteral("bCancel"));
        Press(Qt::Key_Left);
        EXPECT_EQ(FocusedName(), QStringLiteral("bSave"));
        Press(Qt::Key_Left);
        EXPECT_EQ(FocusedName(), QStringLiteral("eClearOnly"));

        // Read-only and colours.
        EXPECT_FALSE(form->eCode->isReadOnly());
        // Editable editors are white, while read-only ones and check boxes take FaceColor.
        EXPECT_EQ(form->eCode->color(), QColor(Qt::white));
        EXPECT_TRUE(form->eDate->isReadOnly()) << "not editable";
        EXPECT_EQ(form->eDate->color(), FaceColor());
        EXPECT_EQ(form->cbMark->color(), FaceColor()) << "a check box always";
        // Fonts.
        EXPECT_EQ(form->eCode->font().family(), QStringLiteral("Lucida Console"));
        // Text editors use the monospaced family, while numbers and captions use the smaller
        // proportional one.
        EXPECT_EQ(form->eCode->font().pointSize(), 9);
        EXPECT_EQ(form->eSum->font().family(), QStringLiteral("Verdana"));
        EXPECT_EQ(form->eSum->font().pointSize(), 8);
        EXPECT_EQ(form->eCode->Caption()->font().family(), QStringLiteral("Verdana"));
        EXPECT_EQ(form->eCode->Caption()->font().pointSize(), 8);
        // Bound to the field.
        EXPECT_EQ(form->eCode->text(), QStringLiteral("K1"));

        // Numbers: Len 10 with 2 decimals; a quantity.
        EXPECT_DOUBLE_EQ(form->eSum->maxValue(), 9999999.99);
        // Len 10 with 2 decimals leaves 7 integer digits, as CalcMaxValue gives, hence 9999999.99
        // and seven places before the point in the format.
        EXPECT_EQ(form->eSum->displayFormat(), QStringLiteral("######0.00"));
        EXPECT_EQ(form->eSum->MaxLength(), 10);
        EXPECT_EQ(form->eSum->DecimalPlaces(), 2);
        // The quantity editor, with Len 10 and 3 decimals, gets eight integer nines and a format
        // of its own.
        EXPECT_DOUBLE_EQ(form->eQty->maxValue(), 99999999);
        EXPECT_EQ(form->eQty->displayFormat(), QStringLiteral("0.######"));

        // Edit buttons.
        EXPECT_EQ(form->eClearOnly->editButtonCount(), 0) << "OnClear alone installs nothing";
        // eCode has both handlers: button 0 is the Ins ellipsis that selects, and button 1 is the
        // Del minus that clears.
        ASSERT_EQ(form->eCode->editButtonCount(), 2);
        EXPECT_EQ(form->eCode->editButton(0)->shortcut(), QKeySequence(Qt::Key_Insert));
        EXPECT_EQ(form->eCode->editButton(0)->hint(), QStringLiteral("Ins"));
        EXPECT_EQ(form->eCode->editButton(0)->kind(), qor::dbaware::EditButton::Ellipsis);
        EXPECT_EQ(form->eCode->editButton(1)->shortcut(), QKeySequence(Qt::Key_Delete));
        EXPECT_EQ(form->eCode->editButton(1)->kind(), qor::dbaware::EditButton::Minus);
        // The read-only eDate keeps its Ins hint but its calendar button is disabled, and its Del
        // clear button remains.
        EXPECT_FALSE(form->eDate->dropDownButton()->isEnabled()) << "no calendar when read-only";
        EXPECT_EQ(form->eDate->dropDownButton()->hint(), QStringLiteral("Ins"));
        ASSERT_EQ(form->eDate->editButtonCount(), 1);
        EXPECT_EQ(form->eDate->editButton(0)->hint(), QStringLiteral("Del"));
        EXPECT_TRUE(form->cbKind->dropDownButton()->isEnabled());

        // The keys of the buttons.
        form->eCode->setFocus();
        // Ins in eCode runs the select handler.
        Press(Qt::Key_Insert);
        EXPECT_EQ(form->selects, 1);
        form->eCode->KeyValue = QStringLiteral("K1");
        // Del runs KeyEditClearClick, which empties both the key value and the text.
        Press(Qt::Key_Delete);
        EXPECT_TRUE(form->eCode->KeyValue.isNull());
        EXPECT_TRUE(form->eCode->value().isNull());
        // Delete does not clear the combo box.
        form->cbKind->setFocus();
        form->cbKind->setItemIndex(1);
        Press(Qt::Key_Delete);
        EXPECT_EQ(form->cbKind->itemIndex(), 1);

        // Clearing eCode changed a bound value, so Esc now asks; the watcher is made just before
        // it, and Left then Return answer Yes.
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return }); // leave without saving
        Press(Qt::Key_Escape);
    });
    TSetupForm* form = nullptr;
    // Leaving without saving cancels the edit that the clearing started.
    EXPECT_EQ(ShowFormAt(form, 0, opener.control, nullptr), mrCancel);
    EXPECT_EQ(ds->state(), Dataset::State::Browse) << "the cleared code was not kept";
    EXPECT_EQ(StoredCount(), 2);
    // Reset so that the static does not outlive the fixture's dataset.
    TSetupForm::Source = nullptr;
}

} // namespace

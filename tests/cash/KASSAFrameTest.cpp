// The cash journal on the main window, driven from the keyboard against a fresh cash database:
// how it opens and leaves, the mark, the order within a day, the column groups, deletion, the
// filter line, the print menu, and the commands that do nothing on an empty journal.

#include "Journal.h"
#include "cash/uKASSABlank.h"
#include "cash/uKASSAExport.h"
#include "cash/uKASSAFilter.h"
#include "cash/uKASSAFrame.h"
#include "cash/uKASSASum.h"
#include "cash/uOperForm.h"
#include "cash/uRiverLogForm.h"
#include "cash/uUnsealBlank.h"
#include "core/uMainForm.h"
#include "db/Query.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/qorColumnWidths.h"
#include "refs/uS_KLIENForm.h"
#include "refs/uS_SCHETForm.h"
#include "reporting/uPreviewForm.h"
#include "support/DialogWatcher.h"
#include "support/Keyboard.h"
#include "support/Shots.h"
#include "support/Text.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>

using namespace qor;
using namespace qor::test;

namespace {

/// The top row a grid shows: where it stands against the titles above it.
struct DbGridTopRow
{
    explicit DbGridTopRow(const dbaware::DbGrid* grid)
        : g(grid)
    { }
    QRect rect() const
    {
        const QRect r = g->visualRect(g->model()->index(g->rowAt(0), 0));
        return QRect(g->viewport()->mapTo(g, r.topLeft()), r.size());
    }
    /// Below the titles, its whole height within the list.
    bool whole() const
    {
        return rect().top() > g->horizontalHeader()->geometry().bottom()
            && rect().top() == g->viewport()->mapTo(g, QPoint(0, 0)).y();
    }
    std::string describe() const
    {
        return QStringLiteral("row %1 at %2, titles end at %3")
            .arg(g->rowAt(0))
            .arg(rect().top())
            .arg(g->horizontalHeader()->geometry().bottom())
            .toStdString();
    }
    const dbaware::DbGrid* g;
};

class KASSAFrameTest : public Journal
{
protected:
    void SetUp() override
    {
        Journal::SetUp();
        // Three receipt orders on 1 March (bases A, B, C in this order), one disbursement
        // order on 2 March.
        AddOrder("d", "'ABC'", "2011-03-01", "'1'", "100", "'A'");
        AddOrder("d", "'ABC'", "2011-03-01", "'2'", "200", "'B'");
        AddOrder("d", "'ABC'", "2011-03-01", "'3'", "300", "'C'");
        AddOrder("k", "'ABC'", "2011-03-02", "'1'", "50", "'K'");
        main = std::make_unique<TMainForm>(nullptr, dm.get());
        main->SetWorkDate(QDate(2011, 3, 5));
        frame = new TKASSAFrame(
            *dm, *main,
            [this] {
                TInstallationFolders folders;
                folders.Exchange = out.path();
                return folders;
            },
            ShowReport());
        main->SetJournalFrame(frame);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        Journal::TearDown();
    }

    /// Chooses "Движение" in the main menu, the way the cashier does: Alt has put the keyboard
    /// on the menu bar, Enter takes its first item.
    void OpenByMenu()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->MenuActive(); }));
        ASSERT_EQ(main->Menu()->activeAction()->text(), U("Движение"));
        Press(Qt::Key_Return);
        ASSERT_TRUE(frame->isVisible());
        ASSERT_EQ(FocusedName(), QStringLiteral("g"));
    }

    /// The bases of the orders as the database lists them (by date, then record number).
    QStringList StoredBases()
    {
        return Texts(*db, QStringLiteral("select OSNOV from RIVER order by DATA, NMR"));
    }
    /// The bases of the rows the journal shows, in its order.
    QStringList ShownBases()
    {
        QStringList bases;
        const int field = dm->qRIVER.field(QStringLiteral("OSNOV")).index();
        for (int row = 0; row < dm->qRIVER.recordCount(); ++row)
            bases << dm->qRIVER.value(row, field).toString();
        return bases;
    }
    /// The balance column of the rows the journal shows, in its order.
    QStringList ShownBalances()
    {
        QStringList balances;
        const int field = dm->qRIVER.field(QStringLiteral("OSTAT")).index();
        for (int row = 0; row < dm->qRIVER.recordCount(); ++row)
            balances
                << qor::moneyOf(dm->qRIVER.value(row, field)).value_or(qor::Money()).toString();
        return balances;
    }
    /// The totals line under the grid as the eye reads it.
    QString Totals() const
    {
        return QTextDocumentFragment::fromHtml(frame->lItog->text())
            .toPlainText()
            .replace(QChar(0xA0), QLatin1Char(' '));
    }
    int StoredCount(const QString& where = QString())
    {
        db::Query q(*db, db->readTransaction());
        q.setSql(QStringLiteral("select count(*) from RIVER ") + where);
        q.open();
        q.next();
        const int count = q.value(0).toInt();
        q.close();
        return count;
    }

    std::unique_ptr<TMainForm> main;
    TKASSAFrame* frame = nullptr;
};

} // namespace

// Every showing starts afresh: columns, all orders whatever filter was in force, the cursor on
// the last row, and Esc gives the keyboard back to "Движение".
TEST_F(KASSAFrameTest, OpensAfreshEachTimeAndEscLeavesForTheMenu)
{
    OpenByMenu();
    QStringList titles;
    for (int i = 0; i < frame->g->columnCount(); ++i)
        titles << frame->g->column(i).title;
    EXPECT_EQ(titles.join(QLatin1Char('|')),
        U("Документ|Клиент|Дебет|Кредит|к/сч|_|Остаток|Основание|Примечание"));
    EXPECT_TRUE(frame->g->column(5).checkBox);
    EXPECT_FALSE(frame->g->column(5).readOnly);
    EXPECT_TRUE(frame->g->isColumnVisible(7));
    EXPECT_FALSE(frame->g->isColumnVisible(8));
    EXPECT_EQ(dm->qRIVER.recordCount(), 4);
    EXPECT_EQ(dm->qRIVER.recNo(), 3);
    EXPECT_EQ(frame->pmGrid->actions().size(), 20); // with "Загрузить выписку банка…"

    // A filter left in force, then leave and open again.
    SetParams(QDate(2011, 3, 2), QVariant(), QVariant(), QVariant(), 1);
    frame->lFlt->setText(QStringLiteral("x"));
    dm->qRIVER.fullRefresh();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(dm->qRIVER.isOpen());
    OpenByMenu();
    EXPECT_EQ(ParamsText(), QStringLiteral("null|null|null|null|null"));
    EXPECT_TRUE(frame->lFlt->text().isEmpty());
    EXPECT_EQ(dm->qRIVER.recordCount(), 4);
    EXPECT_EQ(dm->qRIVER.recNo(), 3);

    // While the journal is shown, Esc is its own and the window stays open.
    Press(Qt::Key_Escape);
    EXPECT_TRUE(main->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->MenuActive(); }));
    EXPECT_EQ(main->Menu()->activeAction()->text(), U("Движение"));
}

TEST_F(KASSAFrameTest, TabSwitchesTheMarkOfTheCurrentOrder)
{
    OpenByMenu();
    Press(Qt::Key_Tab);
    EXPECT_EQ(StoredCount(QStringLiteral("where STS = 1 and OSNOV = 'K'")), 1);
    EXPECT_EQ(dm->qRIVER.field(QStringLiteral("STS")).asInteger(), 1);
    EXPECT_EQ(FocusedName(), QStringLiteral("g")) << "Tab stays in the journal";
    Press(Qt::Key_Tab);
    EXPECT_EQ(StoredCount(QStringLiteral("where STS = 1")), 0);
    EXPECT_EQ(dm->qRIVER.recNo(), 3);
}

// Ctrl+Up and Ctrl+Down exchange an order with its neighbour, never across days; the cursor
// follows the moved order. The cases run one after the other on the same journal.
TEST_F(KASSAFrameTest, OrdersMoveWithinTheirDayOnly)
{
    OpenByMenu();
    struct Case
    {
        int row;
        Qt::Key key;
        const char* bases; // as the database then lists them
        int cursor;
    };
    const Case cases[] = {
        { 0, Qt::Key_Up, "A B C K", 0 }, // the first row
        { 3, Qt::Key_Up, "A B C K", 3 }, // the first order of its day
        { 2, Qt::Key_Up, "A C B K", 1 },
        { 2, Qt::Key_Down, "A C B K", 2 }, // the last order of its day
        { 3, Qt::Key_Down, "A C B K", 3 }, // the last row
        { 0, Qt::Key_Down, "C A B K", 1 },
    };
    for (const Case& c : cases) {
        dm->qRIVER.setRecNo(c.row);
        Press(c.key, Qt::ControlModifier);
        const QString expected = QString::fromLatin1(c.bases);
        EXPECT_EQ(StoredBases().join(QLatin1Char(' ')), expected) << c.row << " " << c.key;
        EXPECT_EQ(ShownBases().join(QLatin1Char(' ')), expected) << c.row << " " << c.key;
        EXPECT_EQ(dm->qRIVER.recNo(), c.cursor) << c.row << " " << c.key;
    }
}

// The balance after each order and the totals line follow every change the journal makes:
// the mark, a move within the day, a deletion; a filter hides orders, not their money. The
// steps run one after the other on the same journal (no opening balance: A 100, B 200, C 300
// received on 1 March, K 50 paid out on 2 March).
TEST_F(KASSAFrameTest, BalanceColumnAndTotalsFollowTheJournalsChanges)
{
    OpenByMenu();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* bases;
        const char* balances;
        const char* totals;
    };
    const Step steps[] = {
        { "opened", [] {}, "A B C K", "100.00 300.00 600.00 550.00",
            "Приход: 600,00   Расход: 50,00   Остаток на конец: 550,00" },
        { "the mark changes no money", [] { Press(Qt::Key_Tab); }, "A B C K",
            "100.00 300.00 600.00 550.00",
            "Приход: 600,00   Расход: 50,00   Остаток на конец: 550,00" },
        { "C moved before B",
            [this] {
                dm->qRIVER.setRecNo(2);
                Press(Qt::Key_Up, Qt::ControlModifier);
            },
            "A C B K", "100.00 400.00 600.00 550.00",
            "Приход: 600,00   Расход: 50,00   Остаток на конец: 550,00" },
        { "C deleted",
            [this] {
                dm->qRIVER.setRecNo(1);
                DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
                Press(Qt::Key_Delete);
            },
            "A B K", "100.00 300.00 250.00",
            "Приход: 300,00   Расход: 50,00   Остаток на конец: 250,00" },
        { "a filter from 2 March: the orders before it count",
            [] {
                WhenShown<TKASSAFilter>([](TKASSAFilter*) {
                    Type(QStringLiteral("02032011"));
                    Press(Qt::Key_Return, Qt::ControlModifier);
                });
                Press(Qt::Key_F, Qt::AltModifier);
            },
            "K", "250.00", "Приход: 0,00   Расход: 50,00   Остаток на конец: 250,00" },
        { "a filter by the mark hides the receipts of the same day",
            [this] {
                SetParams(QVariant(), QVariant(), QVariant(), QVariant(), 0);
                dm->qRIVER.fullRefresh();
            },
            "A B", "100.00 300.00", "Приход: 300,00   Расход: 0,00   Остаток на конец: 300,00" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(ShownBases().join(QLatin1Char(' ')), QLatin1String(step.bases));
        EXPECT_EQ(ShownBalances().join(QLatin1Char(' ')), QLatin1String(step.balances));
        EXPECT_EQ(Totals(), U(step.totals));
    }
}

TEST_F(KASSAFrameTest, LeftAndRightShowTheBasisOrTheNote)
{
    OpenByMenu();
    // With the menu bar taken by Alt the arrows are the menu's, not the journal's.
    Press(Qt::Key_Alt);
    ASSERT_TRUE(main->MenuActive());
    Press(Qt::Key_Right);
    EXPECT_EQ(main->Menu()->activeAction()->text(), U("Отчеты"));
    EXPECT_EQ(frame->g->tag(), 1);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return FocusedName() == QStringLiteral("g"); }));

    const auto shown = [this] {
        return QString::fromLatin1(frame->g->isColumnVisible(7) ? "O" : "")
            + QString::fromLatin1(frame->g->isColumnVisible(8) ? "P" : "");
    };
    const std::pair<Qt::Key, const char*> steps[] = { { Qt::Key_Right, "P" },
        { Qt::Key_Right, "P" }, { Qt::Key_Left, "O" }, { Qt::Key_Left, "O" } };
    for (const auto& [key, expected] : steps) {
        Press(key);
        EXPECT_EQ(shown(), QLatin1String(expected));
        EXPECT_EQ(frame->g->tag(), QLatin1String(expected) == QLatin1String("P") ? 2 : 1);
    }
}

// Deleting asks once: «Удалить "выделенные"» for a selection of several, "Удалить" otherwise;
// a "Нет" keeps everything.
TEST_F(KASSAFrameTest, DeletionAsksForTheSelectionOrTheCurrentOrder)
{
    OpenByMenu();
    {
        DialogWatcher no; // Esc answers No
        Press(Qt::Key_Delete);
        EXPECT_EQ(no.messages, QStringList { U("Удалить расходный ордер № 1 от 02.03.2011?") });
    }
    EXPECT_EQ(StoredCount(), 4);
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    Press(Qt::Key_Delete);
    EXPECT_EQ(StoredBases(),
        QStringList({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    Press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(frame->g->selectedRowCount(), 2);
    Press(Qt::Key_Delete);
    EXPECT_EQ(yes.messages,
        QStringList(
            { U("Удалить расходный ордер № 1 от 02.03.2011?"), U("Удалить \"выделенные\"") }));
    EXPECT_EQ(StoredBases(), QStringList { QStringLiteral("A") });
    EXPECT_EQ(ShownBases(), QStringList { QStringLiteral("A") });
    EXPECT_TRUE(frame->aDel->isEnabled()) << "the commands are on again";
}

// Deleting a receipt that a later day needs is refused as the requisites set it, the order
// staying; set to warn, the deletion asks again and goes on "Да".
TEST_F(KASSAFrameTest, DeletionThatSinksALaterDayIsRefusedOrAsked)
{
    // 600,00 in on 1 March, 50,00 out on 2 March and 500,00 on 3 March: 50,00 left.
    AddOrder("k", "'ABC'", "2011-03-03", "'2'", "500", "'L'");
    Exec(*db, QStringLiteral("update S_OFFIC set K_OSTAT = 2"));
    OpenByMenu();
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Up);
    ASSERT_EQ(dm->qRIVER.field(QStringLiteral("OSNOV")).asString(), QStringLiteral("B"));
    {
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        Press(Qt::Key_Delete);
        EXPECT_EQ(yes.messages,
            QStringList({ U("Удалить приходный ордер № 2 от 01.03.2011?"),
                U("Ордер не удалён.\nОстаток кассы на конец дня 03.03.2011 станет "
                  "отрицательным: −150,00.") }));
    }
    EXPECT_EQ(StoredCount(), 5);
    EXPECT_EQ(ShownBases(),
        QStringList({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
            QStringLiteral("K"), QStringLiteral("L") }));

    Exec(*db, QStringLiteral("update S_OFFIC set K_OSTAT = 1"));
    // The offscreen platform hands the keyboard to no window after the error dialog, which has
    // no owner; a window system gives it back to the main window.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    Press(Qt::Key_Delete);
    EXPECT_EQ(yes.messages,
        QStringList({ U("Удалить приходный ордер № 2 от 01.03.2011?"),
            U("Остаток кассы на конец дня 03.03.2011 станет отрицательным: −150,00.\n"
              "Удалить ордер?") }));
    EXPECT_EQ(StoredBases(),
        QStringList({ QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("K"),
            QStringLiteral("L") }));
}

// On an empty journal the commands on an order do nothing and ask nothing; the totals still
// open, and so does the choice of a new order's kind, which Esc leaves without an order.
TEST_F(KASSAFrameTest, EmptyJournalDoesNothingOnMissingOrders)
{
    Exec(*db, QStringLiteral("delete from RIVER"));
    OpenByMenu();
    DialogWatcher watcher;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[]
        = { { Qt::Key_Return, {} }, { Qt::Key_Backspace, {} }, { Qt::Key_Delete, {} },
              { Qt::Key_Tab, {} }, { Qt::Key_C, Qt::AltModifier }, { Qt::Key_V, Qt::AltModifier },
              { Qt::Key_Up, Qt::ControlModifier }, { Qt::Key_Down, Qt::ControlModifier } };
    for (const auto& [key, modifiers] : keys) {
        Press(key, modifiers);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
    }
    EXPECT_TRUE(watcher.messages.isEmpty());

    bool sumShown = false;
    WhenShown<TKASSASum>([&](TKASSASum*) {
        sumShown = true;
        EXPECT_FALSE(frame->aIns->isEnabled()) << "the journal's commands are off meanwhile";
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(sumShown);

    bool kindShown = false;
    WhenShown<TOperForm>([&](TOperForm* form) {
        kindShown = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral(" "));
        ASSERT_EQ(form->g->rowCount(), 2);
        EXPECT_EQ(form->g->item(0, 0)->text(), U("   Приходный ордер"));
        EXPECT_EQ(form->g->item(1, 0)->text(), U("   Расходный ордер"));
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Insert);
    EXPECT_TRUE(kindShown);
    EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
    EXPECT_EQ(dm->qRIVER.recordCount(), 0);
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_TRUE(frame->aIns->isEnabled());
}

TEST_F(KASSAFrameTest, FilterTextNamesEachSetParameter)
{
    struct Case
    {
        QVariant df, dt, klien, schet, sts;
        const char* text;
    };
    const Case cases[] = {
        { QDate(2011, 1, 1), QDate(2011, 1, 31), {}, {}, 1, " [ 01.01.11-31.01.11,,,с меткой ]" },
        { {}, {}, {}, {}, 0, " [ -,,,без метки ]" },
        { {}, QDate(2011, 12, 31), U("Ёлкина Жанна Юрьевна"), QStringLiteral("50.01"), {},
            " [ -31.12.11,Ёлкина Жанна Юрьевна,50.01,]" },
        { {}, {}, {}, {}, {}, "" },
    };
    for (const Case& c : cases) {
        SetParams(c.df, c.dt, c.klien, c.schet, c.sts);
        EXPECT_EQ(TKASSAFrame::FilterText(dm->qRIVER), U(c.text));
    }
}

// Alt+F: the filter applied selects the orders again and is described in the filter line;
// Esc in the filter changes nothing.
TEST_F(KASSAFrameTest, FilterSelectsAgainAndIsDescribed)
{
    OpenByMenu();
    WhenShown<TKASSAFilter>([](TKASSAFilter*) {
        Type(QStringLiteral("02032011"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    Press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(frame->lFlt->text(), U(" [ 02.03.11-,,,]"));
    EXPECT_EQ(ShownBases(), QStringList { QStringLiteral("K") });

    WhenShown<TKASSAFilter>([](TKASSAFilter*) {
        Type(QStringLiteral("01032011"));
        LeaveWithoutSaving();
    });
    Press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(frame->lFlt->text(), U(" [ 02.03.11-,,,]"));
    EXPECT_EQ(ShownBases(), QStringList { QStringLiteral("K") });
    EXPECT_EQ(FocusedName(), QStringLiteral("g"));
}

// The filter applied lasts for the run: the journal shown again selects and describes it.
TEST_F(KASSAFrameTest, FilterIsKeptWhenTheJournalIsShownAgain)
{
    OpenByMenu();
    WhenShown<TKASSAFilter>([](TKASSAFilter*) {
        Type(QStringLiteral("02032011"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_Escape);
    ASSERT_FALSE(frame->isVisible());
    OpenByMenu();
    EXPECT_EQ(frame->lFlt->text(), U(" [ 02.03.11-,,,]"));
    EXPECT_EQ(ShownBases(), QStringList { QStringLiteral("K") });
    EXPECT_EQ(ParamsText(), QStringLiteral("2011-03-02|null|null|null|null"));
}

// Typing finds the first order whose number or client begins with the text, without regard to
// case; after a pause the typing starts anew. The journal's keys keep their meaning: Enter
// opens the order found, Tab marks it, Esc leaves.
TEST_F(KASSAFrameTest, TypingFindsAnOrderByItsNumberOrClient)
{
    Exec(*db, U("update RIVER set KLIEN = 'Ёлкина Жанна Юрьевна' where OSNOV = 'B'"));
    OpenByMenu();
    const auto pause = [] { QTest::qWait(QApplication::keyboardInputInterval() + 100); };
    struct Step
    {
        const char* typed;
        const char* basis;
    };
    const Step steps[] = {
        { "3", "C" }, // the number
        { "ё", "B" }, // the client
        { "1", "A" }, // the first from the top (the disbursement order below has 1 too)
        { "ab", "A" }, // "ABC" without regard to case
        { "2", "B" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        pause();
        Type(U(step.typed));
        EXPECT_EQ(dm->qRIVER.field(QStringLiteral("OSNOV")).asString(), U(step.basis));
    }
    QString opened;
    WhenShown<TKASSABlank>([&](TKASSABlank* form) {
        opened = form->eOSNOV->text();
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringLiteral("B"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(StoredCount(QStringLiteral("where STS = 1 and OSNOV = 'B'")), 1);
    pause();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(frame->isVisible());
}

// The widths dragged are the workstation's: the journal shown again has them; another
// workstation's settings file does not.
TEST_F(KASSAFrameTest, DraggedColumnWidthsAreKeptPerWorkstation)
{
    const auto unset = qScopeGuard([] { SetLocalSettingsFile(QString()); });
    const QString here = out.filePath(QStringLiteral("here.ini"));
    const QString there = out.filePath(QStringLiteral("there.ini"));
    for (const QString& path : { here, there })
        WriteFile(path, "[db]\r\npath=\\data\\river.fdb\r\n");
    SetLocalSettingsFile(here);
    OpenByMenu();
    QHeaderView* header = frame->g->horizontalHeader();
    ASSERT_EQ(header->sectionSize(1), 158);
    header->resizeSection(1, 211); // the client's column, as a drag leaves it
    Press(Qt::Key_Escape);
    OpenByMenu();
    EXPECT_EQ(header->sectionSize(1), 211);
    EXPECT_EQ(header->sectionSize(0), 116) << "a column not dragged keeps its width";
    Press(Qt::Key_Escape);
    EXPECT_TRUE(ReadFile(here).contains("path=\\data\\river.fdb")) << "the other settings stay";
    EXPECT_TRUE(ReadFile(here).contains("TKASSAFrame.KLIEN=211"));

    SetLocalSettingsFile(there);
    OpenByMenu();
    EXPECT_EQ(header->sectionSize(1), 158);
}

// The mark's Tab leaves the current row highlighted, as it is drawn.
TEST_F(KASSAFrameTest, TabKeepsTheCurrentRowHighlighted)
{
    OpenByMenu();
    const auto highlighted = [this] {
        const int row = dm->qRIVER.recNo();
        const QRect cell = frame->g->visualRect(frame->g->model()->index(row, 6));
        const QImage picture = frame->g->viewport()->grab().toImage();
        // Beside the right-aligned balance, inside the cell.
        return frame->g->selectionModel()->isRowSelected(row, {})
            && picture.pixelColor(cell.left() + 2, cell.center().y())
            == frame->g->palette().color(QPalette::Active, QPalette::Highlight);
    };
    ASSERT_TRUE(highlighted());
    Press(Qt::Key_Tab);
    EXPECT_EQ(dm->qRIVER.field(QStringLiteral("STS")).asInteger(), 1);
    EXPECT_TRUE(highlighted());
    Press(Qt::Key_Up);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(highlighted());
}

// The rows seen stand whole below the titles: the top one when the journal opens on its last
// order, and the first order at the top of the list.
TEST_F(KASSAFrameTest, TopRowStandsWholeBelowTheTitles)
{
    for (int i = 10; i < 70; ++i)
        AddOrder("d", "'ABC'", "2011-03-03", QByteArray::number(i).prepend('\'').append('\''), "10",
            "null");
    OpenByMenu();
    DbGridTopRow top(frame->g);
    EXPECT_TRUE(top.whole()) << top.describe();
    const QRect last = frame->g->visualRect(frame->g->model()->index(dm->qRIVER.recNo(), 0));
    EXPECT_LE(last.bottom(), frame->g->viewport()->height() - 1) << "the last row whole too";
    Press(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(dm->qRIVER.recNo(), 0);
    EXPECT_TRUE(top.whole()) << top.describe();
    EXPECT_EQ(frame->g->rowAt(0), 0);
}

// Ctrl+P drops the print menu down; its item shows the journal report, and afterwards the menu
// is open again on that item, the cursor where it was.
TEST_F(KASSAFrameTest, PrintMenuShowsTheJournalReportAndOpensAgain)
{
    StartProgram({ { QStringLiteral("p_river"), U("Список документов") } });
    OpenByMenu();
    dm->qRIVER.setRecNo(1);
    bool previewShown = false;
    WhenShown<TPreviewForm>([&](TPreviewForm*) {
        previewShown = true;
        EXPECT_FALSE(frame->aPrn->isEnabled());
        Press(Qt::Key_Escape);
    });
    // The menu runs its own modal loop: it is worked from a timer, the first time by keys,
    // the second time (opened by the journal's own keys after the preview) only read.
    QString first, again;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QString seen = menu->objectName() + QLatin1Char('|')
            + (menu->activeAction() ? menu->activeAction()->text() : QString());
        if (!previewShown && first.isEmpty()) {
            first = seen;
            // Typed after this handler has returned: what they start runs in nested loops,
            // and the timer must go on reading the menu meanwhile.
            QTimer::singleShot(0, [] {
                Press(Qt::Key_Down);
                Press(Qt::Key_Return);
            });
        } else if (previewShown) {
            poll.stop();
            again = seen;
            menu->close();
        }
    });
    poll.start(10);
    Press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.isEmpty(); }));
    EXPECT_EQ(first, QStringLiteral("pmPrn|"));
    EXPECT_EQ(again, U("pmPrn|Список документов"));
    EXPECT_EQ(dm->qRIVER.recNo(), 1);
    EXPECT_TRUE(frame->aPrn->isEnabled());
}

// The print menu's "Ордер" shows the order under the cursor by the template of its kind, and
// "Отмеченные ордера" every marked order in the journal's order in one preview, each on a
// sheet of its own; the cursor stays where it was.
class KASSAFramePrintTest : public KASSAFrameTest
{
protected:
    void SetUp() override
    {
        KASSAFrameTest::SetUp();
        StartProgram({ { QStringLiteral("p_river"), U("Список документов") },
            { QStringLiteral("p_d"), U("ПКО № [frxRIVER.\"DOKU\"] на [frxRIVER.\"SUMMA\"]") },
            { QStringLiteral("p_k"), U("РКО № [frxRIVER.\"DOKU\"] на [frxRIVER.\"SUMMA\"]") } });
        OpenByMenu();
    }

    /// Chooses the print menu's item `downs` steps down with the keys and returns the texts
    /// of the preview's sheets, one string a sheet; `keys` are typed in the preview before Esc.
    QStringList PrintByMenu(int downs, const QList<QKeyCombination>& keys = {})
    {
        QStringList sheets;
        bool shown = false;
        WhenShown<TPreviewForm>([&](TPreviewForm*) {
            shown = true;
            for (const auto& page : qorDm->frxReport.prepared().pages()) {
                QStringList texts;
                for (const auto& item : page.items)
                    texts << item.text;
                sheets << texts.join(QLatin1Char('|'));
            }
            for (const QKeyCombination key : keys)
                Press(key.key(), key.keyboardModifiers());
            Press(Qt::Key_Escape);
        });
        QTimer poll;
        bool typed = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (shown) {
                // The menu open again after the preview.
                poll.stop();
                menu->close();
            } else if (!typed) {
                typed = true;
                QTimer::singleShot(0, [downs] {
                    for (int i = 0; i < downs; ++i)
                        Press(Qt::Key_Down);
                    Press(Qt::Key_Return);
                });
            }
        });
        poll.start(10);
        Press(Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !poll.isActive(); }));
        return sheets;
    }
};

TEST_F(KASSAFramePrintTest, OrderPrintsTheOneUnderTheCursor)
{
    dm->qRIVER.setRecNo(1);
    EXPECT_EQ(PrintByMenu(2), QStringList { U("ПКО № 2 на 200,00") });
    EXPECT_EQ(dm->qRIVER.recNo(), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("where PECH = 1")), 0) << "only looked at";
    EXPECT_TRUE(frame->aPrn->isEnabled());
}

TEST_F(KASSAFramePrintTest, MarkedOrdersPrintOneAfterAnotherEachOnItsSheet)
{
    // Marked with Tab: the first and third receipts and the disbursement.
    for (const int row : { 0, 2, 3 }) {
        dm->qRIVER.setRecNo(row);
        Press(Qt::Key_Tab);
    }
    dm->qRIVER.setRecNo(1);
    EXPECT_EQ(PrintByMenu(3),
        (QStringList { U("ПКО № 1 на 100,00"), U("ПКО № 3 на 300,00"), U("РКО № 1 на 50,00") }));
    EXPECT_EQ(dm->qRIVER.recNo(), 1);
    EXPECT_TRUE(frame->aPrn->isEnabled());
}

// Exported from the preview, an order counts as printed (looking at it does not: see above).
TEST_F(KASSAFramePrintTest, ExportedOrderCountsAsPrinted)
{
    dm->qRIVER.setRecNo(1);
    PrintByMenu(2, { QKeyCombination(Qt::ALT, Qt::Key_P) });
    EXPECT_EQ(StoredCount(QStringLiteral("where PECH = 1 and OSNOV = 'B'")), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("where PECH = 1")), 1);
}

// A printed order is not deleted: Del says it may only be spoiled.
TEST_F(KASSAFrameTest, PrintedOrderIsNotDeleted)
{
    Exec(*db, QStringLiteral("update RIVER set PECH = 1 where OSNOV = 'B'"));
    OpenByMenu();
    dm->qRIVER.setRecNo(1);
    {
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        Press(Qt::Key_Delete);
        ASSERT_EQ(yes.messages.size(), 2);
        EXPECT_TRUE(yes.messages[1].contains(U("только испортить")))
            << yes.messages[1].toStdString();
    }
    EXPECT_EQ(StoredCount(), 4);
}

// Alt+I spoils a printed order after a question. The spoiled order stays, struck through, out
// of the totals; Alt+L lists its changes.
TEST_F(KASSAFrameTest, PrintedOrderIsSpoiledAndStaysStruckThrough)
{
    Exec(*db, QStringLiteral("update RIVER set PECH = 1 where OSNOV = 'B'"));
    const auto stored = [this](const char* column) {
        return Scalar(*db,
            QStringLiteral("select %1 from RIVER where OSNOV = 'B'").arg(QLatin1String(column)))
            .toInt();
    };
    OpenByMenu();
    dm->qRIVER.setRecNo(1);
    EXPECT_EQ(Totals(), U("Приход: 600,00   Расход: 50,00   Остаток на конец: 550,00"));
    {
        DialogWatcher no;
        Press(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(no.messages.size(), 1);
        EXPECT_TRUE(no.messages[0].startsWith(U("Испортить ордер")))
            << no.messages[0].toStdString();
    }
    EXPECT_EQ(stored("ISPOR"), 0);
    {
        DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
        Press(Qt::Key_I, Qt::AltModifier);
    }
    EXPECT_EQ(stored("ISPOR"), 1);
    EXPECT_EQ(dm->qRIVER.field(QStringLiteral("OSNOV")).asString(), QStringLiteral("B"));
    EXPECT_EQ(Totals(), U("Приход: 400,00   Расход: 50,00   Остаток на конец: 350,00"));
    const auto struck = [this](int row) {
        return frame->g->model()->index(row, 0).data(Qt::FontRole).value<QFont>().strikeOut();
    };
    EXPECT_TRUE(struck(1));
    EXPECT_FALSE(struck(0));
    EXPECT_FALSE(struck(2));

    QStringList changes;
    WhenShown<TRiverLogForm>([&](TRiverLogForm* log) {
        for (int row = 0; row < log->g->model()->rowCount(); ++row)
            changes << log->g->datasetModel()->displayText(row, 5);
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(changes, QStringList({ U("ввод"), U("изменение"), U("изменение") }))
        << "written, printed, spoiled";
    EXPECT_TRUE(QTest::qWaitFor([] { return FocusedName() == QLatin1String("g"); }));
}

// Spoiling asks nothing of an order never printed: the database refuses it, and the user is
// told to delete it instead.
TEST_F(KASSAFrameTest, AnOrderNeverPrintedIsNotSpoiled)
{
    OpenByMenu();
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    Press(Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(yes.messages.size(), 2);
    EXPECT_TRUE(yes.messages[1].contains(U("не распечатан"))) << yes.messages[1].toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("where ISPOR = 1")), 0);
}

// A whole receipt order from the keyboard: Ins, the kind, the client and the account from their
// lists, the amount, Ctrl+Enter; the journal then stands on the new order, the last of the work
// date, with the number RIVER_NEXT gave.
TEST_F(KASSAFrameTest, NewOrderIsEnteredFromTheKeyboard)
{
    OpenByMenu();
    WhenShown<TOperForm>([](TOperForm*) { Press(Qt::Key_Return); });
    WhenShown<TS_KLIENForm>([this](TS_KLIENForm* list) {
        EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Insert);
        EXPECT_EQ(dm->qRIVER.field(QStringLiteral("OPER")).asString(), QStringLiteral("d"));
        EXPECT_EQ(dm->qRIVER.field(QStringLiteral("DATA")).asDate(), QDate(2011, 3, 5));
        Choose(list, "KLIEN", QStringLiteral("ABC"));
    });
    WhenShown<TS_SCHETForm>(
        [](TS_SCHETForm* list) { Choose(list, "SCHET", QStringLiteral("50.01")); });
    bool entered = false;
    WhenShown<TKASSABlank>([&](TKASSABlank* form) {
        entered = true;
        // The lists open as the form becomes active; it is worked once they are done.
        ASSERT_TRUE(QTest::qWaitFor([] { return FocusedName() == QStringLiteral("eDOKU"); }));
        EXPECT_EQ(form->eDOKU->text().trimmed(), QStringLiteral("4"));
        Press(Qt::Key_Return); // to the date
        Press(Qt::Key_Return); // to the amount
        Type(QStringLiteral("1180"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    Press(Qt::Key_Insert);
    EXPECT_TRUE(entered);
    EXPECT_EQ(StoredCount(QStringLiteral("where OPER = 'd' and DOKU = '4' and KLIEN = 'ABC' and "
                                         "SCHET = '50.01' and DATA = '2011-03-05' and SUMMA = "
                                         "1180 and STS = 0")),
        1);
    EXPECT_EQ(dm->qRIVER.recordCount(), 5);
    EXPECT_EQ(dm->qRIVER.recNo(), 4);
    EXPECT_EQ(dm->qRIVER.field(QStringLiteral("DOKU")).asString(), QStringLiteral("4"));
    EXPECT_EQ(FocusedName(), QStringLiteral("g"));
    EXPECT_TRUE(frame->aIns->isEnabled());
}

TEST_F(KASSAFrameTest, NewOrderWhoseClientListIsLeftWithEscIsDropped)
{
    OpenByMenu();
    WhenShown<TOperForm>([](TOperForm*) {
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    });
    WhenShown<TS_KLIENForm>([this](TS_KLIENForm*) {
        EXPECT_EQ(dm->qRIVER.field(QStringLiteral("OPER")).asString(), QStringLiteral("k"));
        Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Insert);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(StoredCount(), 4);
    EXPECT_EQ(dm->qRIVER.recordCount(), 4);
    EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
}

// A copy of an order of another day takes the work date, mark 0, a new record number and the
// number RIVER_NEXT gives for the work date; the rest is the original's, its contract and wages
// mark among it. No list opens.
TEST_F(KASSAFrameTest, CopyTakesTheWorkDateAndANewNumber)
{
    Exec(*db,
        U("update RIVER set STS = 1, PRM = 'note', KONTR = 'Д-7 от 01.02.2011', ZARPL = 1 "
          "where OSNOV = 'K'"));
    OpenByMenu();
    DialogWatcher yes({ Qt::Key_Left, Qt::Key_Return });
    bool copied = false;
    WhenShown<TKASSABlank>([&](TKASSABlank*) {
        copied = true;
        EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Insert);
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(copied);
    EXPECT_EQ(yes.messages, QStringList { U("Копировать расходный ордер № 1 от 02.03.2011?") });
    EXPECT_EQ(StoredCount(QStringLiteral("where OSNOV = 'K'")), 2);
    EXPECT_EQ(
        StoredCount(QStringLiteral("where OSNOV = 'K' and OPER = 'k' and KLIEN = 'ABC' and "
                                   "SUMMA = 50 and PRM = 'note' and DATA = '2011-03-05' and "
                                   "STS = 0 and DOKU = '2' and KONTR = 'Д-7 от 01.02.2011' and "
                                   "ZARPL = 1")),
        1);
    EXPECT_EQ(
        StoredCount(QStringLiteral("where OSNOV = 'K' and DATA = '2011-03-02' and STS = 1")), 1)
        << "the original stays as it was";
}

// Enter and Backspace open the current order; the export writes kniga.dbf from the journal and
// leaves the cursor where it was.
TEST_F(KASSAFrameTest, OrdersOpenInTheirFormAndTheJournalExports)
{
    OpenByMenu();
    dm->qRIVER.setRecNo(1);
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Backspace }) {
        QString opened;
        WhenShown<TKASSABlank>([&](TKASSABlank* form) {
            opened = form->eOSNOV->text();
            Press(Qt::Key_Escape);
        });
        Press(key);
        EXPECT_EQ(opened, QStringLiteral("B")) << key;
    }
    DialogWatcher watcher;
    WhenShown<TKASSAExport>([](TKASSAExport*) { Press(Qt::Key_Return, Qt::ControlModifier); });
    Press(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(watcher.messages, QStringList { U("Данные выгружены: 4 ордера") });
    EXPECT_EQ(watcher.lines.at(0).at(2),
        U("в файл ") + QDir::toNativeSeparators(QDir(out.path()).filePath(U("kniga.dbf"))));
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("kniga.dbf"))));
    EXPECT_EQ(dm->qRIVER.recNo(), 1);
    EXPECT_EQ(FocusedName(), QStringLiteral("g"));
}

// Two workstations: a mark switched on an order another workstation changed meanwhile is
// refused with the reason, and neither change is lost.
TEST_F(KASSAFrameTest, MarkOverAnotherWorkstationsChangeIsRefused)
{
    OpenByMenu();
    const auto other = testDb.connect();
    Exec(*other, QStringLiteral("update RIVER set PRM = 'other' where OSNOV = 'K'"));
    DialogWatcher watcher;
    Press(Qt::Key_Tab);
    ASSERT_EQ(watcher.messages.size(), 1);
    EXPECT_TRUE(watcher.messages[0].contains(U("другим пользователем")))
        << watcher.messages[0].toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("where OSNOV = 'K' and PRM = 'other' and STS = 0")), 1);
    EXPECT_EQ(dm->qRIVER.state(), db::Dataset::State::Browse);
}

// A day whose cash book sheets were printed is sealed: the journal's changes of its orders are
// refused with the database's message naming the day and "Распечатать день". Alt+R on such a
// day asks, with the reason (required), and unseals it; then the change goes through. On a day
// that is not sealed Alt+R only says so.
TEST_F(KASSAFrameTest, ASealedDayRefusesChangesUntilUnsealedWithAReason)
{
    Exec(*db, QStringLiteral("execute procedure KNIGA_SEAL('2011-03-01', 4, 2)"));
    OpenByMenu();
    Press(Qt::Key_Up); // the last order of 1 March
    ASSERT_EQ(dm->qRIVER.field(QStringLiteral("OSNOV")).asString(), QStringLiteral("C"));
    {
        DialogWatcher watcher(Qt::Key_Return);
        Press(Qt::Key_Tab); // the mark
        Press(Qt::Key_Up, Qt::ControlModifier); // exchanged with B
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.messages.size() >= 2; }));
        for (const QString& m : watcher.messages)
            EXPECT_TRUE(m.startsWith(U("Лист кассовой книги за 01.03.2011 напечатан, день закрыт"))
                && m.contains(U("«Распечатать день»")))
                << m.toStdString();
    }
    EXPECT_EQ(StoredBases(), QStringList({ U("A"), U("B"), U("C"), U("K") }));
    EXPECT_EQ(StoredCount(QStringLiteral("where STS = 1")), 0);

    WhenShown<TUnsealBlank>([](TUnsealBlank* form) {
        EXPECT_EQ(form->windowTitle(), U(" Распечатать день"));
        EXPECT_TRUE(form->lQuestion->text().startsWith(
            U("Лист кассовой книги за 01.03.2011 напечатан (листы 4–5)")))
            << form->lQuestion->text().toStdString();
        EXPECT_EQ(form->bSave->text(), U("Распечатать"));
        {
            DialogWatcher watcher(Qt::Key_Return);
            Press(Qt::Key_Return, Qt::ControlModifier); // no reason yet
            ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.messages.isEmpty(); }));
            EXPECT_EQ(
                watcher.messages.value(0), U("Укажите причину, по которой день распечатывается"));
        }
        Type(U("неверное основание"));
        Shot(form, QStringLiteral("unseal-question"));
        Press(Qt::Key_Return, Qt::ControlModifier);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(Texts(*db, QStringLiteral("select SEALED || ' ' || REASON from KNIGA_DAY")),
        QStringList { U("0 неверное основание") });
    ASSERT_TRUE(QTest::qWaitFor([] { return FocusedName() == QStringLiteral("g"); }));
    const QString basis = dm->qRIVER.field(QStringLiteral("OSNOV")).asString();
    ASSERT_TRUE(QStringList({ U("A"), U("B"), U("C") }).contains(basis)) << "an order of 1 March";
    Press(Qt::Key_Tab);
    EXPECT_EQ(StoredCount(QStringLiteral("where STS = 1 and OSNOV = '%1'").arg(basis)), 1);

    DialogWatcher watcher(Qt::Key_Return);
    Press(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.messages.isEmpty(); }));
    EXPECT_EQ(watcher.lines.value(0).value(0), U("День 01.03.2011 не закрыт:"));
}

#include "Fixture.h"
#include "dbaware/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

using namespace qor;
using namespace qor::test;
using namespace qor::dbaware;
using State = db::Dataset::State;

namespace {

class DbGridTest : public WidgetDbFixture
{
protected:
    void SetUp() override
    {
        WidgetDbFixture::SetUp();
        grid = new DbGrid(&window);
        grid->setGeometry(0, 0, 400, 200);
        window.resize(400, 200);
        GridColumn id { QStringLiteral("ID"), QStringLiteral("№"), 30,
            Qt::AlignRight | Qt::AlignVCenter };
        GridColumn name { QStringLiteral("NAME"), U("Наименование"), 150 };
        GridColumn qty { QStringLiteral("QTY"), U("Кол-во"), 80,
            Qt::AlignRight | Qt::AlignVCenter };
        qty.displayFormat = QStringLiteral("0.00");
        GridColumn mark { QStringLiteral("MARK"), U("М"), 20 };
        mark.checkBox = true;
        mark.readOnly = false;
        grid->setColumns({ id, name, qty, mark });
        grid->setDataset(items.get());
        items->open();
        showActive(window);
        grid->setFocus();
    }

    int gridRow() const { return grid->currentIndex().row(); }

    QWidget window;
    DbGrid* grid;
};

TEST_F(DbGridTest, ColumnsHaveTheirWidthsTitlesAndVisibility)
{
    QHeaderView* h = grid->horizontalHeader();
    EXPECT_EQ(h->sectionSize(1), 150);
    EXPECT_EQ(h->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal), U("Наименование"));
    EXPECT_EQ(grid->datasetModel()->displayText(0, 2), QStringLiteral("10,50"));
    grid->setColumnVisible(2, false);
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->column(2).visible);
    grid->setColumnVisible(2, true);
    EXPECT_EQ(h->sectionSize(2), 80);
}

// A deleted row's place goes to the row that followed it (the last row's to the one before),
// in the dataset and in the grid alike.
TEST_F(DbGridTest, AfterADeletionBothStandOnTheRowThatFollowed)
{
    struct Case
    {
        int deleted;
        int expectedId;
    };
    for (const Case c : { Case { 0, 2 }, Case { 1, 4 } }) {
        items->setRecNo(c.deleted);
        items->remove();
        EXPECT_EQ(items->field(QStringLiteral("ID")).value().toInt(), c.expectedId) << c.deleted;
        EXPECT_EQ(gridRow(), items->recNo()) << c.deleted;
    }
    items->last();
    items->remove();
    EXPECT_EQ(items->field(QStringLiteral("ID")).value().toInt(), 4) << "the last row";
    EXPECT_EQ(gridRow(), items->recNo());
}

TEST_F(DbGridTest, TheCurrentRowFollowsTheDatasetAndTheOtherWayRound)
{
    EXPECT_EQ(gridRow(), 0);
    items->setRecNo(3);
    EXPECT_EQ(gridRow(), 3);
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({ 3 }));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(items->recNo(), 4);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(items->recNo(), 0);
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(items->recNo(), 2);

    items->close();
    items->open();
    EXPECT_EQ(gridRow(), 0) << "after a reset the grid stands on the dataset's row";
    items->last();
    items->append();
    EXPECT_EQ(gridRow(), 5) << "a new row becomes current in the grid too";
    items->cancel();
    EXPECT_EQ(gridRow(), 4);
}

TEST_F(DbGridTest, MovingAwayFromARowThatCannotBePostedKeepsBothWhereTheyAre)
{
    QSignalSpy errors(grid, &DbGrid::errorOccurred);
    items->setRecNo(1);
    items->edit();
    items->field(QStringLiteral("NAME")).setValue(U("Кирпич")); // the unique name of row 0
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(items->recNo(), 1);
    EXPECT_EQ(gridRow(), 1);
    EXPECT_EQ(items->state(), State::Edit) << "nothing typed is lost";
    items->field(QStringLiteral("NAME")).setValue(U("Брус"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(items->recNo(), 2);
    EXPECT_EQ(stored(QStringLiteral("NAME"), 2), U("Брус"));
}

TEST_F(DbGridTest, SeveralRowsAreSelectedWithShiftAndAllWithCtrlA)
{
    grid->setMultiSelect(true);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(items->recNo(), 2);
    items->setRecNo(4);
    EXPECT_EQ(gridRow(), 4);
    EXPECT_EQ(grid->selectedRowCount(), 3)
        << "moving the dataset keeps a selection of several rows";
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRowCount(), 5);
    grid->clearSelection();
    EXPECT_EQ(grid->selectedRowCount(), 0);

    grid->setMultiSelect(false);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRowNumbers(), QList<int>({ 3 }));
}

TEST_F(DbGridTest, TypingLocatesTheNextRowByTheCurrentColumn)
{
    // Names by row: Кирпич, Доска, кирка, Гвозди, Клей.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    struct Step
    {
        const char* typed;
        int row;
        const char* search;
    };
    for (const Step& s : { Step { "к", 0, "к" }, Step { "И", 0, "кИ" }, Step { "р", 0, "кИр" },
             Step { "к", 2, "кИрк" }, Step { "z", 2, "кИрк" } }) {
        SCOPED_TRACE(s.typed);
        typeText(grid, U(s.typed));
        EXPECT_EQ(items->recNo(), s.row);
        EXPECT_EQ(grid->searchText(), U(s.search));
    }
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(grid->searchText(), U("кИр"));
    EXPECT_EQ(items->recNo(), 2);

    // Esc clears the search text (and only then reaches the window's command).
    QAction windowEsc(&window);
    windowEsc.setShortcut(QKeySequence(Qt::Key_Escape));
    window.addAction(&windowEsc);
    QSignalSpy escapes(&windowEsc, &QAction::triggered);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(grid->searchText(), QString());
    EXPECT_EQ(escapes.count(), 0);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(escapes.count(), 1);

    typeText(grid, U("г"));
    EXPECT_EQ(items->recNo(), 3);
    typeText(grid, U("д"));
    EXPECT_EQ(items->recNo(), 3) << "«гд» matches no row: refused";
    EXPECT_EQ(grid->searchText(), U("г"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->searchText(), QString()) << "a move clears the search";
    typeText(grid, U("д"));
    EXPECT_EQ(items->recNo(), 1) << "the search goes on from the top";

    // Another column searches its own texts.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    typeText(grid, QStringLiteral("1234"));
    EXPECT_EQ(items->recNo(), 3);
}

// The window names the fields to search (shown or not); the row found is the first from the top
// in which one of them begins with the typed text, and the current column stays. The steps run
// one after another on the same grid.
TEST_F(DbGridTest, TypingFindsTheFirstRowByTheSearchFields)
{
    grid->setSearchFields({ QStringLiteral("ID"), QStringLiteral("NAME") });
    grid->setColumnVisible(0, false); // the code is searched though not shown
    grid->setCurrentIndex(grid->model()->index(4, 2));
    struct Step
    {
        const char* typed;
        int row;
        const char* search;
        bool pauseBefore = false;
    };
    const Step steps[] = {
        { "3", 2, "3" }, // by the code
        { "г", 3, "г", true }, // after a pause a new text: «г», not «3г»
        { "кЛ", 4, "кл", true }, // by the name, from the top, without regard to case
        { "и", 4, "кл" }, // «кли» matches nothing: refused
        { "КИ", 0, "ки", true }, // the first of two (Кирпич before кирка)
        { "рк", 2, "кирк" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        if (s.pauseBefore)
            QTest::qWait(QApplication::keyboardInputInterval() + 100);
        typeText(grid, U(s.typed));
        EXPECT_EQ(items->recNo(), s.row);
        EXPECT_EQ(grid->searchText().toLower(), U(s.search));
        EXPECT_EQ(grid->currentIndex().column(), 2);
    }

    // After a pause Esc is the window's again, though a search text was left.
    QAction windowEsc(&window);
    windowEsc.setShortcut(QKeySequence(Qt::Key_Escape));
    window.addAction(&windowEsc);
    QSignalSpy escapes(&windowEsc, &QAction::triggered);
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(escapes.count(), 1);
    EXPECT_EQ(grid->searchText(), QString());
}

// The keys that mean something else keep their meaning: the window's shortcuts and Ctrl with a
// letter.
TEST_F(DbGridTest, KeysWithAMeaningStartNoSearch)
{
    grid->setSearchFields({ QStringLiteral("NAME") });
    grid->setMultiSelect(true);
    QAction insert(&window);
    insert.setShortcut(QKeySequence(Qt::Key_Insert));
    window.addAction(&insert);
    QSignalSpy inserts(&insert, &QAction::triggered);
    QTest::keyClick(window.windowHandle(), Qt::Key_Insert);
    EXPECT_EQ(inserts.count(), 1);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRowCount(), 5);
    EXPECT_EQ(grid->searchText(), QString());
}

// A drag of a column's edge is the user's width: the column keeps it (through hiding and
// showing) and the grid tells of it; widths set back by the window are not told.
TEST_F(DbGridTest, DraggedWidthsAreKeptAndTold)
{
    QSignalSpy told(grid, &DbGrid::columnWidthChanged);
    QHeaderView* h = grid->horizontalHeader();
    h->resizeSection(1, 190); // what a drag does
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(0).toInt(), 1);
    EXPECT_EQ(told.at(0).at(1).toInt(), 190);
    EXPECT_EQ(grid->column(1).width, 190);
    grid->setColumnVisible(1, false);
    grid->setColumnVisible(1, true);
    EXPECT_EQ(h->sectionSize(1), 190);

    grid->setColumnWidths({ { QStringLiteral("QTY"), 95 }, { QStringLiteral("NONE"), 40 } });
    EXPECT_EQ(h->sectionSize(2), 95);
    EXPECT_EQ(grid->column(2).width, 95);
    EXPECT_EQ(h->sectionSize(0), 30) << "a column not named stays";
    EXPECT_EQ(told.count(), 1);
}

TEST_F(DbGridTest, SpaceTogglesTheCheckBoxColumnAndPostsTheRow)
{
    grid->setCurrentIndex(grid->model()->index(1, 3)); // MARK 0
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(items->field(QStringLiteral("MARK")).asInteger(), 1);
    EXPECT_EQ(items->state(), State::Browse);
    EXPECT_EQ(stored(QStringLiteral("MARK"), 2).toInt(), 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("MARK"), 2).toInt(), 0);
    EXPECT_EQ(grid->searchText(), QString()) << "a space starts no search";

    GridColumn mark = grid->column(3);
    mark.readOnly = true;
    grid->datasetModel()->setColumn(3, mark);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(stored(QStringLiteral("MARK"), 2).toInt(), 0) << "a read-only column stays";
}

} // namespace

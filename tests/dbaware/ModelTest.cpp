/*
 * Tests DatasetModel, the item model that shows a Dataset's rows through a list of GridColumn,
 * over the fixture's ITEMS table. One test runs the model under QAbstractItemModelTester while the
 * dataset opens, inserts, posts, cancels, deletes, refreshes and closes, counting the model's
 * signals and gathering the tester's warnings through TesterMessages. Another reads cells in
 * several roles to check formats, alignment and check states. The third toggles check boxes
 * through setData and checks what reaches the database, a refused update included.
 */
#include "Fixture.h"
#include "dbaware/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace qor;
using namespace qor::test;
using namespace qor::dbaware;

namespace {

/// Collects what QAbstractItemModelTester reports (it warns rather than failing a GoogleTest).
class TesterMessages
{
public:
    TesterMessages()
    {
        // The list is static because a Qt message handler is a plain function with no object;
        // clearing it here gives each instance an empty start, and the destructor puts back the
        // handler that was installed before.
        s_messages.clear();
        m_previous = qInstallMessageHandler(&TesterMessages::handle);
    }
    ~TesterMessages() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Keeps only non-debug messages from categories beginning with "qt.modeltest"; every other
        // message is dropped here, not passed on to the previous handler.
        if (type != QtDebugMsg && context.category
            && QByteArray(context.category).startsWith("qt.modeltest"))
            s_messages << text;
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

class DatasetModelTest : public WidgetDbFixture
{
protected:
    // The last column names a field ITEMS lacks, so its cells must come out empty with fieldIndex
    // -1. QTY uses "0.000" with the fixture's comma, so 10.5 shows as "10,500" and 1234.56 as
    // "1234,560", with no thousands blank since the format has no grouping.
    static QList<GridColumn> itemColumns()
    {
        GridColumn name { QStringLiteral("NAME"), U("Наименование") };
        GridColumn qty { QStringLiteral("QTY"), U("Кол-во") };
        qty.alignment = Qt::AlignRight | Qt::AlignVCenter;
        qty.displayFormat = QStringLiteral("0.000");
        GridColumn day { QStringLiteral("BOUGHT"), U("Дата") };
        GridColumn mark { QStringLiteral("MARK"), U("М") };
        mark.checkBox = true;
        mark.readOnly = false;
        GridColumn missing { QStringLiteral("NO_SUCH"), U("Нет") };
        return { name, qty, day, mark, missing };
    }
};

TEST_F(DatasetModelTest, FollowsEveryChangeOfTheDatasetAsTheModelTesterDemands)
{
    TesterMessages log;
    DatasetModel model;
    // Warning mode makes the tester report through the message handler instead of aborting, so its
    // complaints land in `log` and are checked at the end.
    QAbstractItemModelTester tester(
        &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setDataset(items.get());
    model.setColumns(itemColumns());
    EXPECT_EQ(model.rowCount(), 0) << "closed";

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    auto expectRows
        = [&](const char* step) { EXPECT_EQ(model.rowCount(), items->recordCount()) << step; };
    items->open();
    expectRows("open");
    // Opening is reported as one reset, not as row insertions.
    EXPECT_EQ(resets.count(), 1);

    items->setRecNo(2);
    items->insert();
    expectRows("insert");
    EXPECT_EQ(inserted.count(), 1);
    // rowsInserted carries (parent, first, last); inserting while on row 2 puts the new row at
    // index 2.
    EXPECT_EQ(inserted.last().at(1).toInt(), 2) << "the new row stands before the current one";
    items->field(QStringLiteral("ID")).setValue(6);
    items->field(QStringLiteral("NAME")).setValue(U("Цемент"));
    EXPECT_EQ(model.data(model.index(2, 0)), U("Цемент"))
        << "the row being inserted is shown as typed";
    items->post();
    expectRows("post");
    // Posting keeps the row where it was inserted and reports it as changed data on row 2.
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 2);

    items->append();
    items->cancel();
    expectRows("cancelled append");
    EXPECT_EQ(inserted.count(), 2);
    // A cancelled append is told as one insertion followed by one removal.
    EXPECT_EQ(removed.count(), 1);

    items->setRecNo(0);
    items->remove();
    expectRows("remove");
    EXPECT_EQ(removed.last().at(1).toInt(), 0);

    // While controls are disabled the model hears nothing, so the append and post stay unreported
    // until enableControls, after which the row count must match again.
    items->disableControls();
    items->last();
    items->append();
    items->field(QStringLiteral("ID")).setValue(7);
    items->field(QStringLiteral("NAME")).setValue(U("Песок"));
    items->post();
    EXPECT_EQ(inserted.count(), 2) << "nothing is told while the controls are disabled";
    items->enableControls();
    expectRows("enableControls");

    items->fullRefresh();
    expectRows("fullRefresh");
    // Column changes on an open dataset must also keep the tester silent.
    model.addColumn(GridColumn { QStringLiteral("ID"), QStringLiteral("ID") });
    model.clearColumns();
    model.setColumns(itemColumns());
    items->close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DatasetModelTest, CellsShowTheFormatsAlignmentAndCheckBoxesOfTheirColumns)
{
    DatasetModel model;
    model.setDataset(items.get());
    model.setColumns(itemColumns());
    items->open();
    struct Cell
    {
        int row, column;
        const char* text;
    };
    for (const Cell& c : { Cell { 0, 0, "Кирпич" }, Cell { 0, 1, "10,500" },
             Cell { 0, 2, "01.03.2024" }, Cell { 3, 1, "1234,560" }, Cell { 2, 1, "" },
             Cell { 2, 2, "" }, Cell { 0, 3, "" }, Cell { 0, 4, "" } }) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(model.data(model.index(c.row, c.column)).toString(), U(c.text));
    }
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole), U("Кирпич"));
    // The edit role gives the raw number, not the formatted "1234,560".
    EXPECT_DOUBLE_EQ(model.index(3, 1).data(Qt::EditRole).toDouble(), 1234.56);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(1, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.fieldIndex(4), -1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), U("Кол-во"));
    // The header is centred even though the column's cells are right-aligned.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignCenter);
    EXPECT_EQ(items->recNo(), 0) << "painting never moves the dataset";
}

TEST_F(DatasetModelTest, TogglingACheckBoxPostsTheRowAndAFailureCancelsIt)
{
    DatasetModel model;
    model.setDataset(items.get());
    model.setColumns(itemColumns());
    items->open();
    // Row 1 holds ID 2 with MARK 0; setData moves the dataset there, edits and posts, so the new
    // value is read back by ID 2.
    EXPECT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(items->recNo(), 1);
    EXPECT_EQ(items->state(), db::Dataset::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("MARK"), 2).toInt(), 1);
    EXPECT_TRUE(model.setData(model.index(1, 3), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(stored(QStringLiteral("MARK"), 2).toInt(), 0);

    // A row that the database refuses is cancelled, not left half-edited.
    auto refusing = makeItems(true);
    // Dividing by zero makes the database refuse every update through this dataset.
    refusing->setUpdateSql(
        QStringLiteral("update ITEMS set MARK = :MARK where ID = :OLD_ID and 1 / 0 = 1"));
    model.setDataset(refusing.get());
    refusing->open();
    QSignalSpy errors(&model, &DatasetModel::errorOccurred);
    // Row 0 holds ID 1 with MARK 1: the failed uncheck signals once, leaves the dataset in Browse,
    // and both the cell and the database keep 1.
    EXPECT_FALSE(model.setData(model.index(0, 3), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(refusing->state(), db::Dataset::State::Browse);
    EXPECT_EQ(model.index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(stored(QStringLiteral("MARK"), 1).toInt(), 1);

    GridColumn readOnlyMark = model.column(3);
    readOnlyMark.readOnly = true;
    model.setColumn(3, readOnlyMark);
    // A read-only column refuses the toggle.
    EXPECT_FALSE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
}

} // namespace

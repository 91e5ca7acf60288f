// Painting the data grid over 100,000 rows: the top, the middle and the end of the list,
// against a plain QTableView over a QStandardItemModel holding the same texts, painted the
// same way in the same run. Both views have the same size, columns and visible cells.
// Also the grid's type-ahead over two fields of every row (a letter that matches no row, so the
// whole list is read), against a loop over the same texts held ready in the item model.

#include "BenchSupport.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/DisplayFormat.h"
#include "db/Query.h"
#include "dbaware/DbGrid.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

using namespace qor;

namespace {

// Both views and the image they are painted into share this size.
constexpr int kRows = 100000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Both views take titles, widths and alignment from this list, and each call builds a new copy.
// QTY's format is shown with the decimal comma and space separator that main sets.
QList<dbaware::GridColumn> columns()
{
    using dbaware::GridColumn;
    GridColumn id(QStringLiteral("ID"), QStringLiteral("№"), 60, Qt::AlignRight | Qt::AlignVCenter);
    GridColumn day(QStringLiteral("BOUGHT"), QString::fromUtf8("Дата"), 80, Qt::AlignCenter);
    GridColumn name(QStringLiteral("NAME"), QString::fromUtf8("Наименование"), 300);
    GridColumn qty(
        QStringLiteral("QTY"), QString::fromUtf8("Сумма"), 120, Qt::AlignRight | Qt::AlignVCenter);
    qty.displayFormat = QStringLiteral("### ### ##0.00");
    GridColumn mark(QStringLiteral("MARK"), QString::fromUtf8("М"), 24);
    mark.checkBox = true;
    mark.readOnly = false;
    GridColumn note(QStringLiteral("NOTE"), QString::fromUtf8("Основание"), 200);
    return { id, day, name, qty, mark, note };
}

struct Data : bench::FreshDatabase
{
    std::unique_ptr<db::Dataset> ds;

    Data()
    {
        exec(QStringLiteral(
            "create table ITEMS (ID integer not null primary key, BOUGHT date, NAME varchar(60), "
            "QTY numeric(15,2), MARK smallint, NOTE varchar(80))"));
        // BOUGHT moves on one day every 30 rows, so 100,000 rows cover 3,334 days. NAME cycles
        // through 977 suppliers, QTY for i = 1 is 100.37, and MARK alternates 0 and 1.
        exec(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into ITEMS values (:i + 1, dateadd(day, :i / 30, date '2015-01-01'), "
            "'ООО «Поставщик номер ' || mod(:i, 977) || '»', 100 + mod(:i * 37, 1000000) / 100.0, "
            "mod(:i, 2), 'Возврат неиспользованного аванса № ' || :i); i = i + 1; end end")
                 .arg(kRows));
        // One dataset over every row ordered by ID, bound to the grid in setUpViews.
        ds = std::make_unique<db::Dataset>(db);
        ds->setSelectSql(QStringLiteral("select * from ITEMS order by ID"));
        ds->open();
    }
};

Data* data = nullptr;
std::unique_ptr<dbaware::DbGrid> grid;
std::unique_ptr<QTableView> plain;
std::unique_ptr<QStandardItemModel> plainModel;

void setUpViews()
{
    grid = std::make_unique<dbaware::DbGrid>();
    grid->setColumns(columns());
    grid->setDataset(data->ds.get());
    grid->resize(kWidth, kHeight);

    // The baseline holds the very texts and check states the grid shows, made in advance.
    const QList<dbaware::GridColumn> cols = columns();
    plainModel = std::make_unique<QStandardItemModel>(kRows, int(cols.size()));
    dbaware::DatasetModel* model = grid->datasetModel();
    for (int c = 0; c < cols.size(); ++c)
        plainModel->setHorizontalHeaderItem(c, new QStandardItem(cols[c].title));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < cols.size(); ++c) {
            auto* item = new QStandardItem;
            if (cols[c].checkBox) {
                item->setCheckable(true);
                item->setCheckState(model->checkState(r, c));
            } else {
                item->setText(model->displayText(r, c));
            }
            item->setTextAlignment(cols[c].alignment);
            item->setEditable(false);
            plainModel->setItem(r, c, item);
        }
    plain = std::make_unique<QTableView>();
    plain->setModel(plainModel.get());
    plain->verticalHeader()->hide();
    plain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is copied from the grid so both views show the same number of rows.
    plain->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    plain->setSelectionBehavior(QAbstractItemView::SelectRows);
    plain->setWordWrap(false);
    for (int c = 0; c < cols.size(); ++c) {
        plain->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        plain->horizontalHeader()->resizeSection(c, cols[c].width);
    }
    plain->resize(kWidth, kHeight);
    // Both views are shown with the first cell current, so each paints the same current row.
    // processEvents runs the pending show and layout work before the first timed paint.
    for (QTableView* v : { static_cast<QTableView*>(grid.get()), plain.get() }) {
        v->show();
        v->setCurrentIndex(v->model()->index(0, 0));
    }
    QApplication::processEvents();
}

// One pass: the top, the middle and the end of the list, each painted into an image.
// Returns the number of cells on the screen.
int paintPass(QTableView& view, QImage& image)
{
    QScrollBar* bar = view.verticalScrollBar();
    // Scrolls to the top, the middle and the end; render paints the whole widget, headers
    // included, into the image.
    for (int pos : { 0, bar->maximum() / 2, bar->maximum() }) {
        bar->setValue(pos);
        image.fill(Qt::white);
        QPainter p(&image);
        view.render(&p);
        p.end();
    }
    // The +1 counts a partly visible last row: with a 570-pixel viewport and 20-pixel rows this is
    // 29 rows, times 6 columns, 174 cells.
    const int visibleRows
        = view.viewport()->height() / view.verticalHeader()->defaultSectionSize() + 1;
    return visibleRows * view.model()->columnCount();
}

void paintBench(benchmark::State& state, QTableView& view)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int cells = 0;
    // Only the last pass's cell count is kept; DoNotOptimize keeps the painted image from being
    // treated as unused.
    for (auto _ : state)
        cells = paintPass(view, image);
    benchmark::DoNotOptimize(image.constBits());
    state.counters["cells"] = cells;
}

void BM_PlainTableView(benchmark::State& state)
{
    paintBench(state, *plain);
}

void BM_DbGrid(benchmark::State& state)
{
    paintBench(state, *grid);
}

// The texts searched: the name and the note.
constexpr int kSearched[] = { 2, 5 };

// "я" begins no NAME and no NOTE, so the loop finds nothing and reads all 200,000 texts on every
// iteration.
void BM_PlainSearch(benchmark::State& state)
{
    const QString text = QString::fromUtf8("я");
    int found = -1;
    for (auto _ : state) {
        found = -1;
        // Stops at the first matching row, as type-ahead does.
        for (int r = 0; r < kRows && found < 0; ++r)
            for (int c : kSearched)
                if (plainModel->item(r, c)->text().startsWith(text, Qt::CaseInsensitive))
                    found = r;
        benchmark::DoNotOptimize(found);
    }
}

void BM_DbGridSearch(benchmark::State& state)
{
    // Set once, outside timing, to the same two fields as kSearched.
    grid->setSearchFields({ QStringLiteral("NAME"), QStringLiteral("NOTE") });
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("я"));
        QCoreApplication::sendEvent(grid.get(), &key);
    }
    // A non-empty search text after the loop means a row matched, so the grid read fewer rows than
    // the baseline and the times cannot be compared.
    if (!grid->searchText().isEmpty())
        state.SkipWithError("the letter matched a row: the search read less than every row");
}

BENCHMARK(BM_PlainTableView)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DbGrid)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlainSearch)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DbGridSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Set before the data and the views are made, so every display text built in setUpViews
    // already uses these separators.
    db::FormatSettings::global().decimalSeparator = QLatin1Char(',');
    db::FormatSettings::global().thousandSeparator = QLatin1Char(' ');
    Data d;
    data = &d;
    setUpViews();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time("BM_DbGrid");
    const double base = reporter.time("BM_PlainTableView");
    std::printf("grid: %d rows, %d x %d pixels; three screens (top, middle, end) painted in %.2f "
                "ms by the grid, "
                "%.2f ms by a QTableView over a QStandardItemModel\n",
        kRows, kWidth, kHeight, ours, base);
    bench::PrintRatio("grid", ours, base);
    const double search = reporter.time("BM_DbGridSearch");
    const double searchBase = reporter.time("BM_PlainSearch");
    std::printf("grid search: a letter looked for in 2 fields of %d rows in %.2f ms by the grid, "
                "%.2f ms by a loop over the texts held in a QStandardItemModel\n",
        kRows, search, searchBase);
    bench::PrintRatio("grid_search", search, searchBase);
    // The widgets are destroyed here, while the QApplication still exists; as globals they would
    // otherwise be destroyed only after main returns.
    grid.reset();
    plain.reset();
    plainModel.reset();
    benchmark::Shutdown();
    return 0;
}

#include "DbGrid.h"

#include "db/DbError.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace qor::dbaware {

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new DatasetModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // The list moves by whole rows, whatever the style prefers (see alignTopRow).
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Every row has the same height: the view then needs no per-row sizes, whatever the count.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_model, &DatasetModel::errorOccurred, this, &DbGrid::errorOccurred);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DbGrid::sectionResized);
}

void DbGrid::setDataset(db::Dataset* dataset)
{
    if (db::Dataset* old = m_model->dataset())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataset(dataset); // the model connects first, so it is current when we follow
    if (dataset) {
        connect(dataset, &db::Dataset::currentChanged, this, &DbGrid::followDataset);
        connect(dataset, &db::Dataset::reset, this, &DbGrid::followDataset);
    }
    followDataset();
}

void DbGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < m_model->columnCount(); ++i)
        applyColumn(i);
    followDataset();
}

int DbGrid::addColumn(const GridColumn& column)
{
    const int i = m_model->addColumn(column);
    applyColumn(i);
    if (!currentIndex().isValid())
        followDataset();
    return i;
}

void DbGrid::clearColumns()
{
    m_model->clearColumns();
}

void DbGrid::applyColumn(int index)
{
    const GridColumn& c = m_model->column(index);
    QHeaderView* h = horizontalHeader();
    const QScopedValueRollback applying(m_applying, true);
    if (c.width > 0) {
        if (c.width < h->minimumSectionSize())
            h->setMinimumSectionSize(c.width);
        h->setSectionResizeMode(index, QHeaderView::Interactive);
        h->resizeSection(index, c.width);
    } else {
        h->setSectionResizeMode(index, QHeaderView::Stretch);
    }
    setColumnHidden(index, !c.visible);
}

void DbGrid::setColumnWidths(const QHash<QString, int>& widths)
{
    for (int i = 0; i < m_model->columnCount(); ++i) {
        GridColumn c = m_model->column(i);
        const int width = widths.value(c.fieldName, 0);
        if (c.width <= 0 || width <= 0 || width == c.width)
            continue;
        c.width = width;
        m_model->setColumn(i, c);
        applyColumn(i);
    }
}

void DbGrid::sectionResized(int index, int /*oldSize*/, int newSize)
{
    // Hiding a column makes its section 0 wide; only a visible column's new width is a drag.
    if (m_applying || index >= m_model->columnCount() || isColumnHidden(index) || newSize <= 0)
        return;
    GridColumn c = m_model->column(index);
    if (c.width <= 0 || c.width == newSize)
        return;
    c.width = newSize;
    m_model->setColumn(index, c);
    emit columnWidthChanged(index, newSize);
}

void DbGrid::setColumnVisible(int index, bool visible)
{
    GridColumn c = m_model->column(index);
    if (c.visible != visible) {
        c.visible = visible;
        m_model->setColumn(index, c);
    }
    const QScopedValueRollback applying(m_applying, true);
    setColumnHidden(index, !visible);
    if (c.width > 0 && visible)
        horizontalHeader()->resizeSection(index, c.width);
}

void DbGrid::alignTopRow()
{
    // At the end of the list the view puts the last row against the bottom edge, which leaves
    // the top row half hidden under the titles whenever the height is no whole number of rows.
    // The rows the scroll range lets in fit whole from the top.
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() == 0 || bar->value() != bar->maximum())
        return;
    QHeaderView* rows = verticalHeader();
    const int offset = rows->sectionPosition(rows->logicalIndex(bar->value()));
    if (rows->offset() == offset)
        return;
    rows->setOffset(offset);
    viewport()->update();
}

void DbGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    alignTopRow();
}

void DbGrid::updateGeometries()
{
    QTableView::updateGeometries();
    alignTopRow();
}

void DbGrid::setTitleHeight(int height)
{
    horizontalHeader()->setFixedHeight(height);
}

void DbGrid::setRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
}

bool DbGrid::multiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void DbGrid::setMultiSelect(bool on)
{
    setSelectionMode(
        on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DbGrid::selectedRowNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void DbGrid::selectCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        clearSelection();
        return;
    }
    selectionModel()->select(
        current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DbGrid::followDataset()
{
    db::Dataset* ds = m_model->dataset();
    if (m_syncing || !ds)
        return;
    const int row = ds->recNo();
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < m_model->columnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    const QModelIndex target = m_model->index(row, column);
    if (target == currentIndex())
        return;
    m_syncing = true;
    // A selection of several rows stays when the dataset moves; otherwise the selection is the
    // current row.
    const bool keep = multiSelect() && selectionModel()->selectedRows().size() > 1;
    selectionModel()->setCurrentIndex(target,
        keep ? QItemSelectionModel::NoUpdate
             : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    m_syncing = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_searching && !m_search.isEmpty())
        clearSearch();
    db::Dataset* ds = m_model->dataset();
    // While a row leaves, the view moves its current index by rules of its own; the dataset
    // has chosen its current row already and tells the grid (followDataset) right after.
    if (m_syncing || m_model->rowLeaving() || !ds || !current.isValid()
        || current.row() == ds->recNo())
        return;
    m_syncing = true;
    try {
        ds->setRecNo(current.row()); // posts a pending edit first
    } catch (const db::Error& e) {
        // The edit could not be posted: the dataset stays, and so does the grid.
        if (ds->recNo() >= 0)
            selectionModel()->setCurrentIndex(m_model->index(ds->recNo(), current.column()),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
        emit errorOccurred(e.message());
        return;
    }
    m_syncing = false;
}

void DbGrid::clearSearch()
{
    if (m_search.isEmpty())
        return;
    m_search.clear();
    emit searchTextChanged(m_search);
}

bool DbGrid::search(const QString& text)
{
    const int rows = m_model->rowCount();
    const QModelIndex cur = currentIndex();
    db::Dataset* ds = m_model->dataset();
    if (rows == 0 || !cur.isValid() || !ds)
        return false;
    std::vector<const db::Field*> fields;
    for (const QString& name : m_searchFields)
        if (const db::Field* f = ds->findField(name))
            fields.push_back(f);
    // Each row's cells are read where the dataset keeps them, one after another.
    const auto matches = [&](int row) {
        if (fields.empty())
            return m_model->displayText(row, cur.column()).startsWith(text, Qt::CaseInsensitive);
        for (const db::Field* f : fields)
            if (f->displayText(ds->value(row, f->index()), QString())
                    .startsWith(text, Qt::CaseInsensitive))
                return true;
        return false;
    };
    for (int row = 0; row < rows && row < ds->recordCount(); ++row) {
        if (!matches(row))
            continue;
        m_searching = true;
        selectionModel()->setCurrentIndex(m_model->index(row, cur.column()),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(currentIndex());
        m_searching = false;
        return true;
    }
    return false;
}

void DbGrid::expireSearch()
{
    // After a pause the typing starts a new search text, and Esc and Backspace are the
    // window's again.
    if (!m_search.isEmpty() && m_lastTyped.isValid()
        && m_lastTyped.elapsed() > QApplication::keyboardInputInterval())
        clearSearch();
}

bool DbGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        expireSearch();
    if (event->type() == QEvent::ShortcutOverride && !m_search.isEmpty()) {
        // While there is a search text, Esc and Backspace edit it rather than run the
        // window's commands bound to them.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    expireSearch();
    if (!m_search.isEmpty() && event->key() == Qt::Key_Escape) {
        clearSearch();
        event->accept();
        return;
    }
    if (!m_search.isEmpty() && event->key() == Qt::Key_Backspace) {
        m_search.chop(1);
        emit searchTextChanged(m_search);
        event->accept();
        return;
    }
    const QString text = event->text();
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool printable = text.size() == 1 && text[0].isPrint() && mods == Qt::NoModifier;
    // A space starts no search: it belongs to the check-box column and the selection.
    if (printable && !(m_search.isEmpty() && text[0].isSpace())) {
        m_lastTyped.start();
        const QString candidate = m_search + text;
        if (search(candidate)) {
            m_search = candidate;
            emit searchTextChanged(m_search);
        } else {
            QApplication::beep();
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace qor::dbaware

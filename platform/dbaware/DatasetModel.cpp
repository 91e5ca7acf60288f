/*
 * Shows a Dataset's rows under a configurable list of columns. resolveFields() maps each column to
 * a field index, and each painted cell is read straight from the dataset by row and field. The
 * dataset's signals drive the row count, and datasetRow() keeps showing the old rows until the
 * views have been told of an insertion or removal. Only check-box cells are editable, through a
 * full edit-and-post cycle on the dataset.
 */
#include "DatasetModel.h"

#include "ValueText.h"
#include "db/DbError.h"

#include <QFont>

namespace qor::dbaware {

DatasetModel::DatasetModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

// Setting the same dataset does nothing. Otherwise the old dataset's connections are dropped
// before the new ones are made, and the final reset runs even for nullptr so the row count falls
// to 0.
void DatasetModel::setDataset(db::Dataset* dataset)
{
    if (m_dataset == dataset)
        return;
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        // opened() and closed() are always followed by reset().
        connect(m_dataset, &db::Dataset::reset, this, &DatasetModel::resetFromDataset);
        connect(m_dataset, &db::Dataset::rowInserted, this, &DatasetModel::datasetRowInserted);
        connect(m_dataset, &db::Dataset::rowRemoved, this, &DatasetModel::datasetRowRemoved);
        connect(m_dataset, &db::Dataset::rowChanged, this, &DatasetModel::datasetRowChanged);
        connect(m_dataset, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_rows = 0;
            endResetModel();
        });
    }
    resetFromDataset();
}

void DatasetModel::resetFromDataset()
{
    beginResetModel();
    // A missing or closed dataset counts as 0 rows.
    m_rows = m_dataset && m_dataset->isOpen() ? m_dataset->recordCount() : 0;
    resolveFields();
    endResetModel();
}

void DatasetModel::resolveFields()
{
    // The table is sized to the columns before any early return, so fieldIndex() gives -1 for
    // every column when no dataset is open.
    m_fieldIndex.assign(size_t(m_columns.size()), -1);
    m_strikeOutField = -1;
    if (!m_dataset || !m_dataset->isOpen())
        return;
    if (!m_strikeOutName.isEmpty())
        if (const db::Field* f = m_dataset->findField(m_strikeOutName))
            m_strikeOutField = f->index();
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        if (const db::Field* f = m_dataset->findField(m_columns[c].fieldName))
            m_fieldIndex[size_t(c)] = f->index();
}

void DatasetModel::datasetRowInserted(int row)
{
    // m_inserting is set before beginInsertRows because views may read cells during it: with
    // dataset row 2 new, model row 2 still means dataset row 3. It is cleared once m_rows includes
    // the row, so endInsertRows sees the plain mapping.
    m_inserting = row;
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    m_inserting = -1;
    endInsertRows();
}

void DatasetModel::datasetRowRemoved(int row)
{
    // Removal uses the same scheme as insertion. With dataset row 2 removed, model row 2 maps to
    // -1 and model row 3 maps to dataset row 2 until endRemoveRows. m_rowLeaving stays true
    // through the end notification.
    m_removing = row;
    m_rowLeaving = true;
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    m_removing = -1;
    endRemoveRows();
    m_rowLeaving = false;
}

int DatasetModel::datasetRow(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    if (m_inserting >= 0 && row >= m_inserting)
        return row + 1;
    if (m_removing >= 0 && row >= m_removing)
        return row == m_removing ? -1 : row - 1;
    return row;
}

void DatasetModel::datasetRowChanged(int row)
{
    // A change to a row the views do not know of, or with no columns to span, is ignored.
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

void DatasetModel::setColumn(int column, const GridColumn& description)
{
    m_columns[column] = description;
    resolveFields();
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

int DatasetModel::addColumn(const GridColumn& column)
{
    const int at = int(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(column);
    // Fields are resolved before endInsertColumns, so views reading the new column already get its
    // field index.
    resolveFields();
    endInsertColumns();
    return at;
}

void DatasetModel::clearColumns()
{
    if (m_columns.isEmpty())
        return;
    beginRemoveColumns(QModelIndex(), 0, int(m_columns.size()) - 1);
    m_columns.clear();
    m_fieldIndex.clear();
    endRemoveColumns();
}

int DatasetModel::fieldIndex(int column) const
{
    return column >= 0 && size_t(column) < m_fieldIndex.size() ? m_fieldIndex[size_t(column)] : -1;
}

QString DatasetModel::displayText(int row, int column) const
{
    const int fi = fieldIndex(column);
    row = datasetRow(row);
    // Check-box columns show no text. A column without its field, or a row that datasetRow() maps
    // to none, gives an empty string.
    if (fi < 0 || row < 0 || m_columns[column].checkBox)
        return {};
    return m_dataset->field(fi).displayText(
        m_dataset->value(row, fi), m_columns[column].displayFormat);
}

Qt::CheckState DatasetModel::checkState(int row, int column) const
{
    const int fi = fieldIndex(column);
    row = datasetRow(row);
    if (fi < 0 || row < 0)
        return Qt::Unchecked;
    const GridColumn& c = m_columns[column];
    // The box is checked exactly when valueMatches() finds the value among checkedValues;
    // uncheckedValues play no part in display.
    return valueMatches(
               m_dataset->field(fi).type(), m_dataset->value(row, fi), valueList(c.checkedValues))
        ? Qt::Checked
        : Qt::Unchecked;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GridColumn& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return c.checkBox ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole: {
        const int fi = fieldIndex(index.column());
        const int row = datasetRow(index.row());
        return fi < 0 || row < 0 ? QVariant() : m_dataset->value(row, fi);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::CheckStateRole:
        return c.checkBox ? QVariant(checkState(index.row(), index.column())) : QVariant();
    case Qt::FontRole: {
        const int row = datasetRow(index.row());
        // Only the integer 1 strikes a row through. A missing field, an unmapped row or any other
        // value gives the default font.
        if (m_strikeOutField < 0 || row < 0 || m_dataset->value(row, m_strikeOutField).toInt() != 1)
            return {};
        // Only the strike-out is set: the view's own font gives the rest.
        QFont struck;
        struck.setStrikeOut(true);
        return struck;
    }
    default:
        return {};
    }
}

void DatasetModel::setStrikeOutField(const QString& fieldName)
{
    beginResetModel();
    m_strikeOutName = fieldName;
    resolveFields();
    endResetModel();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const GridColumn& c = m_columns[index.column()];
    // A cell is checkable only in a check-box column that is writable and has a resolved field, so
    // setData() can rely on fieldIndex() being valid.
    if (c.checkBox && !c.readOnly && fieldIndex(index.column()) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const GridColumn& c = m_columns[index.column()];
    db::Field& f = m_dataset->field(fieldIndex(index.column()));
    const bool checked = value.toInt() == Qt::Checked;
    // The first entry of the matching list is written, converted for the field's type. Unchecking
    // with uncheckedValues "0;N" writes 0.
    const QVariant stored = valueForField(
        f.type(), valueList(checked ? c.checkedValues : c.uncheckedValues).value(0));
    try {
        // The model row is used as the dataset row, which matches outside an insertion or removal.
        m_dataset->setRecNo(index.row()); // posts a pending edit of another row first
    } catch (const db::Error& e) {
        emit errorOccurred(e.message()); // that edit stays, nothing typed is lost
        return false;
    }
    try {
        m_dataset->edit();
        f.setValue(stored);
        m_dataset->post();
    } catch (const db::Error& e) {
        // Only a dataset left in an editing state is cancelled; one that is browsing or inactive
        // has nothing to undo.
        if (m_dataset->state() != db::Dataset::State::Browse
            && m_dataset->state() != db::Dataset::State::Inactive)
            m_dataset->cancel();
        emit errorOccurred(e.message());
        return false;
    }
    return true; // rowChanged() has told the views
}

} // namespace qor::dbaware

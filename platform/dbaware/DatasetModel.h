#pragma once

#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

namespace qor::dbaware {

/// One column of a DatasetModel or DbGrid.
struct GridColumn
{
    GridColumn() = default;
    GridColumn(const QString& fieldName, const QString& title, int width = 0,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
        : fieldName(fieldName)
        , title(title)
        , width(width)
        , alignment(alignment)
    { }

    QString fieldName;
    QString title;
    /// Width in pixels (the user may drag it); 0: the column shares the free width.
    int width = 0;
    /// Where the cell text stands; titles are always centred.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    /// A number or date pattern; empty takes the field's display format.
    QString displayFormat;
    /// A check-box column shows a tick for values in checkedValues, an empty box for others.
    bool checkBox = false;
    /// The values of a check-box column, each a ";"-separated list whose first value is the
    /// one written when the user toggles the box.
    QString checkedValues = QStringLiteral("1");
    QString uncheckedValues = QStringLiteral("0");
    /// A read-only column cannot be changed in the grid (only check-box columns can be
    /// changed at all: toggling the box).
    bool readOnly = true;
    /// The detail level the column belongs to (grids show levels, see DbGrid).
    int tag = 0;
    bool visible = true;
};

/// A table model over a Dataset. Columns are an explicit list of GridColumn; rows are the
/// dataset's rows. It asks the dataset only for the cells that are painted
/// (Dataset::value(row, field) without moving the current row) and follows the dataset's
/// signals: opened/closed/reset reset the model, rowInserted/rowRemoved insert and remove a
/// row, rowChanged reports the row's cells changed.
///
/// Roles: DisplayRole is the field's display text (the column's format, else the field's),
/// EditRole the raw value, TextAlignmentRole the column's alignment, CheckStateRole the box
/// of a check-box column (which shows no text), FontRole a struck-through font on the rows
/// setStrikeOutField() marks. Setting CheckStateRole on a check-box column
/// that is not read-only moves the dataset to the row, puts it into edit state, writes the
/// checked or unchecked value and posts the row; a failure cancels the edit and is reported
/// by errorOccurred().
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    /// The dataset (not owned); nullptr for none.
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return m_dataset; }
    /// True while the views are being told that a row the dataset removed is gone: a view's
    /// own move of its current row then is no move of the dataset's.
    bool rowLeaving() const { return m_rowLeaving; }

    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const { return m_columns; }
    const GridColumn& column(int column) const { return m_columns.at(column); }
    /// Replaces the description of `column` (title, alignment, format ...).
    void setColumn(int column, const GridColumn& description);
    /// Appends a column and returns its index.
    int addColumn(const GridColumn& column);
    void clearColumns();
    /// The dataset's field index of a column; -1 when the dataset lacks the field.
    int fieldIndex(int column) const;
    /// Rows whose field `fieldName` holds a true value (1) are shown struck through (FontRole
    /// of every cell); empty: none.
    void setStrikeOutField(const QString& fieldName);

    /// The text of a cell as painted (empty for check-box columns and missing fields).
    QString displayText(int row, int column) const;
    /// The state of a check-box column's cell.
    Qt::CheckState checkState(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void errorOccurred(const QString& message);

private:
    void resetFromDataset();
    void resolveFields();
    void datasetRowInserted(int row);
    void datasetRowRemoved(int row);
    void datasetRowChanged(int row);
    /// The dataset's row shown as model row `row`; -1 for none. The dataset tells of an
    /// inserted or removed row after the fact, so between the begin and end notifications
    /// the model still shows the rows as they were before.
    int datasetRow(int row) const;

    QPointer<db::Dataset> m_dataset;
    QList<GridColumn> m_columns;
    std::vector<int> m_fieldIndex; // per column, -1 for none
    QString m_strikeOutName;
    int m_strikeOutField = -1;
    int m_rows = 0; // the row count the views know of; follows the dataset's signals
    int m_inserting = -1; // the dataset's new row, while the views are told of it
    int m_removing = -1; // the dataset's removed row, while the views are told of it
    bool m_rowLeaving = false; // from the views' first to their last word of a removal
};

} // namespace qor::dbaware

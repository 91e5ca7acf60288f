#pragma once

#include "dbaware/DatasetModel.h"

#include <QList>
#include <QTableView>

namespace qor::dbaware {

/// A data grid over a Dataset: columns of fixed width (a column without one shares the width
/// the fixed ones leave) with centred titles, alignment and
/// display formats, check-box columns, whole-row selection (one row, or many with
/// setMultiSelect), and type-ahead search.
///
/// The grid's current row is the dataset's current row: moving in the grid moves the dataset
/// (posting a pending edit), and moving the dataset moves the grid.
///
/// Type-ahead: typed letters and digits (without Ctrl or Alt) are collected into the search
/// text, and the grid goes to the first row, from the current one on and then from the top,
/// whose text in the current column begins with the search text without regard to case; a
/// letter that matches no row is refused (the search text stays as it was). The search text
/// does not time out; Backspace takes back its last letter, and Esc (while there is a search
/// text) or any other move of the current row or column clears it.
///
/// Detail levels: every column has a tag; tag() holds the grid's level. The grid itself only
/// keeps the numbers; callers show and hide columns by level (setColumnVisible).
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    DatasetModel* datasetModel() const { return m_model; }
    /// The dataset (not owned); nullptr for none.
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return m_model->dataset(); }

    // Columns.
    void setColumns(const QList<GridColumn>& columns);
    /// Appends a column (applying its width and visibility) and returns its index.
    int addColumn(const GridColumn& column);
    void clearColumns();
    int columnCount() const { return m_model->columnCount(); }
    GridColumn column(int index) const { return m_model->column(index); }
    void setColumnVisible(int index, bool visible);
    bool isColumnVisible(int index) const { return !isColumnHidden(index); }

    /// The current detail level (see the class comment).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// Height of the title row in pixels.
    void setTitleHeight(int height);
    /// Height of every data row in pixels.
    void setRowHeight(int height);

    // Selection.
    /// Many rows may be selected (Shift and Ctrl with the arrows and the mouse, selectAll()).
    bool multiSelect() const;
    void setMultiSelect(bool on);
    /// The selected rows in ascending order.
    QList<int> selectedRowNumbers() const;
    int selectedRowCount() const { return int(selectedRowNumbers().size()); }

    // Type-ahead search.
    QString searchText() const { return m_search; }
    void clearSearch();

signals:
    void searchTextChanged(const QString& text);
    /// Moving the dataset or changing a cell failed.
    void errorOccurred(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumn(int index);
    void followDataset();
    bool search(const QString& text);

    DatasetModel* m_model;
    int m_tag = 0;
    QString m_search;
    bool m_syncing = false; // the grid moves because the dataset moved, or the other way
    bool m_searching = false; // the current row moves because of the search
};

} // namespace qor::dbaware

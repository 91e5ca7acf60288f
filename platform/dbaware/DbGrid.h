#pragma once

#include "dbaware/DatasetModel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTableView>

namespace qor::dbaware {

/// A data grid over a Dataset: columns of a given width, which the user may drag (a column
/// without one shares the width the others leave), with centred titles, alignment and
/// display formats, check-box columns, whole-row selection (one row, or many with
/// setMultiSelect), and type-ahead search.
///
/// The grid's current row is the dataset's current row: moving in the grid moves the dataset
/// (posting a pending edit), and moving the dataset moves the grid.
///
/// Type-ahead: typed letters and digits (without Ctrl or Alt) are collected into the search
/// text, and the grid goes to the first row whose text in one of the search fields (the
/// dataset's fields the window names, shown or not; the current column's text when none
/// are named) begins with the search text without regard to case; a
/// letter that matches no row is refused (the search text stays as it was). A letter typed
/// after a pause longer than QApplication::keyboardInputInterval() starts a new search text
/// (and Esc and Backspace are the window's again after it); Backspace takes back its last letter,
/// and Esc (while there is a search text) or any other move of the current row or column clears it.
/// A space starts no search (it belongs to the check-box column); keys with Ctrl or Alt and the
/// window's shortcuts keep their meaning. The search reads the rows the dataset holds, one cell at
/// a time, without copying them.
///
/// The rows scroll whole: the top row seen always stands whole under the titles.
///
/// Widths: dragging a column's edge changes its width (GridColumn::width follows) and emits
/// columnWidthChanged; setColumnWidths puts widths back without the signal.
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
    /// Lets a selection of several rows go: the current row alone stays selected (and so
    /// highlighted), as a command on the current row leaves it.
    void selectCurrentRow();
    int selectedRowCount() const { return int(selectedRowNumbers().size()); }

    /// Sets the widths of the columns named by their fields (a column with no width of its own
    /// keeps sharing the free width); other columns stay as they are.
    void setColumnWidths(const QHash<QString, int>& widths);

    // Type-ahead search.
    QString searchText() const { return m_search; }
    void clearSearch();
    /// The dataset's fields the search looks in, by name; empty: the current column.
    void setSearchFields(const QStringList& fields) { m_searchFields = fields; }
    QStringList searchFields() const { return m_searchFields; }

signals:
    void searchTextChanged(const QString& text);
    /// The user dragged the width of `column` to `width` pixels.
    void columnWidthChanged(int column, int width);
    /// Moving the dataset or changing a cell failed.
    void errorOccurred(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void applyColumn(int index);
    void alignTopRow();
    void sectionResized(int index, int oldSize, int newSize);
    void followDataset();
    bool search(const QString& text);
    void expireSearch();

    DatasetModel* m_model;
    int m_tag = 0;
    QString m_search;
    QStringList m_searchFields;
    QElapsedTimer m_lastTyped; // when the search text last grew
    bool m_applying = false; // the grid sets a width itself: no drag of the user's
    bool m_syncing = false; // the grid moves because the dataset moved, or the other way
    bool m_searching = false; // the current row moves because of the search
};

} // namespace qor::dbaware

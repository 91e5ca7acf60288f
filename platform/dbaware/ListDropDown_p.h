#pragma once

// The list drop-down shared by DbComboBox and DbLookupComboBox (not part of the interface).

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace qor::dbaware {

/// A list over `model` (column `modelColumn`) in the editor's font, with a size grip at its
/// corner when `sizable`; a click on an item calls `onClick`.
QWidget* makeListDropDown(QAbstractItemModel* model, int modelColumn, bool sizable, QWidget* editor,
    const std::function<void()>& onClick);
/// Puts the list on `row` (when valid) and gives the pop-up the height of a few rows.
void showListDropDown(QWidget* dropDown, int row);
/// The list's current row, -1 for none.
int listDropDownRow(QWidget* dropDown);

} // namespace qor::dbaware

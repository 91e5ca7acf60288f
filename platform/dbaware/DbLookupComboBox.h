#pragma once

#include "dbaware/DbListEdit.h"

#include <QPointer>

namespace qor::dbaware {

class DatasetModel;

/// A data-aware combo box whose list is another dataset (the list dataset, not owned): the
/// value (the key value) is a value of its key field, the editor shows the list field of
/// the row with that key. Bound, the key value is the bound field's value.
///
/// Choosing an entry (in the drop-down, by Up and Down, or by typing the first letters of
/// its list text, without regard to case) sets the key value and moves the list dataset to
/// that row. Delete makes the key value Null. A key value that the list does not hold shows
/// an empty text.
///
/// The list follows its dataset: the shown text is looked up again whenever the list
/// dataset is opened, reset or a row of it changes.
class DbLookupComboBox : public DbListEdit
{
    Q_OBJECT
public:
    explicit DbLookupComboBox(QWidget* parent = nullptr);
    ~DbLookupComboBox() override;

    void setListSource(db::Dataset* listDataset, const QString& keyField, const QString& listField);
    db::Dataset* listDataset() const { return m_list; }
    QString keyField() const { return m_keyField; }
    QString listField() const { return m_listField; }

    QVariant keyValue() const { return value(); }
    void setKeyValue(const QVariant& key) { setValue(key); }
    /// The list row holding `key`; -1 when none (or no list).
    int listRowOf(const QVariant& key) const;

protected:
    QVariant textToValue(const QString& text, bool* ok) const override;
    QString valueToEditText(const QVariant& value) const override;
    QWidget* createDropDown() override;
    QVariant dropDownValue(QWidget* dropDown, bool* ok) const override;
    void dropDownShown(QWidget* dropDown) override;
    int entryCount() const override;
    int currentEntry() const override { return listRowOf(value()); }
    QString entryText(int entry) const override { return textAt(entry); }
    void chooseEntry(int entry) override;

private:
    QVariant keyAt(int row) const;
    QString textAt(int row) const;
    void chooseRow(int row);
    /// Moves the list dataset to `row` (not when it is the bound dataset itself).
    void locateList(int row);

    QPointer<db::Dataset> m_list;
    QString m_keyField;
    QString m_listField;
    DatasetModel* m_model = nullptr;
};

} // namespace qor::dbaware

/*
 * Binds the editor's value to a key field of another dataset. The list dataset is shown through a
 * one-column DatasetModel over its list field. listRowOf scans the rows for the key, which gives
 * both the edit text and the current entry. Choosing a row moves the list dataset there and
 * commits that row's key; typed text never becomes a value. Any change of the model redraws the
 * text, since the text depends on the list's rows.
 */
#include "DbLookupComboBox.h"

#include "DatasetModel.h"
#include "ListDropDown_p.h"
#include "db/DbError.h"

#include <QListView>

namespace qor::dbaware {

namespace {

// Keys compare by value: numbers of any type by number, texts without trailing blanks (the
// list's key may be a CHAR column).
bool sameKey(const QVariant& a, const QVariant& b)
{
    // A Null key matches nothing, not even a Null key in a row, so a Null value has no entry and
    // shows no text.
    if (a.isNull() || b.isNull())
        return false;
    // If either side is a text, both sides compare as texts without trailing spaces: 'AB  '
    // matches 'AB'.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        auto trimmed = [](QString s) {
            while (!s.isEmpty() && s.back() == QLatin1Char(' '))
                s.chop(1);
            return s;
        };
        return trimmed(a.toString()) == trimmed(b.toString());
    }
    // Otherwise QVariant::compare decides, and numbers of different types, such as int 5 and
    // double 5.0, come out equivalent.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

DbLookupComboBox::DbLookupComboBox(QWidget* parent)
    : DbListEdit(parent)
    , m_model(new DatasetModel(this))
{
    // An accepted drop-down has already committed the key; here the list dataset is moved to
    // follow it.
    connect(this, &DbCustomEdit::dropDownClosed, this, [this](bool accepted) {
        if (accepted)
            locateList(listRowOf(value()));
    });
    // The shown text is the list's: look it up again whenever the list changes.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showValue(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { showValue(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { showValue(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { showValue(); });
}

DbLookupComboBox::~DbLookupComboBox()
{
    closeDropDown(false);
}

void DbLookupComboBox::setListSource(
    db::Dataset* listDataset, const QString& keyField, const QString& listField)
{
    // A drop-down open on the old list is closed first, since its model is about to change.
    closeDropDown(false);
    m_list = listDataset;
    m_keyField = keyField;
    m_listField = listField;
    GridColumn text;
    text.fieldName = listField;
    m_model->setColumns({ text });
    m_model->setDataset(listDataset);
    showValue();
}

QVariant DbLookupComboBox::keyAt(int row) const
{
    if (!m_list || !m_list->isOpen())
        return {};
    const db::Field* f = m_list->findField(m_keyField);
    return f ? m_list->value(row, f->index()) : QVariant();
}

QString DbLookupComboBox::textAt(int row) const
{
    return m_model->displayText(row, 0);
}

int DbLookupComboBox::listRowOf(const QVariant& key) const
{
    if (key.isNull() || !m_list || !m_list->isOpen())
        return -1;
    const db::Field* f = m_list->findField(m_keyField);
    if (!f)
        return -1;
    // This is a linear scan that reads the key field from the dataset itself. When keys repeat,
    // the first matching row wins.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (sameKey(m_list->value(row, f->index()), key))
            return row;
    return -1;
}

QVariant DbLookupComboBox::textToValue(const QString&, bool* ok) const
{
    *ok = false; // the text is never typed
    return {};
}

QString DbLookupComboBox::valueToEditText(const QVariant& value) const
{
    const int row = listRowOf(value);
    return row >= 0 ? textAt(row) : QString();
}

QWidget* DbLookupComboBox::createDropDown()
{
    // No drop-down opens for a missing or closed list.
    if (!m_list || !m_list->isOpen())
        return nullptr;
    return makeList(m_model);
}

void DbLookupComboBox::dropDownShown(QWidget* dropDown)
{
    showListDropDown(dropDown, listRowOf(value()));
}

QVariant DbLookupComboBox::dropDownValue(QWidget* dropDown, bool* ok) const
{
    const int row = listDropDownRow(dropDown);
    *ok = row >= 0;
    return *ok ? keyAt(row) : QVariant();
}

void DbLookupComboBox::locateList(int row)
{
    // The list is left where it is when it is the bound dataset, whose current row is the record
    // being edited.
    if (!m_list || m_list == dataset() || row < 0)
        return;
    try {
        m_list->setRecNo(row);
    } catch (const db::Error&) {
        // The list's position is a convenience for whoever reads it; the key is taken anyway.
    }
}

void DbLookupComboBox::chooseRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The list moves before the key is committed. A failed move is swallowed in locateList, so the
    // key is committed anyway.
    locateList(row);
    commitValue(keyAt(row));
    showValue();
}

int DbLookupComboBox::entryCount() const
{
    return m_model->rowCount();
}

void DbLookupComboBox::chooseEntry(int entry)
{
    if (entry < 0) {
        // Entry -1, as sent by Delete, commits Null.
        commitValue(QVariant());
        showValue();
        return;
    }
    chooseRow(entry);
}

} // namespace qor::dbaware

#pragma once

#include "dbaware/DbListEdit.h"

#include <QStringList>

namespace qor::dbaware {

/// A data-aware combo box with a drop-down list.
///
/// With key items (setKeyItems), the value is the key item standing at the same place as the
/// chosen shown item: the field stores keyItems()[i] and the editor shows items()[i]; a
/// stored value that is no key item shows an empty text. The text cannot be typed: a typed
/// letter chooses the next item whose text begins with the letters typed so far (without
/// regard to case), Up and Down choose the previous and next item, Delete makes the value
/// Null.
///
/// Without key items the value is the text, which may be typed freely; the list offers the
/// items as texts to choose from.
///
/// The drop-down button (or Alt+Down, F4) opens the list on the current item, wide enough for
/// its longest item; Up, Down, Home, End, PgUp, PgDn move in it, Enter or a click takes an
/// item, Esc closes it without a change.
class DbComboBox : public DbListEdit
{
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    /// The texts shown in the list.
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    /// The values stored for the items, in the same order; empty for a plain text editor.
    QStringList keyItems() const { return m_keyItems; }
    void setKeyItems(const QStringList& keyItems);

    /// The position of the value among the items (key items when set), -1 for none.
    int itemIndex() const;
    /// Chooses item `index` (-1: Null) as the user would.
    void setItemIndex(int index);

protected:
    QVariant textToValue(const QString& text, bool* ok) const override;
    QString valueToEditText(const QVariant& value) const override;
    /// The widest item; without key items, also a text as long as the bound field holds.
    QString longestText() const override;
    QWidget* createDropDown() override;
    QVariant dropDownValue(QWidget* dropDown, bool* ok) const override;
    void dropDownShown(QWidget* dropDown) override;
    int entryCount() const override;
    int currentEntry() const override { return itemIndex(); }
    QString entryText(int entry) const override { return m_items.value(entry); }
    void chooseEntry(int entry) override { setItemIndex(entry); }
    /// Only with key items: without them the text is typed.
    bool choosesByKeys() const override { return !m_keyItems.isEmpty(); }

private:
    int indexOfValue(const QVariant& value) const;

    QStringList m_items;
    QStringList m_keyItems;
};

} // namespace qor::dbaware

#pragma once

#include "dbaware/DbCustomEdit.h"

#include <QStringList>

class QListView;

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
/// The drop-down button (or Alt+Down, F4) opens the list on the current item; Up, Down, Home,
/// End, PgUp, PgDn move in it, Enter or a click takes an item, Esc closes it without a change.
class DbComboBox : public DbCustomEdit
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

    /// The list of the open drop-down; nullptr while closed.
    QListView* list() const;
    /// The user may resize the drop-down list by a grip at its corner.
    bool dropDownSizable() const { return m_sizable; }
    void setDropDownSizable(bool sizable) { m_sizable = sizable; }

protected:
    QVariant textToValue(const QString& text, bool* ok) const override;
    QString valueToEditText(const QVariant& value) const override;
    QWidget* createDropDown() override;
    QVariant dropDownValue(QWidget* dropDown, bool* ok) const override;
    void dropDownShown(QWidget* dropDown) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int indexOfValue(const QVariant& value) const;
    void chooseByPrefix(const QString& typed);

    QStringList m_items;
    QStringList m_keyItems;
    bool m_sizable = false;
    QString m_typed; // letters typed since the value last changed otherwise
};

} // namespace qor::dbaware

#pragma once

#include "dbaware/DbCustomEdit.h"

class QAbstractItemModel;
class QListView;

namespace qor::dbaware {

/// What DbComboBox and DbLookupComboBox share: a value chosen among the entries of a list,
/// a drop-down button opening a list of them, and the keys that choose an entry without
/// typing a text.
///
/// Keys, while the drop-down is closed, the editor is not read-only and the descendant
/// chooses by keys: Up and Down choose the previous and next entry (Down from none: the
/// first); Delete makes the value Null; Backspace, Paste, Cut and Undo do nothing; a
/// printable character chooses the next entry, from the current one on and round, whose text
/// begins with the letters typed so far, or else with this letter alone (without regard to
/// case), and beeps when there is none.
class DbListEdit : public DbCustomEdit
{
    Q_OBJECT
public:
    /// The list of the open drop-down; nullptr while closed.
    QListView* list() const;
    /// The user may resize the drop-down list by a grip at its corner.
    bool dropDownSizable() const { return m_sizable; }
    void setDropDownSizable(bool sizable) { m_sizable = sizable; }

protected:
    explicit DbListEdit(QWidget* parent = nullptr);

    // What descendants provide: their entries.
    virtual int entryCount() const = 0;
    /// The entry of the current value; -1 for none.
    virtual int currentEntry() const = 0;
    virtual QString entryText(int entry) const = 0;
    /// Chooses entry `entry` as the user would; -1 makes the value Null.
    virtual void chooseEntry(int entry) = 0;
    /// Whether the keys of the class comment choose entries; true unless overridden.
    virtual bool choosesByKeys() const { return true; }

    /// The drop-down list over `model` (its first column); a click takes the entry.
    QWidget* makeList(QAbstractItemModel* model);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseByPrefix(const QString& letter);

    bool m_sizable = false;
    QString m_typed; // letters typed since the value last changed otherwise
};

} // namespace qor::dbaware

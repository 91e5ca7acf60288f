/*
 * Lets the combo-box descendants choose a value from their entries by keys. keyPressEvent turns
 * Up, Down, Delete and printable characters into calls of the descendant's chooseEntry.
 * chooseByPrefix keeps the letters typed so far in m_typed, so each new letter narrows the choice.
 * The drop-down comes from makeListDropDown, whose click closes it and accepts the entry. The edit
 * text is redrawn through showValue after each change of the value.
 */
#include "DbListEdit.h"

#include "ListDropDown_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <algorithm>

namespace qor::dbaware {

DbListEdit::DbListEdit(QWidget* parent)
    : DbCustomEdit(parent)
{
    createDropDownButton();
    // Every change of the value, whether by a key or by the drop-down, redraws the text from the
    // new value.
    connect(this, &DbCustomEdit::valueChanged, this, [this] { showValue(); });
}

QListView* DbListEdit::list() const
{
    return dropDownWidget() ? dropDownWidget()->findChild<QListView*>() : nullptr;
}

QWidget* DbListEdit::makeList(QAbstractItemModel* model)
{
    return makeListDropDown(model, 0, m_sizable, this, [this] { closeDropDown(true); });
}

void DbListEdit::chooseByPrefix(const QString& letter)
{
    // Letters typed one after another narrow the choice; a letter that no entry continues
    // with starts a new choice by itself.
    const int n = entryCount();
    const int current = currentEntry();
    // With no current entry (-1) the search starts at entry 0. It includes the current entry
    // itself, so one more letter that still fits keeps the choice where it is.
    const int from = std::max(current, 0);
    // The typed letters plus the new one are tried first, then the new letter alone. With 'Apple'
    // and 'Banana', 'ap' followed by 'b' matches nothing, so 'b' alone chooses 'Banana'.
    for (const QString& typed : { m_typed + letter, letter }) {
        for (int k = 0; k < n; ++k) {
            // The search wraps round: with 5 entries and current 3, it tries 3, 4, 0, 1, 2. With
            // no entries the loop never runs, so there is no modulo by zero.
            const int entry = (from + k) % n;
            if (entryText(entry).startsWith(typed, Qt::CaseInsensitive)) {
                m_typed = typed;
                if (entry != current)
                    chooseEntry(entry);
                return;
            }
        }
    }
    // Neither text starts any entry; m_typed stays as it was.
    QApplication::beep();
}

void DbListEdit::keyPressEvent(QKeyEvent* event)
{
    if (isDropDownOpen() || QLineEdit::isReadOnly() || !choosesByKeys()) {
        DbCustomEdit::keyPressEvent(event);
        return;
    }
    // Shift and keypad don't count as modifiers, so capitals and keypad digits still reach the
    // arrows and the type-ahead.
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int n = entryCount();
            const int i = currentEntry();
            // Down from no entry gives 0, and so does Up (max(-2, 0)). At either end the index
            // stays put, and chooseEntry is skipped when nothing moves or the list is empty.
            const int to = event->key() == Qt::Key_Down ? (i < 0 ? 0 : std::min(i + 1, n - 1))
                                                        : std::max(i - 1, 0);
            m_typed.clear();
            if (n > 0 && to != i)
                chooseEntry(to);
            event->accept();
            return;
        }
        case Qt::Key_Delete:
            m_typed.clear();
            chooseEntry(-1);
            event->accept();
            return;
        case Qt::Key_Backspace:
            event->accept();
            return;
        default:
            break;
        }
        const QString t = event->text();
        if (t.size() == 1 && t[0].isPrint()) {
            chooseByPrefix(t);
            event->accept();
            return;
        }
    }
    // Keys that would change the text otherwise (paste, cut) are not for a list of values.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo)) {
        event->accept();
        return;
    }
    DbCustomEdit::keyPressEvent(event);
}

} // namespace qor::dbaware

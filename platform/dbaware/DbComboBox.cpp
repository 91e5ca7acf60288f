#include "DbComboBox.h"

#include "ListDropDown_p.h"
#include "ValueText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QSizeGrip>
#include <QStringListModel>
#include <QVBoxLayout>

namespace qor::dbaware {

namespace {

constexpr int kListRows = 8; // rows shown by the drop-down list before it scrolls

} // namespace

QWidget* makeListDropDown(QAbstractItemModel* model, int modelColumn, bool sizable, QWidget* editor,
    const std::function<void()>& onClick)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* list = new QListView(box);
    list->setModel(model);
    list->setModelColumn(modelColumn);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setFont(editor->font());
    layout->addWidget(list);
    if (sizable)
        layout->addWidget(new QSizeGrip(box), 0, Qt::AlignBottom | Qt::AlignRight);
    box->setFocusProxy(list);
    QObject::connect(list, &QListView::clicked, editor, [onClick] { onClick(); });
    return box;
}

void showListDropDown(QWidget* dropDown, int row)
{
    auto* list = dropDown->findChild<QListView*>();
    if (!list)
        return;
    const int rows = list->model() ? list->model()->rowCount() : 0;
    if (row >= 0 && row < rows) {
        const QModelIndex i = list->model()->index(row, list->modelColumn());
        list->setCurrentIndex(i);
        list->scrollTo(i, QAbstractItemView::PositionAtCenter);
    }
    const int rowHeight
        = rows > 0 ? std::max(list->sizeHintForRow(0), 1) : list->fontMetrics().height() + 2;
    const int height = rowHeight * std::clamp(rows, 1, kListRows) + 2 * list->frameWidth() + 4;
    QWidget* popup = dropDown->window();
    popup->resize(popup->width(), height + (dropDown->findChild<QSizeGrip*>() ? 12 : 0));
}

int listDropDownRow(QWidget* dropDown)
{
    auto* list = dropDown ? dropDown->findChild<QListView*>() : nullptr;
    return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

DbComboBox::DbComboBox(QWidget* parent)
    : DbCustomEdit(parent)
{
    createDropDownButton();
    connect(this, &DbCustomEdit::valueChanged, this, [this] { showValue(); });
}

void DbComboBox::setItems(const QStringList& items)
{
    m_items = items;
    showValue();
}

void DbComboBox::setKeyItems(const QStringList& keyItems)
{
    m_keyItems = keyItems;
    showValue();
}

int DbComboBox::indexOfValue(const QVariant& value) const
{
    if (value.isNull())
        return -1;
    if (m_keyItems.isEmpty())
        return int(m_items.indexOf(value.toString()));
    const db::Field* f = field();
    const db::FieldType type = f ? f->type() : db::FieldType::String;
    for (qsizetype i = 0; i < m_keyItems.size(); ++i)
        if (valueMatches(type, value, { m_keyItems[i] }))
            return int(i);
    return -1;
}

int DbComboBox::itemIndex() const
{
    return indexOfValue(storedValue());
}

void DbComboBox::setItemIndex(int index)
{
    QVariant v;
    if (index >= 0 && index < (m_keyItems.isEmpty() ? m_items.size() : m_keyItems.size())) {
        if (m_keyItems.isEmpty()) {
            v = m_items[index];
        } else {
            const db::Field* f = field();
            v = f ? valueForField(f->type(), m_keyItems[index]) : QVariant(m_keyItems[index]);
        }
    }
    commitValue(v);
    showValue();
}

QVariant DbComboBox::textToValue(const QString& text, bool* ok) const
{
    *ok = m_keyItems.isEmpty(); // with key items the text is never typed
    return text;
}

QString DbComboBox::valueToEditText(const QVariant& value) const
{
    if (m_keyItems.isEmpty())
        return value.isNull() ? QString() : value.toString();
    const int i = indexOfValue(value);
    return i >= 0 ? m_items.value(i) : QString();
}

QListView* DbComboBox::list() const
{
    return dropDownWidget() ? dropDownWidget()->findChild<QListView*>() : nullptr;
}

QWidget* DbComboBox::createDropDown()
{
    auto* model = new QStringListModel(m_items);
    QWidget* box = makeListDropDown(model, 0, m_sizable, this, [this] { closeDropDown(true); });
    model->setParent(box);
    return box;
}

void DbComboBox::dropDownShown(QWidget* dropDown)
{
    const int current = itemIndex();
    showListDropDown(dropDown,
        current >= 0 ? current : (m_keyItems.isEmpty() ? int(m_items.indexOf(text())) : -1));
}

QVariant DbComboBox::dropDownValue(QWidget* dropDown, bool* ok) const
{
    const int row = listDropDownRow(dropDown);
    *ok = row >= 0;
    if (!*ok)
        return {};
    if (m_keyItems.isEmpty())
        return m_items.value(row);
    const db::Field* f = field();
    return f ? valueForField(f->type(), m_keyItems.value(row)) : QVariant(m_keyItems.value(row));
}

void DbComboBox::chooseByPrefix(const QString& typed)
{
    const int n = int(std::min(m_items.size(), m_keyItems.size()));
    const int from = std::max(itemIndex(), 0);
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (m_items[i].startsWith(typed, Qt::CaseInsensitive)) {
            m_typed = typed;
            if (i != itemIndex())
                setItemIndex(i);
            return;
        }
    }
    QApplication::beep();
}

void DbComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_keyItems.isEmpty() || isDropDownOpen() || QLineEdit::isReadOnly()) {
        DbCustomEdit::keyPressEvent(event);
        return;
    }
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int n = int(std::min(m_items.size(), m_keyItems.size()));
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int i = itemIndex();
            const int to = event->key() == Qt::Key_Down ? (i < 0 ? 0 : std::min(i + 1, n - 1))
                                                        : std::max(i - 1, 0);
            m_typed.clear();
            if (n > 0 && to != i)
                setItemIndex(to);
            event->accept();
            return;
        }
        case Qt::Key_Delete:
            m_typed.clear();
            setItemIndex(-1);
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
            // Letters typed one after another narrow the choice; a letter that no item
            // continues with starts a new choice by itself.
            const QString typed = m_typed + t;
            bool found = false;
            for (int i = 0; i < n && !found; ++i)
                found = m_items[i].startsWith(typed, Qt::CaseInsensitive);
            chooseByPrefix(found ? typed : t);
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

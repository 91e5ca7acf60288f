/*
 * Holds the list drop-down helpers and the combo box built on DbListEdit. makeListDropDown builds
 * a popup body around a QListView. showListDropDown selects a row and sizes the popup window to
 * the rows and the widest entry. listDropDownRow reads back the chosen row. DbComboBox keeps two
 * parallel lists: m_items, which are shown, and m_keyItems, which are stored. Converting a stored
 * value to a text or a list row goes through indexOfValue, which searches the key items when they
 * are set and the items otherwise.
 */
#include "DbComboBox.h"

#include "ListDropDown_p.h"
#include "ValueText.h"

#include <QListView>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStringListModel>
#include <QStyle>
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
    // The click callback ignores the clicked index; the caller reads the chosen row from the
    // list's current index through listDropDownRow. Because the editor is the connection's
    // context, the connection ends when the editor is destroyed.
    QObject::connect(list, &QListView::clicked, editor, [onClick] { onClick(); });
    return box;
}

void showListDropDown(QWidget* dropDown, int row)
{
    auto* list = dropDown->findChild<QListView*>();
    if (!list)
        return;
    const int rows = list->model() ? list->model()->rowCount() : 0;
    // A row out of range, including -1, leaves the current index as it is.
    if (row >= 0 && row < rows) {
        const QModelIndex i = list->model()->index(row, list->modelColumn());
        list->setCurrentIndex(i);
        list->scrollTo(i, QAbstractItemView::PositionAtCenter);
    }
    const int rowHeight
        = rows > 0 ? std::max(list->sizeHintForRow(0), 1) : list->fontMetrics().height() + 2;
    // With 20 rows of 18 pixels, shown is 18 * 8 = 144. With 3 rows it is 54.
    const int shown = rowHeight * std::clamp(rows, 1, kListRows);
    // A short list may be lower than a scroll area likes to be.
    list->setMinimumHeight(shown + 2 * list->frameWidth());
    // Whatever the popup holds around the rows (frames, margins, the size grip) is measured
    // from its laid-out widgets rather than guessed, so that the last row shows whole.
    QWidget* popup = dropDown->window();
    // Both layouts are re-activated so that the heights read below already include the new minimum
    // height.
    for (QWidget* w : { dropDown, popup })
        if (w->layout()) {
            w->layout()->invalidate();
            w->layout()->activate();
        }
    // around is everything in the popup's height that is not the list's viewport.
    const int around = popup->height() - list->viewport()->height();
    // As wide as the longest entry, with the scroll bar a long list needs beside it.
    int widest = 0;
    for (int r = 0; r < rows; ++r)
        widest = std::max(
            widest, list->sizeHintForIndex(list->model()->index(r, list->modelColumn())).width());
    QScrollBar* bar = list->verticalScrollBar();
    const int barWidth = bar->sizeHint().width();
    // aside leaves out a scroll bar that is visible now, so the bar is counted only once, by the
    // row test below.
    const int aside
        = popup->width() - list->viewport()->width() - (bar->isVisible() ? barWidth : 0);
    const int width = widest + aside + (rows > kListRows ? barWidth : 0);
    // The popup never shrinks in width, and its height is exactly the shown rows plus what
    // surrounds them.
    popup->resize(std::max(popup->width(), width), shown + around);
}

int listDropDownRow(QWidget* dropDown)
{
    auto* list = dropDown ? dropDown->findChild<QListView*>() : nullptr;
    // Gives -1 for a null drop-down, a missing list or no current item.
    return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

DbComboBox::DbComboBox(QWidget* parent)
    : DbListEdit(parent)
{ }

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
    // Null never matches an item, so it shows as no item.
    if (value.isNull())
        return -1;
    if (m_keyItems.isEmpty())
        return int(m_items.indexOf(value.toString()));
    const db::Field* f = field();
    const db::FieldType type = f ? f->type() : db::FieldType::String;
    // Compares using the field's type. The first matching key wins, so duplicate keys all map to
    // the earliest item.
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
    // An index out of range, -1 included, leaves v Null, which clears the value.
    if (index >= 0 && index < (m_keyItems.isEmpty() ? m_items.size() : m_keyItems.size())) {
        if (m_keyItems.isEmpty()) {
            v = m_items[index];
        } else {
            const db::Field* f = field();
            // A bound key text is converted to the field's type before it is written.
            v = f ? valueForField(f->type(), m_keyItems[index]) : QVariant(m_keyItems[index]);
        }
    }
    // A bound field may refuse commitValue; showValue then shows whatever the field holds.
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
    // A stored value with no matching key, or a key with no item at its position, shows an empty
    // text.
    return i >= 0 ? m_items.value(i) : QString();
}

QString DbComboBox::longestText() const
{
    QStringList candidates = m_items;
    // Without key items the text is free, so a field-length text from the base class is also a
    // candidate.
    if (m_keyItems.isEmpty())
        candidates << DbCustomEdit::longestText();
    return widestOf(candidates);
}

QWidget* DbComboBox::createDropDown()
{
    // The model is reparented to the box after makeList, so it is deleted together with the
    // drop-down.
    auto* model = new QStringListModel(m_items);
    QWidget* box = makeList(model);
    model->setParent(box);
    // Wide enough for the longest item beside the scroll bar, whatever the editor's width.
    if (auto* list = box->findChild<QListView*>()) {
        int widest = 0;
        for (const QString& item : m_items)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(item));
        // The item's own margins besides the text; no horizontal scroll bar then takes a row.
        list->setMinimumWidth(widest + 2 * list->frameWidth()
            + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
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

int DbComboBox::entryCount() const
{
    // Without key items this gives 0; entries are chosen by keys only when key items are set.
    return int(std::min(m_items.size(), m_keyItems.size()));
}

} // namespace qor::dbaware

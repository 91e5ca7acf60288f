/*
 * Finds and stores named values of a TPrms. Items sit in a deque in the order they were added and
 * are searched linearly with SameName, which folds only ASCII a to z to capitals. SetPrm writes
 * the first match or appends a new item through Add.
 */
#include "qorParams.h"

bool TPrms::SameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // 'a' (0x61) minus 32 is 'A' (0x41); every other character, Cyrillic included, must match
        // exactly.
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

const TPrmItem* TPrms::find(const QString& name) const
{
    for (const TPrmItem& item : m_items)
        if (SameName(item.Name, name))
            return &item;
    return nullptr;
}

QVariant TPrms::GetPrm(const QString& name) const
{
    const TPrmItem* item = find(name);
    return item ? item->Value : QVariant();
}

void TPrms::SetPrm(const QString& name, const QVariant& value)
{
    if (auto* item = const_cast<TPrmItem*>(find(name))) {
        item->Value = value;
        return;
    }
    // emplace_back on a deque keeps references to earlier items valid, so Add can hand one out.
    TPrmItem& item = Add();
    item.Name = name;
    item.Value = value;
}

TPrmItem& TPrms::Add()
{
    m_items.emplace_back();
    return m_items.back();
}

#pragma once

#include <QString>
#include <QVariant>
#include <deque>

/// One named value of a parameter set. A new item has an empty name and a null value.
struct TPrmItem
{
    QString Name;
    QVariant Value;
};

/// The ordered set of named values through which windows pass their inputs and results.
/// Names match ignoring the case of Latin letters only; an absent name reads as null.
/// Whoever creates a set frees it.
class TPrms
{
public:
    /// The value of the first item with this name; a null QVariant when there is none.
    QVariant GetPrm(const QString& name) const;
    /// Stores the value in the first item with this name, or appends an item with the name
    /// as given. Storing null keeps the item.
    void SetPrm(const QString& name, const QVariant& value);
    /// Appends an empty item; the reference stays valid while the set lives.
    TPrmItem& Add();
    int Count() const { return int(m_items.size()); }
    TPrmItem& Items(int index) { return m_items.at(size_t(index)); }
    const TPrmItem& Items(int index) const { return m_items.at(size_t(index)); }

    /// The name comparison of the set: Latin letters without regard to case, others exactly.
    static bool SameName(const QString& a, const QString& b);

private:
    const TPrmItem* find(const QString& name) const;
    std::deque<TPrmItem> m_items;
};

/// A window that owns a parameter set hands it out through this interface.
class IPrmsForm
{
public:
    virtual ~IPrmsForm() = default;
    virtual TPrms* GetPrms() = 0;
};

#pragma once

#include "dbaware/FieldLink.h"

#include <QCheckBox>
#include <QColor>

namespace qor::dbaware {

/// A data-aware check box. A Boolean field is ticked for true. For other fields the value
/// meaning "ticked" and the one meaning "not ticked" are texts (valueChecked() and
/// valueUnchecked(), "True" and "False" unless set); each may list several values separated by
/// ";" of which the first is the one written. A value matching neither (Null among them) shows
/// the third, grayed state when grayed is allowed, else not ticked.
///
/// The user's toggle writes the field at once (edit state). With grayed allowed the
/// toggle goes ticked → not ticked → grayed (Null) → ticked. Unbound, the box keeps its own
/// state and value().
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);

    FieldLink& link() { return m_link; }
    void setDataBinding(db::Dataset* dataset, const QString& fieldName);
    db::Dataset* dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.fieldName(); }
    db::Field* field() const { return m_link.field(); }

    QString valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& values);
    QString valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& values);
    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool allow);

    /// The value for the current state: the first value of valueChecked() or
    /// valueUnchecked() (converted to the field's type when bound), Null when grayed.
    QVariant value() const;
    /// The state `value` stands for.
    Qt::CheckState stateFor(const QVariant& value) const;

    /// The user cannot toggle a read-only box.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    /// Background colour chosen by the caller; invalid for the palette's.
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void errorOccurred(const QString& message);

protected:
    void nextCheckState() override;

private:
    void showValue();
    QVariant valueFor(Qt::CheckState state) const;

    FieldLink m_link;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
    bool m_allowGrayed = false;
    bool m_readOnly = false;
    QColor m_color;
};

} // namespace qor::dbaware

#pragma once

#include "db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qor::dbaware {

/// Binds a widget to one field of a dataset's current row: it tells the widget when to show
/// the value again (the current row moved, the row changed, the dataset opened, closed or was
/// reset, the binding changed) and writes what the user typed, putting the dataset into edit
/// state first. The dataset is not owned; a destroyed dataset leaves the link unbound.
///
/// The field is looked up by name (any letter case) whenever it is needed, so a link may be
/// bound before the dataset is prepared and survives the dataset preparing its statement again.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    /// Binds to `fieldName` of `dataset`; null or empty unbinds (the widget then keeps its own
    /// value). Emits dataChanged().
    void bind(db::Dataset* dataset, const QString& fieldName);
    void setDataset(db::Dataset* dataset);
    void setFieldName(const QString& fieldName);
    db::Dataset* dataset() const { return m_dataset; }
    QString fieldName() const { return m_fieldName; }

    /// A dataset and a field name are set.
    bool isBound() const;
    /// Bound, the dataset is open and has the field.
    bool isActive() const;
    /// The bound field; nullptr when unbound or when the dataset has no such field.
    db::Field* field() const;
    /// The field's value on the current row; null when not active or there is no current row.
    QVariant value() const;

    /// A link set read-only never writes; the widget shows it as read-only.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    /// The user may change the value: active, not read-only, a stored field, and a current
    /// row (or a row being inserted).
    bool canModify() const;
    /// The dataset is in edit or insert state.
    bool isEditing() const;

    /// Puts the dataset into edit state when it browses. False when it cannot (errorOccurred
    /// carries the reason); the dataset is then unchanged.
    bool edit();
    /// edit(), then writes `value` into the field. False when either fails (errorOccurred
    /// carries the reason): the dataset keeps the value it had. The link's own widget is not
    /// told to show the value again (it shows what was typed); other links to the row are.
    bool setValue(const QVariant& value);

signals:
    /// bind() (or setDataset, setFieldName) made a binding, whatever it was before.
    void bound();
    /// The widget should show value() again.
    void dataChanged();
    /// The dataset's state changed (browse, edit, insert, closed): what canModify() says may
    /// differ now.
    void stateChanged();
    /// Writing failed; `message` is the database layer's text.
    void errorOccurred(const QString& message);

private:
    void connectDataset();
    void datasetRowChanged(int row);
    void notify();

    QPointer<db::Dataset> m_dataset;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_writing = false; // our own write is in progress: the widget already shows it
};

} // namespace qor::dbaware

/*
 * Keeps a guarded pointer to the dataset and a field name, relays the dataset's signals to one
 * widget as dataChanged() and stateChanged(), and writes the widget's edits back through edit()
 * and setValue(). The field is fetched by name on each call to field(). While the link's own write
 * runs, m_writing suppresses the dataChanged() that the dataset's signals would relay, so the
 * widget keeps its typed text.
 */
#include "FieldLink.h"

#include "db/DbError.h"

namespace qor::dbaware {

FieldLink::FieldLink(QObject* parent)
    : QObject(parent)
{ }

void FieldLink::bind(db::Dataset* dataset, const QString& fieldName)
{
    // Reconnecting only on a new dataset avoids duplicate connections; rebinding the same dataset
    // just changes the name.
    if (m_dataset != dataset) {
        if (m_dataset)
            disconnect(m_dataset, nullptr, this, nullptr);
        m_dataset = dataset;
        connectDataset();
    }
    m_fieldName = fieldName;
    // Emitted even when nothing changed, so a widget refreshes after any bind.
    emit stateChanged();
    emit dataChanged();
    emit bound();
}

void FieldLink::setDataset(db::Dataset* dataset)
{
    bind(dataset, m_fieldName);
}

void FieldLink::setFieldName(const QString& fieldName)
{
    bind(m_dataset, fieldName);
}

void FieldLink::connectDataset()
{
    if (!m_dataset)
        return;
    connect(m_dataset, &db::Dataset::reset, this, &FieldLink::notify);
    connect(m_dataset, &db::Dataset::currentChanged, this, &FieldLink::notify);
    connect(m_dataset, &db::Dataset::rowChanged, this, &FieldLink::datasetRowChanged);
    connect(m_dataset, &db::Dataset::stateChanged, this, &FieldLink::stateChanged);
    // A closed dataset sends reset() too; the state signal tells the editors it is inactive.
    connect(m_dataset, &db::Dataset::closed, this, &FieldLink::stateChanged);
    connect(m_dataset, &db::Dataset::opened, this, &FieldLink::stateChanged);
    // The QPointer reads null once the dataset is gone; these signals make the widget show that
    // unbound state.
    connect(m_dataset, &QObject::destroyed, this, [this] {
        emit stateChanged();
        emit dataChanged();
    });
}

void FieldLink::datasetRowChanged(int row)
{
    // Only a change to the current row concerns the widget; rowChanged(5) while recNo() is 3 is
    // ignored.
    if (m_dataset && row == m_dataset->recNo())
        notify();
}

void FieldLink::notify()
{
    if (!m_writing)
        emit dataChanged();
}

bool FieldLink::isBound() const
{
    return m_dataset && !m_fieldName.isEmpty();
}

bool FieldLink::isActive() const
{
    return isBound() && m_dataset->isOpen() && field();
}

db::Field* FieldLink::field() const
{
    if (!isBound())
        return nullptr;
    try {
        return m_dataset->findField(m_fieldName);
    } catch (const db::Error&) {
        return nullptr; // the statement cannot be prepared (yet): no field
    }
}

QVariant FieldLink::value() const
{
    if (!isActive() || m_dataset->recNo() < 0)
        return {};
    return field()->value();
}

void FieldLink::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit stateChanged();
}

bool FieldLink::canModify() const
{
    if (m_readOnly || !isActive() || m_dataset->recNo() < 0)
        return false;
    return !field()->isCalculated();
}

bool FieldLink::isEditing() const
{
    return m_dataset
        && (m_dataset->state() == db::Dataset::State::Edit
            || m_dataset->state() == db::Dataset::State::Insert);
}

bool FieldLink::edit()
{
    if (!canModify())
        return false;
    if (isEditing())
        return true;
    try {
        m_dataset->edit();
    } catch (const db::Error& e) {
        emit errorOccurred(e.message());
        return false;
    }
    return true;
}

bool FieldLink::setValue(const QVariant& value)
{
    if (!edit())
        return false;
    db::Field* f = field();
    // Saved and restored rather than cleared, so a nested write leaves the outer write's flag as
    // it was.
    const bool wasWriting = m_writing;
    m_writing = true;
    try {
        f->setValue(value);
    } catch (const db::Error& e) {
        m_writing = wasWriting;
        emit errorOccurred(e.message());
        return false;
    }
    m_writing = wasWriting;
    return true;
}

} // namespace qor::dbaware

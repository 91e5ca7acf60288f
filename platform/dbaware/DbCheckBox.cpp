/*
 * Maps a bound field's value to a check state and back through the FieldLink in m_link. When the
 * link reports new data, or the value lists or the grayed option change, showValue works out the
 * state with stateFor, with the box's own signals blocked. A user click runs nextCheckState. It
 * writes valueFor(next) to the field first and shows the new state only if that write succeeds.
 */
#include "DbCheckBox.h"

#include "ValueText.h"

#include <QApplication>

namespace qor::dbaware {

DbCheckBox::DbCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // Each data change in the link repaints the state, and link errors are passed on as they are.
    connect(&m_link, &FieldLink::dataChanged, this, &DbCheckBox::showValue);
    connect(&m_link, &FieldLink::errorOccurred, this, &DbCheckBox::errorOccurred);
}

void DbCheckBox::setDataBinding(db::Dataset* dataset, const QString& fieldName)
{
    m_link.bind(dataset, fieldName);
}

void DbCheckBox::setValueChecked(const QString& values)
{
    m_valueChecked = values;
    showValue();
}

void DbCheckBox::setValueUnchecked(const QString& values)
{
    m_valueUnchecked = values;
    showValue();
}

void DbCheckBox::setAllowGrayed(bool allow)
{
    m_allowGrayed = allow;
    // Tristate lets QCheckBox hold PartiallyChecked. The state is then worked out again, so a Null
    // value moves into or out of the grayed state.
    setTristate(allow);
    showValue();
}

Qt::CheckState DbCheckBox::stateFor(const QVariant& value) const
{
    const db::Field* f = field();
    // An unbound box, or a link without a field, compares values as strings.
    const db::FieldType type = f ? f->type() : db::FieldType::String;
    // A Null Boolean skips this shortcut and goes through the value lists like any other type.
    if (type == db::FieldType::Boolean && !value.isNull())
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    if (valueMatches(type, value, valueList(m_valueChecked)))
        return Qt::Checked;
    if (valueMatches(type, value, valueList(m_valueUnchecked)))
        return Qt::Unchecked;
    return m_allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

QVariant DbCheckBox::valueFor(Qt::CheckState state) const
{
    if (state == Qt::PartiallyChecked)
        return {};
    // value(0) takes the first entry of the list, or an empty string if the list is empty.
    const QString text
        = valueList(state == Qt::Checked ? m_valueChecked : m_valueUnchecked).value(0);
    const db::Field* f = field();
    if (f && f->type() == db::FieldType::Boolean)
        return state == Qt::Checked;
    return f ? valueForField(f->type(), text) : QVariant(text);
}

QVariant DbCheckBox::value() const
{
    return valueFor(checkState());
}

void DbCheckBox::showValue()
{
    if (m_link.isBound()) {
        // Signals stay blocked while the stored value is shown, so showing it is never mistaken
        // for a user change.
        const QSignalBlocker block(this);
        // With no active dataset, or no current record (recNo below zero), the field is not read
        // and the 'no value' state is shown.
        setCheckState(m_link.isActive() && m_link.dataset()->recNo() >= 0
                ? stateFor(m_link.value())
                : (m_allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked));
    }
}

void DbCheckBox::nextCheckState()
{
    // Returning without a state change makes the click do nothing.
    if (m_readOnly || (m_link.isBound() && !m_link.canModify()))
        return;
    Qt::CheckState next = Qt::Checked;
    switch (checkState()) {
    case Qt::Checked:
        next = Qt::Unchecked;
        break;
    case Qt::Unchecked:
        next = m_allowGrayed ? Qt::PartiallyChecked : Qt::Checked;
        break;
    case Qt::PartiallyChecked:
        next = Qt::Checked;
        break;
    }
    // The field is written before the box changes. If the link refuses, the box shows the field's
    // value again and keeps its old state.
    if (m_link.isBound() && !m_link.setValue(valueFor(next))) {
        showValue();
        return;
    }
    // An unbound box just keeps the new state itself.
    setCheckState(next);
}

void DbCheckBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_link.setReadOnly(readOnly);
}

void DbCheckBox::setColor(const QColor& color)
{
    m_color = color;
    QPalette pal = palette();
    const QPalette base = QApplication::palette(this);
    // An invalid colour brings back the application palette's own Window and Button colours.
    pal.setColor(QPalette::Window, color.isValid() ? color : base.color(QPalette::Window));
    pal.setColor(QPalette::Button, color.isValid() ? color : base.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(color.isValid());
}

} // namespace qor::dbaware

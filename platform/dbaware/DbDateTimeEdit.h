#pragma once

#include "dbaware/DbCustomEdit.h"

#include <QDate>

class QCalendarWidget;

namespace qor::dbaware {

/// A data-aware date editor with a calendar drop-down. The text follows the edit format
/// (letters d, m, y of the desktop tradition, "dd.mm.yyyy" unless set), typed into a mask of
/// blanks; the value is a QDate, or Null for an empty text. A half-typed date is not a value:
/// leaving the editor with one shows the value again and reports an error.
///
/// The drop-down button (or Alt+Down, F4) opens a calendar on the value (today for Null);
/// Enter or a click takes the chosen day, Esc closes it without a change.
class DbDateTimeEdit : public DbCustomEdit
{
    Q_OBJECT
public:
    explicit DbDateTimeEdit(QWidget* parent = nullptr);

    QString editFormat() const { return m_editFormat; }
    /// Only day, month and year letters and literals; "dd.mm.yyyy" or "dd.mm.yy" in practice.
    void setEditFormat(const QString& format);

    /// The value as a date; invalid for Null.
    QDate date() const { return value().toDate(); }
    void setDate(const QDate& date) { setValue(date.isValid() ? QVariant(date) : QVariant()); }

    /// The calendar while the drop-down is open; nullptr otherwise.
    QCalendarWidget* calendar() const;

protected:
    QVariant textToValue(const QString& text, bool* ok) const override;
    QString valueToEditText(const QVariant& value) const override;
    QWidget* createDropDown() override;
    QVariant dropDownValue(QWidget* dropDown, bool* ok) const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_editFormat;
};

} // namespace qor::dbaware

#pragma once

#include "dbaware/DbCustomEdit.h"

#include <QDate>

class QCalendarWidget;

namespace qor::dbaware {

/// A data-aware date editor with a calendar drop-down. The text follows the edit format
/// (letters d, m, y of the desktop tradition, "dd.mm.yyyy" unless set), typed into a mask of
/// blanks; the value is a QDate, or Null for an empty text. A half-typed date, a day the
/// calendar has not (31.02) and a year outside firstYear..lastYear are refused text (see
/// DbCustomEdit): kept as typed, nothing written, told when the editor is left.
///
/// The years: the journal shows them with two digits and two typed digits mean a year of this
/// century or the last, so only 1900 to 2099 reads unmistakably; no cash order lies outside.
///
/// The drop-down button (or Alt+Down, F4) opens a calendar on the value (today for Null);
/// Enter or a click takes the chosen day, Esc closes it without a change.
class DbDateTimeEdit : public DbCustomEdit
{
    Q_OBJECT
public:
    explicit DbDateTimeEdit(QWidget* parent = nullptr);

    static constexpr int firstYear = 1900;
    static constexpr int lastYear = 2099;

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
    QString textError(const QString& text) const override;
    QString valueToEditText(const QVariant& value) const override;
    /// The widest date text by the edit format and the display format.
    QString longestText() const override;
    QWidget* createDropDown() override;
    QVariant dropDownValue(QWidget* dropDown, bool* ok) const override;

private:
    /// The date the text shows, by the edit format (invalid for none); `empty` says no digit.
    QDate typedDate(bool* empty) const;

    QString m_editFormat;
};

} // namespace qor::dbaware

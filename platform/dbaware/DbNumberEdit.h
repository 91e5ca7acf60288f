#pragma once

#include "dbaware/DbCustomEdit.h"

namespace qor::dbaware {

/// A data-aware number editor. The value is a double, or Null for an empty text; for an
/// amount (a bound field of type Money, or an unbound editor given a qor::Money) it is a
/// qor::Money, taken from the typed digits exactly. With the
/// focus the text is the plain number with the program's decimal separator (qor::db
/// FormatSettings); without it, the number by the display format (the editor's, else the
/// bound field's, else plain).
///
/// Typing: a character is let in only when acceptsInput() says yes for the text it would
/// give (digits, one decimal separator, a leading sign, an exponent); a typed "." or "," that
/// is not the thousands separator goes in as the decimal separator.
///
/// Refused text (see DbCustomEdit), kept as typed and told when the editor is left: a text
/// that is no number (pasted), more decimals than decimalPlaces() (unless limitsDecimals() says
/// no), a value outside [minValue, maxValue] (when maxValue > minValue). Leaving with a number
/// writes it, then exited() is emitted; leaving with refused text emits nothing.
class DbNumberEdit : public DbCustomEdit
{
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);

    /// Decimals allowed when typing and shown with the focus; 2 unless set.
    int decimalPlaces() const { return m_decimals; }
    void setDecimalPlaces(int decimals);
    /// The range; both 0 (the default) means no limit.
    double minValue() const { return m_min; }
    void setMinValue(double value) { m_min = value; }
    double maxValue() const { return m_max; }
    void setMaxValue(double value) { m_max = value; }
    /// A number pattern ("### ##0.00") for the text shown without the focus.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);

    /// The decimal and thousands separators in force (the program's formats).
    static QChar decimalSeparator();
    static QChar thousandSeparator();

    /// The text as a number text with the decimal separator D and thousands separator G:
    /// without leading and trailing blanks, without G (when D differs from G), and with every
    /// "." and "," that is neither D nor G turned into D.
    static QString normalizeNumberText(const QString& text);
    /// Converts text as the user may have typed it: blanks and thousands separators are
    /// dropped, "." and "," stand for the decimal separator (see normalizeNumberText), a lone "+"
    /// or "-" is 0. `ok` false for anything else that is not a number.
    static double parseNumber(const QString& text, bool* ok);

signals:
    /// The editor was left (after the text was converted and written).
    void exited();

protected:
    /// Whether typing may turn the text into `candidate` (the text with the selection
    /// replaced by the typed character at the caret). The base accepts an empty text and a
    /// number by parseNumber().
    virtual bool acceptsInput(const QString& candidate) const;
    /// Whether more decimals than decimalPlaces() are refused; true in the base.
    virtual bool limitsDecimals() const { return true; }

    QVariant textToValue(const QString& text, bool* ok) const override;
    QString textError(const QString& text) const override;
    QString valueToEditText(const QVariant& value) const override;
    QString valueToDisplayText(const QVariant& value) const override;
    /// The text of the largest value of the range (its negative too when the range goes below
    /// zero), with and without the focus; empty without a range.
    QString longestText() const override;
    void userEdited(const QString& text) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    /// Whether the value is an amount (see the class comment).
    bool holdsAmount() const;

private:
    int m_decimals = 2;
    double m_min = 0;
    double m_max = 0;
    QString m_displayFormat;
};

} // namespace qor::dbaware

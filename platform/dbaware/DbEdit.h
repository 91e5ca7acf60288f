#pragma once

#include "dbaware/DbCustomEdit.h"

namespace qor::dbaware {

/// A data-aware text editor with an optional edit mask. The value is the text (an empty
/// text, not Null, once the user typed); bound to a text field, the field's size limits the
/// length, and the first character typed beyond it is refused with errorOccurred (told once
/// until the text is shorter again). A text pasted (or dropped) that would not fit whole is
/// not taken at all: the editor keeps its text and errorOccurred says how long the field is,
/// so nothing is cut without the user seeing it.
///
/// Edit masks are written in the desktop tradition: "9" an optional digit, "0" a required
/// digit, "#" an optional digit or sign, "L"/"l" a required/optional letter, "A"/"a" a
/// required/optional letter or digit, "C"/"c" a required/optional character, ">" and "<"
/// upper and lower case for what follows ("<>" neither), "\" makes the next character a
/// literal, anything else is a literal. An optional ";0" or ";1" after the mask says whether
/// the literals belong to the value (1, the default) and a further ";c" names the blank
/// character ("_" unless given). So "99.99" accepts «50.01» and keeps the point.
class DbEdit : public DbCustomEdit
{
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);

    QString editMask() const { return m_editMask; }
    void setEditMask(const QString& mask);

    /// The line edit's input mask for a mask of the tradition above (empty for empty).
    static QString inputMaskFor(const QString& editMask);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QVariant textToValue(const QString& text, bool* ok) const override;
    QString valueToEditText(const QVariant& value) const override;
    /// With an edit mask, as many of the widest characters as the mask has places.
    QString longestText() const override;
    void userEdited(const QString& text) override;

private:
    void applyFieldLength();
    void insertionCut();

    QString m_editMask;
    bool m_saveLiterals = true;
    bool m_toldFull = false; // the refusal of a character beyond the length was told
    bool m_cut = false; // the line edit just cut an insertion to the length
    QString m_cutText; // the text it made of it
};

} // namespace qor::dbaware

#pragma once

#include "qorlib/uQorBlankForm.h"

class QLabel;
class TQorEditEh;

/// The card of one reference-book entry, opened by its list on the current row of the book's
/// dataset (a new row in insert state, or an existing one). It shows only the save button
/// (Ctrl+Enter); Esc drops the changes, a new row included. The label lSTS in the top right
/// corner shows the entry's status as it was when the card opened (StatusText).
///
/// A card whose book has a unique code names the code's unique constraint (UniqueConstraint):
/// a save that breaks it shows "Повтор", any other failure the Russian text of the database's
/// rule (TQorDm::DbErrorMessage) or else the error's own message, and in
/// both cases the card stays open with what was typed. Without a constraint a failed save
/// goes to the program's error handling, and the card stays open as well.
class TS_RefersBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    explicit TS_RefersBlank(QWidget* parent = nullptr);

    QLabel* lSTS;

    /// The status as the card shows it: "#" "отключен", "+" "дебет", "-" "кредит", anything
    /// else "дебет/кредит".
    static QString StatusText(const QString& status);

public slots:
    /// The inherited step, then lSTS from the row's STS.
    void FormShow() override;

protected:
    /// Creates a captioned text editor on pBlank, its caption left of it.
    TQorEditEh* MakeEdit(
        const char* name, const QString& caption, int left, int top, int width, int height);
    void DoSave() override;

    /// The name of the unique constraint of the book's code; empty for none.
    QString UniqueConstraint;
};

#pragma once

#include "uS_RefersForm.h"

class TDm;

/// The list of templates (qS_SHABL) of one kind, "T_" in the set: "O" the basis texts
/// (caption " Основания", column "Основание"), "P" the attachment texts (" Приложения",
/// "Приложение"); 363 pixels wide. The set: in "T_", "STS_", "SHABL" (the text to open on,
/// blanks at both ends ignored); out, on a choice, "SHABL" (null without). A new entry takes
/// the list's kind. Entries are edited in TS_SHABLBlank.
class TS_SHABLForm : public TS_RefersForm
{
    Q_OBJECT
public:
    explicit TS_SHABLForm(TDm& dm, QWidget* parent = nullptr);

public slots:
    void FormShow() override;

protected:
    void AddColumns() override;
    int ShowCard() override;
    void NewEntry() override;

private:
    TDm& m_dm;
    QString m_title;
};

#pragma once

#include "qorlib/uQorBlankForm.h"

class TMainForm;
class TQorDateTimeEditEh;

/// The work date: one date editor with the WorkDate of the main window `main`; saving sets it and
/// shows it as the caption of the main menu's date item.
class TZZ_WorkDateBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    explicit TZZ_WorkDateBlank(TMainForm& main, QWidget* parent = nullptr);

    TQorDateTimeEditEh* dWorkDate;

public slots:
    void FormShow() override;

protected:
    /// An empty date: "Укажите дату", the form stays. Otherwise sets the work date, the date
    /// item's caption, and closes with OK.
    void DoSave() override;

private:
    TMainForm& m_main;
};

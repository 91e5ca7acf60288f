#pragma once

#include "qorlib/uQorBlankForm.h"

class TDm;
class TMainForm;
class TQorComboBoxEh;
class TQorDateTimeEditEh;
class TQorNumberEditEh;

/// The parameter form of the cash book's insert sheets (pr_kniga_1) and the cashier's report
/// (pr_kniga_2): the period, the sheet the book starts with (LIST of the
/// requisites, stored on apply) and the kind of last sheet. "Настройки" (Ctrl+N) opens
/// TPreviewBlankKnigaNastr; "Применить" (Ctrl+Enter) stores LIST and the period, runs
/// PR_KNIGA and opens the preview; Esc discards a changed LIST.
class TPreviewBlankKniga : public TQorBlankForm
{
    Q_OBJECT
public:
    TPreviewBlankKniga(TDm& dm, TMainForm& main, QWidget* parent = nullptr);

    TQorDateTimeEditEh* dDT1;
    TQorDateTimeEditEh* dDT2;
    TQorNumberEditEh* eLIST;
    TQorComboBoxEh* cLAST;

    QString Code() const;

public slots:
    void FormShow() override;

protected:
    void DoNastr() override;
    void DoSave() override;

private:
    TDm& m_dm;
    TMainForm& m_main;
};

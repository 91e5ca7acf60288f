#pragma once

#include "qorlib/QorListForm.h"
#include "reporting/uPreviewForm.h"

class QPlainTextEdit;
class TMainForm;

/// "Закрытие года": the list of the years before the current one, the last one with orders
/// current. Enter on a year runs, behind a progress window that may be cancelled until the
/// archive is whole, the numbering audit of the year, its cash book and the archive of the
/// year (qorYearEnd.h); the audit is then shown below the list, and on "Да" the orders up to
/// the year's end are cleared with their balance carried into the requisites. Ctrl+P prints
/// the audit shown (the current year's, worked out when none is).
class TZZ_YearEndForm : public TQorListForm
{
    Q_OBJECT
public:
    /// `reports`: the program's data modules, whose report object makes the cash book;
    /// `main`: its journal is closed before the year is cleared.
    TZZ_YearEndForm(const TReportContext& reports, TMainForm& main, QWidget* parent = nullptr);

    QAction* aEnt;
    QAction* aPrint;
    QPlainTextEdit* mAudit;

    /// The year of the current row; 0 when there is none.
    int CurrentYear() const;

public slots:
    void FormShow() override;
    void aEntExecute();
    void aPrintExecute();

private:
    TReportContext m_reports;
    TMainForm& m_main;
};

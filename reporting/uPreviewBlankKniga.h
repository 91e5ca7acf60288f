#pragma once

#include "qorlib/uQorBlankForm.h"
#include "uPreviewForm.h"

class TDm;
class TSession;
class TQorComboBoxEh;
class TQorDateTimeEditEh;
class TQorNumberEditEh;

/// The parameter form of the cash book's insert sheets (pr_kniga_1) and the cashier's report
/// (pr_kniga_2): the period, the first sheet number of the run (LIST of the requisites, stored
/// on apply; when sheets of the period's year were printed before, the form proposes the number
/// after the highest of them, which the user may change) and the kind of last sheet. "Настройки"
/// (Ctrl+N) opens TPreviewBlankKnigaNastr; "Применить" (Ctrl+Enter) stores LIST and the period,
/// runs PR_KNIGA and opens the preview; Esc discards a changed LIST.
class TPreviewBlankKniga : public TQorBlankForm
{
    Q_OBJECT
public:
    /// `reports`: the datasets the form fills and the preview it opens; `session`: the report
    /// period it starts from and stores.
    TPreviewBlankKniga(const TReportContext& reports, TSession& session, QWidget* parent = nullptr);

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
    /// Puts the number TKnigaSheets::ProposedStart proposes for the period into LIST.
    void ProposeFirstSheet();

    TReportContext m_reports;
    TDm& m_dm;
    TSession& m_session;
};

#pragma once

#include "qorlib/qorParams.h"
#include "qorlib/uQorBlankForm.h"
#include "uPreviewForm.h"

class TQorDm;
class TQorComboBoxEh;

/// The year of a cover the cash book's (pr_kniga_o) or the register's
/// (pr_regis_o). The years are those PR_GOD offers, the first chosen. "Применить" prints the
/// cover of the year shown and leaves the form open for another year; Esc closes it.
class TPreviewBlankOblozh : public TQorBlankForm
{
    Q_OBJECT
public:
    /// `reports`: the years are read over its connection; the preview it opens.
    explicit TPreviewBlankOblozh(const TReportContext& reports, QWidget* parent = nullptr);

    TQorComboBoxEh* cbGOD;
    /// The form's own parameter set, handed to the preview: GOD_.
    TPrms OwnPrms;

    QString Code() const;

public slots:
    void FormShow() override;

protected:
    void DoSave() override;

private:
    TReportContext m_reports;
    TQorDm& m_qorDm;
};

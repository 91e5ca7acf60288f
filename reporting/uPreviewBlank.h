#pragma once

#include "qorlib/uQorBlankForm.h"
#include "uPreviewForm.h"

#include <QVariant>

class TDm;
class TSession;
class TQorCheckBoxEh;
class TQorDateTimeEditEh;
class TQorEditEh;

/// What ApplyReportParams hands to a report dataset: the values of the editors that are shown
/// (a hidden editor gives Null).
struct TReportParams
{
    QVariant DF_; ///< start of the period, a date or Null
    QVariant DT_; ///< end of the period
    QVariant KLIEN_; ///< client code or Null
    QVariant SCHET_; ///< correspondent account or Null
    QVariant STS_; ///< sub-accounts: a Boolean or Null
    QVariant L_OSNOV_; ///< the cash book's basis setting ("+" / "-"), Null for the statements
    QVariant L_LAST_; ///< the kind of last sheet ("", "m", "g"), Null for the statements
};

/// Sets those of the parameters DF_, DT_, KLIEN_, SCHET_, STS_, L_OSNOV_ and L_LAST_ that
/// `ds` has (an empty text or an empty date as Null), leaves OPER_ and the others alone, and
/// reads the dataset again completely (opening it when closed).
void ApplyReportParams(qor::db::Dataset& ds, const TReportParams& params);

/// The parameter form of the statements and the register: the period and, where the
/// statement can be narrowed, a client and an account; for the turnover statement the
/// sub-account switch. The parameter set holds the report code under REP_. "Применить"
/// (Ctrl+Enter) stores the period in the session, refreshes the code's report datasets
/// and opens the preview; Esc changes nothing.
class TPreviewBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    /// `reports`: the datasets the form fills and the preview it opens; `session`: the report
    /// period it starts from and stores.
    TPreviewBlank(const TReportContext& reports, TSession& session, QWidget* parent = nullptr);

    TQorDateTimeEditEh* dDT1;
    TQorDateTimeEditEh* dDT2;
    TQorEditEh* eKLIEN;
    TQorEditEh* eSCHET;
    TQorCheckBoxEh* cSTS;

    /// The report code of the parameter set (REP_), empty without one.
    QString Code() const;
    /// The caption of a code's form (with its leading blank), empty for a code not served.
    static QString CaptionOf(const QString& code);

public slots:
    void FormShow() override;
    void eKLIENEditButtons0Click(QObject* Sender);
    void eSCHETEditButtons0Click(QObject* Sender);

protected:
    void DoSave() override;

private:
    TReportParams Params() const;
    TReportContext m_reports;
    TDm& m_dm;
    TSession& m_session;
};

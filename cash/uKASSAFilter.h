#pragma once

#include "qorlib/uQorBlankForm.h"

class TDm;
class TQorComboBoxEh;
class TQorDateTimeEditEh;
class TQorEditEh;

/// Restricts the journal: shows the five selection parameters of qRIVER of `dm` (DF_, DT_,
/// KLIEN_, SCHET_, STS_) and, on "Применить" (Ctrl+Enter), writes the editors back into them
/// and closes with mrOk; an empty editor gives a null parameter, that is no restriction. The
/// dataset is not re-read here: the journal does that after mrOk. Esc closes with mrCancel and
/// leaves the parameters as they were. The client and the account are chosen in their lists
/// (Ins) and cleared with Del; the dates are not checked against each other.
class TKASSAFilter : public TQorBlankForm
{
    Q_OBJECT
public:
    TKASSAFilter(TDm& dm, QWidget* parent = nullptr);

    TQorDateTimeEditEh* dDT1; ///< DF_
    TQorDateTimeEditEh* dDT2; ///< DT_
    TQorEditEh* eKLIEN; ///< KLIEN_ as its KeyValue
    TQorEditEh* eSCHET; ///< SCHET_ as its KeyValue
    TQorComboBoxEh* cbSTS; ///< STS_: "1", "0", or "" for none

public slots:
    void FormShow() override;
    /// Picks a client in the client list, opened on the editor's code.
    void eKLIENEditButtons0Click(QObject* Sender);
    /// Picks an account in the account list, opened on the editor's code.
    void eSCHETEditButtons0Click(QObject* Sender);

protected:
    void DoSave() override;

private:
    TDm& m_dm;
};

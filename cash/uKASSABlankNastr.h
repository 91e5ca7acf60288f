#pragma once

#include "qorlib/uQorBlankForm.h"

class QGroupBox;
class TDm;
class TQorComboBoxEh;

/// The print settings of the disbursement order, kept in the organization's requisites
/// (qS_OFFIC of `dm`): whether the printed order fills in the line of the person who received
/// the cash (L_POLUC "a") or leaves it blank (empty). A stored value that is neither (written by
/// another tool) is shown as it is, as one more entry of the list, so that nothing reads as
/// unset; printing fills the line only for "a". Save posts the requisites; Esc drops the change.
class TKASSABlankNastr : public TQorBlankForm
{
    Q_OBJECT
public:
    TKASSABlankNastr(TDm& dm, QWidget* parent = nullptr);

    QGroupBox* gbRASH;
    TQorComboBoxEh* cL_POLUC;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

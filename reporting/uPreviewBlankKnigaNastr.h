#pragma once

#include "qorlib/uQorBlankForm.h"

class QGroupBox;
class TDm;
class TQorComboBoxEh;

/// The settings of the insert sheet and the cashier's report whether the basis of
/// each order is printed, L_OSNOV of the requisites. "Сохранить" posts it; Esc discards it.
class TPreviewBlankKnigaNastr : public TQorBlankForm
{
    Q_OBJECT
public:
    explicit TPreviewBlankKnigaNastr(TDm& dm, QWidget* parent = nullptr);

    QGroupBox* gbKniga;
    TQorComboBoxEh* cOSNOV;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

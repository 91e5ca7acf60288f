#pragma once

#include "qorlib/uQorBlankForm.h"

class QGroupBox;
class TDm;
class TQorComboBoxEh;
class TQorDateTimeEditEh;
class TQorEditEh;
class TQorNumberEditEh;

/// The organization's requisites: the one row of S_OFFIC (qS_OFFIC of `dm`), edited in place.
/// Only the save button is shown; Esc drops the changes. Saving posts the row through
/// S_OFFIC_UPD, which writes back the fields kept by other windows (LIST, L_POLUC, L_OSNOV)
/// and the database's identity (PROGR, VER) with the values the row had. Shown, it reads the
/// row anew; a save over another workstation's save since then is refused with a message,
/// and the window stays with what was typed.
///
/// The group «Контроль кассовых операций» holds the cash limit (LIMIT_S, empty for none) with
/// the day it applies from (LIMIT_D), and what saving an order does for each rule of cash
/// handling (K_OSTAT ... K_NOMER): «разрешить», «предупредить» or «запретить» (0, 1, 2).
class TS_OFFICBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    explicit TS_OFFICBlank(TDm& dm, QWidget* parent = nullptr);

    TQorEditEh* eSCHET;
    TQorEditEh* eNAMEP;
    TQorEditEh* ePODRA;
    TQorEditEh* eKOD_P;
    TQorEditEh* eOKPO;
    TQorEditEh* eRUK_FIO;
    TQorEditEh* eRUK_DOL;
    TQorEditEh* eGLB_FIO;
    TQorEditEh* eBUH_FIO;
    TQorEditEh* eKAS_FIO;
    TQorNumberEditEh* eSALDO;
    QGroupBox* gbRules;
    TQorNumberEditEh* eLIMIT_S;
    TQorDateTimeEditEh* dLIMIT_D;
    TQorComboBoxEh* cbK_OSTAT;
    TQorComboBoxEh* cbK_LIMIT;
    TQorComboBoxEh* cbK_DOGOV;
    TQorComboBoxEh* cbK_PASPO;
    TQorComboBoxEh* cbK_NOMER;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

#pragma once

#include "qorlib/uQorBlankForm.h"

class TDm;
class TQorEditEh;
class TQorNumberEditEh;

/// The organization's requisites: the one row of S_OFFIC (qS_OFFIC of `dm`), edited in place.
/// Only the save button is shown; Esc drops the changes. Saving posts the row through
/// S_OFFIC_UPD, which writes back the fields kept by other windows (LIST, L_POLUC, L_OSNOV)
/// and the database's identity (PROGR, VER) with the values the row had. Shown, it reads the
/// row anew; a save over another workstation's save since then is refused with a message,
/// and the window stays with what was typed.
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

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

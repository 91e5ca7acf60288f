#pragma once

#include "uS_RefersBlank.h"

class TDm;
class TQorCheckBoxEh;
class TQorDateTimeEditEh;
class TQorNumberEditEh;

/// The card of a VAT rate (the current row of qS_NDS): the rate in whole per cent, left empty
/// for "без налога"; the first and the last day it is in force, either left empty for an open
/// bound; what it is for; and whether it is switched off (a tick writes STS "#", no tick "").
/// The status label of the family is not shown: the tick says it. A rate outside 0–99 or a
/// last day before the first is refused by the database and told in its Russian words; the
/// card stays open with what was typed.
class TS_NDSBlank : public TS_RefersBlank
{
    Q_OBJECT
public:
    explicit TS_NDSBlank(TDm& dm, QWidget* parent = nullptr);

    TQorNumberEditEh* eSTAVKA;
    TQorDateTimeEditEh* dD_BEG;
    TQorDateTimeEditEh* dD_END;
    TQorEditEh* eNAMEV;
    TQorCheckBoxEh* cSTS;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

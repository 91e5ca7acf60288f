#pragma once

#include "uS_RefersForm.h"

class TDm;

/// The list of clients (qS_KLIEN): caption " Клиенты", 188 pixels wide, the code column taking
/// the free width and the status column. The set: in "STS_", "KLIEN" (the code to open on,
/// letter case ignored); out, on a choice, "KLIEN", "PRIOT", "VIDAT", "PASPO" (null without).
/// Entries are edited in TS_KLIENBlank.
class TS_KLIENForm : public TS_RefersForm
{
    Q_OBJECT
public:
    explicit TS_KLIENForm(TDm& dm, QWidget* parent = nullptr);

protected:
    void AddColumns() override;
    int ShowCard() override;

private:
    TDm& m_dm;
};

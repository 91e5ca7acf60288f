#pragma once

#include "uS_RefersForm.h"

class TDm;

/// The list of correspondent accounts (qS_SCHET): caption " Корр/счета", 403 pixels wide,
/// columns account, name (the free width) and status. The set: in "STS_", "SCHET" (the
/// account to open on); out, on a choice, "SCHET" (null without). Entries are edited in
/// TS_SCHETBlank.
class TS_SCHETForm : public TS_RefersForm
{
    Q_OBJECT
public:
    explicit TS_SCHETForm(TDm& dm, QWidget* parent = nullptr);

protected:
    void AddColumns() override;
    int ShowCard() override;

private:
    TDm& m_dm;
};

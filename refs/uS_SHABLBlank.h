#pragma once

#include "uS_RefersBlank.h"

class TDm;

/// The card of a template (the current row of qS_SHABL): one text, a basis ("Основание",
/// T "O") or an attachment ("Приложение", T "P"); the window's caption follows the kind.
class TS_SHABLBlank : public TS_RefersBlank
{
    Q_OBJECT
public:
    explicit TS_SHABLBlank(TDm& dm, QWidget* parent = nullptr);

    TQorEditEh* eSHABL;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

#pragma once

#include "qorlib/uQorBlankForm.h"

class QLabel;
class TDm;

/// The about box: the program's name, the version and its date (VER of the requisites of `dm`).
/// The maker's address and line are left out.
class TZZ_AboutBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    explicit TZZ_AboutBlank(TDm& dm, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* lVer;
    QLabel* Label5;
    QLabel* Label6;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

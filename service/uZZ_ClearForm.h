#pragma once

#include "qorlib/QorListForm.h"

class TMainForm;
class TQorDm;
class QLabel;

/// Clearing the data: "   Документы" (the orders) or "   Полностью" (the orders and the
/// reference books), each after its question. A backup is taken first, without asking, so
/// that a mistaken clearing can be undone from the backup list.
class TZZ_ClearForm : public TQorListForm
{
    Q_OBJECT
public:
    TZZ_ClearForm(TQorDm& dm, TMainForm& main, QWidget* parent = nullptr);

    QAction* aEnt;

public slots:
    void FormShow() override;
    void aEntExecute();
    void gDblClick();

private:
    TQorDm& m_dm;
    TMainForm& m_main;
};

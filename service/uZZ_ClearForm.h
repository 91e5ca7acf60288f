#pragma once

#include "qorlib/QorListForm.h"

class TDm;
class TMainForm;
class TQorDm;
class QLabel;

/// Clearing the data: "   Документы" (the orders, their balance carried into the requisites'
/// opening balance, as its question says) or "   Полностью" (the orders and the reference
/// books), each after its question. A backup is taken first, without asking, so that a
/// mistaken clearing can be undone from the backup list.
class TZZ_ClearForm : public TQorListForm
{
    Q_OBJECT
public:
    /// `data`: its requisites are read again after a clearing.
    TZZ_ClearForm(TQorDm& dm, TDm& data, TMainForm& main, QWidget* parent = nullptr);

    QAction* aEnt;

public slots:
    void FormShow() override;
    void aEntExecute();
    void gDblClick();

private:
    TQorDm& m_dm;
    TDm& m_data;
    TMainForm& m_main;
};

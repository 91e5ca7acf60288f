#pragma once

#include "qorlib/uQorBlankForm.h"

class QLabel;
class TDm;
class TQorNumberEditEh;

/// The totals of the journal's current selection (the five parameters of qRIVER of `dm`), as
/// the database's RIVER_SUM computes them: the opening balance, the operations and the
/// turnover of the period (debit and credit) and the closing balance. Amounts read like
/// «1234-56». A negative balance stands as its absolute value, in red, in the credit column;
/// a turnover side of 0 is hidden. The balances are the cash desk's, so they are shown only
/// while the journal is restricted by dates alone. "Закрыть" (Esc) closes it. A database
/// error of RIVER_SUM is not caught here.
class TKASSASum : public TQorBlankForm
{
    Q_OBJECT
public:
    TKASSASum(TDm& dm, QWidget* parent = nullptr);

    QLabel* lDebit; ///< "Дебет"
    QLabel* lCredit; ///< "Кредит"
    QLabel* lSALDO_F;
    QLabel* lSUM;
    QLabel* lOBORO;
    QLabel* lSALDO_T;
    TQorNumberEditEh* eSALDO_F;
    TQorNumberEditEh* eSUM_D;
    TQorNumberEditEh* eSUM_K;
    TQorNumberEditEh* eOBORO_D;
    TQorNumberEditEh* eOBORO_K;
    TQorNumberEditEh* eSALDO_T;

public slots:
    void FormShow() override;

private:
    TDm& m_dm;
};

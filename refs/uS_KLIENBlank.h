#pragma once

#include "uS_RefersBlank.h"

class TDm;
class TQorComboBoxEh;

/// The card of a client (the current row of qS_KLIEN): the code, unique in the book, the name,
/// the three texts printed on the orders and the kind of client (VID: '' or Null not said, 'U'
/// an organization, 'I' an individual entrepreneur, 'F' a private person; the cash limit of
/// 100 000 roubles per contract applies to the first two). Entering the empty name field fills
/// it with the code, selected, so that typing replaces it. A repeated code is told as "Повтор".
class TS_KLIENBlank : public TS_RefersBlank
{
    Q_OBJECT
public:
    explicit TS_KLIENBlank(TDm& dm, QWidget* parent = nullptr);

    TQorEditEh* eKLIEN;
    TQorEditEh* eNAMEP;
    TQorEditEh* ePRIOT;
    TQorEditEh* eVIDAT;
    TQorEditEh* ePASPO;
    TQorComboBoxEh* cbVID;

public slots:
    void FormShow() override;
    /// The focus enters the name: an empty name takes the code, selected.
    void eNAMEPEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDm& m_dm;
};

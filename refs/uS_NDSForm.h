#pragma once

#include "uS_RefersForm.h"

class TDm;

/// The book of VAT rates (qS_NDS), kept from the menu: caption " Ставки НДС", columns the rate
/// («22%», «без налога»), the first and the last day it is in force (blank: open), what it
/// is for (the free width) and the status. An entry is in force or switched off ("#"), so Tab
/// switches between the two. Entries are edited in TS_NDSBlank; the list of the receipt
/// order's VAT texts reads the book by the order's date.
class TS_NDSForm : public TS_RefersForm
{
    Q_OBJECT
public:
    explicit TS_NDSForm(TDm& dm, QWidget* parent = nullptr);

protected:
    void AddColumns() override;
    int ShowCard() override;
    QString NextStatus(const QString& status) const override;
    /// A new entry starts without a rate rather than at 0 %: the cashier types the rate.
    void NewEntry() override;

private:
    TDm& m_dm;
};

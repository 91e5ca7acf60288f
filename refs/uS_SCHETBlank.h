#pragma once

#include "uS_RefersBlank.h"

class TDm;

/// The card of a correspondent account (the current row of qS_SCHET): the account, typed
/// into the mask "99.99" and unique in the book, and its name. An account is two digits and,
/// for a sub-account, the point and two more (50.01, 51); the point the mask leaves after an
/// account without a sub-account is dropped, anything else is refused with a message before
/// the save. A repeated account is told as "Повтор".
class TS_SCHETBlank : public TS_RefersBlank
{
    Q_OBJECT
public:
    explicit TS_SCHETBlank(TDm& dm, QWidget* parent = nullptr);

    TQorEditEh* eSCHET;
    TQorEditEh* eNAMEV;

    /// True for an account of the form above.
    static bool ValidAccount(const QString& account);

public slots:
    void FormShow() override;

protected:
    void DoSave() override;

private:
    TDm& m_dm;
};

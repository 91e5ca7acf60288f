#pragma once

#include "qorlib/uQorBlankForm.h"

#include <QDate>

class QLabel;
class TQorEditEh;

namespace qor::db {
class Database;
} // namespace qor::db

/// "Распечатать день": asks whether a sealed day of the cash book (its insert sheets printed)
/// is to be unsealed for a correction, with the reason the user types. "Распечатать"
/// (Ctrl+Enter) refuses an empty reason, otherwise runs KNIGA_UNSEAL, which keeps the reason,
/// and ends the form with mrOk; the day's orders may then change, and its next print carries
/// the same sheet numbers and the correction note. Esc leaves the day sealed. The day comes in
/// Prms under DATA_.
class TUnsealBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    explicit TUnsealBlank(qor::db::Database& db, QWidget* parent = nullptr);

    QLabel* lQuestion;
    TQorEditEh* eREASON;

public slots:
    void FormShow() override;

protected:
    void DoSave() override;

private:
    qor::db::Database& m_db;
    QDate m_day;
};

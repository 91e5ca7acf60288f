#pragma once

#include "qorlib/uQorBlankForm.h"

class TMainForm;
class TQorDm;
class TQorEditEh;

/// A new backup of the database: the name, proposed from the program code and the backup
/// name pattern, and "Создать". Its parameter set's btFocus puts the focus on "Создать" (0)
/// or on "Отмена" (1).
class TZZ_BackupBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    TZZ_BackupBlank(TQorDm& dm, TMainForm& main, QWidget* parent = nullptr);

    TQorEditEh* eBackName;

    /// The name proposed for a backup made at `now`.
    static QString ProposedName(const TQorDm& dm, const QDateTime& now);

public slots:
    void FormShow() override;

protected:
    /// Asks before replacing a backup of that name (no: the form stays); copies the live
    /// database under the backup lock, tells the outcome and closes with OK either way.
    void DoSave() override;

private:
    TQorDm& m_dm;
    TMainForm& m_main;
};

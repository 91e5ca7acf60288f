#pragma once

#include "qorlib/uQorBlankForm.h"
#include "service/qorFileUtils.h"

class TMainForm;
class TQorDm;
class TQorEditEh;

/// A new archive copy of the program: a runnable folder with the program, its reports, a
/// copy of the database, the backups (moved into it) and a river.ini of its own, with the
/// usual keys, the installation's name patterns and its password.
class TZZ_ArchiveBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    TZZ_ArchiveBlank(TQorDm& dm, TMainForm& main, QWidget* parent = nullptr);

    TQorEditEh* eArchDir;

    /// The name proposed for an archive copy made at `now`.
    static QString ProposedName(const TQorDm& dm, const QDateTime& now);
    /// Makes the copy `name` in the archive folder (TProgramArchive); false when it could not
    /// be made whole (what went wrong was reported through the file routines' reporter), and
    /// then the backups are all where they were. The error of the database's copy is raised.
    static bool MakeArchive(TQorDm& dm, const QString& name, const TCopyProgress& progress = {});

public slots:
    void FormShow() override;

protected:
    /// "Повтор" for a copy that exists (the form stays); else makes the copy, tells the
    /// outcome and closes with OK.
    void DoSave() override;

private:
    TQorDm& m_dm;
    TMainForm& m_main;
};

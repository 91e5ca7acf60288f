#pragma once

#include "qorlib/uQorBlankForm.h"
#include "service/qorFileUtils.h"

class TMainForm;
class TQorDm;
class TQorEditEh;

/// A new archive copy of the program: a runnable folder with the program, its reports, a
/// copy of the database, the backups (moved into it) and a river.ini of its own.
class TZZ_ArchiveBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    TZZ_ArchiveBlank(TQorDm& dm, TMainForm& main, QWidget* parent = nullptr);

    TQorEditEh* eArchDir;

    /// The name proposed for an archive copy made at `now`.
    static QString ProposedName(const TQorDm& dm, const QDateTime& now);
    /// Makes the copy `name` in the archive folder; false when it could not be made whole
    /// (what went wrong was shown). It is built in a hidden folder that becomes `name` only
    /// when complete, and the backups leave the backup folder only after that.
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

/*
 * A dialog that makes an archive copy of the program. It proposes a time-stamped name. On Save it
 * checks folder conflicts and name clashes and recovers interrupted work. It then runs MakeArchive
 * as a job that copies the live database and writes a configuration for the copy. File routine
 * errors gathered during the run are shown together with any exception message, and the database
 * connection is restored if it was left closed.
 */
#include "uZZ_ArchiveBlank.h"

#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/DisplayFormat.h"
#include "os/IniFile.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "service/qorArchive.h"
#include "service/qorDbCopy.h"
#include "service/qorProgramConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TZZ_ArchiveBlank::TZZ_ArchiveBlank(TQorDm& dm, TMainForm& main, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_ArchiveBlank"));
    SetClientSize(340, 120);
    auto* title = new QLabel(QStringLiteral("Создать архивную копию программы"), pBlank);
    title->setGeometry(20, 12, 300, 16);
    eArchDir = new TQorEditEh(pBlank);
    eArchDir->setObjectName(QStringLiteral("eArchDir"));
    eArchDir->setGeometry(20, 34, 280, 21);
    eArchDir->Caption()->SetCaptionField(false);
    eArchDir->Caption()->SetCaption(QString());
}

QString TZZ_ArchiveBlank::ProposedName(const TQorDm& dm, const QDateTime& now)
{
    // ArchiveName is a date-time pattern for formatDateTime, joined to ProgCode by an underscore.
    return dm.ProgCode + QLatin1Char('_') + qor::db::formatDateTime(now, dm.ArchiveName);
}

void TZZ_ArchiveBlank::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    TQorBlankForm::FormShow();
    SetupEdit(eArchDir, QString(), {}, {}, QString(), true, nullptr);
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bSave->setText(QStringLiteral("Создать"));
    eArchDir->setValue(ProposedName(m_dm, QDateTime::currentDateTime()));
    // Focus starts on Cancel, so pressing Enter alone does not start a copy.
    bCancel->setFocus();
}

bool TZZ_ArchiveBlank::MakeArchive(TQorDm& dm, const QString& name, const TCopyProgress& progress)
{
    TProgramArchive archive;
    archive.ProgramDir = dm.ProgramDir;
    archive.ProgCode = dm.ProgCode;
    archive.BackupDir = dm.BackupDir;
    archive.ArchiveDir = dm.ArchiveDir;
    archive.Name = name;
    archive.ConfigName = dm.ProgCode;
    // Both lambdas capture by reference, so they are valid only while archive.Make() runs inside
    // this function.
    archive.CopyDatabase = [&](const QString& target) {
        CopyLiveDatabase(dm.db, dm.DBPath, target, progress, "archive.locked");
    };
    archive.Configure = [&dm](qor::os::IniFile& ini, const QString&) {
        WriteConfigDefaults(ini, dm.ProgCode, TConfigDefaults::NewInstallation);
        // The copy names its backups and archives as the installation does.
        ini.setValue(QStringLiteral("backup"), QStringLiteral("name"), dm.BackupName);
        ini.setValue(QStringLiteral("archive"), QStringLiteral("name"), dm.ArchiveName);
        // A password of the installation's own goes along, or the copy could not connect.
        const QString password = qor::os::IniFile(
            dm.ProgramDir + QLatin1Char('/') + dm.ProgCode + QStringLiteral(".ini"))
                                     .value(QStringLiteral("db"), QStringLiteral("password"));
        if (!password.isEmpty())
            ini.setValue(QStringLiteral("db"), QStringLiteral("password"), password);
    };
    return archive.Make();
}

void TZZ_ArchiveBlank::DoSave()
{
    m_main.ShowFrame(nullptr, 0);
    if (const QString conflict = m_dm.FolderConflict(); !conflict.isEmpty()) {
        ShowErrorDlg(conflict);
        return;
    }
    const QString name = eArchDir->text();
    // A clash returns without closing, so the user can edit the name.
    if (QFileInfo::exists(m_dm.ArchiveDir + QLatin1Char('/') + name)) {
        ShowErrorDlg(QStringLiteral("Повтор"));
        return;
    }
    m_dm.RecoverBeforeOperation(this);
    bool made = false;
    QStringList errors;
    {
        // Told once the progress window has closed, not under it.
        const TKeptFileErrors kept;
        try {
            // The archive is not left half-way by the user: the bar alone.
            RunJob(this, QStringLiteral("Копирование данных ..."),
                [&](TJobProgress& progress) { made = MakeArchive(m_dm, name, progress.Bar()); });
        } catch (const std::exception& e) {
            errors << ExceptionMessage(e);
            LogException(e);
        }
        // File routine messages come first, then the exception's, and this block ends before any
        // dialog is shown.
        errors = kept.Messages() + errors;
    }
    // made stays false on an exception, so any failure ends with the not-created line.
    if (made) {
        ShowInfo(QStringLiteral("Архивная копия программы создана"), name, QString(), this);
    } else {
        errors << QStringLiteral("Архивная копия программы НЕ создана");
        ShowErrorDlg(errors.join(QLatin1Char('\n')));
    }
    // The connection is reopened when the job left it closed, before the form closes.
    if (!m_dm.db.isOpen())
        m_dm.Reconnect();
    // The base DoSave runs after success and failure alike, so the dialog closes in both cases.
    TQorBlankForm::DoSave();
}

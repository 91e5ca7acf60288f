/*
 * A dialog for a database backup. It proposes a file name. On Save it checks folder conflicts,
 * recovers interrupted work and asks before replacing an existing backup. It then copies the live
 * database into the backup folder as a cancellable job and reports the result.
 */
#include "uZZ_BackupBlank.h"

#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/DisplayFormat.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "qorlib/qorParams.h"
#include "service/qorDbCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

TZZ_BackupBlank::TZZ_BackupBlank(TQorDm& dm, TMainForm& main, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_BackupBlank"));
    SetClientSize(340, 120);
    auto* title = new QLabel(QStringLiteral("Создать резервную копию данных"), pBlank);
    title->setGeometry(20, 12, 300, 16);
    eBackName = new TQorEditEh(pBlank);
    eBackName->setObjectName(QStringLiteral("eBackName"));
    eBackName->setGeometry(20, 34, 240, 21);
    eBackName->Caption()->SetCaptionField(false);
    eBackName->Caption()->SetCaption(QString());
    auto* ext = new QLabel(QStringLiteral(".fdb"), pBlank);
    ext->setGeometry(264, 36, 40, 16);
}

QString TZZ_BackupBlank::ProposedName(const TQorDm& dm, const QDateTime& now)
{
    // With an empty BackupName pattern the name is ProgCode alone; otherwise the formatted time
    // follows ProgCode directly, with no separator.
    return dm.BackupName.isEmpty() ? dm.ProgCode
                                   : dm.ProgCode + qor::db::formatDateTime(now, dm.BackupName);
}

void TZZ_BackupBlank::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    TQorBlankForm::FormShow();
    SetupEdit(eBackName, QString(), {}, {}, QString(), true, nullptr);
    aSave->setText(QStringLiteral("Создать"));
    aSave->setToolTip(QStringLiteral("Создать"));
    bSave->setText(QStringLiteral("Создать"));
    eBackName->setValue(ProposedName(m_dm, QDateTime::currentDateTime()));
    // A btFocus parameter of 1 puts focus on Cancel; otherwise Save has it.
    const bool onCancel = Prms && Prms->GetPrm(QStringLiteral("btFocus")).toInt() == 1;
    (onCancel ? bCancel : bSave)->setFocus();
}

void TZZ_BackupBlank::DoSave()
{
    m_main.ShowFrame(nullptr, 0);
    if (const QString conflict = m_dm.FolderConflict(); !conflict.isEmpty()) {
        ShowErrorDlg(conflict);
        return;
    }
    m_dm.RecoverBeforeOperation(this);
    // The extension is added here, to match the fixed ".fdb" label beside the edit field.
    const QString file = eBackName->text() + QStringLiteral(".fdb");
    const QString target = m_dm.BackupDir + QLatin1Char('/') + file;
    // Declining the replacement returns with the form still open.
    if (QFileInfo::exists(target)
        && !AskYesNo(
            QString(), QStringLiteral("Заменить резервную копию данных"), QString(), this, 0, 1))
        return;
    bool done = false;
    try {
        // done comes from RunJob, so a cancel leaves it false, and an exception is shown and
        // leaves it false too.
        done = RunJob(
            this, QStringLiteral("Резервное копирование данных ..."), [&](TJobProgress& progress) {
                CopyLiveDatabase(m_dm.db, m_dm.DBPath, target, progress.CancellableCopy());
            });
    } catch (const std::exception& e) {
        ShowErrorDlg(ExceptionMessage(e), &e);
    }
    if (!m_dm.db.isOpen())
        m_dm.Reconnect();
    // After a failure the exception's message, if any, is followed by the not-created message.
    if (done)
        ShowInfo(QStringLiteral("Резервная копия данных создана"), file,
            QStringLiteral("в каталоге ") + QDir::toNativeSeparators(m_dm.BackupDir), this);
    else
        ShowErrorDlg(QStringLiteral("Резервная копия данных НЕ создана"));
    // The form closes after the job in every outcome.
    TQorBlankForm::DoSave();
}

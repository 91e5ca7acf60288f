#include "uZZ_ArchiveBlank.h"

#include "core/uMainForm.h"
#include "core/uQorDm.h"
#include "db/DisplayFormat.h"
#include "os/IniFile.h"
#include "qorlib/QorCtrls.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"
#include "service/qorDbCopy.h"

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
    bCancel->setFocus();
}

bool TZZ_ArchiveBlank::MakeArchive(TQorDm& dm, const QString& name, const TCopyProgress& progress)
{
    // Hidden while it is built: no list offers a copy that is not whole.
    const QString temp = dm.ArchiveDir + QStringLiteral("/.") + name + QLatin1String(kCopySuffix);
    const QString target = dm.ArchiveDir + QLatin1Char('/') + name;
    DeleteDir(temp); // left by a run that was killed
    QString folder = temp;
    if (!ForceDir(folder))
        return false;
    const auto sub = [&](const char* rel) { return temp + QLatin1Char('/') + QLatin1String(rel); };
    bool ok = true;
    try {
        QString data = sub("data");
        ForceDir(data);
        CopyLiveDatabase(dm.db, dm.DBPath,
            data + QLatin1Char('/') + dm.ProgCode + QStringLiteral(".fdb"), progress);
    } catch (const std::exception& e) {
        ShowErrorDlg(ExceptionMessage(e), &e);
        ok = false;
    }
    for (const char* rel : { "archive", "backup", "buffer" }) {
        QString path = sub(rel);
        ok = ok && ForceDir(path);
    }
    ok = ok && CopyDir(dm.BackupDir + QLatin1Char('/'), sub("backup"));
    ok = ok && CopyDir(dm.ProgramDir + QStringLiteral("/reports/"), sub("reports"));
    ok = ok
        && CopyFileTo(
            dm.ProgramDir + QLatin1Char('/') + dm.ProgCode, temp + QLatin1Char('/') + dm.ProgCode);
    if (ok) {
        qor::os::IniFile ini;
        ini.setValue(QStringLiteral("db"), QStringLiteral("server"), QString());
        ini.setValue(QStringLiteral("db"), QStringLiteral("path"),
            QStringLiteral("\\data\\") + dm.ProgCode + QStringLiteral(".fdb"));
        // A password of the installation's own goes along, or the copy could not connect.
        const QString password = qor::os::IniFile(
            dm.ProgramDir + QLatin1Char('/') + dm.ProgCode + QStringLiteral(".ini"))
                                     .value(QStringLiteral("db"), QStringLiteral("password"));
        if (!password.isEmpty())
            ini.setValue(QStringLiteral("db"), QStringLiteral("password"), password);
        ini.setValue(QStringLiteral("backup"), QStringLiteral("dir"), QStringLiteral("\\backup"));
        ini.setValue(QStringLiteral("backup"), QStringLiteral("name"), dm.BackupName);
        ini.setValue(QStringLiteral("archive"), QStringLiteral("dir"), QStringLiteral("\\archive"));
        ini.setValue(QStringLiteral("archive"), QStringLiteral("name"), dm.ArchiveName);
        ini.setValue(QStringLiteral("buffer"), QStringLiteral("dir"), QStringLiteral("\\buffer"));
        ok = ini.save(temp + QLatin1Char('/') + dm.ProgCode + QStringLiteral(".ini"));
    }
    ok = ok && QDir().rename(temp, target);
    if (!ok) {
        DeleteDir(temp);
        return false;
    }
    // Only now that the archive holds them whole do the backups leave the backup folder.
    ClearDir(dm.BackupDir, false);
    return true;
}

void TZZ_ArchiveBlank::DoSave()
{
    m_main.ShowFrame(nullptr, 0);
    const QString name = eArchDir->text();
    if (QFileInfo::exists(m_dm.ArchiveDir + QLatin1Char('/') + name)) {
        ShowErrorDlg(QStringLiteral("Повтор"));
        return;
    }
    bool made = false;
    // The archive is not left half-way by the user: the bar alone.
    RunJob(this, QStringLiteral("Копирование данных ..."),
        [&](TJobProgress& progress) { made = MakeArchive(m_dm, name, progress.Bar()); });
    if (made)
        ShowInfo(QStringLiteral("Архивная копия программы создана"), name, QString(), this);
    else
        ShowErrorDlg(QStringLiteral("Архивная копия программы НЕ создана"));
    if (!m_dm.db.isOpen())
        m_dm.Reconnect();
    TQorBlankForm::DoSave();
}

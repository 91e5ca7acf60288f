/*
 * Lists the folders inside the archive folder as archive copies and acts on the selected one. It
 * can create a copy through the archive blank, launch the copied program in its own folder, or
 * delete a copy. Each action turns the grid's commands off while it runs, and the list is reread
 * after creating and deleting.
 */
#include "uZZ_ArchiveForm.h"

#include "core/uQorDm.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorImages.h"
#include "qorlib/qorForms.h"
#include "service/qorFileUtils.h"
#include "service/uZZ_ArchiveBlank.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

TZZ_ArchiveForm::TZZ_ArchiveForm(TQorDm& dm, TMainForm& main, QWidget* parent)
    : TQorListForm(378, 455, parent)
    , tbIns(AddToolButton(tb1, "tbIns"))
    , tbEnt(AddToolButton(tb1, "tbEnt"))
    , tbDel(AddToolButton(tb1, "tbDel"))
    , aIns(alGrid->NewAction(QStringLiteral("aIns")))
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
    , aDel(alGrid->NewAction(QStringLiteral("aDel")))
    , m_dm(dm)
    , m_main(main)
{
    setObjectName(QStringLiteral("ZZ_ArchiveForm"));
    AddLegend(p2, "lEnt", QStringLiteral("  Ent"));
    AddLegend(p2, "lIns", QStringLiteral(" Ins"));
    AddLegend(p2, "lDel", QStringLiteral(" Del"));
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { gDblClick(); });
}

void TZZ_ArchiveForm::FormShow()
{
    setWindowTitle(QStringLiteral(" Архивные копии программы"));
    // The menu is cleared first, so showing the form again does not duplicate its entries.
    pmGrid->clear();
    SetupAction(pmGrid, Qt::Key_Insert, aIns, QStringLiteral("Создать"), tbIns,
        [this] { CreateArchive(); });
    SetupAction(
        pmGrid, Qt::Key_Return, aEnt, QStringLiteral("Открыть"), tbEnt, [this] { OpenArchive(); });
    // Both Return and the keypad Enter open the selected copy.
    aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    SetupAction(pmGrid, Qt::Key_Delete, aDel, QStringLiteral("Удалить"), tbDel,
        [this] { DeleteArchive(); });
    aIns->setIcon(ilEnableQor(10));
    aEnt->setIcon(ilEnableQor(11));
    aDel->setIcon(ilEnableQor(12));
    TQorListForm::FormShow();
    RefreshList();
}

void TZZ_ArchiveForm::gDblClick()
{
    if (aEnt->isEnabled())
        OpenArchive();
}

QString TZZ_ArchiveForm::ArchiveFolder(const QString& name) const
{
    return m_dm.ArchiveDir + QLatin1Char('/') + name;
}

void TZZ_ArchiveForm::RefreshList()
{
    QStringList names;
    ListSubdirs(m_dm.ArchiveDir + QLatin1Char('/'), names, -1);
    // Sorting ignores case, so names differing only in case sit together.
    names.sort(Qt::CaseInsensitive);
    FillList(names);
}

void TZZ_ArchiveForm::CreateArchive()
{
    {
        // The commands come back on when this block ends, before the list is reread.
        const TCommandsOff off(alGrid, p2);
        TZZ_ArchiveBlank* blank = nullptr;
        ShowFormAt(blank, 0, g, nullptr, m_dm, m_main);
    }
    RefreshList();
}

void TZZ_ArchiveForm::OpenArchive()
{
    const QString name = CurrentName();
    if (name.isEmpty())
        return;
    const TCommandsOff off(alGrid, p2);
    if (AskYesNo(
            QString(), QStringLiteral("Открыть архивную копию программы"), QString(), g, 0, 1)) {
        const QString folder = ArchiveFolder(name);
        const QString program = folder + QLatin1Char('/') + m_dm.ProgCode;
        // startDetached runs the archived program apart from this one, with the copy's folder as
        // its working directory; a failed start only shows an error.
        if (!QProcess::startDetached(program, {}, folder))
            ShowErrorDlg(QStringLiteral("Не удалось запустить программу ") + program);
    }
}

void TZZ_ArchiveForm::DeleteArchive()
{
    const QString name = CurrentName();
    if (name.isEmpty())
        return;
    const TCommandsOff off(alGrid, p2);
    if (AskYesNo(
            QString(), QStringLiteral("Удалить архивную копию программы"), QString(), g, 0, 1)) {
        // Folders that overlap list folders of the installation as archive copies.
        if (const QString conflict = m_dm.FolderConflict(); !conflict.isEmpty()) {
            ShowErrorDlg(conflict);
            return;
        }
        // The list is reread whether or not the deletion succeeded.
        if (!DeleteDir(ArchiveFolder(name)))
            ShowInfo(QString(), QStringLiteral("Не удалось удалить"), QString(), g);
        RefreshList();
    }
}

#pragma once

#include "qorlib/QorListForm.h"

class QToolButton;
class TMainForm;
class TQorDm;

/// The archive copies of the program in the archive folder: a new one (Ins), starting the
/// archived program (Enter, double click), deletion (Del).
class TZZ_ArchiveForm : public TQorListForm
{
    Q_OBJECT
public:
    TZZ_ArchiveForm(TQorDm& dm, TMainForm& main, QWidget* parent = nullptr);

    QToolButton* tbIns;
    QToolButton* tbEnt;
    QToolButton* tbDel;
    QAction* aIns;
    QAction* aEnt;
    QAction* aDel;

    void RefreshList();
    void CreateArchive();
    /// Starts the archived program as a process of its own in its folder.
    void OpenArchive();
    void DeleteArchive();

public slots:
    void FormShow() override;
    void gDblClick();

private:
    QString ArchiveFolder(const QString& name) const;
    TQorDm& m_dm;
    TMainForm& m_main;
};

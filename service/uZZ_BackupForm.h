#pragma once

#include "qorlib/QorListForm.h"

class QToolButton;
class TMainForm;
class TQorDm;

/// The backups of the database in the backup folder: a new one (Ins), a restore over the
/// working database (Backspace), deletion (Del). Opened from the menu, it first offers a new
/// backup, and closes at once when one was made.
class TZZ_BackupForm : public TQorListForm
{
    Q_OBJECT
public:
    TZZ_BackupForm(TQorDm& dm, TMainForm& main, QWidget* parent = nullptr);

    QToolButton* tbIns;
    QToolButton* tbOpe;
    QToolButton* tbDel;
    QAction* aIns;
    QAction* aOpe;
    QAction* aDel;

    void RefreshList();
    /// Shows the entry form with the focus on "Создать" (0) or "Отмена" (1); true when called
    /// with 0 and a backup was made.
    bool CreateBackup(int focus);
    void RestoreBackup();
    void DeleteBackup();

    /// Why a backup cannot replace the working database ("База данных другой программы",
    /// "... другой версии программы", or the server's text when it does not open); empty when
    /// it may. The working database is not touched.
    static QString CheckBackup(const TQorDm& dm, const QString& file);

public slots:
    void FormShow() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QString BackupFile(const QString& name) const;
    TQorDm& m_dm;
    TMainForm& m_main;
    bool m_activated = false;
};

#pragma once

#include "qorlib/QorListForm.h"

class QDateTime;
class QToolButton;
class TMainForm;
class TQorDm;

/// The backups of the database in the backup folder: a new one (Ins), a restore over the
/// working database (Backspace; the working data is kept as a backup first, KeptName),
/// deletion (Del). Opened from the menu, it first offers a new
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
    /// "... другой версии программы", "Файл поврежден или не является базой данных" when it
    /// does not open); empty when it may. The restore asks it of its private copy of the
    /// backup, after the server's checks of ReplaceDatabase.
    static QString CheckBackup(const TQorDm& dm, const QString& file);
    /// The name under which a restore keeps the data it replaces, among the backups:
    /// «river_до_восстановления_<yyyyMMdd_hhmmss>.fdb».
    static QString KeptName(const TQorDm& dm, const QDateTime& now);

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

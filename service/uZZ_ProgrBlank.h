#pragma once

#include "qorlib/uQorBlankForm.h"

#include <functional>

class QLabel;
class TQorEditEh;

/// The program settings: where the program, its database, backups and archive copies live
/// (shown only) and the exchange folder, the one setting written here ([buffer] dir of
/// river.ini).
class TZZ_ProgrBlank : public TQorBlankForm
{
    Q_OBJECT
public:
    /// `programDir`: the program folder, where river.ini lies; `bufferDir`: the exchange folder
    /// in use (the data module's), set on a save.
    TZZ_ProgrBlank(const QString& programDir, QString& bufferDir, QWidget* parent = nullptr);

    TQorEditEh* eDir;
    TQorEditEh* eDBServ;
    TQorEditEh* eDBPath;
    TQorEditEh* eBackDir;
    TQorEditEh* eArchDir;
    TQorEditEh* eBuffDir;

    /// The program folder.
    QString ProgramDir;

    /// The folder browser: gets the start folder (empty when it does not exist) and returns
    /// the chosen folder, or an empty text when the user cancels. The shell's folder dialog
    /// unless replaced.
    static std::function<QString(const QString& start)> FolderBrowser;

    /// The text stored for a folder chosen in the browser: the rest after `programDir`
    /// (beginning with "\") when the folder lies below it, letter case aside; the full path
    /// otherwise, the program folder itself included.
    static QString StoredFolder(const QString& chosen, const QString& programDir);

    /// The path of river.ini.
    QString IniPath() const;

public slots:
    void FormShow() override;
    /// The ellipsis button of eBuffDir (and Ins): chooses the exchange folder.
    void eBufferDirEditButtons0Click(QObject* Sender);

protected:
    /// Writes [buffer] dir, sets the exchange folder in use and closes with OK. An exchange
    /// folder that conflicts with the other folders of river.ini (FolderConflict) is not
    /// stored; it and a failed write reach the error handling and the form stays.
    void DoSave() override;

private:
    QString& m_bufferDir;
};

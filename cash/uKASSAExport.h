#pragma once

#include "qorlib/uQorBlankForm.h"
#include "service/qorFolders.h"

#include <QString>

class QLabel;
class TDm;

/// Writes the orders that the journal shows (every row of qRIVER of `dm` under its current
/// selection, in its order) to kniga.dbf in the exchange folder, for another program to read.
/// Save ("Выгрузить", Ctrl+Enter) asks to create a missing folder (the window stays on No) and
/// to replace an existing file (likewise), writes the file, says "Данные выгружены" with the
/// count of orders and the file written, and closes
/// with mrOk; Esc closes without writing. qRIVER is read, not moved. An order whose amount does
/// not fit the file's field refuses the export before anything is asked or written; a file
/// that cannot be written leaves an earlier one as it was, and an exchange folder that
/// conflicts with the installation's other folders (FolderConflict) is not
/// written at all. Each reaches the program's error handling and the window stays.
class TKASSAExport : public TQorBlankForm
{
    Q_OBJECT
public:
    /// `folders`: the installation's folders; the file goes to their exchange folder, an
    /// absolute path.
    TKASSAExport(TDm& dm, const TInstallationFolders& folders, QWidget* parent = nullptr);

    QLabel* lCaption;
    QLabel* lText;

    /// The name of the file in the exchange folder; "kniga.dbf" once shown.
    QString FileName;

public slots:
    void FormShow() override;

protected:
    void DoSave() override;

private:
    TDm& m_dm;
    TInstallationFolders m_folders;
    QString m_bufferDir;
};

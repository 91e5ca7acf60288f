/*
 * Shows the program's folder settings, read from the ini file in the program folder, and lets the
 * user change only the exchange folder. The folder is chosen through a browser that can be
 * replaced. The constructor lays out six captioned editors from top to bottom, and FormShow fills
 * them. The browser button stores a folder below the program folder as a path relative to it.
 * DoSave checks the resolved exchange folder against the other folders, writes it, and passes it
 * back through the bufferDir reference.
 */
#include "uZZ_ProgrBlank.h"

#include "os/IniFile.h"
#include "qorlib/QorCtrls.h"
#include "service/qorFolders.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

namespace {

// Left edge and width shared by every caption and editor.
constexpr int kLeft = 10;
constexpr int kWidth = 455;

// One leading backslash but not two: "\data" counts as relative, "\\server\share" does not.
bool IsRelative(const QString& path)
{
    return path.startsWith(QLatin1Char('\\')) && !path.startsWith(QStringLiteral("\\\\"));
}

QString ShellFolderBrowser(const QString& start)
{
    // Returns an empty text when the user cancels.
    return QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString(), start, QFileDialog::ShowDirsOnly);
}

} // namespace

// Shared by every instance; replacing it changes how any of these forms picks the folder.
std::function<QString(const QString&)> TZZ_ProgrBlank::FolderBrowser = ShellFolderBrowser;

// bufferDir is held by reference, so it must outlive the form; it is written only on a successful
// save.
TZZ_ProgrBlank::TZZ_ProgrBlank(const QString& programDir, QString& bufferDir, QWidget* parent)
    : TQorBlankForm(parent)
    , ProgramDir(programDir)
    , m_bufferDir(bufferDir)
{
    setObjectName(QStringLiteral("ZZ_ProgrBlank"));
    SetClientSize(489, 400);

    int top = 8;
    // Places a caption and its editor at top, then moves top past both plus an 8-pixel gap: from
    // 8, an editor 34 high moves top by 17+34+8 to 67.
    auto make = [&](const char* name, const char* label, int height) {
        auto* caption = new QLabel(QString::fromUtf8(label), pBlank);
        caption->setGeometry(kLeft, top, kWidth, 16);
        auto* edit = new TQorEditEh(pBlank);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(kLeft, top + 17, kWidth, height);
        edit->Caption()->SetCaptionField(false);
        edit->Caption()->SetCaption(QString());
        top += 17 + height + 8;
        return edit;
    };
    eDir = make("eDir", "Каталог программы:", 34);
    eDBServ = make("eDBServ", "Сервер базы данных:", 21);
    eDBPath = make("eDBPath", "Файл базы данных:", 34);
    eBackDir = make("eBackDir", "Каталог резервных копий данных:", 34);
    eArchDir = make("eArchDir", "Каталог архивных копий программы:", 34);
    eBuffDir = make("eBuffDir", "Каталог импорта/экспорта данных:", 34);
}

QString TZZ_ProgrBlank::IniPath() const
{
    return QDir(ProgramDir).filePath(QStringLiteral("river.ini"));
}

void TZZ_ProgrBlank::FormShow()
{
    setWindowTitle(QString::fromUtf8(" Программа"));
    Buttons = bbSave | bbCancel;
    TQorBlankForm::FormShow();

    const TEditButtonClick none;
    // The five editors that are only shown get no button handler; eBuffDir alone gets the ellipsis
    // handler.
    for (TQorEditEh* edit : { eDir, eDBServ, eDBPath, eBackDir, eArchDir })
        SetupEdit(edit, QString(), none, none, QString(), false, nullptr);
    SetupEdit(
        eBuffDir, QString(), none, [this](QObject* sender) { eBufferDirEditButtons0Click(sender); },
        QString(), true, nullptr);

    QString dir = ProgramDir;
    // Trailing separators are dropped but one character always stays, so "C:\prog\\" shows as
    // "C:\prog" and a lone "\" remains.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/'))))
        dir.chop(1);
    eDir->setValue(dir);

    qor::os::IniFile ini;
    ini.load(IniPath());
    // The raw ini texts are shown without being resolved against the program folder.
    eDBServ->setValue(ini.value(QStringLiteral("db"), QStringLiteral("server")));
    eDBPath->setValue(ini.value(QStringLiteral("db"), QStringLiteral("path")));
    eBackDir->setValue(ini.value(QStringLiteral("backup"), QStringLiteral("dir")));
    eArchDir->setValue(ini.value(QStringLiteral("archive"), QStringLiteral("dir")));
    eBuffDir->setValue(ini.value(QStringLiteral("buffer"), QStringLiteral("dir")));

    bCancel->setFocus();
}

QString TZZ_ProgrBlank::StoredFolder(const QString& chosen, const QString& programDir)
{
    // Either separator, as the folder dialog of the platform delivers them.
    QString base = programDir;
    // Both sides are compared with forward slashes, and trailing slashes are taken off the base.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString path = chosen;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The chosen path must run past base and continue with a separator. With base "C:/prog",
    // "c:/PROG/x" gives "\x", while "C:/prog/" and "C:/program" come back unchanged.
    if (path.size() > base.size() + 1 && path.startsWith(base, Qt::CaseInsensitive)
        && path.at(base.size()) == QLatin1Char('/')) {
        QString rest = path.mid(base.size());
        rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return rest;
    }
    return chosen;
}

void TZZ_ProgrBlank::eBufferDirEditButtons0Click(QObject* /*Sender*/)
{
    const QString programDir = eDir->text();
    QString start = eBuffDir->text();
    // A relative text is resolved against the folder shown in eDir, so the browser opens where the
    // setting points.
    if (IsRelative(start))
        start = qor::os::AbsolutePath(start, programDir, false);
    // A start that is not an existing folder is emptied before the browser gets it.
    if (!QFileInfo(start).isDir())
        start.clear();
    // With no browser set, the choice counts as cancelled.
    const QString chosen = FolderBrowser ? FolderBrowser(start) : QString();
    if (chosen.isEmpty())
        return;
    eBuffDir->setValue(StoredFolder(chosen, programDir));
}

void TZZ_ProgrBlank::DoSave()
{
    const QString text = eBuffDir->text();
    // The text is stored as typed, but it is checked and passed back in resolved form.
    const QString exchange = qor::os::AbsolutePath(text, ProgramDir, false);
    // Against the other folders as river.ini gives them, which the program reads at its start.
    const TInstallationFolders folders { ProgramDir, eDBServ->text(),
        qor::os::AbsolutePath(eDBPath->text(), ProgramDir, true),
        qor::os::AbsolutePath(eBackDir->text(), ProgramDir, true),
        qor::os::AbsolutePath(eArchDir->text(), ProgramDir, true), exchange };
    // A conflict is thrown before the ini file is loaded, so nothing is written.
    if (const QString conflict = FolderConflict(folders); !conflict.isEmpty())
        throw std::runtime_error(conflict.toStdString());
    qor::os::IniFile ini;
    ini.load(IniPath());
    // The file is loaded fresh and only [buffer] dir is set on it.
    ini.setValue(QStringLiteral("buffer"), QStringLiteral("dir"), text);
    // Raised to the program's handler; the window stays open.
    if (!ini.save(IniPath()))
        throw std::runtime_error(
            (QString::fromUtf8("Не удалось записать файл ") + IniPath()).toStdString());
    // The exchange folder in use changes only after the write has succeeded.
    m_bufferDir = exchange;
    TQorBlankForm::DoSave();
}

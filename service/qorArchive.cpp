#include "qorArchive.h"

#include "os/IniFile.h"
#include "service/qorFileUtils.h"
#include "service/qorFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString Quoted(const QString& folder)
{
    return QStringLiteral("«") + folder + QStringLiteral("»");
}

/// The files CopyDir copies from `root`, as paths relative to it.
QStringList FilesOfTree(const QString& root)
{
    QStringList dirs;
    ListSubdirs(root, dirs, -1);
    for (int i = 0; i < dirs.size(); ++i)
        ListSubdirs(root + QLatin1Char('/') + dirs.at(i), dirs, i);
    dirs.prepend(QString());
    QStringList files;
    for (const QString& dir : dirs) {
        const QString prefix = dir.isEmpty() ? QString() : dir + QLatin1Char('/');
        QStringList names;
        ListFiles(root + QLatin1Char('/') + prefix, names);
        for (const QString& name : names)
            files << prefix + name;
    }
    return files;
}

/// True when both files can be read and hold the same bytes.
bool SameContent(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray pa = fa.read(kChunk), pb = fb.read(kChunk);
        if (pa.isEmpty() || pa != pb)
            return false;
    }
    return fb.atEnd();
}

/// Removes the unfinished copy when the work ends before it was given its name.
struct Unfinished
{
    QString folder;
    ~Unfinished()
    {
        if (!folder.isEmpty())
            DeleteDir(folder);
    }
};

} // namespace

QString TProgramArchive::Target() const
{
    return ArchiveDir + QLatin1Char('/') + Name;
}

QString TProgramArchive::FolderConflict() const
{
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..")
        || Name.contains(QLatin1Char('/')))
        return QStringLiteral("Недопустимое имя архивной копии ") + Quoted(Name) + QLatin1Char('.');
    TInstallationFolders folders;
    folders.Program = ProgramDir;
    folders.Backup = BackupDir;
    folders.Archive = ArchiveDir;
    return ::FolderConflict(folders);
}

bool TProgramArchive::Fail(const QString& message, bool reported)
{
    Error = message;
    if (!reported)
        ReportFileError(message);
    return false;
}

bool TProgramArchive::CopyFile(const QString& source, const QString& target)
{
    if (CopyFileTo(source, target))
        return true;
    return Fail(CopyErrorMessage(source, LastCopyFailure().cause()), false);
}

bool TProgramArchive::Make()
{
    Error.clear();
    if (const QString conflict = FolderConflict(); !conflict.isEmpty())
        return Fail(conflict, false);
    const QString target = Target();
    if (QFileInfo::exists(target))
        return Fail(
            QStringLiteral("Архивная копия ") + Quoted(target) + QStringLiteral(" уже есть."),
            false);
    // Hidden while it is built: no list offers a copy that is not whole. The folder is new,
    // made for this run, so that removing an unfinished copy removes this run's copies and
    // nothing else (the remains of a run that was killed stay, hidden, until
    // RecoverInterruptedWork removes them).
    const QString hidden = ArchiveDir + QStringLiteral("/.") + Name + QLatin1String(kCopySuffix);
    if (QString archiveDir = ArchiveDir; !ForceDir(archiveDir))
        return Fail(
            QStringLiteral("Невозможно создать каталог '") + archiveDir + QLatin1Char('\''), true);
    QTemporaryDir made(hidden + QStringLiteral("-XXXXXX"));
    if (!made.isValid())
        return Fail(
            QStringLiteral("Невозможно создать каталог '") + hidden + QLatin1Char('\''), false);
    made.setAutoRemove(false);
    const QString temp = made.path();
    // Held while built: the start of river on another workstation leaves it alone.
    const TInUse building(temp);
    // A temporary folder is its owner's alone; the copy is an ordinary folder.
    QFile::setPermissions(temp,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
    Unfinished unfinished { temp };
    const auto in = [&temp](const QString& rel) { return temp + QLatin1Char('/') + rel; };
    for (const char* rel : { "", "archive", "backup", "buffer", "data", "e-otch", "sprav" }) {
        QString folder = in(QString::fromLatin1(rel));
        if (!ForceDir(folder))
            return Fail(
                QStringLiteral("Невозможно создать каталог '") + folder + QLatin1Char('\''), true);
    }
    const auto copyDir = [this](const QString& source, const QString& to) {
        if (CopyDir(source + QLatin1Char('/'), to))
            return true;
        return Fail(QStringLiteral("Ошибка при копировании каталога ") + source
                + QStringLiteral(" в архивную копию."),
            true);
    };
    if (QFileInfo(BackupDir).isDir() && !copyDir(BackupDir, in(QStringLiteral("backup"))))
        return false;
    CopyDatabase(in(QStringLiteral("data/")) + ProgCode + QStringLiteral(".fdb"));
    if (!copyDir(ProgramDir + QStringLiteral("/reports"), in(QStringLiteral("reports"))))
        return false;
    if (!CopyFile(ProgramDir + QLatin1Char('/') + ProgCode, in(ProgCode)))
        return false;
    for (const QString& file : Files)
        if (!CopyFile(ProgramDir + QLatin1Char('/') + file, in(file)))
            return false;

    const QString configFile = ConfigName + QStringLiteral(".ini");
    qor::os::IniFile ini;
    if (Files.contains(configFile))
        ini.load(in(configFile));
    Configure(ini, target);
    if (!ini.save(in(configFile)))
        return Fail(
            QStringLiteral("Невозможно записать файл ") + target + QLatin1Char('/') + configFile,
            false);
    if (!QDir().rename(temp, target))
        return Fail(
            QStringLiteral("Невозможно создать каталог '") + target + QLatin1Char('\''), false);
    unfinished.folder.clear();
    MoveBackups();
    return true;
}

void TProgramArchive::MoveBackups()
{
    if (!QFileInfo(BackupDir).isDir())
        return;
    const QString archived = Target() + QStringLiteral("/backup/");
    for (const QString& rel : FilesOfTree(BackupDir)) {
        const QString file = BackupDir + QLatin1Char('/') + rel;
        // A backup is removed only once its copy is found whole; one written since stays,
        // and so does one that is its own copy (a link between the folders).
        if (SameContent(file, archived + rel)
            && QFileInfo(file).canonicalFilePath() != QFileInfo(archived + rel).canonicalFilePath()
            && !QFile::remove(file))
            ReportFileError(QStringLiteral("Невозможно удалить файл ") + file);
    }
}

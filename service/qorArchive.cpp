#include "qorArchive.h"

#include "os/IniFile.h"
#include "service/qorFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

/// `path` absolute and clean, with the links of its existing part resolved, so that two names
/// of one folder compare equal.
QString Resolved(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath())
        return parent;
    return QDir::cleanPath(Resolved(parent) + QLatin1Char('/') + info.fileName());
}

/// True when the folder `inner` is `outer` or lies within it (both resolved).
bool Within(const QString& inner, const QString& outer)
{
    return inner == outer
        || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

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
    const QString target = Resolved(Target());
    const QString backup = Resolved(BackupDir);
    const QString program = Resolved(ProgramDir);
    const QString copy = QStringLiteral("Архивная копия ") + Quoted(Target());
    if (Within(target, backup))
        return copy + QStringLiteral(" не может быть создана в каталоге резервных копий ")
            + Quoted(BackupDir) + QLatin1Char('.');
    if (Within(program, target))
        return copy + QStringLiteral(" не может содержать каталог программы ") + Quoted(ProgramDir)
            + QLatin1Char('.');
    if (Within(backup, target))
        return copy + QStringLiteral(" не может содержать каталог резервных копий ")
            + Quoted(BackupDir) + QLatin1Char('.');
    if (Within(program, backup))
        return QStringLiteral("Каталог резервных копий ") + Quoted(BackupDir)
            + QStringLiteral(" содержит каталог программы ") + Quoted(ProgramDir)
            + QStringLiteral(": резервные копии не могут быть перенесены в архивную копию.");
    return QString();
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
    return Fail(CopyErrorMessage(source), false);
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
    // Hidden while it is built: no list offers a copy that is not whole.
    const QString temp = ArchiveDir + QStringLiteral("/.") + Name + QLatin1String(kCopySuffix);
    DeleteDir(temp); // left by a run that was killed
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
        // A backup is removed only once its copy is found whole; one written since stays.
        if (SameContent(file, archived + rel) && !QFile::remove(file))
            ReportFileError(QStringLiteral("Невозможно удалить файл ") + file);
    }
}

/*
 * Finds the desktop and menu folders by the freedesktop rules and writes or reads .desktop
 * launcher files. CreateShellLink quotes the target for the Exec key, escapes every value, writes
 * the file atomically through QSaveFile and then makes it executable. GetLinkTarget reads back the
 * Exec line of the [Desktop Entry] group and undoes the two layers in reverse: value escapes
 * first, then quoting.
 */
#include "DesktopLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace qor::os {

QString DesktopFolder()
{
    QProcess p;
    p.start(QStringLiteral("xdg-user-dir"), { QStringLiteral("DESKTOP") });
    // The wait is capped at five seconds; a missing tool, a crash or a non-zero exit falls back to
    // ~/Desktop.
    if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        // Without a desktop of its own the tool names the home folder itself.
        if (!dir.isEmpty() && QDir(dir) != QDir::home())
            return dir;
    }
    return QDir::home().filePath(QStringLiteral("Desktop"));
}

QString ApplicationsFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base
        = data.isEmpty() ? QDir::home().filePath(QStringLiteral(".local/share")) : data;
    return QDir(base).filePath(QStringLiteral("applications"));
}

namespace {

/// A value of a desktop entry: the escapes of its format for newline, tab and backslash.
QString entryValue(QString s)
{
    // Backslash goes first, so the backslashes added for \n and \t are not doubled again.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s;
}

/// An argument of the Exec key, quoted as the format asks (and its backslashes escaped once
/// more, since the value itself is escaped too).
QString execArgument(const QString& arg)
{
    QString q = arg;
    // Backslash is escaped first for the same reason: the target a"b becomes "a\"b", and
    // entryValue later doubles that backslash.
    for (const QChar c :
        { QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$') })
        q.replace(c, QStringLiteral("\\") + c);
    // A lone % would otherwise be read as a field code such as %f.
    q.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

bool CreateShellLink(
    const QString& target, const QString& linkFile, const QString& description, const QString& args)
{
    QString exec = execArgument(target);
    // args is appended as written, unquoted, so the caller supplies any quoting it needs.
    if (!args.isEmpty())
        exec += QLatin1Char(' ') + args;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=")
        + entryValue(QFileInfo(linkFile).completeBaseName()) + QStringLiteral("\nComment=")
        + entryValue(description) + QStringLiteral("\nExec=") + entryValue(exec)
        + QStringLiteral("\nPath=") + entryValue(QFileInfo(target).absolutePath())
        + QStringLiteral("\nTerminal=false\nCategories=Office;Finance;\n");
    // Creates the folder for a first entry; if that fails, open() below fails and the function
    // returns false.
    QDir().mkpath(QFileInfo(linkFile).absolutePath());
    QSaveFile f(linkFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    if (!f.commit())
        return false;
    return QFile::setPermissions(linkFile,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
}

QString GetLinkTarget(const QString& linkFile)
{
    QFile f(linkFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inEntry = false;
    QString exec;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Only keys inside the [Desktop Entry] group count; an Exec= in another group is ignored,
        // and a repeated one within the group wins last.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.startsWith(QStringLiteral("Exec=")))
            exec = line.mid(5);
    }
    // Undo the value's escapes, then read the first argument with its quoting.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) {
            const QChar n = exec[++i];
            value += n == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                : n == QLatin1Char('t')    ? QChar(QLatin1Char('\t'))
                                           : n;
        } else {
            value += exec[i];
        }
    }
    QString target;
    // Inside quotes a backslash keeps the next character and the first unescaped quote ends the
    // target; without quotes the target runs to the first space.
    if (value.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < value.size() && value[i] != QLatin1Char('"'); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
                ++i;
            target += value[i];
        }
    } else {
        target = value.section(QLatin1Char(' '), 0, 0);
    }
    // Undoes the %% doubling done by execArgument.
    return target.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace qor::os

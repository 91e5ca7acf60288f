/*
 * Keeps the error log as a list of lines mirrored in a cp1251 file. When addLog is set, the
 * constructor runs Load, which reads the file and splits it into lines. Each Add appends one entry
 * and rewrites the whole file through Save, calling the owner's callbacks before and after.
 * AddBlock passes the seven lines of an exception through Add, one by one.
 */
#include "QorLog.h"

#include "db/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

TQorLog::TQorLog(const QString& folder, const QString& fileName, bool addLog)
    : m_folder(folder)
    , m_fileName(fileName)
    , m_addLog(addLog)
{
    if (m_addLog)
        Load();
}

QString TQorLog::FilePath() const
{
    return QDir(m_folder).filePath(m_fileName);
}

void TQorLog::Load()
{
    // With no file name there is no file: Load keeps the list as it is and Save reports success.
    if (m_fileName.isEmpty())
        return;
    QFile f(FilePath());
    // A file that cannot be opened is written from the list as it stands.
    if (!f.open(QIODevice::ReadOnly)) {
        Save();
        return;
    }
    QString text = qor::db::cp1251::decode(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One trailing line end is dropped so the last line does not turn into an extra empty entry:
    // "a\r\nb\r\n" gives ["a", "b"].
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    m_lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool TQorLog::Save()
{
    if (m_fileName.isEmpty())
        return true;
    QByteArray bytes;
    for (const QString& entry : m_lines) {
        // An entry's own line breaks are written as CR LF, whether it held LF or CR LF.
        QString line = entry;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // The log must take any text: a character without a place in cp1251 becomes "?".
        for (const QChar c : line) {
            const auto one = qor::db::cp1251::encode(QString(c));
            bytes += one ? *one : QByteArray("?");
        }
        bytes += "\r\n";
    }
    // Written whole through a temporary file, so a failed write leaves the old log intact.
    QSaveFile f(FilePath());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // flush() before commit(): see IniFile::save.
    return f.write(bytes) == bytes.size() && f.flush() && f.commit();
}

void TQorLog::Add(const QString& line)
{
    if (OnBeforeAdd)
        OnBeforeAdd();
    m_lines << line;
    // Save's result is not checked, so OnAfterAdd runs even after a failed write.
    Save();
    if (OnAfterAdd)
        OnAfterAdd();
}

QStringList TQorLog::Block(const QString& title, const QString& message, const QDateTime& now)
{
    const QString rule(50, QLatin1Char('='));
    return { QString(), rule,
        title + QStringLiteral(" (") + now.toString(QStringLiteral("yyyy-MM-dd_hh-mm"))
            + QLatin1Char(')'),
        rule, QStringLiteral("Исключение: "), message, rule };
}

void TQorLog::AddBlock(const QString& title, const QString& message, const QDateTime& now)
{
    for (const QString& line : Block(title, message, now))
        Add(line);
}

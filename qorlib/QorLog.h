#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

/// The error log: a plain-text file in code page 1251 with CR LF line ends beside the
/// program, holding every line ever added (the lines of earlier runs are read at start).
/// The file equals the list after each added line. Writing never throws: a report of an
/// error must not fail because the log cannot be written.
class TQorLog
{
public:
    /// `folder`: where the file lives (the program's folder); `fileName` relative to it.
    explicit TQorLog(const QString& folder, const QString& fileName = QStringLiteral("error.log"),
        bool addLog = true);

    QString FileName() const { return m_fileName; }
    QString FilePath() const;
    bool AddLog() const { return m_addLog; }
    const QStringList& Lines() const { return m_lines; }

    std::function<void()> OnBeforeAdd;
    std::function<void()> OnAfterAdd;

    /// Reads the file into the list; when it cannot be read (no file yet), writes the list.
    void Load();
    /// Writes the whole list, replacing the file. False when it could not be written.
    bool Save();
    /// Appends one entry (it may hold several lines) and saves.
    void Add(const QString& line);

    /// The seven lines logged for an exception: an empty line, a rule of "=", the title with
    /// the time "(yyyy-mm-dd_hh-nn)", a rule, "Исключение: ", the message, a rule.
    static QStringList Block(const QString& title, const QString& message, const QDateTime& now);
    /// Adds Block() line by line.
    void AddBlock(const QString& title, const QString& message,
        const QDateTime& now = QDateTime::currentDateTime());

private:
    QString m_folder;
    QString m_fileName;
    bool m_addLog;
    QStringList m_lines;
};

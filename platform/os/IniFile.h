#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qor::os {

/// An INI file with the rules of Windows profile files: section and key names without
/// regard to letter case, values verbatim (a backslash is an ordinary character), a
/// missing key reads as an empty text; a rewrite keeps the other sections, keys, comments
/// and their order, and ends lines with CR LF. Read as UTF-8, or as cp1251 when the file
/// is not valid UTF-8.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    /// Reads the file; false when it cannot be read (the object is then empty).
    bool load(const QString& path);
    /// Writes the file (UTF-8 unless it was read as cp1251); false on failure.
    bool save(const QString& path) const;
    QString path() const { return m_path; }

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    /// The value with surrounding blanks removed; empty when absent.
    QString value(const QString& section, const QString& key) const;
    /// All keys of a section with their values, in file order ("key=value" pairs).
    QStringList sectionLines(const QString& section) const;
    /// Sets a value, adding the key (and the section) at the end when absent.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line
    {
        QString text; // as read, for lines we do not change
        QString section; // the section the line belongs to
        QString key; // empty for a section header, comment or blank line
        QString value;
        bool header = false;
    };
    int findKey(const QString& section, const QString& key) const;

    QString m_path;
    std::vector<Line> m_lines;
    bool m_cp1251 = false;
};

/// The path rule of configuration values: a value beginning with "\" is relative to
/// `programDir` ("\" and "/" both separate folders; a network path "\\..." only when
/// `networkToo`); any other value, an absolute "/..." or a server's path, stays as written.
QString AbsolutePath(const QString& value, const QString& programDir, bool networkToo);

} // namespace qor::os

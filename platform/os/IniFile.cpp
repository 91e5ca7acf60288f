/*
 * Keeps an INI file as a vector of lines, each with its original text and section, and for key
 * lines the parsed key and value, so save() writes unchanged lines back as they were read, apart
 * from line endings. Lookups scan the lines comparing names without regard to case, and the first
 * matching key wins. setValue edits a line in place or inserts one.
 */
#include "IniFile.h"

#include "db/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace qor::os {

namespace {

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString& path)
{
    load(path);
}

bool IniFile::load(const QString& path)
{
    m_path = path;
    m_lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence switches the whole file to cp1251, and save() keeps that
    // encoding.
    m_cp1251 = utf8.hasError();
    if (m_cp1251)
        text = db::cp1251::decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One trailing newline is chopped so the split yields no extra empty line; save() ends every
    // line, the last included, with CR LF.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QString section;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        Line line;
        line.text = raw;
        const QString t = raw.trimmed();
        // Text after ']' is ignored: "[Main] x" starts section Main.
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.header = true;
        } else if (!t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            const qsizetype eq = raw.indexOf(QLatin1Char('='));
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        // Lines before any header belong to the section with the empty name.
        line.section = section;
        m_lines.push_back(line);
    }
    return true;
}

bool IniFile::save(const QString& path) const
{
    QString text;
    for (const Line& l : m_lines)
        text += l.text + QStringLiteral("\r\n");
    QByteArray bytes;
    if (m_cp1251) {
        const auto enc = db::cp1251::encode(text);
        // Text that cp1251 cannot encode is written as UTF-8 instead.
        bytes = enc ? *enc : text.toUtf8();
    } else {
        bytes = text.toUtf8();
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // flush() before commit(): a short write of the buffered bytes (a full disk) shows only in
    // its result, and commit() alone would put the cut file in place.
    return f.write(bytes) == bytes.size() && f.flush() && f.commit();
}

bool IniFile::hasSection(const QString& section) const
{
    for (const Line& l : m_lines)
        if (l.header && same(l.section, section))
            return true;
    return false;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (!l.header && !l.key.isEmpty() && same(l.section, section) && same(l.key, key))
            return int(i);
    }
    return -1;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    const int i = findKey(section, key);
    return i < 0 ? QString() : m_lines[size_t(i)].value;
}

QStringList IniFile::sectionLines(const QString& section) const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (!l.header && !l.key.isEmpty() && same(l.section, section))
            out << l.key + QLatin1Char('=') + l.value;
    return out;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const int i = findKey(section, key);
    if (i >= 0) {
        Line& l = m_lines[size_t(i)];
        l.value = value;
        // The line is rebuilt, so the original spacing around '=' is lost for this key.
        l.text = l.key + QLatin1Char('=') + value;
        return;
    }
    // After the last line of the section, or a new section at the end.
    int last = -1;
    // Blank lines are skipped, so a new key lands right after the section's last non-blank line,
    // ahead of the blank lines before the next section.
    for (size_t j = 0; j < m_lines.size(); ++j)
        if (same(m_lines[j].section, section)
            && (m_lines[j].header || !m_lines[j].text.trimmed().isEmpty()))
            last = int(j);
    Line l;
    l.section = section;
    l.key = key;
    l.value = value;
    l.text = key + QLatin1Char('=') + value;
    if (last < 0) {
        Line header;
        header.header = true;
        header.section = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.push_back(header);
        m_lines.push_back(l);
    } else {
        m_lines.insert(m_lines.begin() + last + 1, l);
    }
}

QString AbsolutePath(const QString& value, const QString& programDir, bool networkToo)
{
    // Only a leading backslash marks a relative value: "\data" with programDir /opt/p gives
    // /opt/p/data.
    if (!value.startsWith(QLatin1Char('\\')))
        return value;
    // With networkToo, "\\srv\share" is joined to programDir too, and cleanPath collapses the
    // doubled slash into /opt/p/srv/share.
    if (!networkToo && value.startsWith(QStringLiteral("\\\\")))
        return value;
    QString rest = value;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(programDir + QLatin1Char('/') + rest);
}

} // namespace qor::os

/*
 * A QSyntaxHighlighter that colours template XML by scanning each block one character at a time
 * through a small state machine: plain text, comment, declaration, tag, and double- or
 * single-quoted value. The state reached at a block's end is stored as that block's state, and the
 * next block starts from it, so comments, tags and values continue across lines. Bracketed
 * expressions are measured by expressionEnd and cut short at the quote around them or at '<'. An
 * expression never carries over into the next line.
 */
#include "TemplateHighlighter.h"

#include "Expression.h"

#include <QColor>
#include <QFont>

namespace qor::report {

namespace {

// Name characters include '-', '.' and ':', so a prefixed or hyphenated tag or attribute name is
// coloured as one word.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u':';
}

} // namespace

TemplateHighlighter::TemplateHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    m_tag.setForeground(QColor(0x00, 0x00, 0x80));
    m_tag.setFontWeight(QFont::Bold);
    m_attribute.setForeground(QColor(0x8b, 0x00, 0x00));
    m_value.setForeground(QColor(0x00, 0x00, 0xff));
    m_expression.setForeground(QColor(0x00, 0x80, 0x00));
    m_expression.setBackground(QColor(0xf0, 0xf8, 0xe8));
    m_comment.setForeground(QColor(0x80, 0x80, 0x80));
    m_comment.setFontItalic(true);
    m_declaration.setForeground(QColor(0x80, 0x00, 0x80));
}

QTextCharFormat TemplateHighlighter::partFormat(Part part) const
{
    switch (part) {
    case Part::Tag:
        return m_tag;
    case Part::Attribute:
        return m_attribute;
    case Part::Value:
        return m_value;
    case Part::Expression:
        return m_expression;
    case Part::Comment:
        return m_comment;
    case Part::Declaration:
        return m_declaration;
    }
    // This is reached only for a value outside the enum, and it gives an empty format.
    return {};
}

qsizetype TemplateHighlighter::expression(const QString& text, qsizetype from, QChar stop)
{
    const auto [end, closed] = expressionEnd(text, from, stop);
    // When expressionEnd reports the expression closed, its closing character is coloured too and
    // scanning resumes after it. Otherwise colouring stops at end, the stop character or the
    // block's end, and that stop character is then handled by the current state.
    const qsizetype i = closed ? end + 1 : end;
    setFormat(int(from), int(i - from), m_expression);
    return i;
}

void TemplateHighlighter::highlightBlock(const QString& text)
{
    // The first block has no previous state (-1) and starts in text.
    int state = previousBlockState() < 0 ? InText : previousBlockState();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Colours from i through the end marker. For example, in a comment "ab -->c" gives found 3 and
    // stop 6. If the marker is missing, the colouring runs to the block's end and the state
    // carries over to the next block.
    auto until = [&](QLatin1StringView end, const QTextCharFormat& format) {
        const qsizetype found = text.indexOf(end, i);
        const qsizetype stop = found < 0 ? n : found + end.size();
        setFormat(int(i), int(stop - i), format);
        i = stop;
        if (found >= 0)
            state = InText;
    };
    while (i < n) {
        const QChar c = text[i];
        switch (state) {
        case InComment:
            until(QLatin1StringView("-->"), m_comment);
            break;
        case InDeclaration:
            until(QLatin1StringView("?>"), m_declaration);
            break;
        case InText:
            // "<!--" and "<?" are tested before a bare '<' so they are not taken for tags.
            if (QStringView(text).sliced(i).startsWith(QLatin1StringView("<!--"))) {
                setFormat(int(i), 4, m_comment);
                i += 4;
                state = InComment;
            } else if (QStringView(text).sliced(i).startsWith(QLatin1StringView("<?"))) {
                setFormat(int(i), 2, m_declaration);
                i += 2;
                state = InDeclaration;
            } else if (c == u'<') {
                const qsizetype start = i;
                ++i;
                if (i < n && text[i] == u'/')
                    ++i;
                while (i < n && isNameChar(text[i]))
                    ++i;
                setFormat(int(start), int(i - start), m_tag);
                // The name may be empty, as with "< ", and the scan still enters the tag state.
                state = InTag;
            } else if (c == u'[' && i + 1 < n && text[i + 1] == u'[') {
                // In text, "[[" is an escaped bracket and stays uncoloured.
                i += 2; // "[[" prints a bracket
            } else if (c == u'[') {
                // In text, an expression ends at '<' so it cannot swallow the next tag.
                i = expression(text, i, u'<');
            } else {
                ++i;
            }
            break;
        case InTag:
            if (c == u'>' || (c == u'/' && i + 1 < n && text[i + 1] == u'>')) {
                const qsizetype len = c == u'>' ? 1 : 2;
                setFormat(int(i), int(len), m_tag);
                i += len;
                state = InText;
            } else if (c == u'"' || c == u'\'') {
                setFormat(int(i), 1, m_value);
                ++i;
                state = c == u'"' ? InDoubleQuoted : InSingleQuoted;
            } else if (isNameChar(c)) {
                const qsizetype start = i;
                while (i < n && isNameChar(text[i]))
                    ++i;
                setFormat(int(start), int(i - start), m_attribute);
            } else {
                ++i;
            }
            break;
        case InDoubleQuoted:
        case InSingleQuoted: {
            const QChar quote = state == InDoubleQuoted ? u'"' : u'\'';
            if (c == quote) {
                setFormat(int(i), 1, m_value);
                ++i;
                state = InTag;
            } else if (c == u'[' && i + 1 < n && text[i + 1] == u'[') {
                setFormat(int(i), 2, m_value);
                i += 2;
            } else if (c == u'[') {
                // The value's own quote stops the expression, so an unclosed one still leaves the
                // quote to end the value.
                i = expression(text, i, quote);
            } else {
                setFormat(int(i), 1, m_value);
                ++i;
            }
            break;
        }
        }
    }
    // When this state differs from the block's previous one, QSyntaxHighlighter rehighlights the
    // following block, so an opened or closed comment spreads through the document.
    setCurrentBlockState(state);
}

} // namespace qor::report

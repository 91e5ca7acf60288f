#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace qor::report {

/// Colours the source of a template: tag and attribute names, quoted values, the
/// [expressions] inside texts and values, comments and the <?xml ... ?> declaration.
/// Comments, tags and values may run over several lines; each block carries on from where
/// the previous one stopped.
class TemplateHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    enum class Part { Tag, Attribute, Value, Expression, Comment, Declaration };

    explicit TemplateHighlighter(QTextDocument* document);

    /// The format given to a part (the same for every block).
    QTextCharFormat partFormat(Part part) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    // Where a block ends; the next block starts there. The values are kept in the document
    // as block states, so they must stay stable while a document is highlighted.
    enum State { InText = 0, InComment, InDeclaration, InTag, InDoubleQuoted, InSingleQuoted };

    /// Colours the expression that opens with the '[' at `from`; returns the position after
    /// it. `stop` ends it early (the quote of the value it stands in, or '<' in a text).
    qsizetype expression(const QString& text, qsizetype from, QChar stop);

    QTextCharFormat m_tag;
    QTextCharFormat m_attribute;
    QTextCharFormat m_value;
    QTextCharFormat m_expression;
    QTextCharFormat m_comment;
    QTextCharFormat m_declaration;
};

} // namespace qor::report

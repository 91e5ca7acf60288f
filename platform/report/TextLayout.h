#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace qor::report {

/// Measures the width of text, in millimetres.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    virtual double width(QStringView text) const = 0;
    /// A width that no `count` characters exceed: a text below it needs no measuring.
    virtual double widthBound(qsizetype count) const = 0;
    /// How many characters from the start of `text` fit into `width`: the longest start
    /// whose width() is no more. Widths grow with the text, so this measures a few starts,
    /// each about as long as the answer, however long the text.
    virtual qsizetype fittingLength(QStringView text, double width) const;
};

/// Breaks a text into the lines that fill a box `width` wide: at every line feed, and with
/// `wrap` also between words where a line would grow wider than the box; a word wider than
/// the box alone is broken after a hyphen inside it, or, with none that fits, between
/// characters, at least one character to a line. The
/// blanks where a line was broken are dropped; blanks that begin a paragraph are kept.
QStringList breakLines(const QString& text, double width, bool wrap, const TextMeasure& measure);

/// The metrics of one font in millimetres. They are taken at 1200 dots per inch without
/// hinting, so that they hold on the screen, on paper and in PDF alike. A text's width is
/// the sum of its characters' advances (report fonts are drawn without kerning), each
/// character measured once.
class FontMetrics final : public TextMeasure
{
public:
    explicit FontMetrics(const QFont& font);
    double width(QStringView text) const override;
    double widthBound(qsizetype count) const override { return double(count) * m_maxChar; }
    /// The characters' advances added up to the first that goes over: each measured once.
    qsizetype fittingLength(QStringView text, double width) const override;
    /// From one line's baseline to the next.
    double lineHeight() const { return m_lineHeight; }
    /// From a line's top to its baseline.
    double ascent() const { return m_ascent; }

private:
    /// The advance of a character; negative for one that combines with its neighbours, so
    /// that a text holding it is measured whole.
    double advance(char16_t c) const;

    QFontMetricsF m_fm;
    // Of characters below kCached, -1 until measured.
    mutable std::vector<double> m_advances;
    mutable QHash<char16_t, double> m_otherAdvances;
    double m_maxChar = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
};

/// The font of a template's text object, as it is drawn everywhere: without hinting and
/// without kerning, so that a text is as wide as its characters.
QFont makeFont(const QString& family, double pointSize, bool bold, bool italic, bool underline);

} // namespace qor::report

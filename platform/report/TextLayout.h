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
    /// From one line's baseline to the next.
    double lineHeight() const { return m_lineHeight; }
    /// From a line's top to its baseline.
    double ascent() const { return m_ascent; }

private:
    double advance(char16_t c) const;

    QFontMetricsF m_fm;
    mutable std::vector<double> m_advances; // of characters below kCached, -1 until measured
    mutable QHash<char16_t, double> m_otherAdvances;
    double m_maxChar = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
};

/// The font of a template's text object, as it is drawn everywhere: without hinting and
/// without kerning, so that a text is as wide as its characters.
QFont makeFont(const QString& family, double pointSize, bool bold, bool italic, bool underline);

} // namespace qor::report

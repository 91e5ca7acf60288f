#include "TextLayout.h"

#include <QPaintDevice>
#include <algorithm>
#include <climits>

namespace qor::report {

namespace {

constexpr int kMeasureDpi = 1200;
constexpr double kMmPerDot = 25.4 / kMeasureDpi;
// Latin, punctuation and Cyrillic: the characters of nearly every report, kept in an array.
constexpr char16_t kCached = 0x0500;
constexpr double kUnmeasured = -1;
constexpr double kCombines = -2; // see FontMetrics::advance

// A paint device that only has a resolution: font metrics taken on it are those of a
// 1200-dpi printer, fine enough that rounding to whole dots does not show.
class MeasureDevice final : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kMeasureDpi;
        case PdmWidth:
        case PdmHeight:
            return 20 * kMeasureDpi;
        case PdmWidthMM:
        case PdmHeightMM:
            return 508;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }
};

const QPaintDevice* measureDevice()
{
    static const MeasureDevice device;
    return &device;
}

} // namespace

QFont makeFont(const QString& family, double pointSize, bool bold, bool italic, bool underline)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

FontMetrics::FontMetrics(const QFont& font)
    : m_fm(font, measureDevice())
{
    m_maxChar = m_fm.maxWidth() * kMmPerDot;
    m_lineHeight = m_fm.lineSpacing() * kMmPerDot;
    m_ascent = m_fm.ascent() * kMmPerDot;
}

double FontMetrics::advance(char16_t c) const
{
    // Characters that combine with their neighbours are measured with them; none comes
    // before the combining diacritical marks.
    auto measure = [&] {
        if (c >= 0x0300 && (QChar::isSurrogate(c) || QChar::isMark(c)))
            return kCombines;
        return m_fm.horizontalAdvance(QChar(c)) * kMmPerDot;
    };
    if (c < kCached) {
        if (m_advances.empty())
            m_advances.assign(kCached, kUnmeasured);
        double& a = m_advances[c];
        if (a == kUnmeasured)
            a = measure();
        return a;
    }
    auto it = m_otherAdvances.find(c);
    if (it == m_otherAdvances.end())
        it = m_otherAdvances.insert(c, measure());
    return *it;
}

double FontMetrics::width(QStringView text) const
{
    double w = 0;
    for (const QChar c : text) {
        const double a = advance(c.unicode());
        if (a < 0)
            return m_fm.horizontalAdvance(text.toString()) * kMmPerDot;
        w += a;
    }
    return w;
}

qsizetype FontMetrics::fittingLength(QStringView text, double width) const
{
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double a = advance(text[i].unicode());
        if (a < 0)
            return TextMeasure::fittingLength(text, width);
        w += a;
        if (w > width)
            return i;
    }
    return text.size();
}

// The end is found by doubling the start until it is too wide, then halving the last step.
qsizetype TextMeasure::fittingLength(QStringView text, double width) const
{
    auto fits = [&](qsizetype end) { return this->width(text.left(end)) <= width; };
    const qsizetype n = text.size();
    qsizetype fit = 0; // known to fit
    qsizetype over = n + 1; // known not to fit; past the end: not yet known
    for (qsizetype step = 1; fit < n; step *= 2) {
        const qsizetype end = std::min(step, n);
        if (!fits(end)) {
            over = end;
            break;
        }
        fit = end;
    }
    while (over - fit > 1) {
        const qsizetype mid = fit + (over - fit) / 2;
        if (fits(mid))
            fit = mid;
        else
            over = mid;
    }
    return fit;
}

namespace {

// The end of the longest stretch of `para` from `pos` that fits, `pos` when not even one
// character does.
qsizetype fittingEnd(QStringView para, qsizetype pos, double width, const TextMeasure& measure)
{
    return pos + measure.fittingLength(para.mid(pos), width);
}

// The end of the stretch of `para` from `pos` to `fit` that closes with a hyphen joining two
// parts of a word, `pos` when there is none.
qsizetype hyphenBreak(QStringView para, qsizetype pos, qsizetype fit)
{
    for (qsizetype end = std::min(fit, para.size() - 1); end - 1 > pos; --end)
        if (para[end - 1] == QLatin1Char('-') && para[end - 2].isLetterOrNumber()
            && para[end].isLetterOrNumber())
            return end;
    return pos;
}

} // namespace

QStringList breakLines(const QString& text, double width, bool wrap, const TextMeasure& measure)
{
    // One line that fits, the most common text of all: the text itself, shared, not copied.
    if (!text.contains(QLatin1Char('\n'))
        && (!wrap || measure.widthBound(text.size()) <= width || measure.width(text) <= width))
        return { text.endsWith(QLatin1Char('\r')) ? text.chopped(1) : text };
    QStringList lines;
    const QChar blank = QLatin1Char(' ');
    for (QStringView para : QStringView(text).split(QLatin1Char('\n'))) {
        if (para.endsWith(QLatin1Char('\r')))
            para.chop(1);
        const qsizetype n = para.size();
        if (!wrap || measure.widthBound(n) <= width || measure.width(para) <= width) {
            lines << para.toString();
            continue;
        }
        qsizetype pos = 0;
        while (pos < n) {
            const qsizetype fit = fittingEnd(para, pos, width, measure);
            // The last word that ends within what fits: back from there over the word it
            // cuts, if any, and the blanks before it.
            qsizetype end = fit;
            if (end < n && para[end] != blank)
                while (end > pos && para[end - 1] != blank)
                    --end;
            while (end > pos && para[end - 1] == blank)
                --end;
            // Even the first word is too wide: broken after its last hyphen that fits
            // («Производственно-» / «коммерческая»), else as many of its characters as fit,
            // one at least.
            if (end == pos)
                end = hyphenBreak(para, pos, fit);
            if (end == pos)
                end = std::max(pos + 1, fit);
            lines << para.mid(pos, end - pos).toString();
            pos = end;
            while (pos < n && para[pos] == blank)
                ++pos;
        }
    }
    return lines;
}

} // namespace qor::report

#include "TextLayout.h"

#include <QPaintDevice>
#include <climits>

namespace qor::report {

namespace {

constexpr int kMeasureDpi = 1200;
constexpr double kMmPerDot = 25.4 / kMeasureDpi;
// Latin, punctuation and Cyrillic: the characters of nearly every report, kept in an array.
constexpr char16_t kCached = 0x0500;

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
    if (c < kCached) {
        if (m_advances.empty())
            m_advances.assign(kCached, -1.0);
        double& a = m_advances[c];
        if (a < 0)
            a = m_fm.horizontalAdvance(QChar(c)) * kMmPerDot;
        return a;
    }
    auto it = m_otherAdvances.find(c);
    if (it == m_otherAdvances.end())
        it = m_otherAdvances.insert(c, m_fm.horizontalAdvance(QChar(c)) * kMmPerDot);
    return *it;
}

double FontMetrics::width(QStringView text) const
{
    double w = 0;
    for (const QChar c : text) {
        // Characters that combine with their neighbours are measured with them.
        if (c.isSurrogate() || c.isMark())
            return m_fm.horizontalAdvance(text.toString()) * kMmPerDot;
        w += advance(c.unicode());
    }
    return w;
}

QStringList breakLines(const QString& text, double width, bool wrap, const TextMeasure& measure)
{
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
            // The longest run of whole words from `pos` that fits.
            qsizetype best = -1;
            for (qsizetype j = pos;;) {
                while (j < n && para[j] == blank)
                    ++j;
                if (j >= n)
                    break;
                while (j < n && para[j] != blank)
                    ++j;
                if (measure.width(para.mid(pos, j - pos)) > width)
                    break;
                best = j;
            }
            if (best < 0) {
                // Even the first word is too wide: as many of its characters as fit.
                qsizetype wordEnd = pos;
                while (wordEnd < n && para[wordEnd] == blank)
                    ++wordEnd;
                while (wordEnd < n && para[wordEnd] != blank)
                    ++wordEnd;
                qsizetype lo = pos + 1, hi = wordEnd;
                while (lo < hi) {
                    const qsizetype mid = (lo + hi + 1) / 2;
                    if (measure.width(para.mid(pos, mid - pos)) <= width)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                best = lo;
            }
            lines << para.mid(pos, best - pos).toString();
            pos = best;
            while (pos < n && para[pos] == blank)
                ++pos;
        }
    }
    return lines;
}

} // namespace qor::report

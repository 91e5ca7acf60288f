/*
 * Holds the finished pages of a report and turns them into drawing. paintPage scales items stored
 * in millimetres to the painter's device resolution. print walks a page range onto a paged device,
 * giving each sheet its own size and orientation before painting it with paintPage. Items refer to
 * fonts by index, so append renumbers another report's items into this report's joined font list.
 */
#include "PreparedReport.h"

#include "Template.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace qor::report {

namespace {

// Qt page sizes are given upright with a separate orientation, so a 297 × 210 sheet becomes a 210
// × 297 size marked Landscape. ExactMatch keeps the exact millimetre size instead of a close
// standard one, and the margins are zero.
QPageLayout layoutOf(const QSizeF& mm)
{
    // The sheet as it stands upright, turned when it is wider than high.
    const bool landscape = mm.width() > mm.height();
    const QSizeF upright = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

void PreparedReport::clear()
{
    m_pages.clear();
    m_fonts.clear();
    m_title.clear();
}

void PreparedReport::append(const PreparedReport& other)
{
    // The other's font indices, as indices into the joined fonts.
    std::vector<int> fontIndex;
    // A font already present reuses its index. A new one is found at end(), whose offset equals
    // the current size: the very index it gets when pushed next. E.g. fonts [A, B] joined with [B,
    // C] give fontIndex [1, 2] and fonts [A, B, C].
    for (const QFont& font : other.m_fonts) {
        const auto same = std::find(m_fonts.begin(), m_fonts.end(), font);
        fontIndex.push_back(int(same - m_fonts.begin()));
        if (same == m_fonts.end())
            m_fonts.push_back(font);
    }
    // Only a report without pages takes the other's title; one that already has pages keeps its
    // own.
    if (m_pages.empty())
        m_title = other.m_title;
    // Each page is taken by copy so its items can be renumbered without touching `other`. Items
    // with font -1 have no font and stay as they are.
    for (PreparedPage page : other.m_pages) {
        for (PreparedItem& item : page.items)
            if (item.font >= 0)
                item.font = fontIndex[size_t(item.font)];
        m_pages.push_back(std::move(page));
    }
}

PreparedPage& PreparedReport::addPage(const QSizeF& size)
{
    m_pages.emplace_back();
    m_pages.back().size = size;
    return m_pages.back();
}

void PreparedReport::paintPage(int index, QPainter& p) const
{
    if (index < 0 || index >= pageCount())
        return;
    const PreparedPage& page = m_pages[size_t(index)];
    const QPaintDevice* device = p.device();
    // Device units per millimetre: at 96 dpi, 96 / 25.4 ≈ 3.78, so a box at x = 10 mm starts at
    // 37.8 units. A painter without a device falls back to 96 dpi.
    const double sx = (device ? device->logicalDpiX() : 96) / 25.4;
    const double sy = (device ? device->logicalDpiY() : 96) / 25.4;
    auto pt = [&](double x, double y) { return QPointF(x * sx, y * sy); };
    auto box
        = [&](const QRectF& r) { return QRectF(pt(r.left(), r.top()), pt(r.right(), r.bottom())); };
    // Pen widths are millimetres scaled like x. A width of 0 stays 0, which Qt draws as a
    // one-pixel cosmetic line.
    auto pen = [&](const QColor& c, double width) {
        QPen pen(c, width * sx);
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    };
    // Frames of one colour and width, nearly all of them, share one pen: made once, it is the
    // painter's own again without a comparison of the two.
    QPen framePen;
    bool framePenMade = false;
    auto setFramePen = [&](const PreparedItem& it) {
        if (!framePenMade || framePen.color() != it.penColor
            || framePen.widthF() != it.penWidth * sx) {
            framePen = pen(it.penColor, it.penWidth);
            framePenMade = true;
        }
        p.setPen(framePen);
    };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    int currentFont = -1;
    for (const PreparedItem& it : page.items) {
        switch (it.kind) {
        case PreparedItem::Kind::Line:
            p.setPen(pen(it.penColor, it.penWidth));
            p.drawLine(pt(it.line.x1(), it.line.y1()), pt(it.line.x2(), it.line.y2()));
            break;
        case PreparedItem::Kind::Rect:
            // A filled rectangle of width 0 gets no outline. An unfilled one always gets a pen,
            // even of width 0, so it never vanishes.
            p.setPen(it.penWidth > 0 || !it.fill.isValid() ? pen(it.penColor, it.penWidth)
                                                           : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(box(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case PreparedItem::Kind::Text: {
            const QRectF r = box(it.rect);
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            if (!it.lines.isEmpty()) {
                if (it.font != currentFont) {
                    p.setFont(m_fonts[size_t(it.font)]);
                    currentFont = it.font;
                }
                // Text takes only the pen's colour: the frame's pen of that colour stays, and
                // the pen changes only where the colours do, not twice for every framed box.
                if (p.pen().color() != it.color || p.pen().style() != Qt::SolidLine)
                    p.setPen(it.color);
                if (it.clip) {
                    p.save();
                    p.setClipRect(r, Qt::IntersectClip);
                }
                // Line i sits at lineX[i] across and baseline + i × lineHeight down. With baseline
                // 5 and lineHeight 4.2, the third line (i = 2) is drawn at 13.4 mm. Empty lines
                // are skipped but keep their place.
                for (qsizetype i = 0; i < it.lines.size(); ++i)
                    if (!it.lines[i].isEmpty())
                        p.drawText(pt(it.lineX[size_t(i)], it.baseline + double(i) * it.lineHeight),
                            it.lines[i]);
                if (it.clip)
                    p.restore();
            }
            if (it.frame == FrameAll) {
                setFramePen(it);
                p.drawRect(r);
            } else if (it.frame) {
                setFramePen(it);
                if (it.frame & FrameLeft)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.frame & FrameTop)
                    p.drawLine(r.topLeft(), r.topRight());
                if (it.frame & FrameRight)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (it.frame & FrameBottom)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        }
    }
    p.restore();
}

bool PreparedReport::print(QPagedPaintDevice& device, int first, int last,
    const std::function<void(int done, int count)>& progress) const
{
    if (last < 0 || last >= pageCount())
        last = pageCount() - 1;
    first = std::max(first, 0);
    // The first sheet's layout must be set before begin() opens the first page. With no pages in
    // the range, an A4 portrait layout is used.
    device.setPageLayout(layoutOf(first <= last ? page(first).size : QSizeF(210, 297)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device.setPageLayout(layoutOf(page(i).size)); // takes effect on the new page
            device.newPage();
        }
        paintPage(i, painter);
        // Progress is pages done over pages in range: printing pages 2 to 4 reports (1, 3), (2,
        // 3), (3, 3).
        if (progress)
            progress(i - first + 1, last - first + 1);
    }
    return painter.end();
}

} // namespace qor::report

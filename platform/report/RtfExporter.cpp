#include "RtfExporter.h"

#include "PreparedReport.h"
#include "ReportError.h"
#include "Template.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <span>

namespace qor::report {

namespace {

int twips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

// Text as RTF: ASCII as it is (with its three special characters escaped), everything
// else as a Unicode escape with "?" for readers that do not know it.
QByteArray escape(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() + 16);
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 32 && u < 128) {
            out += char(u);
        } else if (u >= 128) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

class ColorTable
{
public:
    int index(const QColor& c)
    {
        const QRgb rgb = c.rgb();
        const auto it = std::find(m_colors.begin(), m_colors.end(), rgb);
        if (it != m_colors.end())
            return int(it - m_colors.begin()) + 1;
        m_colors.push_back(rgb);
        return int(m_colors.size());
    }
    QByteArray table() const
    {
        QByteArray t = "{\\colortbl;";
        for (QRgb c : m_colors)
            t += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c))
                + "\\blue" + QByteArray::number(qBlue(c)) + ';';
        return t + "}\n";
    }

private:
    std::vector<QRgb> m_colors;
};

int borderTwips(const PreparedItem& it)
{
    return std::clamp(twips(it.penWidth), 1, 75);
}

QByteArray border(const char* side, const PreparedItem& it, ColorTable& colors)
{
    return QByteArray("\\brdr") + side + "\\brdrs\\brdrw" + QByteArray::number(borderTwips(it))
        + "\\brdrcf" + QByteArray::number(colors.index(it.penColor));
}

// The height of a text's frame. Writer paints each frame's box white, so a frame standing
// lower that reaches into one above covers that one's bottom border: a box that grew over
// the top of the next box down (a stretched text over its caption below) ends where that
// box begins, as long as its own lines end above it. A box lying wholly inside another is no such
// neighbour. `below` are the texts after this one in the order of their tops.
double frameHeight(const PreparedItem& it, std::span<const PreparedItem* const> below)
{
    constexpr double eps = 0.01;
    const QRectF& r = it.rect;
    const double textBottom
        = it.baseline - it.ascent + double(std::max<qsizetype>(1, it.lines.size())) * it.lineHeight;
    double bottom = r.bottom();
    for (const PreparedItem* other : below) {
        const QRectF& o = other->rect;
        if (o.top() >= bottom - eps)
            break;
        if (o.top() > r.top() + eps && o.bottom() > r.bottom() + eps && o.left() < r.right() - eps
            && o.right() > r.left() + eps && o.top() >= textBottom - eps)
            bottom = o.top();
    }
    return bottom - r.top();
}

QByteArray drawing(const PreparedItem& it)
{
    const QColor c = it.penColor;
    QByteArray d = "{\\*\\do\\dobxpage\\dobypage\\dodhgt0";
    auto n = [](int v) { return QByteArray::number(v); };
    if (it.kind == PreparedItem::Kind::Line) {
        const QRectF box = QRectF(it.line.p1(), it.line.p2()).normalized();
        d += "\\dpline\\dpptx" + n(twips(it.line.x1() - box.left())) + "\\dppty"
            + n(twips(it.line.y1() - box.top())) + "\\dpptx" + n(twips(it.line.x2() - box.left()))
            + "\\dppty" + n(twips(it.line.y2() - box.top())) + "\\dpx" + n(twips(box.left()))
            + "\\dpy" + n(twips(box.top())) + "\\dpxsize" + n(twips(box.width())) + "\\dpysize"
            + n(twips(box.height()));
    } else {
        d += "\\dprect\\dpx" + n(twips(it.rect.left())) + "\\dpy" + n(twips(it.rect.top()))
            + "\\dpxsize" + n(twips(it.rect.width())) + "\\dpysize" + n(twips(it.rect.height()));
        if (it.fill.isValid())
            d += "\\dpfillfgcr" + n(it.fill.red()) + "\\dpfillfgcg" + n(it.fill.green())
                + "\\dpfillfgcb" + n(it.fill.blue()) + "\\dpfillpat1";
        else
            d += "\\dpfillpat0";
    }
    d += "\\dplinew" + n(std::max(1, twips(it.penWidth))) + "\\dplinecor" + n(c.red())
        + "\\dplinecog" + n(c.green()) + "\\dplinecob" + n(c.blue()) + "\\dplinesolid}";
    return d;
}

} // namespace

void RtfExporter::write(const PreparedReport& report, QIODevice& device) const
{
    // Fonts and colours are gathered first: the tables stand at the head of the file.
    QByteArray body;
    ColorTable colors;
    colors.index(Qt::black);
    for (int p = 0; p < report.pageCount(); ++p) {
        const PreparedPage& page = report.page(p);
        const bool landscape = page.size.width() > page.size.height();
        if (p > 0)
            body += "\\sect";
        body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.size.width()))
            + "\\pghsxn" + QByteArray::number(twips(page.size.height()))
            + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0" + (landscape ? "\\lndscpsxn" : "")
            + "\n";
        // The lines and rectangles hang on a small paragraph that opens the page.
        body += "\\pard\\plain\\fs2 ";
        for (const PreparedItem& it : page.items)
            if (it.kind != PreparedItem::Kind::Text)
                body += drawing(it);
        body += "\\par\n";

        std::vector<const PreparedItem*> texts;
        for (const PreparedItem& it : page.items)
            if (it.kind == PreparedItem::Kind::Text)
                texts.push_back(&it);
        std::stable_sort(
            texts.begin(), texts.end(), [](const PreparedItem* a, const PreparedItem* b) {
                return a->rect.top() < b->rect.top() - 0.01
                    || (std::abs(a->rect.top() - b->rect.top()) <= 0.01
                        && a->rect.left() < b->rect.left());
            });
        for (size_t i = 0; i < texts.size(); ++i) {
            const PreparedItem& it = *texts[i];
            // Writer draws a paragraph's borders inside its frame and sets the text inside
            // them: the margins and the space above give back the borders' room, so that the
            // lines keep the width they were broken for and stand where the PDF has them.
            const int left = it.frame & FrameLeft ? borderTwips(it) : 0;
            const int right = it.frame & FrameRight ? borderTwips(it) : 0;
            const int top = it.frame & FrameTop ? borderTwips(it) : 0;
            QByteArray par = "{\\pard\\plain\\phpg\\pvpg\\posx"
                + QByteArray::number(twips(it.rect.left())) + "\\posy"
                + QByteArray::number(twips(it.rect.top())) + "\\absw"
                + QByteArray::number(std::max(1, twips(it.rect.width()))) + "\\absh-"
                + QByteArray::number(
                    std::max(1, twips(frameHeight(it, std::span(texts).subspan(i + 1)))))
                + "\\dxfrtext0\\nowrap";
            if (it.frame & FrameTop)
                par += border("t", it, colors);
            if (it.frame & FrameLeft)
                par += border("l", it, colors);
            if (it.frame & FrameBottom)
                par += border("b", it, colors);
            if (it.frame & FrameRight)
                par += border("r", it, colors);
            if (it.fill.isValid())
                par += "\\cbpat" + QByteArray::number(colors.index(it.fill)) + "\\shading0";
            par += (it.align & Qt::AlignRight)  ? "\\qr"
                : (it.align & Qt::AlignHCenter) ? "\\qc"
                                                : "\\ql";
            par += "\\li" + QByteArray::number(std::max(0, twips(it.inset) - left)) + "\\ri"
                + QByteArray::number(std::max(0, twips(it.inset) - right));
            par += "\\sb"
                + QByteArray::number(
                    std::max(0, twips(it.baseline - it.ascent - it.rect.top()) - top));
            par += "\\sl-" + QByteArray::number(std::max(1, twips(it.lineHeight))) + "\\slmult0";
            if (it.font >= 0) {
                const QFont& f = report.fonts()[size_t(it.font)];
                par += "\\f" + QByteArray::number(it.font) + "\\fs"
                    + QByteArray::number(int(std::lround(f.pointSizeF() * 2)));
                if (f.bold())
                    par += "\\b";
                if (f.italic())
                    par += "\\i";
                if (f.underline())
                    par += "\\ul";
            }
            par += "\\cf" + QByteArray::number(colors.index(it.color)) + ' ';
            QByteArray lines;
            for (qsizetype i = 0; i < it.lines.size(); ++i) {
                if (i > 0)
                    lines += "\\line ";
                lines += escape(it.lines[i]);
            }
            body += par + lines + "\\par}\n";
        }
        // An ordinary paragraph closes the sheet. Without it the section holds only frame
        // paragraphs, and Writer anchors them to the next section's first paragraph: the
        // first sheet comes out blank and its frames are drawn over the second.
        body += "\\pard\\plain\\fs2\\par\n";
    }

    QByteArray doc = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < report.fonts().size(); ++i)
        doc += "{\\f" + QByteArray::number(int(i)) + "\\fnil\\fcharset204 "
            + escape(report.fonts()[i].family()) + ";}";
    if (report.fonts().empty())
        doc += "{\\f0\\fnil\\fcharset204 Arial;}";
    doc += "}\n" + colors.table();
    if (!report.isEmpty()) {
        const QSizeF first = report.page(0).size;
        doc += "\\paperw" + QByteArray::number(twips(first.width())) + "\\paperh"
            + QByteArray::number(twips(first.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
    }
    doc += body + "}\n";
    if (device.write(doc) != doc.size())
        throw ReportError(QStringLiteral("RTF не записан: %1").arg(device.errorString()));
}

} // namespace qor::report

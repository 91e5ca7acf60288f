/*
 * Builds the whole HTML document as one string and writes it to the device at once. Each prepared
 * page becomes a white div of its own size: its lines and rectangles go first into one SVG, then
 * its texts follow as absolutely placed paragraphs, so they are drawn over the graphics. Lengths
 * are written in millimetres with two decimals.
 */
#include "HtmlExporter.h"

#include "PreparedReport.h"
#include "ReportError.h"
#include "Template.h"

#include <QIODevice>

namespace qor::report {

namespace {

QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}
QString num(double v)
{
    // No unit: the SVG's view box makes one coordinate unit a millimetre.
    return QString::number(v, 'f', 2);
}

QString css(const QColor& c)
{
    // #rrggbb; any alpha of the colour is dropped.
    return c.name(QColor::HexRgb);
}

QString fontCss(const QFont& f)
{
    // Bold, italic and underline are added only when set.
    QString s = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
                    .arg(f.family().toHtmlEscaped())
                    .arg(f.pointSizeF());
    if (f.bold())
        s += QStringLiteral("font-weight:bold;");
    if (f.italic())
        s += QStringLiteral("font-style:italic;");
    if (f.underline())
        s += QStringLiteral("text-decoration:underline;");
    return s;
}

} // namespace

void HtmlExporter::write(const PreparedReport& report, QIODevice& device) const
{
    QString h;
    h += QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
             .arg(report.title().toHtmlEscaped());
    // Printed, each page is one sheet of its own size: the page's own margins are part of
    // the drawing, so the printer's are none, and the screen's grey border goes.
    const QSizeF first = report.isEmpty() ? QSizeF(210, 297) : report.page(0).size;
    h += QStringLiteral(
        "<style>\n"
        "@page{size:%1 %2;margin:0}\n"
        "html,body{margin:0;padding:0}\n"
        "body{background:#808080;padding:4mm}\n"
        ".page{position:relative;background:#fff;margin:0 auto 4mm auto;overflow:hidden}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".t{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre;margin:0}\n"
        "@media print{\n"
        "body{background:none;padding:0}\n"
        ".page{margin:0;break-after:page;page-break-after:always}\n"
        ".page:last-child{break-after:auto;page-break-after:auto}\n"
        "}\n"
        "</style>\n</head>\n<body>\n")
             .arg(mm(first.width()), mm(first.height()));
    for (const PreparedPage& page : report.pages()) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                 .arg(mm(page.size.width()), mm(page.size.height()));
        QString svg;
        for (const PreparedItem& it : page.items) {
            const QString stroke = QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"")
                                       .arg(css(it.penColor), num(std::max(it.penWidth, 0.1)));
            if (it.kind == PreparedItem::Kind::Line) {
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                           .arg(num(it.line.x1()), num(it.line.y1()), num(it.line.x2()),
                               num(it.line.y2()), stroke);
            } else if (it.kind == PreparedItem::Kind::Rect) {
                svg += QStringLiteral(
                    "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>\n")
                           .arg(num(it.rect.x()), num(it.rect.y()), num(it.rect.width()),
                               num(it.rect.height()),
                               it.fill.isValid() ? css(it.fill) : QStringLiteral("none"), stroke);
            }
        }
        // A page with no lines or rectangles gets no SVG.
        if (!svg.isEmpty())
            h += QStringLiteral(
                "<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n%5</svg>\n")
                     .arg(mm(page.size.width()), mm(page.size.height()), num(page.size.width()),
                         num(page.size.height()), svg);
        for (const PreparedItem& it : page.items) {
            if (it.kind != PreparedItem::Kind::Text)
                continue;
            QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                .arg(mm(it.rect.x()), mm(it.rect.y()), mm(it.rect.width()),
                                    mm(it.rect.height()));
            // A negative font index leaves the text in the inherited font.
            if (it.font >= 0)
                style += fontCss(report.fonts()[size_t(it.font)]);
            // Top padding puts the first line's baseline where the layout put it: box at y 10,
            // baseline 14.5, ascent 3.5 give 1.00mm; it never goes negative. The inset pads left
            // and right alike.
            style
                += QStringLiteral("color:%1;line-height:%2;padding:%3 %4 0 %4;")
                       .arg(css(it.color), mm(it.lineHeight),
                           mm(std::max(0.0, it.baseline - it.ascent - it.rect.y())), mm(it.inset));
            // Right wins over centre when both bits are set; otherwise the default left alignment
            // holds.
            if (it.align & Qt::AlignRight)
                style += QStringLiteral("text-align:right;");
            else if (it.align & Qt::AlignHCenter)
                style += QStringLiteral("text-align:center;");
            if (it.fill.isValid())
                style += QStringLiteral("background:%1;").arg(css(it.fill));
            // Every framed side gets the same border, kept inside the box by
            // box-sizing:border-box.
            const QString border = QStringLiteral("%1 solid %2;")
                                       .arg(mm(std::max(it.penWidth, 0.1)), css(it.penColor));
            if (it.frame & FrameLeft)
                style += QStringLiteral("border-left:") + border;
            if (it.frame & FrameTop)
                style += QStringLiteral("border-top:") + border;
            if (it.frame & FrameRight)
                style += QStringLiteral("border-right:") + border;
            if (it.frame & FrameBottom)
                style += QStringLiteral("border-bottom:") + border;
            // Lines stay as the layout broke them: escaped, joined by <br>, and white-space:pre
            // stops rewrapping and space collapsing.
            QStringList lines;
            for (const QString& l : it.lines)
                lines << l.toHtmlEscaped();
            h += QStringLiteral("<p class=\"t\" style=\"%1\">%2</p>\n")
                     .arg(style, lines.join(QStringLiteral("<br>")));
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    const QByteArray bytes = h.toUtf8();
    // A short write throws with the device's own error text.
    if (device.write(bytes) != bytes.size())
        throw ReportError(QStringLiteral("HTML не записан: %1").arg(device.errorString()));
}

} // namespace qor::report

#include "QorImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace {

constexpr int kSize = 16;

// A picture is a glyph on a coloured plate: drawn, so that the program needs no image files.
struct Picture
{
    const char* glyph;
    QRgb plate;
};

constexpr std::array<Picture, 20> kPictures { {
    { "\u2399", 0x4a4a4a }, // print
    { "1:1", 0x2f6fb0 }, { "\u2194", 0x2f6fb0 }, // page width
    { "\u2195", 0x2f6fb0 }, // whole page
    { "+", 0x2f6fb0 }, { "\u2212", 0x2f6fb0 }, // minus sign
    { "W", 0x2b579a }, { "X", 0x217346 }, { "P", 0xc0392b }, { "H", 0xe67e22 },
    { "+", 0x2e8b57 }, // insert
    { "\u270e", 0x2f6fb0 }, // open (a pencil)
    { "\u00d7", 0xc0392b }, // delete
    { "\u25a6", 0x6a5acd }, // table
    { "\u2750", 0x2f6fb0 }, // copy
    { "\u03a3", 0x8e44ad }, // totals
    { "\u25bd", 0x7f8c8d }, // filter
    { "\u25c0", 0x4a4a4a }, // left
    { "\u25b6", 0x4a4a4a }, // right
    { "\u21e9", 0x217346 }, // export
} };

} // namespace

QIcon ilEnableQor(int index)
{
    if (index < 0 || index >= int(kPictures.size()))
        return {};
    const Picture& picture = kPictures.at(size_t(index));
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
    painter.fillPath(plate, QColor(picture.plate));
    const QString glyph = QString::fromUtf8(picture.glyph);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(glyph.size() > 1 ? 7 : 12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, glyph);
    painter.end();
    return QIcon(pixmap);
}

#pragma once

#include "report/PreparedReport.h"
#include "report/Template.h"
#include "support/Tools.h"

#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

/// Runs LibreOffice headless on `files`, converting them to `format` in `outDir`; false
/// (a test failure) when it fails. LibreOffice takes its time: a few seconds per start.
inline bool Convert(
    const QString& soffice, const QString& format, const QStringList& files, const QString& outDir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice,
        QStringList {
            QStringLiteral("-env:UserInstallation=file://") + outDir + QStringLiteral("/profile"),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
            QStringLiteral("--outdir"), outDir }
            + files);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "soffice failed: " << p.readAll().toStdString();
        return false;
    }
    return true;
}

/// Fails for every word of the prepared sheets' texts that the PDF printed from an office
/// export does not show whole inside its text's box: Writer broke a line again, or moved or
/// cut it. The PDF holds the prepared report's sheets page for page.
inline void ExpectTextsInTheirBoxes(
    const qor::report::PreparedReport& prepared, const QString& printedPdf)
{
    using namespace qor::report;
    struct Word
    {
        QRectF box; // mm
        QString text;
    };
    const double mm = 25.4 / 72;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        std::vector<Word> words;
        auto found
            = QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<"))
                  .globalMatch(qor::test::RunTool(QStringLiteral("pdftotext"),
                      { QStringLiteral("-f"), QString::number(p + 1), QStringLiteral("-l"),
                          QString::number(p + 1), QStringLiteral("-bbox"), printedPdf,
                          QStringLiteral("-") }));
        while (found.hasNext()) {
            const auto m = found.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words.push_back(
                { QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mm,
                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mm),
                    text });
        }
        for (const auto& item : prepared.page(p).items) {
            if (item.kind != PreparedItem::Kind::Text)
                continue;
            // The glyphs' boxes reach a little beyond the text's lines: the word's middle
            // must be inside the box, its sides within a quarter of a millimetre.
            const QRectF room = item.rect.adjusted(-0.25, 0, 0.25, 0);
            for (const QString& line : item.lines)
                for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const bool inside = std::any_of(words.begin(), words.end(), [&](const Word& w) {
                        return w.text == word && room.contains(w.box.center())
                            && w.box.left() >= room.left() && w.box.right() <= room.right();
                    });
                    EXPECT_TRUE(inside) << "sheet " << p + 1 << ": «" << word.toStdString()
                                        << "» of " << item.name.toStdString() << " «"
                                        << item.text.toStdString() << "» is not whole in its box";
                }
        }
    }
}

/// Fails for every side of a text's frame on the prepared sheets that the PDF printed from
/// an office export does not draw: the page rendered at 600 dpi must have a dark line along
/// the side, within half a millimetre of where the prepared sheet has it and at least half
/// as thick as its pen. (A line that a white box drawn later covers all but a sliver of may
/// leave a row of pixels dark at one resolution or another: it is not drawn.)
inline void ExpectFramesDrawn(
    const qor::report::PreparedReport& prepared, const QString& printedPdf)
{
    using namespace qor::report;
    constexpr int dpi = 600;
    const auto px = [](double mm) { return int(std::lround(mm / 25.4 * dpi)); };
    QTemporaryDir dir;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const QString base = dir.filePath(QStringLiteral("page"));
        qor::test::RunTool(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(p + 1),
                QStringLiteral("-l"), QString::number(p + 1), printedPdf, base });
        // A binary PGM: "P5", width, height and the largest value, then a byte a pixel.
        QFile file(base + QStringLiteral(".pgm"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "sheet " << p + 1 << " not rendered";
        const QByteArray pgm = file.readAll();
        const QList<QByteArray> head = pgm.left(64).split('\n');
        ASSERT_GE(head.size(), 4);
        ASSERT_EQ(head[0], "P5");
        const int width = head[1].split(' ').value(0).toInt();
        const int height = head[1].split(' ').value(1).toInt();
        const qsizetype data = head[0].size() + head[1].size() + head[2].size() + 3;
        ASSERT_EQ(pgm.size() - data, qsizetype(width) * height);
        const auto dark = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < width && y < height
                && uchar(pgm[data + qsizetype(y) * width + x]) < 128;
        };
        // A line from `a` to `b` (mm), across or down the sheet: as many rows or columns
        // side by side within the tolerance as its thickness are dark along all of it but
        // its ends.
        const auto drawn = [&](QPointF a, QPointF b, double pen) {
            const bool across = std::abs(a.y() - b.y()) < 0.01;
            const int from = px((across ? std::min(a.x(), b.x()) : std::min(a.y(), b.y())) + 0.5);
            const int to = px((across ? std::max(a.x(), b.x()) : std::max(a.y(), b.y())) - 0.5);
            const int at = px(across ? a.y() : a.x());
            const int thickness = std::max(1, int(pen / 2 / 25.4 * dpi));
            int run = 0;
            for (int off = -px(0.5); off <= px(0.5); ++off) {
                int black = 0;
                for (int t = from; t <= to; ++t)
                    black += across ? dark(t, at + off) : dark(at + off, t);
                run = black >= (to - from + 1) * 9 / 10 ? run + 1 : 0;
                if (run >= thickness)
                    return true;
            }
            return false;
        };
        for (const auto& item : prepared.page(p).items) {
            if (item.kind != PreparedItem::Kind::Text || !item.frame)
                continue;
            const QRectF& r = item.rect;
            const std::pair<int, std::pair<QPointF, QPointF>> sides[] = {
                { FrameLeft, { r.topLeft(), r.bottomLeft() } },
                { FrameTop, { r.topLeft(), r.topRight() } },
                { FrameRight, { r.topRight(), r.bottomRight() } },
                { FrameBottom, { r.bottomLeft(), r.bottomRight() } },
            };
            for (const auto& [side, ends] : sides) {
                if (item.frame & side) {
                    EXPECT_TRUE(drawn(ends.first, ends.second, item.penWidth))
                        << "sheet " << p + 1 << ": the frame of " << item.name.toStdString() << " «"
                        << item.text.toStdString() << "» lacks its side " << side;
                }
            }
        }
    }
}

#pragma once

#include "report/PreparedReport.h"
#include "report/Template.h"
#include "report/TextLayout.h"

#include <QMap>
#include <cmath>
#include <gtest/gtest.h>

/// Fails for every box of the prepared sheets that cuts its text: the printed form of a
/// document must show each value whole.
inline void ExpectNoCutText(const qor::report::PreparedReport& prepared)
{
    for (const auto& page : prepared.pages())
        for (const auto& item : page.items)
            EXPECT_FALSE(item.clip)
                << item.name.toStdString() << " cuts «" << item.text.toStdString() << "»";
}

/// Fails for every line break inside a word where the word had a better place to break: the
/// part of it between blanks and hyphens that holds the break would have fitted the box.
inline void ExpectNoWordBrokenNeedlessly(const qor::report::PreparedReport& prepared)
{
    using namespace qor::report;
    const auto isBreak = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    for (const auto& page : prepared.pages())
        for (const auto& item : page.items) {
            if (item.kind != PreparedItem::Kind::Text || item.lines.size() < 2)
                continue;
            const FontMetrics metrics(prepared.fonts().at(size_t(item.font)));
            const double width = item.rect.width() - 2 * item.inset;
            const QString& text = item.text;
            qsizetype pos = 0;
            for (qsizetype i = 0; i + 1 < item.lines.size(); ++i) {
                const QString& line = item.lines[i];
                const qsizetype at = text.indexOf(line, pos);
                ASSERT_GE(at, 0) << item.name.toStdString() << ": line «" << line.toStdString()
                                 << "» not in «" << text.toStdString() << "»";
                const qsizetype end = at + line.size();
                pos = end;
                if (line.isEmpty() || end >= text.size() || isBreak(text[end])
                    || line.endsWith(QLatin1Char('-')))
                    continue;
                qsizetype from = end, to = end;
                while (from > 0 && !isBreak(text[from - 1]) && text[from - 1] != QLatin1Char('-'))
                    --from;
                while (to < text.size() && !isBreak(text[to]) && text[to] != QLatin1Char('-'))
                    ++to;
                if (to < text.size() && text[to] == QLatin1Char('-'))
                    ++to;
                const QStringView part = QStringView(text).mid(from, to - from);
                EXPECT_GT(metrics.width(part), width)
                    << item.name.toStdString() << " breaks «" << part.toString().toStdString()
                    << "» after «" << line.toStdString() << "», though it fits the box";
            }
        }
}

/// Fails for every row whose framed boxes end at different heights: boxes with frames at
/// their sides that stand side by side from the same top, one's right side the next one's
/// left, must reach down to the same bottom, whichever of them grew with a wrapped text.
inline void ExpectFramesClosed(const qor::report::PreparedReport& prepared)
{
    using namespace qor::report;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        QMap<qint64, QMap<qint64, const PreparedItem*>> rows; // top, left (in µm)
        for (const auto& item : prepared.page(p).items)
            if (item.kind == PreparedItem::Kind::Text && (item.frame & FrameLeft)
                && (item.frame & FrameRight))
                rows[std::llround(item.rect.top() * 1000)][std::llround(item.rect.left() * 1000)]
                    = &item;
        for (const auto& row : rows) {
            const PreparedItem* before = nullptr;
            for (const PreparedItem* item : row) {
                if (before && std::abs(before->rect.right() - item->rect.left()) < 0.01) {
                    EXPECT_NEAR(item->rect.bottom(), before->rect.bottom(), 0.01)
                        << "sheet " << p + 1 << ": " << item->name.toStdString() << " «"
                        << item->text.toStdString() << "» beside " << before->name.toStdString()
                        << " «" << before->text.toStdString() << "» ends at another height";
                }
                before = item;
            }
        }
    }
}

#include "qorPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QScreen* ScreenOf(QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

/// The outer size of a top-level window, frame included. The frame of a window that has not
/// been shown yet is not known: it is taken to be the largest frame of the shown windows, as Qt
/// does when it centres a dialog over its parent.
QSize OuterSize(const QWidget* window)
{
    if (window->isVisible())
        return window->frameGeometry().size();
    QSize frame(0, 0);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other == window || !other->isVisible() || (type != Qt::Window && type != Qt::Dialog))
            continue;
        frame = frame.expandedTo(other->frameGeometry().size() - other->size());
    }
    return window->size() + frame;
}

} // namespace

void KeepOnScreen(QWidget* window, QWidget* screenOf)
{
    const QScreen* screen = ScreenOf(screenOf ? screenOf : window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = OuterSize(window);
    int x = window->x();
    int y = window->y();
    if (x + size.width() > area.x() + area.width())
        x = area.x() + area.width() - size.width();
    if (x < area.x())
        x = area.x();
    if (y + size.height() > area.y() + area.height())
        y = area.y() + area.height() - size.height();
    if (y < area.y())
        y = area.y();
    window->move(x, y);
}

void PlaceAtControl(QWidget* window, QWidget* control, quint8 align)
{
    if (!control) {
        CenterOnScreen(window);
        return;
    }
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    const QSize controlSize = control->frameGeometry().size();
    const QSize windowSize = OuterSize(window);
    // C++ integer division truncates towards zero, as the rule asks.
    const int top = origin.y() + (controlSize.height() - windowSize.height()) / 2;
    int left = window->x();
    if (align == 0)
        left = origin.x() + (controlSize.width() - windowSize.width()) / 2;
    else if (align == 1)
        left = origin.x() + controlSize.width() - windowSize.width() - 11;
    window->move(left, top);
    KeepOnScreen(window, control);
}

void CenterOnScreen(QWidget* window)
{
    const QScreen* screen = ScreenOf(QApplication::activeWindow());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = OuterSize(window);
    window->move(area.x() + (area.width() - size.width()) / 2,
        area.y() + (area.height() - size.height()) / 2);
}

namespace {

/// `r` moved the least distance into `area` (its top-left corner at the area's when larger).
QRect WithinArea(QRect r, const QRect& area)
{
    r.moveRight(std::min(r.right(), area.right()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveTop(std::max(r.top(), area.top()));
    return r;
}

} // namespace

QRect PlaceClearOf(const QRect& form, const QRect& wanted, const QRect& area, int minHeight)
{
    constexpr int kGap = 4;
    const QRect usual = WithinArea(wanted, area);
    if (!usual.intersects(form))
        return usual;
    // Beside: the usual height and vertical place, the form's side.
    const int rightLeft = form.right() + 1 + kGap;
    if (rightLeft + usual.width() <= area.right() + 1)
        return QRect(rightLeft, usual.top(), usual.width(), usual.height());
    const int leftLeft = form.left() - kGap - usual.width();
    if (leftLeft >= area.left())
        return QRect(leftLeft, usual.top(), usual.width(), usual.height());
    // Below or above: the usual width and horizontal place, as high as the room allows.
    const int belowTop = form.bottom() + 1 + kGap;
    const int belowHeight = std::min(usual.height(), area.bottom() + 1 - belowTop);
    if (belowHeight >= minHeight)
        return QRect(usual.left(), belowTop, usual.width(), belowHeight);
    const int aboveHeight = std::min(usual.height(), form.top() - kGap - area.top());
    if (aboveHeight >= minHeight)
        return QRect(usual.left(), form.top() - kGap - aboveHeight, usual.width(), aboveHeight);
    return usual;
}

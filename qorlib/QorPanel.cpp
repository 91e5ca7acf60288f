/*
 * Draws the program's collapsible panel: a header strip with a title label and a small chevron
 * check, above a client area framed by flat bevel edges and padding. When the check changes state,
 * by a click on the check or on the title, TQorPanel hides each of its direct children except the
 * header and shrinks to the header's height, recording each child's visibility and the old height;
 * checking it again restores both. While it is collapsed, resizeEvent puts back any other height
 * and keeps the requested one for the next expansion. LineTo plots lines pixel by pixel, so the
 * chevrons and rules land on exact pixels.
 */
#include "QorPanel.h"

#include "qorColors.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cstdlib>

namespace {

/// Plots the pixels of a one-pixel line from `from` towards `to`, the end point excluded, the
/// way the system's line drawing does (so a polyline draws each joint once).
void LineTo(QPainter& painter, QPoint from, QPoint to)
{
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    // dy is kept negative so that a single error term serves both axes: a step moves x when twice
    // the error is at least dy, y when it is at most dx, and both on a diagonal.
    int error = dx + dy;
    // From (2,4) to (5,1): dx 3, dy -3, error 0; it plots (2,4), (3,3) and (4,2) and stops on
    // reaching (5,1), which is not plotted.
    while (x != to.x() || y != to.y()) {
        // Each pixel is a 1×1 fill in the pen's colour, so the pen's width and style play no part.
        painter.fillRect(x, y, 1, 1, painter.pen().color());
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

/// The four polylines of the double chevron, as offsets from (x0, y0): each runs from its
/// first point through the second to the third.
constexpr int kChevronUp[4][3][2] = {
    { { 2, 4 }, { 5, 1 }, { 9, 5 } },
    { { 2, 5 }, { 5, 2 }, { 9, 6 } },
    { { 2, 8 }, { 5, 5 }, { 9, 9 } },
    { { 2, 9 }, { 5, 6 }, { 9, 10 } },
};
constexpr int kChevronDown[4][3][2] = {
    { { 2, 4 }, { 5, 7 }, { 9, 3 } },
    { { 2, 5 }, { 5, 8 }, { 9, 4 } },
    { { 2, 8 }, { 5, 11 }, { 9, 7 } },
    { { 2, 9 }, { 5, 12 }, { 9, 8 } },
};

} // namespace

// ---------------------------------------------------------------------------------------
// TQorCheck

TQorCheck::TQorCheck(QWidget* parent)
    : QWidget(parent)
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(12);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFocusPolicy(Qt::NoFocus);
    resize(12, 12);
}

QSize TQorCheck::sizeHint() const
{
    return QSize(12, 12);
}

void TQorCheck::SetChecked(bool value)
{
    // OnChecked fires only on a real change, but the check repaints in every case, so setting the
    // current value only redraws it.
    if (value != m_checked) {
        m_checked = value;
        emit OnChecked(this);
    }
    repaint();
}

void TQorCheck::Click()
{
    // An OnChecked handler may delete this check; the guard then becomes null and OnClick is not
    // emitted.
    QPointer<TQorCheck> guard(this);
    SetChecked(!m_checked);
    if (guard)
        emit OnClick(this);
}

QColor TQorCheck::StateColor() const
{
    // Pressed takes precedence over hot, and hot over the checked or unchecked colour.
    if (m_pressed)
        return QColor::fromRgb(PressedColor);
    if (m_hot)
        return QColor::fromRgb(HotColor);
    return QColor::fromRgb(m_checked ? CheckedColor : UncheckedColor);
}

void TQorCheck::PaintBackground(QPainter& painter) const
{
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void TQorCheck::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter);
    painter.setPen(QPen(StateColor(), 1));
    // For a 12×12 check x0 is 0; the upward shapes span offsets 1 to 10 with y0 at 0, and the
    // downward ones span offsets 3 to 12 with y0 at -3, which puts them on rows 0 to 9.
    const int x0 = width() / 2 - 6;
    const int y0 = height() / 2 - (m_checked ? 6 : 9);
    const auto& lines = m_checked ? kChevronUp : kChevronDown;
    for (const auto& line : lines) {
        const QPoint a(x0 + line[0][0], y0 + line[0][1]);
        const QPoint b(x0 + line[1][0], y0 + line[1][1]);
        const QPoint c(x0 + line[2][0], y0 + line[2][1]);
        // Both segments include b, and LineTo leaves out each segment's end point, so b is plotted
        // once (by the second segment) and c is not plotted.
        LineTo(painter, a, b);
        LineTo(painter, b, c);
    }
}

void TQorCheck::mousePressEvent(QMouseEvent* event)
{
    // Accepting the event keeps the press from reaching the parent, even when it falls outside the
    // rect.
    if (rect().contains(event->position().toPoint())) {
        m_pressed = true;
        repaint();
    }
    event->accept();
}

void TQorCheck::mouseReleaseEvent(QMouseEvent* event)
{
    // A release always clears the pressed look; Click runs only when the press began inside, the
    // left button was released and the cursor is still inside, so dragging off before releasing
    // does nothing.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    repaint();
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        Click();
}

void TQorCheck::enterEvent(QEnterEvent* event)
{
    m_hot = true;
    repaint();
    QWidget::enterEvent(event);
}

void TQorCheck::leaveEvent(QEvent* event)
{
    m_hot = false;
    repaint();
    QWidget::leaveEvent(event);
}

// ---------------------------------------------------------------------------------------
// TQorPanelHeader

TQorPanelHeader::TQorPanelHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fPHeader"));
}

void TQorPanelHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QColor::fromRgb(LineColor));
    // The header's rule is one pixel row, two rows above its bottom edge, running from x 5 up to
    // width - 5 (the end pixel is excluded).
    LineTo(painter, QPoint(5, height() - 2), QPoint(width() - 5, height() - 2));
}

// ---------------------------------------------------------------------------------------
// TQorPanel

TQorPanel::TQorPanel(QWidget* parent)
    : QWidget(parent)
{
    // With auto-fill on, the Window colour that SetColor sets paints the panel's background.
    setAutoFillBackground(true);
    m_header = new TQorPanelHeader(this);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("fPTitle"));
    m_title->setText(QStringLiteral("Title caption"));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setWordWrap(true);
    // Clicks on the title are caught in eventFilter, which turns them into clicks on the check.
    m_title->installEventFilter(this);
    m_headerFont = font();
    m_headerFont.setBold(true);
    m_title->setFont(m_headerFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor::fromRgb(CheckedColor));
    m_title->setPalette(titlePalette);

    m_check = new TQorCheck(m_header);
    m_check->setObjectName(QStringLiteral("fPCheck"));
    // The panel collapses or expands only through OnChecked, that is, only when the check really
    // changes.
    connect(m_check, &TQorCheck::OnChecked, this, &TQorPanel::CheckChanged);

    SetColor(FaceColor());
    // m_acceptedSize is set before resize because resizeEvent compares new heights against it.
    m_acceptedSize = QSize(250, 150);
    resize(m_acceptedSize);
    SetHeaderHeight(m_headerHeight);
}

QString TQorPanel::Header() const
{
    return m_title->text();
}

void TQorPanel::SetHeader(const QString& value)
{
    m_title->setText(value);
}

void TQorPanel::SetHeaderVisible(bool value)
{
    m_headerVisible = value;
    LayoutParts();
}

void TQorPanel::SetHeaderHeight(int value)
{
    m_headerHeight = value;
    // The check is a square inset 2 pixels into the header: a header 16 high gives a 12×12 check
    // at (2,2).
    m_check->setGeometry(2, 2, value - 4, value - 4);
    LayoutParts();
}

QFont TQorPanel::HeaderFont() const
{
    return m_headerFont;
}

void TQorPanel::SetHeaderFont(const QFont& value)
{
    m_headerFont = value;
    m_title->setFont(value);
}

bool TQorPanel::Checked() const
{
    return m_check->Checked();
}

void TQorPanel::SetChecked(bool value)
{
    m_check->SetChecked(value);
}

void TQorPanel::SetCheckedVisible(bool value)
{
    m_checkedVisible = value;
    m_check->setVisible(value);
    // Only the title moves: it starts at x equal to the header height when the check is shown, and
    // at 4 when it is hidden.
    LayoutTitle(width());
}

void TQorPanel::SetBottomLine(bool value)
{
    m_bottomLine = value;
    update();
}

void TQorPanel::SetColorDefault(bool value)
{
    m_colorDefault = value;
    // Clearing the flag only records it; the current colour stays.
    if (value)
        SetColor(FaceColor());
}

void TQorPanel::SetPaddingBevel(bool value)
{
    m_paddingBevel = value;
    update();
}

QColor TQorPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TQorPanel::SetColor(const QColor& value)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, value);
    setPalette(palette);
}

void TQorPanel::SetBevelKind(TBevelKind value)
{
    m_bevelKind = value;
    LayoutParts();
}

void TQorPanel::SetBevelEdges(int value)
{
    m_bevelEdges = value;
    LayoutParts();
}

void TQorPanel::SetBevelWidth(int value)
{
    m_bevelWidth = value;
    LayoutParts();
}

void TQorPanel::SetPadding(const QMargins& value)
{
    m_padding = value;
    LayoutParts();
}

int TQorPanel::EdgeSize(TBevelEdge edge) const
{
    // A bevel width of 1 on a selected edge gives 2 pixels; an unselected edge, or bevel kind
    // bkNone, gives 0.
    if (m_bevelKind == bkNone || !(m_bevelEdges & edge))
        return 0;
    // The system's frame of a bevel kind is two bevels deep (inner and outer).
    return 2 * m_bevelWidth;
}

QRect TQorPanel::ClientRect() const
{
    return rect().adjusted(
        EdgeSize(beLeft), EdgeSize(beTop), -EdgeSize(beRight), -EdgeSize(beBottom));
}

void TQorPanel::LayoutParts()
{
    // A hidden header is moved above the panel (y = -headerHeight) rather than hidden, so it stays
    // a child but lies out of view.
    const QRect inner = ClientRect().marginsRemoved(m_padding);
    if (m_headerVisible)
        m_header->setGeometry(inner.x(), inner.y(), inner.width(), m_headerHeight);
    else
        m_header->setGeometry(inner.x(), -m_headerHeight, inner.width(), m_headerHeight);
    const QRect client = ClientRect();
    // Each margin is the edge size plus the padding: with a width of 250 and a right edge of 2,
    // client.right() is 247 and the right margin is 250 - 1 - 247 = 2 plus the right padding. A
    // layout in the panel places its children inside these margins.
    QMargins margins(client.left() + m_padding.left(), client.top() + m_padding.top(),
        width() - 1 - client.right() + m_padding.right(),
        height() - 1 - client.bottom() + m_padding.bottom());
    // The header's height is added to the top margin only while the header is shown, so content
    // then starts below it.
    if (m_headerVisible)
        margins.setTop(margins.top() + m_headerHeight);
    setContentsMargins(margins);
    LayoutTitle(width());
    update();
}

void TQorPanel::LayoutTitle(int width)
{
    // The title is 1 pixel below the header's top and 2 pixels shorter than the header; its width
    // is computed from the panel width passed in.
    m_title->setGeometry(
        m_checkedVisible ? m_headerHeight : 4, 1, width - m_headerHeight - 2, m_headerHeight - 2);
}

void TQorPanel::CheckChanged(QObject* sender)
{
    // Passing true makes the panel also shrink to the header or return to its remembered height.
    ApplyChecked(true);
    emit OnChecked(sender);
}

void TQorPanel::ApplyChecked(bool resize)
{
    QPalette titlePalette = m_title->palette();
    if (m_check->Checked()) {
        // Only children still parented to this panel get their recorded visibility back.
        for (const ChildVisibility& entry : m_childVisibility) {
            if (entry.child->parentWidget() == this)
                entry.child->setVisible(entry.visible);
        }
        m_childVisibility.clear();
        titlePalette.setColor(QPalette::WindowText, QColor::fromRgb(CheckedColor));
        if (resize)
            ResizeSelf(m_restoreHeight);
    } else {
        m_childVisibility.clear();
        // Only direct children are collected, and the header is left alone, so the title and the
        // check stay on view.
        const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            // isHidden records the child's own flag, which stays correct even when the panel
            // itself is not shown (isVisible would report false then).
            if (child != m_header)
                m_childVisibility.push_back({ child, !child->isHidden() });
        }
        // All states are recorded in the first pass, before the second pass hides anything.
        for (QWidget* child : children) {
            if (child != m_header)
                child->hide();
        }
        titlePalette.setColor(QPalette::WindowText, QColor::fromRgb(UncheckedColor));
        if (resize) {
            // A panel 150 high with a 20-pixel header shrinks to 20 and returns to 150 on
            // expanding.
            m_restoreHeight = height();
            ResizeSelf(m_headerHeight);
        }
    }
    m_title->setPalette(titlePalette);
}

void TQorPanel::ResizeSelf(int height)
{
    // Accepted before it happens: a hidden panel gets its resize event only when shown.
    m_acceptedSize = QSize(width(), height);
    // m_resizing marks this resize as the panel's own, so resizeEvent accepts it.
    m_resizing = true;
    resize(m_acceptedSize);
    m_resizing = false;
}

void TQorPanel::resizeEvent(QResizeEvent* event)
{
    // Only a change of height is refused while the panel is collapsed: if something asks for 200
    // while it sits at 20, m_restoreHeight becomes 200 and the height goes back to 20; width
    // changes pass.
    if (!m_check->Checked() && !m_resizing && height() != m_acceptedSize.height()) {
        // Refused: the requested height becomes the one restored on expanding.
        m_restoreHeight = height();
        m_resizing = true;
        resize(m_acceptedSize);
        m_resizing = false;
        return;
    }
    // Each accepted resize becomes the new accepted size, and the parts are laid out again for it.
    m_acceptedSize = size();
    QWidget::resizeEvent(event);
    LayoutParts();
}

bool TQorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton
            && m_title->rect().contains(mouse->position().toPoint()) && m_checkedVisible)
            m_check->Click();
        // Every release on the title is consumed, including right clicks and releases outside it,
        // so the label itself never sees one.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TQorPanel::paintEvent(QPaintEvent* event)
{
    // The base paint comes first and the frame is drawn over it.
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QColor line = QColor::fromRgb(LineColor);
    const QRect client = ClientRect();

    if (m_bevelKind != bkNone) {
        // Flat edges: the outer band in LineColor, the rest of the frame in the panel's colour.
        const int w = width();
        const int h = height();
        const int bw = m_bevelWidth;
        // All four frame bands are filled in the panel's colour, then the outer bw pixels of each
        // selected edge in LineColor: with bw 1 the frame is 2 pixels, the outer one a line and
        // the inner one the panel's colour. An unselected edge has a band of zero size.
        painter.fillRect(QRect(0, 0, w, client.top()), Color());
        painter.fillRect(QRect(0, client.bottom() + 1, w, h - client.bottom() - 1), Color());
        painter.fillRect(QRect(0, 0, client.left(), h), Color());
        painter.fillRect(QRect(client.right() + 1, 0, w - client.right() - 1, h), Color());
        if (m_bevelEdges & beLeft)
            painter.fillRect(QRect(0, 0, bw, h), line);
        if (m_bevelEdges & beTop)
            painter.fillRect(QRect(0, 0, w, bw), line);
        if (m_bevelEdges & beRight)
            painter.fillRect(QRect(w - bw, 0, bw, h), line);
        if (m_bevelEdges & beBottom)
            painter.fillRect(QRect(0, h - bw, w, bw), line);
    }
    painter.setPen(line);
    if (m_bottomLine && m_check->Checked()) {
        // The bottom rule is drawn only while the panel is expanded; with no bottom edge,
        // client.bottom() is height - 1, so with bw 1 the rule lies on the last row.
        const int y = client.bottom() + 1 - m_bevelWidth;
        LineTo(painter, QPoint(6, y), QPoint(width() - 3, y));
    }
    if (m_paddingBevel) {
        // The innermost ring of the padding, just outside the area left for the content.
        const QRect ring = client.marginsRemoved(m_padding).adjusted(-1, -1, 1, 1);
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), line);
        painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), line);
        painter.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), line);
        painter.fillRect(QRect(ring.right(), ring.top(), 1, ring.height()), line);
    }
}

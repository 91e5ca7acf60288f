/*
 * Draws the button's picture into a 16 by 16 pixmap and puts the button into its line edit as a
 * trailing QAction, which the line edit lays out and shows. Tooltip, enabled and visible state
 * live on that action and are read back from it. A click on the action goes through click(), which
 * emits clicked() only while the action is visible and enabled.
 */
#include "EditButton.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace qor::dbaware {

namespace {

// The button's picture, drawn rather than taken from a theme so that it looks the same
// everywhere (and on the offscreen platform of the tests).
QIcon kindIcon(EditButton::Kind kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (kind) {
    case EditButton::DropDown: {
        // The triangle spans x 4.5 to 11.5 at y 6.5 with its tip at (8, 10); antialiasing smooths
        // its slanted edges.
        const QPointF tri[3] = { { 4.5, 6.5 }, { 11.5, 6.5 }, { 8, 10 } };
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPolygon(tri, 3);
        break;
    }
    case EditButton::Ellipsis:
        // Three 2 by 2 dots at x 3, 7 and 11, near the bottom at y 11.
        for (int x : { 3, 7, 11 })
            p.drawRect(x, 11, 2, 2);
        break;
    case EditButton::Minus:
        p.drawRect(4, 7, 8, 2);
        break;
    }
    return QIcon(pm);
}

} // namespace

EditButton::EditButton(QLineEdit* editor, Kind kind)
    : QObject(editor)
    , m_kind(kind)
    , m_action(new QAction(kindIcon(kind), QString(), this))
{
    editor->addAction(m_action, QLineEdit::TrailingPosition);
    // Routed through click(), so a mouse click gets the same visible-and-enabled check as a press
    // from code.
    connect(m_action, &QAction::triggered, this, [this] { click(); });
}

void EditButton::setKind(Kind kind)
{
    m_kind = kind;
    m_action->setIcon(kindIcon(kind));
}

QString EditButton::hint() const
{
    return m_action->toolTip();
}

void EditButton::setHint(const QString& hint)
{
    m_action->setToolTip(hint);
}

bool EditButton::isEnabled() const
{
    return m_action->isEnabled();
}

void EditButton::setEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
}

bool EditButton::isVisible() const
{
    return m_action->isVisible();
}

void EditButton::setVisible(bool visible)
{
    m_action->setVisible(visible);
}

bool EditButton::click()
{
    if (!isVisible() || !isEnabled())
        return false;
    emit clicked();
    return true;
}

} // namespace qor::dbaware

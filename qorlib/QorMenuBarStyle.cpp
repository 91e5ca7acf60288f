#include "QorMenuBarStyle.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

/// The bar's style as it was, but the current item drawn as an item whose list is open.
class CurrentItemStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && option && (option->state & State_Selected)
            && (option->state & State_Enabled)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem current(*item);
                current.state |= State_Sunken;
                QProxyStyle::drawControl(element, &current, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void HighlightMenuBarCurrentItem(QMenuBar* bar)
{
    // The proxy wraps a style of its own (the application's kind), owned by the bar.
    auto* style = new CurrentItemStyle(bar->style()->name());
    style->setParent(bar);
    bar->setStyle(style);
}

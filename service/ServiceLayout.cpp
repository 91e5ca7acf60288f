/*
 * Sizes a TQorBlankForm and places its panels: pBlank sits above a 40-pixel pBottom, and both are
 * inset 6 pixels.
 */
#include "ServiceLayout.h"

#include "qorlib/uQorBlankForm.h"

#include <QFrame>

namespace qor::service {

void ResizeBlank(TQorBlankForm* form, int width, int height)
{
    constexpr int kPadding = 6;
    constexpr int kBottomHeight = 40;
    constexpr int kSideWidth = 169;
    form->resize(width, height);
    // Example: 800 by 600 gives pBlank (6, 6, 788, 554), pBottom (6, 560, 788, 40) and pRight x
    // 619.
    const int innerWidth = width - 2 * kPadding;
    const int bottomTop = height - kBottomHeight;
    form->pBlank->setGeometry(kPadding, kPadding, innerWidth, bottomTop - kPadding);
    form->pBottom->setGeometry(kPadding, bottomTop, innerWidth, kBottomHeight);
    form->pLeft->move(0, 0);
    form->pRight->move(innerWidth - kSideWidth, 0);
}

} // namespace qor::service

#pragma once

// The colour constants of the form and control library.

#include <QApplication>
#include <QColor>
#include <QPalette>

/// clBtnFace: the button-face colour of the system, that is of the application's palette. It
/// is read each time it is asked for, so a palette set after start-up counts. Read-only
/// editors and check boxes, and every TQorPanel with ColorDefault, take this colour.
inline QColor FaceColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

/// Silver, $C0C0C0: the header line of TQorPanelHeader and the flat bevel, padding frame and
/// bottom line of TQorPanel.
inline constexpr QRgb LineColor = 0xC0C0C0;

/// The colours of the library's self-painted toggles (TQorCheck, TQorCheckCtrls) and of a
/// TQorPanel's title: gray while checked (expanded), light gray while not, blue while the
/// mouse is over the toggle, black while a mouse button is held down on it.
inline constexpr QRgb CheckedColor = 0x808080;
inline constexpr QRgb UncheckedColor = 0xAAAAAA;
inline constexpr QRgb HotColor = 0x0000FF;
inline constexpr QRgb PressedColor = 0x000000;

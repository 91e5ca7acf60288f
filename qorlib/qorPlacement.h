#pragma once

// Where the program's windows appear: at a control of the window that opens them, or centred,
// and always on the screen.

#include <QRect>
#include <QtGlobal>

class QWidget;

/// Places a top-level window at a control of the window that opens it: centred vertically on
/// the control; horizontally by `align`: 0 centred on the control, 1 the right edges aligned
/// with the window's right edge 11 pixels inside the control's, any other value keeps the
/// window's left edge. Sizes are outer sizes (frame included where the window has one); the
/// control's position is the screen position of its client origin; halves truncate towards
/// zero. The result is then kept on the control's screen (KeepOnScreen).
/// A null control centres the window on the screen instead.
void PlaceAtControl(QWidget* window, QWidget* control, quint8 align);

/// Centres a top-level window on the available area of the screen (the screen of the active
/// window, else the primary screen).
void CenterOnScreen(QWidget* window);

/// Moves a top-level window the least distance that brings it wholly into the available area
/// of `screenOf`'s screen (the window's own screen when null); a window larger than that area
/// keeps its top-left corner at the area's top-left corner.
void KeepOnScreen(QWidget* window, QWidget* screenOf = nullptr);

/// Where a window opened over `form` stands so that it covers none of it, all in screen
/// coordinates of outer frames: `wanted` (its usual place and size) when that covers nothing of
/// the form; else as high and as far down as `wanted` (kept within `area`), right of the form when
/// there is room, else left of it; else below the form, else above it, as wide as `wanted` and
/// as high as the room there allows up to its height, when that is at least `minHeight`. A gap of
/// 4 pixels stays between the two. When there is no such room, `wanted` kept within `area`.
QRect PlaceClearOf(const QRect& form, const QRect& wanted, const QRect& area, int minHeight);

#pragma once

// Where the program's windows appear: at a control of the window that opens them, or centred,
// and always on the screen.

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

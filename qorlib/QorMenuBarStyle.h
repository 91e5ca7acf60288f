#pragma once

class QMenuBar;

/// Makes the menu bar draw its current item highlighted whenever it has one: while the
/// keyboard walks the bar with the arrows (no list open) as much as while a list is open or
/// the mouse is over it. Some styles (Fusion among them) highlight only an item whose list is
/// open, which leaves the keyboard's place on the bar unseen.
void HighlightMenuBarCurrentItem(QMenuBar* bar);

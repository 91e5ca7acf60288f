#pragma once

#include <QIcon>

/// The program's shared pictures for tool bars, action lists and pop-up menus, 16 by 16
/// pixels, by index: 0 print, 1 actual size, 2 page width, 3 whole page, 4 zoom in,
/// 5 zoom out, 6 Word, 7 Excel, 8 PDF, 9 HTML, 10 insert, 11 open, 12 delete, 13 table,
/// 14 copy, 15 totals, 16 filter, 17 left, 18 right, 19 export. An index outside 0 to 19
/// gives a null icon.
QIcon ilEnableQor(int index);

// Where a small window opens the first time (a meter view, a setting dialog, a cut-away): beside the
// work, at the right side of the main window's work area, below its menu bar and tool bars, and on
// no other window. The windows stack from the area's top down, then in a column further left.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// The top-left corner of a window of that frame size in the area (screen coordinates): the first
// place, from the top of the area's right edge down and then column by column to the left, that
// none of the taken rectangles covers. Where every place is covered, the windows cascade down and
// to the left from the area's top-right corner, one step for each taken rectangle, kept in the area.
QPoint KxSmallWindowPlace(const QRect& area, const QSize& size, const std::vector<QRect>& taken);

// The same for a window of the program: the area is the main window's work area (its central
// widget), else the screen's; the taken rectangles are the program's other windows shown.
QPoint KxSmallWindowPlace(const QWidget& window);

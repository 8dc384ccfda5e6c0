// Colours of the cut-away views: COLORREF words (0x00BBGGRR, as equipment streams and the views'
// tables give them) and their Qt form.
#pragma once

#include "platform/types.h"

#include <QColor>

using COLORREF = DWORD;

constexpr COLORREF KxRGB(int red, int green, int blue) {
    return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

inline QColor KxQColor(COLORREF color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                  static_cast<int>(color >> 16 & 0xFF));
}

#include <QRect>

// The pixels of a device rectangle (right and bottom outside it): for regions and fills. Outlines
// drawn with a one-pixel pen around the same pixels use .adjusted(0, 0, -1, -1).
inline QRect KxQRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

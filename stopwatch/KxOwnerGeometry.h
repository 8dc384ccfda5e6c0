// Where another program's window lies on the screen. Qt knows no place of a foreign window: the X
// server tells it.
#pragma once

#include <QRect>

#include <cstdint>
#include <optional>

// The window's rectangle in screen coordinates; nothing when there is no X display or the window is
// gone.
std::optional<QRect> KxOwnerGeometry(uint64_t window);

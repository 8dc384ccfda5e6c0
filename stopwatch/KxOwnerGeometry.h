// Where another program's window lies on the screen, and the hint that keeps a window above it. Qt
// knows no place of a foreign window, and names an owner only for its dialogs and tool windows: the
// X server is told and asked directly.
#pragma once

#include <QRect>

#include <cstdint>
#include <optional>

// The window's rectangle in screen coordinates; nothing when there is no X display or the window is
// gone.
std::optional<QRect> KxOwnerGeometry(uint64_t window);

// Names owner as the window's owner (transient for it), so that a window manager keeps the window above
// it; nothing without an X display.
void KxKeepAboveOwner(uint64_t window, uint64_t owner);

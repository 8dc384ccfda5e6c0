// The colours the colour buttons offer: palette entries 30 to 43 of the equipment palette, in that
// order, with their screen colours and names. A colour picked in a button is stored per user as the
// decimal palette index in a key's "Color" value, and shown again from it.
#pragma once

#include "framework/app/KxWindow.h"

inline constexpr int kxPaletteColorCount = 14;
// The palette index of the first colour, and the one stored for a colour that is none of them.
inline constexpr int kxFirstPaletteColor = 30;

// The screen colour of a palette entry (0x00BBGGRR).
COLORREF KxPaletteColor(int paletteIndex);
// The name of colour number cell (0 to 13), "black" to "white".
const char* KxPaletteColorName(int cell);
// The palette index that shows as the colour: 31 to 43 for the colours of entries 31 to 43, 30 for
// any other, black included.
int KxPaletteIndexOfColor(COLORREF colour);

// The palette index kept as the "Color" value of the per-user key: the key is created with "30"
// when it is missing; a value that is missing or empty reads as 0.
int KxReadColorSetting(const char* key);
// Writes the index as the key's "Color" value, the key created when missing; false when it cannot be.
bool KxWriteColorSetting(const char* key, int paletteIndex);

/*
 * Converts between palette indexes, screen colours and names, and keeps a chosen index as decimal
 * text in the current user's registry.
 */
#include "workbench/frames/KxPaletteColors.h"

#include "framework/app/KxRegKey.h"
#include "framework/graphics/KxColor.h"

#include <cstdlib>
#include <string>

namespace {

// Cell 0 belongs to palette index 30, so the name of index 37, "light red", is in cell 7.
constexpr const char* kNames[kxPaletteColorCount] = {
    "black",     "dark red",    "dark green",   "dark yellow", "dark blue",     "dark magenta", "dark cyan",
    "light red", "light green", "light yellow", "light blue",  "light magenta", "light cyan",   "white"};

constexpr char kColorValue[] = "Color";
constexpr char kUnsetColor[] = "30";

} // namespace

COLORREF KxPaletteColor(int paletteIndex) {
    KxColor color;
    color.SetIndex(paletteIndex);
    return color.ToColorRef();
}

const char* KxPaletteColorName(int cell) {
    return cell >= 0 && cell < kxPaletteColorCount ? kNames[cell] : "";
}

int KxPaletteIndexOfColor(COLORREF colour) {
    // The first entry is left out of the search because its index is also the answer when nothing
    // matches.
    for (int index = kxFirstPaletteColor + 1; index < kxFirstPaletteColor + kxPaletteColorCount; ++index)
        if (KxPaletteColor(index) == colour) return index;
    return kxFirstPaletteColor;
}

int KxReadColorSetting(const char* key) {
    KxRegKey opened;
    if (!opened.Open(HKEY_CURRENT_USER, key, KEY_READ)) {
        KxRegKey created;
        // Storing the default is only an attempt: the caller gets 30 even when the key cannot be
        // created.
        if (created.Create(HKEY_CURRENT_USER, key)) created.SetStringValue(kUnsetColor, kColorValue);
        return std::atoi(kUnsetColor);
    }
    std::string value;
    opened.QueryStringValue(value, kColorValue);
    return std::atoi(value.c_str());
}

bool KxWriteColorSetting(const char* key, int paletteIndex) {
    KxRegKey opened;
    // Create runs only after Open has failed, so an existing key is opened for writing as it is.
    if (!opened.Open(HKEY_CURRENT_USER, key, KEY_WRITE) && !opened.Create(HKEY_CURRENT_USER, key))
        return false;
    return opened.SetStringValue(std::to_string(paletteIndex).c_str(), kColorValue) != FALSE;
}

// The start of a UTF-8 text cut to a length in bytes, for names and texts that must fit a bound.
#pragma once

#include <cstddef>
#include <string>

// The longest start of text of at most bytes bytes that splits no character: a cut inside a
// character would leave bytes that are not valid UTF-8.
inline std::string KxUtf8Prefix(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

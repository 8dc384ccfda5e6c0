// Bytes as the tools managers' files store them: little-endian numbers, 20-byte name fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

struct SectionBytes {
    std::string data;
    SectionBytes& Int(int32_t value) {
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    SectionBytes& Name(const std::string& text) {
        std::string field(20, '\0');
        field.replace(0, std::min<size_t>(text.size(), 19), text.substr(0, 19));
        data += field;
        return *this;
    }
    SectionBytes& Raw(const std::string& text) {
        data += text;
        return *this;
    }
};

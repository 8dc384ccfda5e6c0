// Bytes as the tools managers' files store them: little-endian numbers, 20-byte name fields.
#pragma once

#include "platform/types.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The application's system ids of the electromechanical and communications managers.
inline const std::vector<UINT> kEmsIds = {5, 42712, 42718, 42719, 42720, 42710};
inline const std::vector<UINT> kComIds = {8, 42709, 42711};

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

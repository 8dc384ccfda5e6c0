// Globally unique identifiers: interface, class and category ids, and their registry text
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include "platform/types.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

static_assert(sizeof(GUID) == 16, "GUID is the 16-byte binary layout");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Text that crosses the object interfaces is UTF-8.
using OLECHAR = char;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace pf {
// Characters of the registry form, braces included, without the terminating NUL.
constexpr size_t kGuidTextLength = 38;

namespace detail {
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`; false when any of them is not a hex digit.
constexpr bool ReadHex(std::string_view text, size_t pos, size_t digits, uint32_t& value) {
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[pos + i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}
} // namespace detail

// Parses exactly the registry form; anything else (no braces, other lengths, misplaced dashes,
// stray characters) is refused. Both letter cases are accepted as hex digits.
constexpr bool ParseGuid(std::string_view text, GUID& guid) {
    if (text.size() != kGuidTextLength || text.front() != '{' || text.back() != '}') return false;
    for (size_t dash : {9u, 14u, 19u, 24u})
        if (text[dash] != '-') return false;
    uint32_t value = 0;
    if (!detail::ReadHex(text, 1, 8, value)) return false;
    guid.Data1 = value;
    if (!detail::ReadHex(text, 10, 4, value)) return false;
    guid.Data2 = static_cast<uint16_t>(value);
    if (!detail::ReadHex(text, 15, 4, value)) return false;
    guid.Data3 = static_cast<uint16_t>(value);
    constexpr size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!detail::ReadHex(text, kBytePositions[i], 2, value)) return false;
        guid.Data4[i] = static_cast<uint8_t>(value);
    }
    return true;
}

// Writes GUID constants in headers in their registry form; a malformed text fails to compile.
consteval GUID MakeGuid(std::string_view text) {
    GUID guid{};
    if (!ParseGuid(text, guid)) throw "malformed GUID text";
    return guid;
}

// The registry form with upper-case hex digits.
PF_API std::string GuidToString(REFGUID guid);
} // namespace pf

// The registry form of clsid in task memory (free with CoTaskMemFree).
PF_API HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
// Writes the registry form into buffer; answers the characters written including the NUL, or 0
// when size is too small.
PF_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
// Strict: anything but the registry form answers CO_E_CLASSSTRING.
PF_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

template <> struct std::hash<GUID> {
    size_t operator()(const GUID& guid) const noexcept {
        uint64_t halves[2];
        std::memcpy(halves, &guid, sizeof halves);
        return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
    }
};

/*
 * Keeps each string in one block, a uint32 byte count, the characters and a NUL, and hands out the
 * address just past the count, so freeing and measuring first step back over it.
 */
#include "platform/bstr.h"

#include "platform/taskmem.h"

#include <cstring>

namespace {
using Prefix = uint32_t;

Prefix* PrefixOf(BSTR text) {
    return reinterpret_cast<Prefix*>(text) - 1;
}
} // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    // A longer length would be cut by the cast to UINT.
    if (length > UINT32_MAX) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // "abc" takes 4 + 3 + 1 = 8 bytes.
    auto* block = static_cast<Prefix*>(CoTaskMemAlloc(sizeof(Prefix) + size_t{length} + 1));
    if (!block) return nullptr;
    *block = length;
    auto* chars = reinterpret_cast<BSTR>(block + 1);
    if (text)
        std::memcpy(chars, text, length);
    else
        std::memset(chars, 0, length);
    chars[length] = '\0';
    return chars;
}

void SysFreeString(BSTR text) {
    if (text) CoTaskMemFree(PrefixOf(text));
}

UINT SysStringLen(BSTR text) {
    return text ? *PrefixOf(text) : 0;
}

// BSTR: a length-prefixed UTF-8 string allocated through the task allocator, so one module may
// allocate it and another free it. The pointer addresses the first character; the byte count sits
// just before it and a NUL follows the text, so a BSTR also reads as a C string (unless it holds
// NULs of its own). A null BSTR is the empty string.
#pragma once

#include "platform/guid.h"

#include <string>

using BSTR = OLECHAR*;

// A copy of the NUL-terminated text; null for null text.
PF_API BSTR SysAllocString(const OLECHAR* text);
// length bytes copied from text, or zero-filled when text is null.
PF_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
PF_API void SysFreeString(BSTR text);
// Bytes of text, without the terminating NUL; 0 for a null BSTR.
PF_API UINT SysStringLen(BSTR text);

namespace pf {
// A string passed into a call: a new BSTR, freed however the call ends.
class BstrIn {
public:
    explicit BstrIn(const std::string& text)
        : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~BstrIn() { SysFreeString(m_text); }
    BstrIn(const BstrIn&) = delete;
    BstrIn& operator=(const BstrIn&) = delete;

    operator BSTR() const { return m_text; }
    BSTR* get() { return &m_text; }

private:
    BSTR m_text;
};
} // namespace pf

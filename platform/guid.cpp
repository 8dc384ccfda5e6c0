/*
 * Converts GUIDs to their registry text and back, with StringFromGUID2 doing the formatting for
 * both other writers.
 */
#include "platform/guid.h"

#include "platform/taskmem.h"

#include <cstdio>

std::string pf::GuidToString(REFGUID guid) {
    char text[kGuidTextLength + 1];
    StringFromGUID2(guid, text, sizeof text);
    return text;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
    if (!text) return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(pf::kGuidTextLength + 1));
    if (!*text) return E_OUTOFMEMORY;
    StringFromGUID2(clsid, *text, pf::kGuidTextLength + 1);
    return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
    // 38 characters and the NUL make 39, which is also the answer on success; a smaller buffer is
    // left untouched.
    constexpr int kNeeded = pf::kGuidTextLength + 1;
    if (!buffer || size < kNeeded) return 0;
    std::snprintf(buffer, kNeeded, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return kNeeded;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    // ParseGuid fills fields as it reads, so a local keeps *clsid unchanged when the text is
    // refused halfway.
    GUID parsed{};
    if (!text || !pf::ParseGuid(text, parsed)) return CO_E_CLASSSTRING;
    *clsid = parsed;
    return S_OK;
}

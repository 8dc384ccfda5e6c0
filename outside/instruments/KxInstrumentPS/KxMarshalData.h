// The records that cross with the instrument and component calls, packed and checked: index
// paths, points, menus and pictures. Every reader bounds what it takes before it allocates.
#pragma once

#include "contracts/KxInterfaces.h"
#include "platform/comremote.h"
#include "platform/resources.h"

#include <memory>

namespace kxps {

// Limits of what a reader accepts.
inline constexpr ULONG kMaxPathLength = 256;
inline constexpr ULONG kMaxMenuItems = 4096; // in the whole menu
inline constexpr int kMaxMenuDepth = 8;
inline constexpr size_t kMaxMenuText = 1024;
inline constexpr LONG kMaxPictureSide = 4096;

// A null record, or one without a block, crosses as the empty path.
void WritePath(pf::rpc::Writer& out, const LONGARRAY* path);
// The path in task memory, as the interfaces hand it; the holder frees it.
class PathRecord {
public:
    PathRecord() = default;
    ~PathRecord();
    PathRecord(const PathRecord&) = delete;
    PathRecord& operator=(const PathRecord&) = delete;
    bool Read(pf::rpc::Reader& in);
    LONGARRAY* get() { return &m_record; }

private:
    LONGARRAY m_record{0, nullptr};
};

void WritePoint(pf::rpc::Writer& out, const POINT3D& point);
bool ReadPoint(pf::rpc::Reader& in, POINT3D& point);

// Null crosses as absent.
void WriteMenu(pf::rpc::Writer& out, const pf::Menu* menu);
bool ReadMenu(pf::rpc::Reader& in, std::unique_ptr<pf::Menu>& menu);

void WriteBitmap(pf::rpc::Writer& out, const KxComBitmap* bitmap);
bool ReadBitmap(pf::rpc::Reader& in, std::unique_ptr<KxComBitmap>& bitmap);

// The proxy a marshaler creates.
template <class ProxyClass> std::unique_ptr<pf::rpc::Proxy> CreateProxy(pf::rpc::ProxyHost& host) {
    return std::make_unique<ProxyClass>(host);
}

// The shapes of call that recur, on the proxy's side.
template <class Interface> class Proxy : public pf::rpc::InterfaceProxy<Interface> {
public:
    using pf::rpc::InterfaceProxy<Interface>::InterfaceProxy;

protected:
    HRESULT CallWith(UINT method, LONG value) {
        pf::rpc::Writer arguments;
        arguments.Long(value);
        return this->Call(method, arguments);
    }
    // A number the method writes, starting from the caller's.
    HRESULT CallFor(UINT method, LONG* value) {
        if (!value) return E_POINTER;
        pf::rpc::Writer arguments;
        arguments.Long(*value);
        return this->Call(method, arguments, [&](pf::rpc::Reader& results) { return results.Long(*value); });
    }
    // A new text the method hands over.
    HRESULT CallForText(UINT method, const pf::rpc::Writer& arguments, BSTR* text) {
        if (!text) return E_POINTER;
        *text = nullptr;
        return this->Call(method, arguments, [&](pf::rpc::Reader& results) { return results.Bstr(text); });
    }
};

// The shapes of stub that recur: each unpacks exactly what the method takes, or answers
// RPC_E_INVALID_DATA without calling it.
// Calls a method that takes nothing.
template <class Method> HRESULT NoArguments(pf::rpc::Reader& in, Method&& method) {
    return in.End() ? method() : RPC_E_INVALID_DATA;
}

// Calls a method that takes one number.
template <class Method> HRESULT OneLong(pf::rpc::Reader& in, Method&& method) {
    LONG value = 0;
    if (!in.Long(value) || !in.End()) return RPC_E_INVALID_DATA;
    return method(value);
}

// Calls a method that writes one number, starting from the caller's.
template <class Method> HRESULT OutLong(pf::rpc::Reader& in, pf::rpc::Writer& out, Method&& method) {
    LONG value = 0;
    if (!in.Long(value) || !in.End()) return RPC_E_INVALID_DATA;
    const HRESULT hr = method(&value);
    out.Long(value);
    return hr;
}

// Packs the new text a method hands over, and frees it.
template <class Method> HRESULT OutText(pf::rpc::Writer& out, Method&& method) {
    BSTR text = nullptr;
    const HRESULT hr = method(&text);
    out.Bstr(text);
    SysFreeString(text);
    return hr;
}

} // namespace kxps

// The marshaler of IClassFactory, by which a client reaches a local server's class object.
#include "platform/comremote_detail.h"

namespace {
using pf::rpc::Reader;
using pf::rpc::Writer;

// Methods are numbered by their place in the interface's table: IUnknown's three take 0 to 2, so
// the interface's own begin at 3. The proxy sends these numbers and Invoke switches on them, so
// both must agree.
constexpr UINT kCreateInstance = 3;
constexpr UINT kLockServer = 4;

class ClassFactoryProxy final : public pf::rpc::InterfaceProxy<IClassFactory> {
public:
    explicit ClassFactoryProxy(pf::rpc::ProxyHost& host) : InterfaceProxy(host, IID_IClassFactory) {}

    // The object is created in the server; aggregating it across a process is not possible.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Writer arguments;
        arguments.Guid(iid);
        // The reply is read with the same iid that was sent, so the caller gets a proxy of the
        // interface it asked for.
        return Call(kCreateInstance, arguments,
                    [&](Reader& results) { return results.Interface(iid, object); });
    }

    HRESULT LockServer(BOOL lock) override {
        Writer arguments;
        arguments.Long(lock ? TRUE : FALSE);
        return Call(kLockServer, arguments);
    }
};

std::unique_ptr<pf::rpc::Proxy> CreateProxy(pf::rpc::ProxyHost& host) {
    return std::make_unique<ClassFactoryProxy>(host);
}

HRESULT Invoke(void* object, UINT method, Reader& arguments, Writer& results) {
    auto* factory = static_cast<IClassFactory*>(object);
    switch (method) {
    case kCreateInstance: {
        GUID iid{};
        // End() refuses leftover bytes too, so a request of the wrong size fails before the
        // factory is called.
        if (!arguments.Guid(iid) || !arguments.End()) return RPC_E_INVALID_DATA;
        void* created = nullptr;
        const HRESULT hr = factory->CreateInstance(nullptr, iid, &created);
        auto* unknown = SUCCEEDED(hr) ? static_cast<IUnknown*>(created) : nullptr;
        // Null is written even when the factory failed, because the proxy reads an interface value
        // from the results. For an object the exporter holds a reference of its own, so the one
        // CreateInstance gave is released next.
        results.Interface(unknown, iid);
        if (unknown) unknown->Release();
        return hr;
    }
    case kLockServer: {
        LONG lock = 0;
        if (!arguments.Long(lock) || !arguments.End()) return RPC_E_INVALID_DATA;
        return factory->LockServer(lock ? TRUE : FALSE);
    }
    default:
        return RPC_E_INVALIDMETHOD;
    }
}
} // namespace

const pf::rpc::Marshaler& pf::detail::ClassFactoryMarshaler() {
    static const rpc::Marshaler marshaler{IID_IClassFactory, &CreateProxy, &Invoke};
    return marshaler;
}

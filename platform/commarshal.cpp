// Finding the marshaler of an interface: the platform's own, else the interface-proxy library the
// registry names for it. A library, once loaded for its marshalers, stays loaded: its proxies and
// marshaler records are used for the rest of the process.
#include "platform/comdetail.h"
#include "platform/comremote_detail.h"
#include "platform/registry.h"

#include <map>
#include <mutex>

namespace {
std::string ProxyStubKey(REFIID iid) {
    return "Interface\\" + pf::GuidToString(iid) + "\\ProxyStubClsid32";
}

class MarshalerTable {
public:
    static MarshalerTable& Instance() {
        static MarshalerTable table;
        return table;
    }

    const pf::rpc::Marshaler* Find(REFIID iid) {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_known.find(iid); it != m_known.end()) return it->second;
        std::string text;
        CLSID library{};
        if (!pf::RegReadString(HKEY_CLASSES_ROOT, ProxyStubKey(iid), "", text) ||
            !pf::ParseGuid(text, library))
            return nullptr;
        IProxyStubFactory* factory = Library(library);
        const pf::rpc::Marshaler* marshaler = nullptr;
        if (!factory || FAILED(factory->GetMarshaler(iid, &marshaler)) || !marshaler ||
            marshaler->iid != iid || !marshaler->createProxy || !marshaler->invoke)
            return nullptr;
        m_known[iid] = marshaler;
        return marshaler;
    }

private:
    // Only an in-process server is loaded for it: nothing is started to marshal an interface.
    IProxyStubFactory* Library(REFCLSID clsid) {
        if (const auto it = m_libraries.find(clsid); it != m_libraries.end()) return it->second;
        IProxyStubFactory* factory = nullptr;
        if (FAILED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IProxyStubFactory,
                                    reinterpret_cast<void**>(&factory))))
            return nullptr;
        m_libraries[clsid] = factory;
        return factory;
    }

    std::mutex m_mutex;
    std::map<IID, const pf::rpc::Marshaler*> m_known;
    // Held for the life of the process.
    std::map<CLSID, IProxyStubFactory*> m_libraries;
};
} // namespace

const pf::rpc::Marshaler* pf::detail::FindMarshaler(REFIID iid) {
    if (iid == IID_IClassFactory) return &ClassFactoryMarshaler();
    try {
        return MarshalerTable::Instance().Find(iid);
    } catch (...) {
        return nullptr;
    }
}

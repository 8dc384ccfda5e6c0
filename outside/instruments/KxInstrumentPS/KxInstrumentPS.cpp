// The library's class object, which hands out the marshalers, and its registration as the proxy of
// each of its interfaces.
#include "KxInstrumentPS.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "platform/comregister.h"
#include "platform/moduleexports.h"

#include <array>

namespace {

// Holds the marshaler's function, not the marshaler, so filling the table does not depend on
// statics in other source files being built first.
struct Entry {
    pf::ProxiedInterface interface;
    const pf::rpc::Marshaler& (*marshaler)();
};

// Both registration and GetMarshaler read this table, so a row added here serves both. The size
// must grow with the rows: a size larger than the list would leave a last entry with a null
// function pointer.
const std::array<Entry, 7> kEntries = {{
    {{IID_IInstrument, "IInstrument"}, &kxps::InstrumentMarshaler},
    {{IID_IInstrument2, "IInstrument2"}, &kxps::Instrument2Marshaler},
    {{IID_IStopWatch, "IStopWatch"}, &kxps::StopWatchMarshaler},
    {{IID_IKxDataTable, "IKxDataTable"}, &kxps::DataTableMarshaler},
    {{IID_ISerialize2, "ISerialize2"}, &kxps::SerializeMarshaler},
    {{IID_IComponent, "IComponent"}, &kxps::ComponentMarshaler},
    {{IID_IMenu, "IMenu"}, &kxps::MenuMarshaler},
}};

// Copies out the interface halves because registration takes a plain contiguous array of them,
// without the function pointers between.
std::array<pf::ProxiedInterface, kEntries.size()> Interfaces() {
    std::array<pf::ProxiedInterface, kEntries.size()> interfaces;
    for (size_t i = 0; i < kEntries.size(); ++i)
        interfaces[i] = kEntries[i].interface;
    return interfaces;
}

// One object for the life of the library, which the platform keeps loaded once it used it.
class ProxyStubFactory final : public IProxyStubFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // Only the two interfaces the object has are answered. No reference is counted, as the
        // object is static.
        if (iid != IID_IUnknown && iid != IID_IProxyStubFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IProxyStubFactory*>(this);
        return S_OK;
    }
    // Fixed, non-zero counts: the factory is a static object, so Release must not delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT GetMarshaler(REFIID iid, const pf::rpc::Marshaler** marshaler) override {
        if (!marshaler) return E_POINTER;
        *marshaler = nullptr;
        // The marshaler is fetched only for the row that matches; with no match the pointer stays
        // null, and that decides the result below.
        for (const Entry& entry : kEntries)
            if (entry.interface.iid == iid) *marshaler = &entry.marshaler();
        return *marshaler ? S_OK : E_NOINTERFACE;
    }
};

ProxyStubFactory g_factory;

} // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_KxInstrumentPS) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}

// S_FALSE tells COM to keep the library loaded, since the factory and the marshalers it handed out
// live inside it.
HRESULT DllCanUnloadNow() {
    return S_FALSE;
}

HRESULT DllRegisterServer() {
    // The factory's address lies inside this library, which makes it a means of finding this
    // module's path and not the host program's.
    const std::string path = pf::ModulePathOf(&g_factory);
    const auto interfaces = Interfaces();
    return pf::RegisterProxyStubLibrary(CLSID_KxInstrumentPS, "KxInstrumentPS", interfaces.data(),
                                        interfaces.size(), path.c_str());
}

// Takes the same table as registration, so what is removed matches what was entered. No path is
// needed here.
HRESULT DllUnregisterServer() {
    const auto interfaces = Interfaces();
    return pf::UnregisterProxyStubLibrary(CLSID_KxInstrumentPS, interfaces.data(), interfaces.size());
}

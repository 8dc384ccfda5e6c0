// Proxies and stubs of IComponent and IMenu, as an instrument program's object answers them to the
// main program: its name, language, tool tip, catalogue picture and instrument menu. Menus and
// pictures cross as data (KxMarshalData.h).
#include "KxInstrumentPS.h"
#include "KxMarshalData.h"

namespace {

using kxps::NoArguments;
using kxps::OneLong;
using kxps::OutLong;
using kxps::OutText;
using pf::rpc::Reader;
using pf::rpc::Writer;

// Each method passes a number that has to match a case in InvokeComponent, and packs its arguments
// in the order that case reads them. A change to a method here needs the same change there.
class ComponentProxy final : public kxps::Proxy<IComponent> {
public:
    explicit ComponentProxy(pf::rpc::ProxyHost& host) : Proxy(host, IID_IComponent) {}

    HRESULT SetActivePart(LONG part) override { return CallWith(3, part); }
    HRESULT SetLanguage(LONG language) override { return CallWith(4, language); }
    HRESULT SetUnits(LONG units) override { return CallWith(5, units); }
    HRESULT ShowHelp() override { return Call(6, Writer()); }
    // A null path and an empty one both cross as a count of zero, so the component's side cannot
    // tell them apart.
    HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) override {
        Writer arguments;
        kxps::WritePath(arguments, path);
        return CallForText(7, arguments, text);
    }
    HRESULT GetBitmap(KxComBitmap** bitmap) override {
        if (!bitmap) return E_POINTER;
        *bitmap = nullptr;
        // The local unique_ptr owns the picture until it has been read completely, so a reply that
        // breaks off frees it and leaves the caller with null. A reply marked as holding no
        // picture still counts as read, and the caller then gets null along with the call's own
        // result.
        return Call(8, Writer(), [&](Reader& results) {
            std::unique_ptr<KxComBitmap> picture;
            if (!kxps::ReadBitmap(results, picture)) return false;
            *bitmap = picture.release();
            return true;
        });
    }
    HRESULT GetComponentName(BSTR* name) override { return CallForText(9, Writer(), name); }
    HRESULT GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG* param2) override {
        // All four values travel out as well as back, so each pointer is read before the call and
        // none may be null.
        if (!eye || !target || !param1 || !param2) return E_POINTER;
        Writer arguments;
        kxps::WritePoint(arguments, *eye);
        kxps::WritePoint(arguments, *target);
        arguments.Long(*param1);
        arguments.Long(*param2);
        // The order here is the one the stub writes: eye, target, param1, param2. The chain stops
        // at the first value that cannot be read.
        return Call(10, arguments, [&](Reader& results) {
            return kxps::ReadPoint(results, *eye) && kxps::ReadPoint(results, *target) &&
                   results.Long(*param1) && results.Long(*param2);
        });
    }
    HRESULT SetProperty(LONG id, LONG value) override {
        Writer arguments;
        arguments.Long(id);
        arguments.Long(value);
        return Call(11, arguments);
    }
};

// Works as ComponentProxy does, with InvokeMenu as the other half of its method numbers.
class MenuProxy final : public kxps::Proxy<IMenu> {
public:
    explicit MenuProxy(pf::rpc::ProxyHost& host) : Proxy(host, IID_IMenu) {}

    HRESULT OnCommand(LONG command, BSTR* result) override {
        Writer arguments;
        arguments.Long(command);
        return CallForText(3, arguments, result);
    }
    HRESULT GetMenu(LONG kind, pf::Menu** menu) override {
        if (!menu) return E_POINTER;
        *menu = nullptr;
        Writer arguments;
        arguments.Long(kind);
        // The caller becomes owner of the menu only through release(), after ReadMenu has accepted
        // the entire tree. A menu sent as absent leaves the null set above.
        return Call(4, arguments, [&](Reader& results) {
            std::unique_ptr<pf::Menu> read;
            if (!kxps::ReadMenu(results, read)) return false;
            *menu = read.release();
            return true;
        });
    }
    HRESULT GetCommandBase(LONG* base) override { return CallFor(5, base); }
};

// The object arrives as void*, so it must have been an IComponent* when it was handed over; the
// cast checks nothing. Cases that unpack their arguments here also require in.End(), so a message
// with too few or too many bytes is refused before the component is called.
HRESULT InvokeComponent(void* object, UINT method, Reader& in, Writer& out) {
    auto* component = static_cast<IComponent*>(object);
    switch (method) {
    case 3:
        return OneLong(in, [&](LONG part) { return component->SetActivePart(part); });
    case 4:
        return OneLong(in, [&](LONG language) { return component->SetLanguage(language); });
    case 5:
        return OneLong(in, [&](LONG units) { return component->SetUnits(units); });
    case 6:
        return NoArguments(in, [&] { return component->ShowHelp(); });
    case 7: {
        // The record owns the path's memory, so it has to outlive the call to GetToolTipText. Its
        // destructor frees that memory on the refused route too.
        kxps::PathRecord path;
        if (!path.Read(in) || !in.End()) return RPC_E_INVALID_DATA;
        return OutText(out, [&](BSTR* text) { return component->GetToolTipText(path.get(), text); });
    }
    case 8: {
        if (!in.End()) return RPC_E_INVALID_DATA;
        // Starts as null so that a component which sets nothing is answered with an absent
        // picture.
        KxComBitmap* handed = nullptr;
        const HRESULT hr = component->GetBitmap(&handed);
        // The stub takes over the picture the component hands out, whatever hr says, and deletes
        // it once its pixels are in the reply.
        const std::unique_ptr<KxComBitmap> picture(handed);
        kxps::WriteBitmap(out, picture.get());
        return hr;
    }
    case 9:
        if (!in.End()) return RPC_E_INVALID_DATA;
        return OutText(out, [&](BSTR* name) { return component->GetComponentName(name); });
    case 10: {
        POINT3D eye{}, target{};
        LONG param1 = 0, param2 = 0;
        if (!kxps::ReadPoint(in, eye) || !kxps::ReadPoint(in, target) || !in.Long(param1) ||
            !in.Long(param2) || !in.End())
            return RPC_E_INVALID_DATA;
        // The component gets the caller's own values to overwrite. If it changes only target, for
        // example, eye and both params go back as they came in.
        const HRESULT hr = component->GetCloseUpView(&eye, &target, &param1, &param2);
        kxps::WritePoint(out, eye);
        kxps::WritePoint(out, target);
        out.Long(param1);
        out.Long(param2);
        return hr;
    }
    case 11: {
        LONG id = 0, value = 0;
        if (!in.Long(id) || !in.Long(value) || !in.End()) return RPC_E_INVALID_DATA;
        return component->SetProperty(id, value);
    }
    // Covers numbers below 3 as well, so IUnknown's slots are not answered here.
    default:
        return RPC_E_INVALIDMETHOD;
    }
}

// Counterpart of MenuProxy. The object must have been passed as an IMenu*.
HRESULT InvokeMenu(void* object, UINT method, Reader& in, Writer& out) {
    auto* menus = static_cast<IMenu*>(object);
    switch (method) {
    case 3: {
        LONG command = 0;
        if (!in.Long(command) || !in.End()) return RPC_E_INVALID_DATA;
        return OutText(out, [&](BSTR* result) { return menus->OnCommand(command, result); });
    }
    case 4: {
        LONG kind = 0;
        if (!in.Long(kind) || !in.End()) return RPC_E_INVALID_DATA;
        pf::Menu* handed = nullptr;
        const HRESULT hr = menus->GetMenu(kind, &handed);
        // The menu handed out is owned here from this point and deleted on return, after WriteMenu
        // has copied its items into the reply. A null menu is written as a single zero byte.
        const std::unique_ptr<pf::Menu> menu(handed);
        kxps::WriteMenu(out, menu.get());
        return hr;
    }
    case 5:
        return OutLong(in, out, [&](LONG* base) { return menus->GetCommandBase(base); });
    default:
        return RPC_E_INVALIDMETHOD;
    }
}

} // namespace

// The marshaler is built on the first call, and later calls return the same object, so its address
// stays valid for callers that keep it. It joins the interface's id to the proxy's creator and the
// stub, which must all belong to the same interface.
const pf::rpc::Marshaler& kxps::ComponentMarshaler() {
    static const pf::rpc::Marshaler marshaler{IID_IComponent, &CreateProxy<ComponentProxy>, &InvokeComponent};
    return marshaler;
}

const pf::rpc::Marshaler& kxps::MenuMarshaler() {
    static const pf::rpc::Marshaler marshaler{IID_IMenu, &CreateProxy<MenuProxy>, &InvokeMenu};
    return marshaler;
}

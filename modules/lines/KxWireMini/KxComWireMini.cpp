// The wire module: its COM object KxComWireMini, which answers the wire's end interfaces and its
// properties dialog besides the electrical and equipment interfaces, its class factory,
// registration and exports.
#include "KxWireMini.h"

#include "framework/module/KxComElectrical.h"
#include "framework/module/KxComModule.h"

class KxComWireMini final : public KxComElectrical, public IProperties, public IWire, public IWire3 {
public:
    KxComWireMini() : KxComElectrical([]() -> KxEquipment* { return new KxWireMini(nullptr, 1); }) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return KxComElectrical::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return KxComElectrical::AddRef(); }
    ULONG Release() override { return KxComElectrical::Release(); }

    // Answers once the dialog has closed, whatever the user chose.
    HRESULT ShowProperties(LONG reserved, LONG mode) override {
        return Call([&] { Receiver().ShowProperties(reserved, mode); });
    }

    // IWire. Its reserved method shares its slot signature with the component interfaces' one: both
    // reach the equipment's reserved operation, which a wire leaves empty.
    HRESULT GetEndConnection(LONG end, IUnknown** component, LONG* terminal) override {
        return Call([&] { Receiver().GetEndConnection(end, component, terminal); });
    }
    HRESULT GetEndComponent(LONG end, IUnknown** component) override {
        return Call([&] { Receiver().GetEndComponent(end, component); });
    }
    HRESULT FindEndComponent(LONG end, IUnknown** component) override {
        return Call([&] { Receiver().FindEndComponent(end, component); });
    }
    HRESULT Reserved() override { return KxComElectrical::Reserved(); }
    HRESULT IsEndLinkedTo(LONG end, IUnknown* component, LONG* linked) override {
        return Call([&] { Receiver().IsEndLinkedTo(end, component, linked); });
    }

    // IWire3
    HRESULT GetEndTarget(LONG end, IUnknown** component, LONG* terminal) override {
        return Call([&] { Receiver().GetEndTarget(end, component, terminal); });
    }
    HRESULT BeginEndDrag(LONG end, BSTR* action) override {
        return Call([&] { Receiver().BeginEndDrag(end, action); });
    }
    HRESULT GetFirstEndComponent(IUnknown** component) override {
        return Call([&] { Receiver().GetFirstEndComponent(component); });
    }

protected:
    IUnknown* FindExtraInterface(REFIID iid) override {
        if (iid == IID_IProperties) return static_cast<IProperties*>(this);
        if (iid == IID_IWire) return static_cast<IWire*>(this);
        if (iid == IID_IWire3) return static_cast<IWire3*>(this);
        return KxComElectrical::FindExtraInterface(iid);
    }
};

KX_EQUIPMENT_MODULE_OBJECT(WireMini, "{053F2BE1-5BC5-11D3-B776-004095045F00}", "KxEms")

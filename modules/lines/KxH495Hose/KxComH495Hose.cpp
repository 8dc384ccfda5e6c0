// The hose module: its COM object KxComH495Hose, which answers the properties dialog interface besides
// the equipment interfaces, its class factory, registration and exports.
#include "KxH495Hose.h"

#include "framework/module/KxComModule.h"

class KxComH495Hose final : public KxComBase, public IProperties {
public:
    KxComH495Hose() : KxComBase([]() -> KxEquipment* { return new KxH495Hose(nullptr, 1); }) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return KxComBase::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return KxComBase::AddRef(); }
    ULONG Release() override { return KxComBase::Release(); }

    // Answers once the dialog has closed, whatever the user chose.
    HRESULT ShowProperties(LONG reserved, LONG mode) override {
        return Call([&] { Receiver().ShowProperties(reserved, mode); });
    }

protected:
    IUnknown* FindExtraInterface(REFIID iid) override {
        return iid == IID_IProperties ? static_cast<IProperties*>(this) : nullptr;
    }
};

KX_EQUIPMENT_MODULE_OBJECT(H495Hose, "{7F81E520-A494-11D2-9E2F-000021B84552}", "Hydraulics")

// The tachometer's module: its COM object KxComTachometer, which the calculator never sees (it has no
// ICalcul), class factory, registration and exports.
#include "KxTachometer.h"

#include "framework/module/KxComModule.h"

class KxComTachometer final : public KxComBase {
public:
    KxComTachometer() : KxComBase([]() -> KxEquipment* { return new KxTachometer(nullptr, 1); }) {}

protected:
    bool Answers(REFIID iid) const override { return iid != IID_ICalcul; }
};

KX_EQUIPMENT_MODULE_OBJECT(Tachometer, "{9F27A4C1-2EDA-11D3-B1A6-000021665D87}", "ZEDodo")

#include "BenchTestSupport.h"

namespace benchtest {

namespace {

KxEquipment* g_pending = nullptr;

KxEquipment* TakePending() {
    return std::exchange(g_pending, nullptr);
}

} // namespace

KxCOMObject MakeComponent(KxEquipment* model) {
    g_pending = model;
    auto* object = new KxComBase(&TakePending);
    KxCOMObject component(static_cast<IComponent*>(object));
    object->Release();
    return component;
}

KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

void Piece::GetActiveComponent(KxCOMObject& component) {
    if (mounted.GetUnknown()) {
        component = mounted;
        return;
    }
    KxEquipment::GetActiveComponent(component);
}

int Piece::SnapToTerminal(KxCOMObject&, KxUIntArray& path, const KxPoint3D&) {
    handedOn = "SnapToTerminal";
    handedOnPath = path;
    return 1;
}

void Piece::AttachTo(KxCOMObject&, const KxPoint3D&, KxUIntArray& path, std::string& result) {
    handedOn = "AttachTo";
    handedOnPath = path;
    result = "\x04";
}

void Piece::Rotate(float degrees) {
    turnedBy += degrees;
    KxEquipment::Rotate(degrees);
}

} // namespace benchtest

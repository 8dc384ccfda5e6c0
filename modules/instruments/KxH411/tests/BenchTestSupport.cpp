/*
 * Answers the table from fields the test sets and records what the table asks. SnapToTerminal and
 * AttachTo only note the call and its path, while Rotate and OnMouseMove also run the KxEquipment
 * behaviour.
 */
#include "BenchTestSupport.h"

namespace benchtest {

void Piece::GetActiveComponent(KxCOMObject& component) {
    if (mounted.GetUnknown()) {
        component = mounted;
        return;
    }
    KxEquipment::GetActiveComponent(component);
}

void Piece::GetBoundingRect(int code, RECT& rect) {
    switch (code) {
    case kxTravelCode: rect = travel; break;
    case kxSweepCode: rect = sweep; break;
    case kxBodyCode: rect = body; break;
    // Other codes, kxMountingCode among them, get bounds, which FindChildrenInRect compares.
    default: rect = bounds;
    }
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
    // Sums over calls: 30 and then 15 leave 45.
    turnedBy += degrees;
    KxEquipment::Rotate(degrees);
}

void Piece::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    movedWith = flags;
    KxEquipment::OnMouseMove(flags, screen, hit);
}

} // namespace benchtest

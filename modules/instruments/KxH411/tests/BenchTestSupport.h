// What the work bench's tests share: the table and the pieces put on it, each inside a real module
// COM object, so that every call between them goes through the interfaces and proxies.
#pragma once

#include "KxH411.h"
#include "KxH411Grid.h"

#include "framework/equipment/KxTravelRoom.h"
#include "framework/module/tests/InProcess.h"
#include "testsupport/CircuitTestSupport.h"

#include <string>

namespace benchtest {

using circuittest::Path;
using comtest::InProcess;
using comtest::Make;

// A component to put on the table: its footprint, the terminal type it accepts, whether it may
// turn and the rectangle it covers are the test's. It keeps the path of a placement call that the
// table hands on to it, and what a turn handed on to it asked.
class Piece : public KxEquipment {
public:
    Piece() : KxEquipment(nullptr) { m_typeName = "Piece"; }

    void GetFootprint(RECT& rect) override { rect = footprint; }
    int AcceptsTerminalType(int type) override { return type == acceptedType ? 1 : 0; }
    int CanRotate() override { return rotatable ? 1 : 0; }
    void GetBoundingRect(int code, RECT& rect) override;
    void GetActiveComponent(KxCOMObject& component) override;
    int SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) override;
    void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) override;
    void Rotate(float degrees) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;

    RECT footprint{0, 0, 0, 0};
    int acceptedType = 1;
    bool rotatable = true;
    RECT bounds{0, 0, 0, 0};
    // The room it takes beyond the footprint, the room its moving part sweeps and its body (none:
    // the footprint), in its own frame.
    RECT travel{0, 0, 0, 0};
    RECT sweep{0, 0, 0, 0};
    RECT body{0, 0, 0, 0};
    // Set: the component the piece answers as its active one, as a carrier with a component
    // mounted on it does.
    KxCOMObject mounted;

    std::string handedOn;
    KxUIntArray handedOnPath;
    float turnedBy = 0.0f;
    // The flags of the last move the table led it by.
    int movedWith = 0;
};

// The gauge's footprint: 120 mm wide, 120 mm deep, its origin 63 mm from its left edge.
inline constexpr RECT kGaugeFootprint{-63, 60, 57, -60};

// The grid's origin in the table's frame.
inline const KxPoint3D kOrigin = kxbench::GridOrigin();

// A point at dx, dy, dz from the grid's origin, in the table's frame.
inline KxPoint3D AtGrid(double dx, double dy, double dz = 0.0) {
    return KxPoint3D(kOrigin.x + dx, kOrigin.y + dy, kOrigin.z + dz, 1.0);
}

} // namespace benchtest

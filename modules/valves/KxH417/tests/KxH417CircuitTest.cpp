// The lever valve driving a cylinder, end to end: power unit P -> gauge -> valve P, valve T -> power
// unit T, valve A -> the cylinder's cap end, valve B -> its rod end, through the real calculator and
// the built modules. The lever is moved as the 3-D view moves it: a press on it, a drag, a release
// with the control key held.
#include "KxDirectionalValve.h"
#include "KxH417.h"
#include "ValveCircuit.h"

#include "framework/core/KxUIntArray.h"
#include "testsupport/EquipmentParts.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kGaugeIn = 1;
constexpr int kGaugeOut = 2;
constexpr int kValveP = 1;
constexpr int kValveT = 2;
constexpr int kValveB = 3;
constexpr int kValveA = 4;
constexpr UINT kLever = 5;
using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kStroke;
constexpr double kUnitSetting = 700.0;

class LeverCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        ASSERT_EQ(Register("KxH453.so"), 0);
        ASSERT_EQ(Register("KxH417.so"), 0);
        ASSERT_EQ(Register("KxH444.so"), 0);
    }

    // Drags the lever of a valve standing as made (at the origin, unrotated) from the top of its rod
    // toward the cross cylinder (position 2) or away from it (position 0), and lets go with the
    // control key held.
    static void MoveLever(KxCOMObject& valve, double towardCross) {
        KxH417 shape(nullptr, 1);
        const KxPoint3D rod = shape.GetLever().GetRod().GetWorldPosition();
        const KxPoint3D cross = shape.GetLever().GetCross().GetWorldPosition();
        const double length = std::hypot(cross.x - rod.x, cross.y - rod.y, cross.z - rod.z);
        const KxPoint3D top(rod.x, rod.y, rod.z + shape.GetLever().GetRod().GetSize().z, 1.0);
        const KxPoint3D hit(top.x + towardCross * (cross.x - rod.x) / length,
                            top.y + towardCross * (cross.y - rod.y) / length,
                            top.z + towardCross * (cross.z - rod.z) / length, 1.0);
        KxUIntArray path;
        path.assign({0, kLever});
        std::string action;
        valve.OnButtonDown2(0, POINT{0, 0}, top, path, action, 0);
        ASSERT_EQ(action, kxMoveablePart);
        valve.OnMouseMove(0, POINT{0, 0}, hit);
        std::string released;
        valve.OnButtonUp(KxDirectionalValve::controlKey, hit, released);
    }

    // Lets go without the control key: the lever springs back to the centre.
    static void CentreLever(KxCOMObject& valve) {
        KxUIntArray path;
        path.assign({0, kLever});
        std::string action;
        valve.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), path, action, 0);
        std::string released;
        valve.OnButtonUp(0, KxPoint3D(), released);
    }
};

TEST_F(LeverCircuit, TheLeverExtendsRetractsAndStopsTheCylinder) {
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& gauge = Add("KxH453");
    KxCOMObject& valve = Add("KxH417");
    KxCOMObject& cylinder = Add("KxH444");
    Hose(unit, kUnitPressure, gauge, kGaugeIn);
    Hose(gauge, kGaugeOut, valve, kValveP);
    Hose(valve, kValveT, unit, kUnitReturn);
    Hose(valve, kValveA, cylinder, kCapEndPort);
    Hose(valve, kValveB, cylinder, kRodEndPort);
    SwitchUnitOn();
    Start();
    const auto rod = [&] { return Quantity(cylinder, kxRodPositionValue, kRod); };
    const auto reading = [&] { return Quantity(gauge, kxPressureValue, kGaugeIn); };

    ASSERT_TRUE(PauseWhen([&] { return std::fabs(reading() - kUnitSetting) < 1.0; }))
        << "centred, the valve blocks the line: " << reading();
    const double start = rod();
    Resume();

    MoveLever(valve, -30.0);
    ASSERT_TRUE(PauseWhen([&] { return rod() > start + 0.3 * kStroke; })) << "position 0 extends: " << rod();
    Resume();
    CentreLever(valve);
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(reading() - kUnitSetting) < 1.0; }));
    const double stopped = rod();
    const uint64_t stoppedAt = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return SimulatedTime() > stoppedAt + 20 * kTick; }));
    EXPECT_NEAR(rod(), stopped, 1e-6) << "centred, the rod stays where it stopped";
    EXPECT_NEAR(reading(), kUnitSetting, 1.0);
    Resume();

    MoveLever(valve, -30.0);
    ASSERT_TRUE(PauseWhen([&] {
        return rod() >= kStroke - 1e-6 && std::fabs(reading() - kUnitSetting) < 1.0;
    })) << "stalled at the end of the stroke: rod "
        << rod() << ", gauge " << reading();
    EXPECT_NEAR(reading(), kUnitSetting, 1.0);
    Resume();

    MoveLever(valve, 30.0);
    ASSERT_TRUE(PauseWhen([&] { return rod() < kStroke - 0.3 * kStroke; }))
        << "position 2 retracts: " << rod();
    Resume();
}

} // namespace

// The magnetic proximity switch end to end: clamped on a cylinder that the power unit extends, its
// supply wired to the DC supply with the banana-plug wire, every piece a built module created by
// ProgID from a private registry, run by the calculator's fluid worker on a clock the test moves.
#include "testsupport/EquipmentParts.h"
#include "testsupport/FluidCircuit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kReturnPort = 1;
constexpr int kPressurePort = 2;
using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kStroke;
constexpr UINT kUnitSwitch = 4;
constexpr int kSwitchMinus = 1;
constexpr int kSwitchPlus = 2;
// The switch 80 mm behind the cylinder's origin sees the piston between 45 and 55 mm of its stroke.
constexpr double kSwitchX = -80.0;
constexpr double kWindowLow = 45.0;
constexpr double kWindowHigh = 55.0;

using circuittest::Path;
using circuittest::RecordValue;

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH480_circuit_test"));

class MagneticSwitchCircuit : public circuittest::FluidCircuit {
protected:
    void SetUp() override {
        Use({"KxH414.so", "KxH495Hose.so", "KxH444.so", "KxWireMini.so", "KxH459.so", "KxH480.so"});
        m_unit = &Add("KxH414");
        m_cylinder = &Add("KxH444");
        m_supply = &Add("KxH459");
        m_switch = &Add("KxH480");
        circuittest::Hose(*m_unit, kPressurePort, *m_cylinder, kCapEndPort);
        circuittest::Hose(*m_cylinder, kRodEndPort, *m_unit, kReturnPort);
        KxPoint3D origin;
        m_cylinder->GetWorldPosition(origin);
        m_switch->SetPosition(origin.Plus(KxPoint3D(kSwitchX, 0.0, 0.0, 0.0)));
        // Dropped on the cylinder's body, it clamps onto the first magnet slot.
        std::string result;
        m_cylinder->AttachTo(*m_switch, KxPoint3D(), Path({0}), result);
        ASSERT_EQ(result, kxAttached);
        ASSERT_TRUE(circuittest::Wire(*m_supply, electrical::kPlus, *m_switch, kSwitchPlus).GetUnknown());
        ASSERT_TRUE(circuittest::Wire(*m_supply, electrical::kMinus, *m_switch, kSwitchMinus).GetUnknown());
        Start({*m_unit, *m_cylinder, *m_supply});
    }

    void Press(KxCOMObject& component, UINT part) {
        std::string action;
        component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, part}), action, 0);
    }
    double Rod() {
        double position = 0.0;
        m_cylinder->GetTerminalValue(kxRodPositionValue, kRod, position);
        return position;
    }
    bool On() { return RecordValue(*m_switch, 0) == 1; }
    bool Powered() { return RecordValue(*m_switch, 1) == 1; }

    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_cylinder = nullptr;
    KxCOMObject* m_supply = nullptr;
    KxCOMObject* m_switch = nullptr;
};

// The rod runs out through the whole stroke: the output is on in every cycle that ends with the piston
// in the window and in no other, and the cylinder ends one step half a millimetre inside the window
// and one half a millimetre beyond it, whatever distance a step covers.
TEST_F(MagneticSwitchCircuit, OnTheCylinderItSeesThePistonPassItsWindowOnly) {
    KxCOMObject parent;
    m_switch->GetParent(parent);
    EXPECT_EQ(parent, *m_cylinder) << "clamped on, it moves with the cylinder";
    Press(*m_supply, electrical::kPowerSwitch);
    Cycle(5);
    EXPECT_TRUE(Powered());
    EXPECT_FALSE(On()) << "the piston is home, 45 mm short of the window";

    Press(*m_unit, kUnitSwitch);
    std::vector<double> seen;
    for (int cycle = 0; cycle < 400 && Rod() < kStroke; ++cycle) {
        Cycle();
        const double rod = Rod();
        const bool inWindow = rod >= kWindowLow && rod <= kWindowHigh;
        ASSERT_EQ(On(), inWindow) << "rod at " << rod;
        if (inWindow || (!seen.empty() && seen.back() <= kWindowHigh)) seen.push_back(rod);
    }
    EXPECT_EQ(Rod(), kStroke);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.front(), kWindowLow + 0.5, 1e-6) << "the step that reached the window ended just inside";
    EXPECT_NEAR(seen.back(), kWindowHigh + 0.5, 1e-6) << "the step that left it ended just beyond";
    EXPECT_FALSE(On());
}

// Supply off, the switch neither is powered nor sees the piston in its window.
TEST_F(MagneticSwitchCircuit, WithoutItsSupplyItSeesNothing) {
    Press(*m_unit, kUnitSwitch);
    for (int cycle = 0; cycle < 400 && Rod() < kStroke; ++cycle) {
        Cycle();
        ASSERT_FALSE(On()) << "rod at " << Rod();
    }
    EXPECT_EQ(Rod(), kStroke);
    EXPECT_FALSE(Powered());
}

} // namespace

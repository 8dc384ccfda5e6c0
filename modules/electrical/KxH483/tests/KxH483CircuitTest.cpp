// The photoelectric switch end to end: set on a work bench in front of a cylinder's rod or of the
// hydraulic motor, which the power unit drives, its supply wired to the DC supply with the
// banana-plug wire, its output counted by the time-delay relay/counter; every piece a built module
// created by ProgID from a private registry, run by the calculator's fluid worker on a clock the test
// moves.
#include "modules/electrical/tests/TimerTestSupport.h"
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
constexpr int kMotorPortA = 1;
constexpr int kMotorPortB = 2;
constexpr int kMotorZone = 3;
constexpr UINT kUnitSwitch = 4;
constexpr int kSwitchNo = 1;
constexpr int kSwitchPlus = 2;
constexpr int kSwitchCommon = 4;
constexpr int kSwitchMinus = 5;
// The switch stands this far ahead of the rod's end when the rod is home; it sees the rod from 10 mm
// short of its beam, at 40 mm of the stroke.
constexpr double kAhead = 50.0;
constexpr double kSeenFrom = 40.0;

using circuittest::Path;
using circuittest::RecordValue;

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH483_circuit_test"));

class PhotoelectricCircuit : public circuittest::FluidCircuit {
protected:
    void SetUp() override {
        Use({"KxH411.so", "KxH414.so", "KxH495Hose.so", "KxH444.so", "KxH450.so", "KxWireMini.so",
             "KxH459.so", "KxH471.so", "KxH483.so"});
        m_unit = &Add("KxH414");
        m_table = &Add("KxH411");
        m_supply = &Add("KxH459");
        m_switch = &Add("KxH483");
    }

    // Onto the table at (x, y) of its frame, as a drop there puts it.
    void PutOnTable(KxCOMObject& component, double x, double y) {
        KxPoint3D origin;
        m_table->GetWorldPosition(origin);
        component.SetPosition(origin.Plus(KxPoint3D(x, y, 0.0, 0.0)));
        std::string result;
        m_table->AttachTo(component, KxPoint3D(), Path({0}), result);
        ASSERT_EQ(result, kxAttached);
    }
    void PowerSwitch() {
        ASSERT_TRUE(circuittest::Wire(*m_switch, kSwitchPlus, *m_supply, electrical::kPlus).GetUnknown());
        ASSERT_TRUE(circuittest::Wire(*m_switch, kSwitchMinus, *m_supply, electrical::kMinus).GetUnknown());
    }
    void Press(KxCOMObject& component, UINT part) {
        std::string action;
        component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, part}), action, 0);
    }
    bool On() { return RecordValue(*m_switch, 0) == 1; }

    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_table = nullptr;
    KxCOMObject* m_supply = nullptr;
    KxCOMObject* m_switch = nullptr;
};

// The rod runs out through the whole stroke past the switch: the output is on in every cycle that
// ends with the rod's end less than 10 mm short of the beam and in no other, and no step carries the
// rod more than half a millimetre past that line.
TEST_F(PhotoelectricCircuit, InFrontOfACylinderItSeesTheRodComeUpToItsBeam) {
    KxCOMObject& cylinder = Add("KxH444");
    PutOnTable(cylinder, 0.0, 0.0);
    // The rod's end on the bench axis with the rod home: the cylinder's own reference.
    double rodHome = 0.0;
    cylinder.GetTerminalValue(kxSwitchingPointValue, -1, rodHome);
    PutOnTable(*m_switch, rodHome + kAhead, -100.0);
    circuittest::Hose(*m_unit, kPressurePort, cylinder, kCapEndPort);
    circuittest::Hose(cylinder, kRodEndPort, *m_unit, kReturnPort);
    PowerSwitch();
    Start({*m_unit, *m_table});
    Press(*m_supply, electrical::kPowerSwitch);
    Cycle(5);
    EXPECT_FALSE(On()) << "the rod is home";

    Press(*m_unit, kUnitSwitch);
    std::vector<double> seen;
    const auto rod = [&] {
        double position = 0.0;
        cylinder.GetTerminalValue(kxRodPositionValue, kRod, position);
        return position;
    };
    for (int cycle = 0; cycle < 400 && rod() < kStroke; ++cycle) {
        Cycle();
        ASSERT_EQ(On(), rod() > kSeenFrom) << "rod at " << rod();
        if (rod() > kSeenFrom) seen.push_back(rod());
    }
    EXPECT_EQ(rod(), kStroke);
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.front(), kSeenFrom + 0.5 + 1e-9) << "no step carried the rod further past the line";
    EXPECT_TRUE(On());
}

// The switch on the motor's flywheel side, its NO contact taking the supply's "-" to the counter's
// Control input: the counter set to count from on ("A", "CR") adds each step's turns, and one, for
// every step in which the motor turned.
TEST_F(PhotoelectricCircuit, InFrontOfTheMotorItPassesItsTurnsToTheCounter) {
    KxCOMObject& motor = Add("KxH450");
    KxCOMObject& counter = Add("KxH471");
    PutOnTable(motor, 0.0, 0.0);
    PutOnTable(*m_switch, 0.0, -200.0);
    PutOnTable(*m_supply, 300.0, 100.0);
    PutOnTable(counter, 300.0, -100.0);
    circuittest::Hose(*m_unit, kPressurePort, motor, kMotorPortB);
    circuittest::Hose(motor, kMotorPortA, *m_unit, kReturnPort);
    PowerSwitch();
    ASSERT_TRUE(
        circuittest::Wire(counter, electrical::kTimerPlus, *m_supply, electrical::kPlus).GetUnknown());
    ASSERT_TRUE(
        circuittest::Wire(counter, electrical::kTimerMinus, *m_supply, electrical::kMinus).GetUnknown());
    ASSERT_TRUE(circuittest::Wire(*m_switch, kSwitchCommon, *m_supply, electrical::kMinus).GetUnknown());
    ASSERT_TRUE(circuittest::Wire(counter, electrical::kTimerControl, *m_switch, kSwitchNo).GetUnknown());
    Press(counter, electrical::kTimerDisplay);
    ASSERT_TRUE(electrical::TimerDialog()) << "a click on the display opens the settings";
    ASSERT_TRUE(electrical::SetTimer('A', "CR", 999));
    electrical::TimerDialog()->close();
    Start({*m_unit, *m_table});
    Press(*m_supply, electrical::kPowerSwitch);
    Cycle(5);
    ASSERT_TRUE(On()) << "set before the motor, it sees it at once";
    EXPECT_EQ(electrical::ReadTimer(counter).value, 0.0) << "the motor stands";

    Press(*m_unit, kUnitSwitch);
    double expected = 0.0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        Cycle();
        double turns = 0.0;
        motor.GetTerminalValue(kxRevolutionsValue, kMotorZone, turns);
        if (turns > 0.0) expected += turns + 1.0;
    }
    ASSERT_GT(expected, 50.0) << "the motor turned";
    EXPECT_NEAR(electrical::ReadTimer(counter).value, expected, 1e-3 * expected);
}

} // namespace

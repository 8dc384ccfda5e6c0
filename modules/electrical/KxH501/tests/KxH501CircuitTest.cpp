// The pressure switch end to end: power unit P -> hose -> the switch's port, and the DC supply's
// "+" -> the switch's Common, its NO -> the pilot lamp -> the supply's "-", the built modules
// created by ProgID and run by the real calculator. The power unit's relief knob moves the
// pressure at the dead-ended port across the switch's settings.
#include "ValveCircuit.h"

#include "testsupport/EquipmentParts.h"

#include <cmath>
#include <span>

namespace {

using namespace electrical;
using circuittest::RecordValue;
using valvetest::Register;

constexpr int kCommon = 2;
constexpr int kNo = 3;
constexpr int kPort = 4;
constexpr UINT kUnitKnob = 5;
// The switch's knobs start at 10 %; f = 300 and e = 50 psi.
constexpr double kInitialPercent = 10.0;
constexpr double kActuationPercent = (300.0 - 25.0) / 475.73 * 100.0;
constexpr double kDifferentialPercent = 15.0 / 55.0 * 100.0;

class PressureSwitchCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH501.so", "KxWireMini.so", "KxH459.so", "KxH474.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    void Build(double actuationPercent = kActuationPercent,
               double differentialPercent = kDifferentialPercent) {
        KxCOMObject& unit = Add("KxH414");
        m_switch = &Add("KxH477");
        m_supply = &Add("KxH459");
        m_lamps = &Add("KxH474");
        Hose(unit, kUnitPressure, *m_switch, kPort);
        ASSERT_TRUE(circuittest::Wire(*m_supply, kPlus, *m_switch, kCommon).GetUnknown());
        ASSERT_TRUE(circuittest::Wire(*m_switch, kNo, *m_lamps, kUpperA).GetUnknown());
        ASSERT_TRUE(circuittest::Wire(*m_lamps, kUpperB, *m_supply, kMinus).GetUnknown());
        SetStateValue(*m_switch, kInitialPercent, actuationPercent);
        SetStateValue(*m_switch, kInitialPercent, differentialPercent);
        std::string action;
        m_supply->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, electrical::kPowerSwitch}),
                                action, 0);
        SwitchUnitOn();
        Start();
    }

    double PortPressure() { return Solved(*m_switch, kPort, 0); }
    bool Lit() { return RecordValue(*m_lamps, kUpperLamp) == 1; }
    // The unit's relief setting, 200 + 7 × percent psi, then the calculator run until the port's
    // pressure has settled near it; it stays held.
    void SetUnitTo(int percent) {
        Resume();
        TypeKnobPercent(*m_unit, kUnitKnob, percent);
        const double setting = 200.0 + 7.0 * percent;
        EXPECT_TRUE(PauseWhen([&] { return std::fabs(PortPressure() - setting) < 5.0; }))
            << "setting " << setting << ", port " << PortPressure();
    }
    // Runs on until the lamp shows the state; false when it never did.
    bool LampBecomes(bool lit) {
        Resume();
        return PauseWhen([&] { return Lit() == lit; });
    }

    // Runs on for 20 steps; whether the lamp showed the state in every one seen.
    bool Stays(bool lit) {
        const uint64_t from = SimulatedTime();
        Resume();
        bool kept = true;
        PauseWhen([&] {
            kept = kept && Lit() == lit;
            return SimulatedTime() > from + 20 * kTick;
        });
        return kept;
    }

    // The unit's relief knob turned step by step: the lamp shows what each step says, and keeps it.
    struct Step {
        int percent;
        bool lit;
        const char* why;
    };
    void Follow(std::span<const Step> steps) {
        for (const Step& step : steps) {
            SetUnitTo(step.percent);
            EXPECT_TRUE(LampBecomes(step.lit)) << step.why;
            EXPECT_TRUE(Stays(step.lit)) << step.why << ", and stays so";
        }
        Resume();
    }

    KxCOMObject* m_switch = nullptr;
    KxCOMObject* m_supply = nullptr;
    KxCOMObject* m_lamps = nullptr;
};

// 410 psi actuates (over 350), 340 keeps it actuated, 270 releases it (under 300), 340 keeps it
// released: the lamp on the NO contact follows.
TEST_F(PressureSwitchCircuit, TheLampOnTheNoContactFollowsThePressureWithTheSwitchsHysteresis) {
    Build();
    SetUnitTo(0);
    EXPECT_TRUE(LampBecomes(false)) << "200 psi is under the setting";
    const Step steps[] = {
        {30, true, "410 psi reaches the setting plus the differential"},
        {20, true, "340 psi is inside the differential: it stays actuated"},
        {10, false, "270 psi is under the setting"},
        {20, false, "340 psi is inside the differential: it stays released"},
        {30, true, "410 psi again"},
    };
    Follow(steps);
}

// The help page's circuit: the actuation typed as 400 psi, which the knob takes as typed, 78.8 % of
// its travel; the differential left as a new switch has it (10 %, 40.5 psi). From the unit at
// 340 psi the lamp lights only past about 440 psi and goes out again only below 400.
TEST_F(PressureSwitchCircuit, AsThePageSaysTheLampLightsPast440PsiAndGoesOutBelow400) {
    constexpr double kTypedActuationPercent = (400.0 - 25.0) * 100.0 / 475.73;
    Build(kTypedActuationPercent, kInitialPercent);
    const Step steps[] = {
        {20, false, "340 psi"},
        {33, false, "431 psi is short of 440.5"},
        {35, true, "445 psi is past 440.5"},
        {29, true, "403 psi is still above 400"},
        {27, false, "389 psi is below 400"},
    };
    Follow(steps);
}

} // namespace

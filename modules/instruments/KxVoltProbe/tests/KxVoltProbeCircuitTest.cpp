// The voltage probe end to end: the built modules, the banana-plug wire and the calculator
// registered into a private registry and created by ProgID, the wires made as the 3-D view makes
// them, the supply's switch, the pushbutton and the selector worked as the view passes the mouse on,
// and the calculator's settling passes lighting the LED, which is read off the probe drawn in a
// headless OpenGL context.
#include "framework/graphics/tests/GLScene.h"
#include "platform/glheadless.h"
#include "testsupport/EquipmentParts.h"
#include "testsupport/RunningCircuit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using circuittest::Register;
using namespace electrical;

constexpr int kProbeA = 1;
constexpr int kProbeB = 2;
constexpr UINT kSelector = 3;
// The LED's dome in the probe's frame, and how far its lit colour lies from its dark one.
const KxPoint3D kLed(0.0, 7.0, 75.0, 1.0);
constexpr int kLitDifference = 60;

testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxVoltProbe_circuit_test").WithRegistry());

class ProbeCircuit : public circuittest::RunningCircuit {
protected:
    void SetUp() override {
        for (const char* module : {"KxSCalc.so", "KxWireMini.so", "KxH459.so", "KxH462.so", "KxVoltProbe.so"})
            ASSERT_EQ(Register(module), 0) << module;
        m_supply = &Add("KxH459");
        m_station = &Add("KxH462");
        m_probe = &Add("KxVoltProbe");
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        m_dark = LedColour();
    }

    // The LED's colour, the probe drawn from above at the origin.
    std::array<int, 3> LedColour() {
        SetOrthoCamera(m_view, kSize, kSize);
        SetRoomLight({-300.0f, -400.0f, 1500.0f});
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_probe->Draw(0);
        glFinish();
        return PixelAtPoint(kLed);
    }
    // The LED lit or dark, as drawn now.
    const std::function<bool()> Lit = [this] { return LedDifference() > kLitDifference; };
    const std::function<bool()> Dark = [this] { return LedDifference() <= kLitDifference; };
    int LedDifference() {
        const std::array<int, 3> now = LedColour();
        int difference = 0;
        for (size_t i = 0; i < 3; ++i)
            difference += std::abs(now[i] - m_dark[i]);
        return difference;
    }
    static constexpr int kSize = 200;
    pf::HeadlessGL m_gl{kSize, kSize};
    OrthoView m_view{{0.0, 0.0, 1000.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 100.0, 1.0, 3000.0};
    std::array<int, 3> m_dark{};
    KxCOMObject* m_supply = nullptr;
    KxCOMObject* m_station = nullptr;
    KxCOMObject* m_probe = nullptr;
};

// Voltage: the probe across the supply lights once the supply is switched on.
TEST_F(ProbeCircuit, InTheVoltagePositionTheLedShowsTheSupplyAcrossItsJacks) {
    Wire(*m_probe, kProbeA, *m_supply, kPlus);
    Wire(*m_probe, kProbeB, *m_supply, kMinus);
    Start();
    EXPECT_TRUE(Keeps(Dark)) << "the supply is off";
    Press(*m_supply, kPowerSwitch);
    EXPECT_TRUE(Reaches(Lit)) << "the supply is on";
    Press(*m_supply, kPowerSwitch);
    EXPECT_TRUE(Reaches(Dark)) << "and off again";
}

// Both jacks on the supply's "+": no voltage across the probe.
TEST_F(ProbeCircuit, InTheVoltagePositionBothJacksOnThePlusStayDark) {
    Wire(*m_probe, kProbeA, *m_supply, kPlus);
    Wire(*m_probe, kProbeB, *m_supply, kPlus);
    Start();
    Press(*m_supply, kPowerSwitch);
    EXPECT_TRUE(Keeps(Dark));
}

// Continuity through the pushbutton station's NO contact: open, dark; held, the probe's own supply
// comes round and it lights; a click back to the voltage position darkens it though the path holds.
TEST_F(ProbeCircuit, InTheContinuityPositionTheLedShowsAClosedPathThroughTheCircuit) {
    Wire(*m_probe, kProbeA, *m_station, kNoA);
    Wire(*m_probe, kProbeB, *m_station, kNoB);
    Start();
    Press(*m_probe, kSelector);
    EXPECT_TRUE(Keeps(Dark)) << "the contact is open";
    Press(*m_station, kNoButton);
    EXPECT_TRUE(Reaches(Lit)) << "the button closes the path";
    Press(*m_probe, kSelector);
    EXPECT_TRUE(Reaches(Dark)) << "no voltage in the path";
    Release(*m_station);
}

// The jacks wired straight to each other: each sees the other's "+".
TEST_F(ProbeCircuit, InTheContinuityPositionJacksWiredToEachOtherLight) {
    Wire(*m_probe, kProbeA, *m_probe, kProbeB);
    Start();
    EXPECT_TRUE(Keeps(Dark)) << "the voltage position";
    Press(*m_probe, kSelector);
    EXPECT_TRUE(Reaches(Lit));
}

} // namespace

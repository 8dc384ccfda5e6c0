// The gauge on the power unit's pressure line, end to end: the built modules and KxSCalc registered
// by the real quor-regsvr into a private registry and created by ProgID, as the main program does.
// A hose from the unit's P port ends at a gauge port: with the unit switched on the gauge reads the
// unit's relief setting; between the unit's P and R ports, the drop of the hose back. Between two
// hoses on the line of an extending cylinder, it reads the pressure the calculator solves for the
// point between them.
#include "contracts/KxSCalcInterfaces.h"
#include "framework/com/KxCOMObject.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/taskmem.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/SolutionProbe.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kReturnPort = 1;
constexpr int kPressurePort = 2;
// The cylinder's ports and the rod's terminal, with the rod's position among its values.
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;
constexpr UINT kPowerSwitch = 4;
// The unit's relief setting at its knob's default place.
constexpr double kReliefSetting = 700.0;
constexpr useconds_t kPollInterval = 5000;
constexpr int kPolls = quortest::kWaitMs * 1000 / kPollInterval;

using circuittest::AddComponent;
using circuittest::DeleteComponents;
using circuittest::Hose;
using circuittest::Path;
using circuittest::Register;

// One Qt application for the run (the unit's knob and the hose have dialogs); its runtime, cache and
// registry folders stay private.
testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH453_circuit_test").WithRegistry());

double Value(KxCOMObject& component, int terminal) {
    double value = 0.0;
    component.GetTerminalValue(kxPressureValue, terminal, value);
    return value;
}

// The last pressure the gauge's state record holds.
double RecordedPressure(KxCOMObject& gauge) {
    BYTE* block = nullptr;
    if (FAILED(gauge.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1.0;
    int32_t version = 0;
    double pressure = -1.0;
    {
        KxMemoryArchive archive(block, 0);
        archive.ReadInt(version).ReadDouble(pressure);
    }
    CoTaskMemFree(block);
    return version == 2 ? pressure : -1.0;
}

class GaugeCircuit : public testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"KxSCalc.so", "KxH414.so", "KxH495Hose.so", "KxH453.so"})
            ASSERT_EQ(Register(module), 0) << module;
        m_unit = &Add("KxH414");
        m_gauge = &Add("KxH453");
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(kKxComSCalcProgId, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISCalc,
                                   reinterpret_cast<void**>(&m_calc)),
                  S_OK);
    }
    void TearDown() override {
        if (m_calc) {
            m_calc->SetComponents(0, nullptr);
            m_calc->Release();
        }
        DeleteComponents(m_components);
    }

    KxCOMObject& Add(const char* progId) { return AddComponent(m_components, progId); }

    void SwitchUnitOn() {
        std::string action;
        m_unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
    }

    // Hands the components to the calculator, the circuit marked changed as placing it does.
    void Start(std::vector<IUnknown*> components) {
        ASSERT_EQ(m_calc->SetComponents(static_cast<LONG>(components.size()), components.data()), S_OK);
        m_unit->SetModified(kxFluidDomain, kxRebuild);
    }

    // Polls, a bounded number of times, until done() holds; the workers are held while it is asked,
    // and stay held when it holds.
    template <class Done> bool PauseWhen(Done done) {
        for (int i = 0; i < kPolls; ++i, usleep(kPollInterval)) {
            m_calc->Pause();
            if (done()) return true;
            m_calc->Resume();
        }
        m_calc->Pause();
        return false;
    }

    // A deque keeps each component where it is as more are added.
    std::deque<KxCOMObject> m_components;
    // Outlives the calculator's hold on it, which ends in TearDown.
    circuittest::SolutionProbe m_probe;
    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_gauge = nullptr;
    ISCalc* m_calc = nullptr;
};

// The hose ends at port 2; the gauge keeps its reading on its first port, whichever port is used.
TEST_F(GaugeCircuit, TheGaugeOnTheUnitsPressureLineReadsTheUnitsPressure) {
    Hose(*m_unit, kPressurePort, *m_gauge, 2);
    SwitchUnitOn();
    Start({m_unit->GetUnknown(), m_gauge->GetUnknown()});
    EXPECT_TRUE(PauseWhen([&] { return std::fabs(Value(*m_gauge, 1) - kReliefSetting) < 1e-3; }));
    EXPECT_NEAR(Value(*m_gauge, 1), kReliefSetting, 1e-3);
    EXPECT_DOUBLE_EQ(RecordedPressure(*m_gauge), Value(*m_gauge, 1)) << "the needle's pressure";
    int state = -1;
    m_gauge->GetTerminalState(kxFluidDomain, state, 2);
    EXPECT_EQ(state, 3) << "the hose at the gauge's dead end sees it closed";
    m_calc->Resume();
}

// The unit's P and R ports joined through the gauge: the oil circulates freely, and the gauge reads
// only the drop along the hose back to the unit, 2.778 psi for each of the pump's 3.4 L/min.
TEST_F(GaugeCircuit, BetweenTheUnitsPortsItReadsOnlyTheDropOfTheHoseBack) {
    Hose(*m_unit, kPressurePort, *m_gauge, 1);
    Hose(*m_gauge, 2, *m_unit, kReturnPort);
    SwitchUnitOn();
    Start({m_unit->GetUnknown(), m_gauge->GetUnknown()});
    EXPECT_TRUE(PauseWhen([&] { return std::fabs(Value(*m_gauge, 1) - 2.778 * 3.4) < 0.1; }))
        << Value(*m_gauge, 1);
    m_calc->Resume();
}

TEST_F(GaugeCircuit, BetweenTwoHosesOnTheLineOfAnExtendingCylinderReadsThePressureSolvedThere) {
    ASSERT_EQ(Register("KxH444.so"), 0);
    KxCOMObject& cylinder = Add("KxH444");
    Hose(*m_unit, kPressurePort, *m_gauge, 1);
    Hose(*m_gauge, 3, cylinder, kCapEndPort);
    Hose(cylinder, kRodEndPort, *m_unit, kReturnPort);
    SwitchUnitOn();
    Start({m_unit->GetUnknown(), m_gauge->GetUnknown(), cylinder.GetUnknown(), &m_probe});
    const auto rodPosition = [&] {
        double position = 0.0;
        cylinder.GetTerminalValue(kxRodPositionValue, kRod, position);
        return position;
    };
    ASSERT_TRUE(PauseWhen([&] { return rodPosition() > 0.1 * kStroke && rodPosition() < 0.9 * kStroke; }))
        << "the rod never got under way";
    const std::optional<KxVector> x = m_probe.Last();
    ASSERT_TRUE(x);
    int gaugeNode = -1;
    int supplyNode = -1;
    int capNode = -1;
    m_gauge->GetTerminalNode(kxPressureNode, 1, gaugeNode);
    m_unit->GetTerminalNode(kxPressureNode, kPressurePort, supplyNode);
    cylinder.GetTerminalNode(kxPressureNode, kCapEndPort, capNode);
    for (int node : {gaugeNode, supplyNode, capNode})
        ASSERT_TRUE(node >= 0 && static_cast<size_t>(node) < x->size()) << node;
    const auto at = [&](int node) { return (*x)[static_cast<size_t>(node)]; };
    const double reading = Value(*m_gauge, 1);
    EXPECT_DOUBLE_EQ(reading, at(gaugeNode));
    EXPECT_DOUBLE_EQ(RecordedPressure(*m_gauge), reading);
    EXPECT_GT(at(supplyNode), reading) << "the oil flows from the unit";
    EXPECT_GT(reading, at(capNode)) << "on to the cylinder";
    EXPECT_NEAR(at(supplyNode) - reading, reading - at(capNode), 1e-6) << "one flow through both hoses";
    const double before = rodPosition();
    m_calc->Resume();
    EXPECT_TRUE(PauseWhen([&] { return rodPosition() > before; })) << "the rod extends on";
    m_calc->Resume();
}

} // namespace

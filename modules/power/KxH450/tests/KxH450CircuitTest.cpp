// A power unit driving the hydraulic motor through two hoses, end to end: the built modules KxH414,
// KxH495Hose and KxH450, registered by the real quor-regsvr into a private registry and created by
// ProgID, connected as a user connects them and run by the calculator's fluid worker on a clock the
// test moves. The pump's 3.4 L/min (less what the relief valve leaks below its cracking pressure),
// fed in at port B and out at port A, turns the motor forwards at about 1933 r/min; held, the
// flywheel stops it and the pump's flow goes over the relief valve; its state record comes back
// through the module's stream.
#include "calculator/KxSCalcThreadFluid.h"
#include "modules/testsupport/CircuitTestSupport.h"
#include "modules/testsupport/SolutionProbe.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kReturnPort = 1;
constexpr int kPressurePort = 2;
constexpr int kPortA = 1;
constexpr int kPortB = 2;
constexpr UINT kFlywheel = 4;
constexpr UINT kPowerSwitch = 4;
constexpr uint64_t kCycle = 10;
constexpr double kPumpFlow = 3.4;
constexpr double kReliefSetting = 700.0;

namespace fs = std::filesystem;
using circuittest::AddComponent;
using circuittest::DeleteComponents;
using circuittest::Hose;
using circuittest::MakeTempFolder;
using circuittest::Path;
using circuittest::Register;
using circuittest::SerializeOn;

::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(
    new circuittest::PrivateEnvironment("quor-motorcircuit", "KxH450_circuit_test", false));

double SpeedOf(double flow) {
    return 430.76 * flow + 40.531 * flow * flow;
}

class MotorCircuit : public ::testing::Test {
protected:
    void SetUp() override {
        m_registry = MakeTempFolder("quor-motorcircuit-registry");
        ASSERT_FALSE(m_registry.empty());
        setenv("QUOR_REGISTRY_DIR", m_registry.c_str(), 1);
        for (const char* module : {"KxH414.so", "KxH495Hose.so", "KxH450.so"})
            ASSERT_EQ(Register(module), 0) << module;
        m_unit = &AddComponent(m_components, "KxH414");
        m_motor = &AddComponent(m_components, "KxH450");
        Hose(*m_unit, kPressurePort, *m_motor, kPortB);
        Hose(*m_motor, kPortA, *m_unit, kReturnPort);
        m_list = {*m_unit, *m_motor, KxCOMObject(&m_probe)};
        m_worker = std::make_unique<KxSCalcThreadFluid>(&m_list, [this] { return m_now.load(); });
        for (int i = 0; i < 10 && !m_probe.Last(); ++i)
            Cycle();
        ASSERT_TRUE(m_probe.Last()) << "the circuit was never solved";
    }
    void TearDown() override {
        m_worker.reset();
        m_list.clear();
        DeleteComponents(m_components);
        unsetenv("QUOR_REGISTRY_DIR");
        fs::remove_all(m_registry);
    }

    void Cycle(int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_now += kCycle;
            m_worker->RunCycle();
        }
    }
    double Speed() {
        double speed = 0.0;
        m_motor->GetTerminalValue(kxShaftSpeedValue, kFlywheel, speed);
        return speed;
    }
    double Solved(KxCOMObject& component, int kind, int terminal) {
        int node = -1;
        component.GetTerminalNode(kind, terminal, node);
        const std::optional<KxVector> x = m_probe.Last();
        EXPECT_TRUE(x && node >= 0 && static_cast<size_t>(node) < x->size()) << node;
        return x && node >= 0 && static_cast<size_t>(node) < x->size() ? (*x)[static_cast<size_t>(node)]
                                                                       : 0.0;
    }
    // The flow through the motor, leaving it at port A, and the pressure it costs from B to A.
    double Flow() {
        double sign = 0.0;
        m_motor->GetTerminalValue(kxFlowSignValue, kPortA, sign);
        return sign * Solved(*m_motor, kxFlowNode, kPortA);
    }
    double Drop() {
        return Solved(*m_motor, kxPressureNode, kPortB) - Solved(*m_motor, kxPressureNode, kPortA);
    }
    void SwitchOn() {
        std::string action;
        m_unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
    }

    fs::path m_registry;
    std::deque<KxCOMObject> m_components;
    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_motor = nullptr;
    circuittest::SolutionProbe m_probe;
    KxComponentList m_list;
    std::atomic<uint64_t> m_now{1000};
    std::unique_ptr<KxSCalcThreadFluid> m_worker;
};

TEST_F(MotorCircuit, ThePumpsFlowTurnsTheMotorAtAbout1933RevolutionsAMinute) {
    Cycle(20);
    EXPECT_EQ(Speed(), 0.0) << "the unit starts switched off";
    SwitchOn();
    Cycle(20);
    const double flow = Flow();
    EXPECT_NEAR(flow, kPumpFlow, 0.02) << "all but the relief valve's leak";
    EXPECT_NEAR(Speed(), SpeedOf(flow), 1e-6);
    EXPECT_NEAR(Speed(), 1933.0, 10.0);
    EXPECT_NEAR(Drop(), 25.641 * flow - 2.5627 * flow * flow, 1e-6);
    double revolutions = 0.0;
    m_motor->GetTerminalValue(kxRevolutionsValue, kPortA, revolutions);
    EXPECT_NEAR(revolutions, Speed() * kCycle / 60000.0, 1e-9);
}

// Held, the motor lets through only what 5000 psi per L/min allows at the relief setting: too little
// to turn. Let go, it turns again.
TEST_F(MotorCircuit, HeldByTheMouseTheFlywheelStopsAndTheReliefValveTakesThePumpsFlow) {
    SwitchOn();
    Cycle(20);
    ASSERT_GT(Speed(), 1900.0);
    std::string action;
    m_motor->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kFlywheel}), action, 0);
    ASSERT_EQ(action, kxCautionPart);
    Cycle(20);
    EXPECT_EQ(Speed(), 0.0);
    EXPECT_NEAR(Solved(*m_unit, kxPressureNode, kPressurePort), kReliefSetting, 5.0);
    EXPECT_NEAR(Drop(), 5000.0 * Flow(), 1e-6);
    m_motor->OnButtonUp(0, KxPoint3D(), action);
    Cycle(20);
    EXPECT_NEAR(Speed(), SpeedOf(Flow()), 1e-6);
    EXPECT_GT(Speed(), 1900.0);
}

// The motor's record through its stream: a motor made afresh from it has its speed, turn and last
// step.
TEST_F(MotorCircuit, ItsRecordComesBackThroughItsStream) {
    SwitchOn();
    Cycle(23);
    const double speed = Speed();
    double revolutions = 0.0;
    m_motor->GetTerminalValue(kxRevolutionsValue, kPortA, revolutions);
    ASSERT_GT(speed, 1900.0);
    m_worker.reset();

    const fs::path file = MakeTempFolder("quor-motor-file") / "motor.bin";
    {
        pf::File out(file.string(), pf::File::modeWriteCreate);
        pf::Archive archive(out, pf::Archive::store);
        ASSERT_EQ(SerializeOn(*m_motor, archive), S_OK);
        archive.Close();
    }
    KxCOMObject& reopened = AddComponent(m_components, "KxH450");
    {
        pf::File in(file.string(), pf::File::modeRead);
        pf::Archive archive(in, pf::Archive::load);
        ASSERT_EQ(SerializeOn(reopened, archive), S_OK);
    }
    fs::remove_all(file.parent_path());
    double reopenedSpeed = 0.0;
    double reopenedRevolutions = 0.0;
    reopened.GetTerminalValue(kxShaftSpeedValue, kFlywheel, reopenedSpeed);
    reopened.GetTerminalValue(kxRevolutionsValue, kPortA, reopenedRevolutions);
    EXPECT_EQ(reopenedSpeed, speed);
    EXPECT_EQ(reopenedRevolutions, revolutions);
}

} // namespace

// The measuring flask end to end: power unit P -> pressure-compensated flow control valve -> flask,
// through the real calculator and the built modules. The valve sets one litre per minute, which
// fills the flask at its rate until "Empty Plastic Flask" empties it.
#include "ValveCircuit.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"

#include <cmath>
#include <numbers>

namespace {

using valvetest::Register;

constexpr int kValveInlet = 1;
constexpr int kValveOutlet = 2;
constexpr UINT kValveKnob = 3;
constexpr int kFlaskPort = 1;
constexpr int kEmptyFlask = 42004;
constexpr double kOneLitrePercent = 100.0 / 11.37;
// One litre per minute in mm of column per simulated ms.
const double kRise = 1.0e6 / (std::numbers::pi * 35.5 * 35.5) / 60000.0;

class FlaskCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH438.so", "KxH495Flask.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // The level the flask's state record holds; -1 when it cannot be read.
    static double Level(KxCOMObject& flask) {
        BYTE* block = nullptr;
        if (FAILED(flask.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1.0;
        int32_t version = 0;
        double level = -1.0;
        KxMemoryArchive(block, 0).ReadInt(version).ReadDouble(level);
        CoTaskMemFree(block);
        return version == 2 ? level : -1.0;
    }
};

TEST_F(FlaskCircuit, FillsAtTheLinesFlowAndEmptiesByCommand) {
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& valve = Add("KxH438");
    KxCOMObject& flask = Add("KxH495Flask");
    Hose(unit, kUnitPressure, valve, kValveInlet);
    Hose(valve, kValveOutlet, flask, kFlaskPort);
    TypeKnobPercent(valve, kValveKnob, 20);
    SetStateValue(valve, 20.0, kOneLitrePercent);
    SwitchUnitOn();
    Start();
    ASSERT_TRUE(PauseWhen([&] { return Level(flask) > 2.0; }, kLongBoundMs)) << Level(flask);
    EXPECT_NEAR(FlowOut(flask, kFlaskPort), -1.0, 1e-9) << "a litre per minute enters";
    EXPECT_NEAR(Solved(flask, kFlaskPort, 0), 0.0, 1e-9) << "at the open vessel's 0 psi";
    const double first = Level(flask);
    const uint64_t from = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return Level(flask) > first + 12.0; }, kLongBoundMs)) << Level(flask);
    const double rate = (Level(flask) - first) / static_cast<double>(SimulatedTime() - from);
    EXPECT_NEAR(rate, kRise, 0.05 * kRise) << "within a few cycles of the clock";
    std::string result;
    flask.OnCommand(kEmptyFlask, result);
    EXPECT_EQ(Level(flask), 0.0);
    Resume();
    EXPECT_TRUE(PauseWhen([&] { return Level(flask) > 1.0; })) << "and fills again";
    Resume();
}

} // namespace

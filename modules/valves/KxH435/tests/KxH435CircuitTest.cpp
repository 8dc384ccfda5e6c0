// The sequence valve between two cylinders, end to end: power unit P -> gauge A, A -> the first
// cylinder's cap end, A -> valve P, valve S -> the second cylinder's cap end; the two rod ends and
// the valve's drain return to the unit's T through gauges B and C used as junctions. Through the
// real calculator and the built modules.
#include "ValveCircuit.h"
#include "testsupport/EquipmentParts.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kValveS = 1;
constexpr int kValveD = 2;
constexpr int kValveP = 3;
constexpr UINT kKnob = 4;
using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kStroke;

class SequenceCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH453.so", "KxH447.so", "KxH444.so", "KxH435.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // The knob typed to the percent first, unless it is 0 (a new valve's 900 psi).
    void Build(int percent) {
        KxCOMObject& unit = Add("KxH414");
        KxCOMObject& supply = Add("KxH453");
        KxCOMObject& returns = Add("KxH453");
        KxCOMObject& tank = Add("KxH453");
        m_valve = &Add("KxH435");
        m_first = &Add("KxH447");
        m_second = &Add("KxH444");
        Hose(unit, kUnitPressure, supply, 1);
        Hose(supply, 2, *m_first, kCapEndPort);
        Hose(supply, 3, *m_valve, kValveP);
        Hose(*m_valve, kValveS, *m_second, kCapEndPort);
        Hose(*m_first, kRodEndPort, returns, 1);
        Hose(*m_second, kRodEndPort, returns, 2);
        Hose(returns, 3, tank, 1);
        Hose(*m_valve, kValveD, tank, 2);
        Hose(tank, 3, unit, kUnitReturn);
        if (percent != 0) TypeKnobPercent(*m_valve, kKnob, percent);
        SwitchUnitOn();
        Start();
    }

    double First() { return Quantity(*m_first, kxRodPositionValue, kRod); }
    double Second() { return Quantity(*m_second, kxRodPositionValue, kRod); }

    KxCOMObject* m_valve = nullptr;
    KxCOMObject* m_first = nullptr;
    KxCOMObject* m_second = nullptr;
};

// At a new valve's 900 psi, above the unit's 700, the second cylinder never moves.
TEST_F(SequenceCircuit, AboveTheUnitsPressureTheSecondCylinderNeverMoves) {
    Build(0);
    ASSERT_TRUE(PauseWhen([&] { return First() == kStroke; }, kLongBoundMs))
        << "the first extends: " << First();
    const uint64_t stalledAt = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return SimulatedTime() > stalledAt + 50 * kTick; }));
    EXPECT_EQ(Second(), 0.0);
    Resume();
}

// Turned to 515 psi, the valve lets the second cylinder move, but only once the first has reached
// its stop and the pressure at P has risen past the setting.
TEST_F(SequenceCircuit, BelowTheUnitsPressureTheSecondCylinderMovesOnlyAfterTheFirstStalls) {
    Build(50);
    bool early = false;
    ASSERT_TRUE(PauseWhen(
        [&] {
            if (First() < kStroke && Second() > 0.0) early = true;
            return Second() == kStroke;
        },
        kLongBoundMs))
        << "the second extends: " << Second() << ", the first at " << First();
    EXPECT_FALSE(early) << "the second moved while the first still did";
    EXPECT_EQ(First(), kStroke);
    Resume();
}

} // namespace

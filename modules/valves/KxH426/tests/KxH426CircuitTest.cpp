// The pressure reducing valve on the power unit's line, end to end: power unit P -> gauge -> valve P,
// valve T -> power unit T, valve R -> a second gauge, whose other ports are free, through the real
// calculator and the built modules.
#include "ValveCircuit.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kGaugeIn = 1;
constexpr int kGaugeOut = 2;
constexpr int kValveP = 1;
constexpr int kValveT = 2;
constexpr int kValveR = 3;
constexpr UINT kKnob = 4;
constexpr double kInitialPercent = 5.0;

class ReducingCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH453.so", "KxH426.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    void Build() {
        KxCOMObject& unit = Add("KxH414");
        m_supply = &Add("KxH453");
        m_reduced = &Add("KxH453");
        m_valve = &Add("KxH426");
        Hose(unit, kUnitPressure, *m_supply, kGaugeIn);
        Hose(*m_supply, kGaugeOut, *m_valve, kValveP);
        Hose(*m_valve, kValveT, unit, kUnitReturn);
        Hose(*m_valve, kValveR, *m_reduced, kGaugeIn);
        SwitchUnitOn();
        Start();
    }

    double Supply() { return Quantity(*m_supply, kxPressureValue, kGaugeIn); }
    double Reduced() { return Quantity(*m_reduced, kxPressureValue, kGaugeIn); }

    KxCOMObject* m_supply = nullptr;
    KxCOMObject* m_reduced = nullptr;
    KxCOMObject* m_valve = nullptr;
};

// The unit's line stands at its 700 psi; the valve holds the line at R at 150 psi, with the knob at
// its 5 %, at 400 psi with it at 30 %, and at the low end of its range, just above 100 psi, with the
// knob at 0 %.
TEST_F(ReducingCircuit, TheValveHoldsItsOutletAtTheSetting) {
    Build();
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(Reduced() - 150.0) < 1e-6 && Supply() > 690.0; }))
        << "reduced " << Reduced() << ", supply " << Supply();
    SetStateValue(*m_valve, kInitialPercent, 30.0);
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(Reduced() - 400.0) < 1e-6; })) << "reduced " << Reduced();
    EXPECT_GT(Supply(), 690.0);
    Resume();
    TypeKnobPercent(*m_valve, kKnob, 0);
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(Reduced() - 100.01) < 1e-6; })) << "reduced " << Reduced();
    EXPECT_GT(Supply(), 690.0);
    Resume();
}

// Turned above the unit's line, the valve no longer reduces: R follows P.
TEST_F(ReducingCircuit, AboveTheSupplyTheOutletFollowsTheInlet) {
    Build();
    TypeKnobPercent(*m_valve, kKnob, 90);
    ASSERT_TRUE(PauseWhen([&] { return Supply() > 650.0 && std::fabs(Reduced() - Supply()) < 1e-6; }))
        << "reduced " << Reduced() << ", supply " << Supply();
    Resume();
}

} // namespace

// Two cylinders trapped behind a centred lever valve and joined through a valve or a manifold, end
// to end through the real calculator and the built modules: power unit P -> lever valve P, valve T
// -> the unit's T; valve A -> the first cylinder's cap end, on through the joining element to the
// second's cap end, the element's drain to the unit's T; valve B -> both rod ends. The lever drives
// them out, then centres: from then on no pump reaches them, so nothing may move and no trapped line
// may gain pressure, nor lose it to a drain, whatever the joining element's knob is turned to.
#include "ValveCircuit.h"
#include "testsupport/EquipmentParts.h"

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace hydraulic;
using valvetest::Register;

// The lever valve's positions: P to A, centred.
constexpr double kLeverPA = 0.0;
constexpr double kLeverCentre = 1.0;
// The percent the relief valve's screw starts at; the reducing valve's ports and knob.
constexpr double kReliefStart = 5.0;
constexpr int kReducingP = 1;
constexpr int kReducingT = 2;
constexpr int kReducingR = 3;
constexpr UINT kReducingKnob = 4;
// How long the trapped cylinders are watched, simulated ms: a rod that moves at all moves within the
// first steps.
constexpr uint64_t kWatchedSpan = 800;
// A change of a trapped line's pressure beyond the solver's own tolerance, psi.
constexpr double kShift = 0.5;

class TrappedCircuit;

// One circuit: the element that joins the first cap end's line to the second's, by its ports (drain
// 0: none), when the lever centres, and what is turned once it has.
struct TrappedCase {
    const char* name;
    const char* element;
    int in, out, drain;
    // Whether the lever may centre: the cylinders as the lever has driven them so far.
    bool (*driven)(double first, double second);
    void (*turn)(TrappedCircuit& circuit);
};

void PrintTo(const TrappedCase& trapped, std::ostream* out) {
    *out << trapped.name;
}

class TrappedCircuit : public valvetest::ValveCircuit, public testing::WithParamInterface<TrappedCase> {
public:
    using ValveCircuit::SetStateValue;
    using ValveCircuit::TypeKnobPercent;

    KxCOMObject* m_element = nullptr;

protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH417.so", "KxH447.so", "KxH444.so", "KxH453.so", "KxH492.so",
                                   "KxH441.so", "KxH435.so", "KxH423.so", "KxH426.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // Gauges serve as the junctions: on the first cap end's line, on the rod ends' line, and on the
    // return to the unit's tank, which keeps a port for an element's drain.
    void Build(const TrappedCase& trapped) {
        KxCOMObject& unit = Add("KxH414");
        m_valve = &Add("KxH417");
        m_cylinders = {&Add("KxH447"), &Add("KxH444")};
        KxCOMObject& capJoint = Add("KxH453");
        KxCOMObject& rodJoint = Add("KxH453");
        m_tank = &Add("KxH453");
        Hose(unit, kUnitPressurePort, *m_valve, kLeverP);
        Hose(*m_valve, kLeverT, *m_tank, kGaugePort1);
        Hose(*m_tank, kGaugePort2, unit, kUnitReturnPort);
        Hose(*m_valve, kLeverA, capJoint, kGaugePort1);
        Hose(capJoint, kGaugePort2, *m_cylinders[0], kCapEndPort);
        Hose(*m_valve, kLeverB, rodJoint, kGaugePort1);
        Hose(rodJoint, kGaugePort2, *m_cylinders[0], kRodEndPort);
        Hose(rodJoint, kGaugePort3, *m_cylinders[1], kRodEndPort);
        m_element = &Add(trapped.element);
        Hose(capJoint, kGaugePort3, *m_element, trapped.in);
        Hose(*m_element, trapped.out, *m_cylinders[1], kCapEndPort);
        if (trapped.drain != 0) Hose(*m_element, trapped.drain, *m_tank, kGaugePort3);
        SwitchUnitOn();
        Start();
    }

    double Rod(int cylinder) { return Quantity(*m_cylinders[cylinder], kxRodPositionValue, kRod); }
    // Both ports of both cylinders, and the element's.
    std::vector<double> Pressures() {
        std::vector<double> pressures;
        for (KxCOMObject* cylinder : m_cylinders)
            for (int port : {kRodEndPort, kCapEndPort})
                pressures.push_back(Solved(*cylinder, port, kxPressureNode));
        for (int port = 1; port <= 3; ++port)
            pressures.push_back(Solved(*m_element, port, kxPressureNode));
        return pressures;
    }

    KxCOMObject* m_valve = nullptr;
    std::array<KxCOMObject*, 2> m_cylinders{};
    // The return to the unit's tank, with a free port for a drain.
    KxCOMObject* m_tank = nullptr;
};

bool HalfOut(double first, double second) {
    return first > 0.5 * kStroke || second > 0.5 * kStroke;
}
bool FirstOut(double first, double) {
    return first == kStroke;
}

void NoTurn(TrappedCircuit&) {}
// From a new valve's 900 psi, above the unit's 700, to 515.
void SequenceDown(TrappedCircuit& circuit) {
    TrappedCircuit::TypeKnobPercent(*circuit.m_element, kSequenceKnob, 50);
}
void ReliefDown(TrappedCircuit& circuit) {
    TrappedCircuit::SetStateValue(*circuit.m_element, kReliefStart, 0.0);
}
void ReducingUp(TrappedCircuit& circuit) {
    TrappedCircuit::TypeKnobPercent(*circuit.m_element, kReducingKnob, 90);
}

const TrappedCase kCases[] = {
    {"Manifold", "KxH492", kManifoldPort1, kManifoldPort2, 0, HalfOut, NoTurn},
    {"CheckValve", "KxH441", kCheckInlet, kCheckOutlet, 0, HalfOut, NoTurn},
    {"SequenceValveTurnedDown", "KxH435", kSequenceP, kSequenceS, kSequenceD, FirstOut, SequenceDown},
    {"ReliefValveTurnedDown", "KxH423", kReliefP, kReliefT, 0, HalfOut, ReliefDown},
    {"ReducingValveTurnedUp", "KxH426", kReducingP, kReducingR, kReducingT, HalfOut, ReducingUp},
};

TEST_P(TrappedCircuit, CentredNothingMovesAndNoTrappedLineGainsOrLosesPressure) {
    const TrappedCase& trapped = GetParam();
    Build(trapped);
    SetLeverPosition(*m_valve, kLeverPA);
    ASSERT_TRUE(PauseWhen([&] { return trapped.driven(Rod(0), Rod(1)); }, kLongBoundMs))
        << "driven: " << Rod(0) << ", " << Rod(1);
    SetLeverPosition(*m_valve, kLeverCentre);
    const std::array<double, 2> centred{Rod(0), Rod(1)};
    const auto still = [&] { return Rod(0) == centred[0] && Rod(1) == centred[1]; };
    Resume();
    // The first solve after the lever centred settles the trapped lines' pressures.
    const uint64_t centredAt = SimulatedTime();
    ASSERT_TRUE(PauseWhen([&] { return !still() || SimulatedTime() > centredAt + 10 * kTick; }));
    ASSERT_TRUE(still()) << "centring moved " << Rod(0) << ", " << Rod(1);
    const std::vector<double> settled = Pressures();
    ASSERT_NO_FATAL_FAILURE(trapped.turn(*this));
    Resume();

    std::string shifted;
    const uint64_t turnedAt = SimulatedTime();
    const bool watched = PauseWhen(
        [&] {
            const std::vector<double> now = Pressures();
            for (size_t k = 0; k < now.size() && shifted.empty(); ++k)
                if (std::fabs(now[k] - settled[k]) > kShift)
                    shifted = "line " + std::to_string(k) + " from " + std::to_string(settled[k]) + " to " +
                              std::to_string(now[k]);
            return !still() || !shifted.empty() || SimulatedTime() > turnedAt + kWatchedSpan;
        },
        kLongBoundMs);
    EXPECT_TRUE(watched);
    EXPECT_TRUE(still()) << "moved to " << Rod(0) << ", " << Rod(1);
    EXPECT_EQ(shifted, "");
    Resume();
}

INSTANTIATE_TEST_SUITE_P(Joined, TrappedCircuit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TrappedCase>& info) { return info.param.name; });

} // namespace

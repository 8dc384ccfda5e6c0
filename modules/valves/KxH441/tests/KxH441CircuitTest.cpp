// The check valve on the power unit's line, end to end: power unit P -> gauge -> valve -> power unit
// T, the valve hosed with its inlet towards the unit and the other way round, through the real
// calculator and the built modules; and the pump's flow shared between valves in parallel, the ball
// that the flow pushes shown in the valve's cut-away window.
#include "ValveCircuit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kGaugeIn = 1;
constexpr int kGaugeOut = 2;
constexpr int kOutlet = 1;
constexpr int kInlet = 2;
constexpr double kResistance = 3.4596;
constexpr double kHoseDrop = 2.778;
constexpr double kUnitSetting = 700.0;

class CheckCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH453.so", "KxH441.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // The valve between the gauge and the unit's return, its port from facing the gauge.
    void Build(int from) {
        KxCOMObject& unit = Add("KxH414");
        m_gauge = &Add("KxH453");
        m_valve = &Add("KxH441");
        Hose(unit, kUnitPressure, *m_gauge, kGaugeIn);
        Hose(*m_gauge, kGaugeOut, *m_valve, from);
        Hose(*m_valve, from == kInlet ? kOutlet : kInlet, unit, kUnitReturn);
        SwitchUnitOn();
        Start();
    }

    double Reading() { return Quantity(*m_gauge, kxPressureValue, kGaugeIn); }

    KxCOMObject* m_gauge = nullptr;
    KxCOMObject* m_valve = nullptr;
};

// From inlet to outlet the pump's flow passes with the valve's linear drop; the gauge reads that and
// the two hoses behind it.
TEST_F(CheckCircuit, FromItsInletTheValvePassesThePumpsFlow) {
    Build(kInlet);
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(FlowOut(*m_valve, kOutlet) - 3.4) < 0.02; }))
        << FlowOut(*m_valve, kOutlet);
    const double flow = FlowOut(*m_valve, kOutlet);
    const double across = Solved(*m_valve, kInlet, 0) - Solved(*m_valve, kOutlet, 0);
    EXPECT_NEAR(across, kResistance * flow, 1e-6);
    EXPECT_NEAR(Reading(), across + 2 * kHoseDrop * flow, 0.05);
    Resume();
}

// From the outlet the valve blocks the line: no flow passes and the unit's relief valve holds its
// setting on the gauge.
TEST_F(CheckCircuit, FromItsOutletTheValveBlocksTheLine) {
    Build(kOutlet);
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(Reading() - kUnitSetting) < 1.0; })) << Reading();
    EXPECT_NEAR(FlowOut(*m_valve, kOutlet), 0.0, 1e-9);
    EXPECT_NEAR(FlowOut(*m_valve, kInlet), 0.0, 1e-9);
    const uint64_t settledAt = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return SimulatedTime() > settledAt + 20 * kTick; }));
    EXPECT_NEAR(Reading(), kUnitSetting, 1.0) << "and keeps blocking it";
    EXPECT_NEAR(FlowOut(*m_valve, kOutlet), 0.0, 1e-9);
    Resume();
}

// The pump's flow shared by n valves in parallel between two manifolds (power unit P -> manifold side
// port, its ports 2 on -> the valves' inlets, the valves' outlets -> the other manifold's ports 2 on,
// its side port -> power unit T), or one valve hosed outlet first; the first valve's window open.
struct BallCase {
    int valves;
    bool reversed;
    // The flow entering at the inlet, and the ball's travel in percent of the way from the fully
    // open ball (0) to the seat (100): 100 - (flow / 3.4 x 30 + 70), truncated.
    double inletFlow;
    int travel;
};

std::ostream& operator<<(std::ostream& out, const BallCase& c) {
    return out << c.valves << (c.reversed ? " reversed" : "");
}

constexpr int kCutawayCommand = 42101;
constexpr int kSidePort = 1;
// The ball's box: from x 142 fully open to 176 on its seat, 16 pixels wide, rows 152 to 167.
constexpr int kOpenBallEnd = 142;
constexpr int kSeatedBallEnd = 176;
constexpr int kBallRow = 159;
constexpr QRgb kBall = 0xFF7D0000;

class CheckWindow : public CheckCircuit, public testing::WithParamInterface<BallCase> {
protected:
    void SetUp() override {
        CheckCircuit::SetUp();
        ASSERT_EQ(Register("KxH489.so"), 0);
    }

    // The shown cut-away window of the valve, found by its title.
    static QWidget* Window() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle().startsWith("Check Valve - H441")) return window;
        return nullptr;
    }

    // The last column of the ball on the row through its middle, as the window shows it; -1 when none.
    static int BallEnd(QWidget& window) {
        const QImage shot = window.grab().toImage();
        int end = -1;
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, kBallRow) == kBall) end = x;
        return end;
    }
};

TEST_P(CheckWindow, TheWindowShowsTheBallWhereTheRunningValvesInletFlowPutsIt) {
    const BallCase& c = GetParam();
    KxCOMObject& unit = Add("KxH414");
    std::vector<KxCOMObject*> valves;
    for (int valve = 0; valve < c.valves; ++valve)
        valves.push_back(&Add("KxH441"));
    // Opened before the hoses: a press on a port makes the hose hanging there the active part, which
    // would take the command.
    std::string result;
    valves[0]->OnCommand(kCutawayCommand, result);
    QWidget* window = Window();
    ASSERT_NE(window, nullptr) << "the command opens no window";
    if (c.reversed) {
        Hose(unit, kUnitPressure, *valves[0], kOutlet);
        Hose(*valves[0], kInlet, unit, kUnitReturn);
    } else {
        KxCOMObject& from = Add("KxH489");
        KxCOMObject& to = Add("KxH489");
        Hose(unit, kUnitPressure, from, kSidePort);
        Hose(to, kSidePort, unit, kUnitReturn);
        for (int valve = 0; valve < c.valves; ++valve) {
            Hose(from, 2 + valve, *valves[valve], kInlet);
            Hose(*valves[valve], kOutlet, to, 2 + valve);
        }
    }
    SwitchUnitOn();
    Start();

    const auto inletFlow = [&] { return -FlowOut(*valves[0], kInlet); };
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(inletFlow() - c.inletFlow) < 0.01; })) << inletFlow();
    for (KxCOMObject* valve : valves)
        EXPECT_NEAR(-FlowOut(*valve, kInlet), inletFlow(), 1e-6) << "the valves share the flow alike";
    const int end = kOpenBallEnd + (kSeatedBallEnd - kOpenBallEnd) * c.travel / 100;
    // The window steps on its own timer, with the values the valve last gave it.
    Resume();
    int shown = -1;
    EXPECT_TRUE(PauseWhen([&] {
        QCoreApplication::processEvents();
        shown = BallEnd(*window);
        return shown == end - 1;
    })) << "the ball's last column is "
        << shown << ", its box ends at " << end;
    Resume();
}

INSTANTIATE_TEST_SUITE_P(Shares, CheckWindow,
                         testing::Values(BallCase{1, false, 3.4, 0}, BallCase{2, false, 1.7, 15},
                                         BallCase{4, false, 0.85, 22}, BallCase{1, true, 0.0, 100}));

} // namespace

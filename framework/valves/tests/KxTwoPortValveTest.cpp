// The port rows of the two-port valves, for each link pattern, with and without the valve blocked,
// and the flow control valves' state record.
#include "ValveTestSupport.h"

#include "framework/cutview/KxCutAway.h"
#include "framework/knob/KxSingleAdjustKnob.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxTwoPortValve.h"

#include <array>
#include <optional>

namespace {

// A valve's view without a window of its own: these records open none.
class WindowlessView : public KxCutView {
public:
    WindowlessView() : KxCutView(0, 0) {}

protected:
    void Animate() override {}
    void DrawOverPaths(QPainter*) override {}
    void DrawUnderPaths(QPainter*) override {}
};

// Despite its name this does make a view. It is the factory handed to every KxCutAway here, and a
// cut-away that never needs a view stays empty.
std::unique_ptr<KxCutView> NoView() {
    return std::make_unique<WindowlessView>();
}

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Row;
using valvetest::TestLine;

// One call of AppendPortRows and what it must leave behind. A row is its residual, then its column
// and coefficient pairs. A port's held row is pressure less held value: port 0 gives 10 - 7 = 3 in
// column 0, port 1 gives 20 - 8 = 12 in column 1. The equal-pressure row is 10 - 20 = -10 with 1
// and -1. A row {-0.3, {{3, -1}}} sets port 1's leaving flow to zero, its coefficient being the
// port's sign.
struct PortRowCase {
    const char* name;
    std::array<bool, 2> linked;
    // Changes the order of the rows, not their content. With neither port linked, 1 puts port 1's
    // row in front; with both linked and the valve blocked, 1 puts port 0's row in front.
    int first;
    bool blocked;
    // The states the two lines answer.
    std::array<int, 2> states;
    // With both ports linked and blocked, the line answering 3 gets a held-pressure row and the
    // line answering 1 a zero-flow row.
    std::vector<Row> rows;
    // The closed flags the rows leave on the ports; unset where no row touches them.
    std::array<std::optional<int>, 2> closed;
};

// Port 0: pressure 10 at node 0, leaving flow 0.2 (flow node 2, sign 1), held at 7; port 1: 20 at
// node 1, leaving flow -0.3 (flow node 3, sign -1), held at 8.
const PortRowCase kCases[] = {
    {"neither, open", {false, false}, 0, false, {1, 1}, {{3, {{0, 1}}}, {-10, {{0, 1}, {1, -1}}}}, {}},
    {"neither, blocked, port 1 first", {false, false}, 1, true, {1, 1}, {{12, {{1, 1}}}, {3, {{0, 1}}}}, {}},
    {"port 1 only, blocked",
     {false, true},
     0,
     true,
     {1, 1},
     {{3, {{0, 1}}}, {-0.3, {{3, -1}}}},
     {1, std::nullopt}},
    {"port 0 only, open, its line closed beyond",
     {true, false},
     0,
     false,
     {3, 1},
     {{-10, {{0, 1}, {1, -1}}}, {3, {{0, 1}}}},
     {std::nullopt, 0}},
    {"both, blocked", {true, true}, 0, true, {3, 1}, {{-0.3, {{3, -1}}}, {3, {{0, 1}}}}, {1, 0}},
    {"both, blocked, port 1 first",
     {true, true},
     1,
     true,
     {3, 1},
     {{3, {{0, 1}}}, {-0.3, {{3, -1}}}},
     {1, 0}},
};

class TwoPortRows : public testing::Test {
protected:
    // The ports point into m_terminals rather than copying them, so links and flags set on the
    // fixture's terminals are what AppendPortRows sees and changes.
    std::array<kxvalve::Port, 2> Ports() {
        std::array<kxvalve::Port, 2> ports;
        for (int k = 0; k < 2; ++k) {
            ports[k].terminal = &m_terminals[k];
            ports[k].at.pressureNode = k;
            ports[k].at.flowNode = 2 + k;
            ports[k].at.sign = k == 0 ? 1.0 : -1.0;
            ports[k].at.pressure = k == 0 ? 10.0 : 20.0;
            ports[k].at.flow = k == 0 ? 0.2 : -0.3;
            ports[k].held = k == 0 ? 7.0 : 8.0;
        }
        return ports;
    }

    std::array<KxTerminalHydM, 2> m_terminals{KxTerminalHydM(nullptr, 1), KxTerminalHydM(nullptr, 1)};
    std::array<InProcess<TestLine>, 2> m_lines{valvetest::Make<TestLine>(), valvetest::Make<TestLine>()};
};

TEST_F(TwoPortRows, WritesTheRowsOfEachLinkPatternAndSetsTheReportingFlags) {
    for (const PortRowCase& c : kCases) {
        for (int k = 0; k < 2; ++k) {
            // The terminals are shared by all cases, so an empty object has to clear the link an
            // earlier case may have left.
            m_terminals[k].SetLink(c.linked[k] ? m_lines[k].component : KxCOMObject(), 1);
            // The rows write 0 or 1, so -1 marks a flag that no row has touched; value_or(-1)
            // below expects it to survive.
            m_terminals[k].SetClosed(-1);
            m_lines[k].model->state = c.states[k];
        }
        // Rows are appended, so each case starts from an empty matrix and residual.
        KxMatrix jacobian;
        KxVector residual;
        EXPECT_TRUE(kxvalve::AppendPortRows(Ports(), c.first, c.blocked, &jacobian, residual, 4)) << c.name;
        EXPECT_EQ(CompareRows(valvetest::ReadRows(jacobian, residual), c.rows), "") << c.name;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(m_terminals[k].IsClosed(), c.closed[k].value_or(-1)) << c.name << " port " << k;
    }
}

// The one pattern that AppendPortRows declines: it returns false and must leave matrix and
// residual empty, so that the valve can add its own rows without finding half a set there.
TEST_F(TwoPortRows, TwoLinkedLinesThroughAnOpenValveAreLeftToTheValve) {
    for (int k = 0; k < 2; ++k)
        valvetest::Link(m_terminals[k], m_lines[k]);
    KxMatrix jacobian;
    KxVector residual;
    EXPECT_FALSE(kxvalve::AppendPortRows(Ports(), 0, false, &jacobian, residual, 4));
    EXPECT_EQ(jacobian.GetRows(), 0);
    EXPECT_TRUE(residual.empty());
}

// The flag is set by hand here. In the table above it is the rows that set it, each port's flag
// following the line on the opposite port, so BlockedState can pass that state across a blocked
// valve.
TEST_F(TwoPortRows, ABlockedValveReportsTheOtherPortsFlag) {
    m_terminals[1].SetClosed(1);
    EXPECT_EQ(kxvalve::BlockedState(m_terminals[1]), kxClosedState);
    m_terminals[1].SetClosed(0);
    EXPECT_EQ(kxvalve::BlockedState(m_terminals[1]), kxOpenState);
}

class RecordKnob : public KxSingleAdjustKnob {
public:
    RecordKnob() : KxSingleAdjustKnob(nullptr) {}
    void DrawGeometry(int) override {}
};

// The record a flow control valve of version 3 writes: the knob at 40 %, then the fields.
void WriteRecord(KxMemoryArchive& archive, int32_t direction, bool shownView) {
    RecordKnob knob;
    knob.SetValue(40.0, 0);
    archive.WriteInt(3);
    knob.SerializeState(archive, true);
    archive.WriteInt(shownView ? 1 : 0);
    if (shownView) valvetest::WriteViewRecord(archive);
    archive.WriteDouble(10).WriteDouble(20).WriteDouble(0.3).WriteInt(direction);
    archive.SetMode(KxMemoryArchive::loading);
}

TEST(FlowValveRecord, StoresAndLoadsTheKnobPressuresSettingAndDirection) {
    RecordKnob written;
    written.SetValue(60.0, 0);
    KxMemoryArchive archive(16);
    KxCutAway none(NoView);
    kxvalve::StoreFlowValveState(archive, 3, written, none, {{5.0, 6.0}, 0.6, 1});
    // The same archive is read back, so it has to be switched from storing before the load.
    archive.SetMode(KxMemoryArchive::loading);
    RecordKnob read;
    KxCutAway stillNone(NoView);
    const kxvalve::FlowValveState state = kxvalve::LoadFlowValveState(archive, 3, read, stillNone);
    EXPECT_EQ(stillNone.Get<KxCutView>(), nullptr) << "no view was stored";
    // The knob is set in percent but read as a fraction: 60 comes back as 0.6.
    EXPECT_DOUBLE_EQ(read.GetValue(0), 0.6);
    EXPECT_EQ(state.pressures, (std::array<double, 2>{5.0, 6.0}));
    EXPECT_EQ(state.lastSetting, 0.6);
    EXPECT_EQ(state.direction, 1);
}

// A record that says the valve had its cut-away view makes the view under the name it had, and
// reads on after the view's record.
TEST(FlowValveRecord, AViewsRecordMakesTheView) {
    KxMemoryArchive archive(16);
    WriteRecord(archive, 0, true);
    RecordKnob knob;
    KxCutAway cutAway(NoView);
    const kxvalve::FlowValveState state = kxvalve::LoadFlowValveState(archive, 3, knob, cutAway);
    ASSERT_NE(cutAway.Get<KxCutView>(), nullptr);
    EXPECT_EQ(cutAway.Get<KxCutView>()->GetInstanceName(), "Valve 1");
    EXPECT_DOUBLE_EQ(knob.GetValue(0), 0.4);
    // These values lie behind the view's record, so they come out right only if the load consumed
    // exactly that record.
    EXPECT_EQ(state.pressures, (std::array<double, 2>{10.0, 20.0}));
    EXPECT_EQ(state.lastSetting, 0.3);
}

TEST(FlowValveRecord, AnotherVersionOrAnUnknownDirectionIsRefused) {
    // WriteRecord always writes version 3, so the first pair fails because version 2 is asked for;
    // the other two match the version and fail on a direction other than 0 or 1. The first pair
    // names its type so that the list's element type can be deduced.
    for (const auto& [version, direction] : {std::pair{2, 0}, {3, 2}, {3, -1}}) {
        KxMemoryArchive archive(16);
        WriteRecord(archive, direction, false);
        RecordKnob knob;
        KxCutAway cutAway(NoView);
        try {
            kxvalve::LoadFlowValveState(archive, version, knob, cutAway);
            // Reached only when the load did not throw.
            ADD_FAILURE() << "version " << version << ", direction " << direction << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
    }
}

} // namespace

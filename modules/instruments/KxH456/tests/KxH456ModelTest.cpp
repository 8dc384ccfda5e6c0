// The flowmeter as a model under a test driver: its face and menus, the rows of each link pattern
// forward and against the flow, the marker over the flow a solve gives, the line states it passes on
// and its state record.
#include "KxH456.h"
#include "KxH456Ids.h"
#include "ValveModelFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"

#include <array>
#include <cmath>

namespace {

using valvetest::CompareRows;
using valvetest::Row;
using valvetest::Vec;

constexpr int kOutlet = KxH456::outlet;
constexpr int kInlet = KxH456::inlet;
// Solution layout: the pressures at the outlet and the inlet, then their lines' flows.
constexpr int kPOut = 0;
constexpr int kPIn = 1;
constexpr int kQOut = 2;
constexpr int kQIn = 3;

class Flowmeter : public valvetest::ValveModel<KxH456, 2> {
protected:
    KxH456& Meter() { return Valve(); }
};

const bool yes = true;
const bool no = false;

struct RowCase {
    const char* name;
    std::array<bool, 2> linked;
    // p_out, p_in, q_out, q_in.
    std::vector<double> x;
    // The states the outlet's and the inlet's lines answer.
    std::array<int, 2> states;
    std::vector<Row> rows;
    // The closed flags of the outlet and the inlet after the rows.
    std::array<int, 2> closed;
};

// A forward litre per minute drops 0.23549 + 2.184 = 2.41949 psi; half a litre per minute backwards
// gives P_out - P_in = 134.34 x 0.25 - 33 x 0.5 = 17.085 psi.
const RowCase kRowCases[] = {
    {"forward between two lines",
     {yes, yes},
     {50, 52.41949, 1, -1},
     {1, 1},
     {{0, {{kQOut, 2 * 0.23549 + 2.184}, {kPOut, 1}, {kPIn, -1}}}, {0, {{kQOut, 1}, {kQIn, 1}}}},
     {0, 0}},
    {"against the flow between two lines",
     {yes, yes},
     {100, 50, -0.5, 0.5},
     {1, 1},
     {{134.34 * 0.25 - 16.5 + (50 - 100), {{kQOut, -134.34 + 33}, {kPOut, -1}, {kPIn, 1}}},
      {0, {{kQOut, 1}, {kQIn, 1}}}},
     {0, 0}},
    {"outlet free on a fed inlet: no flow passes and the outlet reads closed",
     {no, yes},
     {80, 90, 0, 0.25},
     {1, 1},
     {{-0.25, {{kQIn, -1}}},
      {134.34 * 0.0625 - 33 * 0.25 + (90 - 80),
       {{kQIn, -(2 * 134.34 * -0.25 + 33)}, {kPOut, -1}, {kPIn, 1}}}},
     {1, 0}},
    {"outlet free on an inlet closed beyond: the outlet holds its pressure",
     {no, yes},
     {80, 90, 0, 0},
     {1, 3},
     {{80 - 40, {{kPOut, 1}}}, {2.184 * 0 + (80 - 90), {{kQIn, -2.184}, {kPOut, 1}, {kPIn, -1}}}},
     {0, 0}},
};

TEST_F(Flowmeter, WritesTheRowsOfEachLinkPatternForwardAndAgainstTheFlow) {
    for (const RowCase& c : kRowCases) {
        Renew();
        Number(c.linked);
        for (int k = 0; k < 2; ++k)
            Line(k).state = c.states[k];
        KxMemoryArchive held(16);
        held.WriteInt(2).WriteDouble(40.0).WriteDouble(60.0);
        held.SetMode(KxMemoryArchive::loading);
        Meter().SerializeState(held, false);
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
        EXPECT_EQ(Port(kOutlet).IsClosed(), c.closed[0]) << c.name;
        EXPECT_EQ(Port(kInlet).IsClosed(), c.closed[1]) << c.name;
    }
}

TEST_F(Flowmeter, UnfedItNumbersNothingAndAddsNoRows) {
    Link(Port(kOutlet), m_lines[0]);
    Link(Port(kInlet), m_lines[1]);
    int next = 4;
    Meter().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Port(kOutlet).GetNode(kxFlowNode), -1);
    EXPECT_TRUE(Evaluate(Vec({0, 0, 0, 0})).empty());
}

struct MarkerCase {
    double flow;
    double marker;
    double shownFlow;
    bool overRange = false;
};

// 1 l/min stands at -46.8 + 71.6 / 3.4; the full scale at 3.4 and beyond, where a flow past 3.41 is
// over the range; at rest for no flow, a flow inside the dead band and any flow against the meter.
TEST_F(Flowmeter, TheMarkerTravelsTheScaleWithTheForwardFlow) {
    Number({yes, yes});
    for (const MarkerCase& c :
         {MarkerCase{1.0, -25.741, 1.0}, MarkerCase{3.4, 24.8, 3.4}, MarkerCase{3.405, 24.8, 3.405},
          MarkerCase{5.0, 24.8, 5.0, true}, MarkerCase{3.42, 24.8, 3.42, true}, MarkerCase{0.0, -46.8, 0.0},
          MarkerCase{0.0005, -46.8, 0.0005}, MarkerCase{-0.5, -46.8, -0.5}, MarkerCase{-5.0, -46.8, -5.0}}) {
        Integrate(Vec({50, 60, c.flow, -c.flow}));
        EXPECT_NEAR(Meter().GetMarkerX(), c.marker, 5e-4) << c.flow;
        EXPECT_EQ(Meter().IsOverRange(), c.overRange) << c.flow;
        EXPECT_EQ(Meter().GetLastFlow(), c.shownFlow) << "the exact flow is kept";
        EXPECT_EQ(Meter().GetStoredPressure(kOutlet), 50.0);
        EXPECT_EQ(Meter().GetStoredPressure(kInlet), 60.0);
    }
}

// Whether one hydraulic integration over the flow reports a change.
bool Reports(KxH456& meter, double flow) {
    int flags = 0;
    bool changed = false;
    meter.Integrate(kxHydraulicDomain, Vec({50, 60, flow, -flow}), 10.0, flags, changed);
    return changed;
}

TEST_F(Flowmeter, AChangedFlowIsReportedAndTheSameOneIsNot) {
    Number({yes, yes});
    EXPECT_TRUE(Reports(Meter(), 1.0));
    EXPECT_FALSE(Reports(Meter(), 1.0));
    EXPECT_TRUE(Reports(Meter(), 1.5));
}

TEST_F(Flowmeter, EachPortPassesOnTheStateOfTheLineAtTheOther) {
    Number({yes, yes});
    Line(0).state = 0;
    Line(1).state = 3;
    EXPECT_EQ(State(1), 3) << "the outlet's line asks about the inlet's";
    EXPECT_EQ(State(2), 0) << "the inlet's line asks about the outlet's";
}

TEST_F(Flowmeter, AQueryThatComesBackRoundALoopAnswersClosed) {
    Number({yes, yes});
    int inner = -1;
    Line(1).onState = [&](int& state) {
        inner = State(2);
        state = kxFedState;
    };
    EXPECT_EQ(State(1), kxFedState);
    EXPECT_EQ(inner, kxClosedState);
    EXPECT_EQ(State(2), 1) << "the guard is free again";
}

TEST_F(Flowmeter, NamesItsPortsAndHasItsFootprintMountsAndPicture) {
    valvetest::ExpectFace(
        m_valve.component, Meter(),
        {{"Outlet Port", "Inlet Port"}, "Flowmeter - H456", {0.0, 45.0, 45.0, 0.0}, RECT{-60, 60, 60, -60}});
    std::string name;
    m_valve.component.GetComponentName(name);
    EXPECT_EQ(name, "KxH456");
    int base = 0;
    Meter().GetCommandBase(base);
    EXPECT_EQ(base, ID_FLOWMETER);
    EXPECT_EQ(valvetest::ContextMenuIds(m_valve.component),
              (std::vector<UINT>{ID_DELETE, ID_ROTATE, kxCloseUpViewCommand, kxMeterViewCommand}));
}

TEST_F(Flowmeter, TheMeterViewLooksAtTheTubeFromTheFront) {
    m_valve.component.SetPosition(KxPoint3D(400, 300, 0, 1));
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 0;
    int width = 0;
    int height = 0;
    m_valve.component.GetCloseUpViewByKind(kxMeterViewKind, eye, target, factor, width, height);
    // About the middle of the scale, whose marker runs from x = -46.8 at 0 to 24.8 at 3.4 l/min, and
    // far enough out to hold all of it.
    EXPECT_NEAR(target.x, 400.0 - 11.5, 1e-9);
    EXPECT_NEAR(target.y, 300.0 + 7.63, 1e-9);
    EXPECT_NEAR(target.z, 34.5, 1e-9);
    EXPECT_LT(eye.y, target.y) << "in front of the tube";
    EXPECT_EQ(factor, 2.0);
    EXPECT_EQ(width, 350);
    EXPECT_EQ(height, 125);
}

TEST_F(Flowmeter, TheRecordKeepsBothPressuresAndMarksTheStateChanged) {
    Number({yes, yes});
    Integrate(Vec({50, 62.5, 1, -1}));
    auto stored = Stored();
    int32_t version = 0;
    double out = 0.0;
    double in = 0.0;
    stored->ReadInt(version).ReadDouble(out).ReadDouble(in);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(out, 50.0);
    EXPECT_EQ(in, 62.5);

    Renew();
    Number({yes, yes});
    Reports(Meter(), 1.0);
    KxMemoryArchive record(16);
    record.WriteInt(2).WriteDouble(50.0).WriteDouble(62.5);
    record.SetMode(KxMemoryArchive::loading);
    Meter().SerializeState(record, false);
    EXPECT_EQ(Meter().GetStoredPressure(kOutlet), 50.0);
    EXPECT_EQ(Meter().GetStoredPressure(kInlet), 62.5);
    EXPECT_TRUE(Reports(Meter(), 1.0)) << "the same flow, yet the marker is placed again";
}

struct OlderCase {
    const char* name;
    std::vector<int32_t> block;
};

// Older and unknown versions read what they hold, up to a sentinel, and change nothing.
TEST_F(Flowmeter, OlderAndUnknownRecordsReadWhatTheyHoldAndNoMore) {
    for (const OlderCase& c :
         {OlderCase{"one, no placement", {1, 0}},
          OlderCase{"one with its placement", {1, 1, 44, 0, 1, -1, -1, -1, -1, 10, 300, 200, 20}},
          OlderCase{"three", {3}}}) {
        Renew();
        KxMemoryArchive archive(16);
        for (int32_t value : c.block)
            archive.WriteInt(value);
        archive.WriteInt(1234);
        archive.SetMode(KxMemoryArchive::loading);
        Meter().SerializeState(archive, false);
        int32_t sentinel = 0;
        archive.ReadInt(sentinel);
        EXPECT_EQ(sentinel, 1234) << c.name;
        EXPECT_EQ(Meter().GetStoredPressure(kOutlet), 0.0) << c.name;
    }
}

TEST_F(Flowmeter, AShortRecordFails) {
    KxMemoryArchive archive(16);
    archive.WriteInt(2).WriteInt(7);
    archive.SetMode(KxMemoryArchive::loading);
    EXPECT_THROW(Meter().SerializeState(archive, false), pf::ArchiveException);
    EXPECT_EQ(Meter().GetStoredPressure(kOutlet), 0.0);
}

} // namespace

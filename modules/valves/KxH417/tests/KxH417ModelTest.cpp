// The directional valve's model under a test driver: the rows of each lever position, the lever's
// drag and release, the line states through its paths, the integration step and the state
// record.
#include "KxDirectionalValve.h"
#include "KxH417.h"
#include "ValveTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Row;
using valvetest::TestLine;
using valvetest::Vec;

// Zero-based port indexes. The terminal numbers passed to State() and used in the part paths are
// one higher, so B is port 2 but terminal 3, and A is port 3 but terminal 4.
constexpr int P = KxH417::pressure;
constexpr int T = KxH417::tank;
constexpr int B = KxH417::portB;
constexpr int A = KxH417::portA;
// Solution layout: the pressures of P, T, B, A at 0..3, the flows of their lines at 4..7.
constexpr int kFlowBase = 4;

TEST(LeverValvePaths, EachPositionJoinsItsPairsOfPorts) {
    // One row per lever position, one column per port in the order P, T, B, A. The joined pairs
    // must point at each other: in row 0, P's entry is A and A's entry is P. The centre row maps
    // each port to itself, which means blocked.
    const int expected[3][4] = {{A, B, T, P}, {P, T, B, A}, {B, A, P, T}};
    for (unsigned position = 0; position < 3; ++position)
        for (int port = 0; port < 4; ++port)
            EXPECT_EQ(KxH417::PartnerOf(position, port), expected[position][port]) << position << " " << port;
}

// The way the pointer went along the swing since the press: each travelPerPosition towards the cross
// cylinder tilts the lever one position further towards 2, away from it towards 0, from wherever it
// stood at the press; short of a whole step it stays, and it stops at either end.
TEST(LeverValveDrag, TheWayAlongTheSwingPicksThePosition) {
    constexpr double step = KxDirectionalValve::travelPerPosition;
    // from is the position at the press and travel the signed way since then. Part steps are
    // dropped toward zero on both sides: 0.99 of a step either way from 1 stays at 1, while
    // exactly one step counts. Past the ends the result is clamped, so 0 with -3 steps stays 0. A
    // travel that is not a number leaves the position as it was.
    struct Case {
        unsigned from;
        double travel;
        unsigned position;
    } cases[] = {{1, 0.0, 1},          {1, step * 0.99, 1},  {1, step, 2},          {1, step * 5, 2},
                 {1, -step * 0.99, 1}, {1, -step, 0},        {1, -step * 5, 0},     {0, step, 1},
                 {0, step * 2, 2},     {0, -step * 3, 0},    {2, -step, 1},         {2, -step * 2.5, 0},
                 {2, step * 3, 2},     {1, std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(KxDirectionalValve::PositionForTravel(c.from, c.travel), c.position) << c.from << " " << c.travel;
}

// A press anywhere on the lever, at its foot or at the top of its rod, then a drag of the same short
// way along the swing: the lever tilts that way, and the rod with it. A move with no press before it
// leaves the lever alone.
TEST(LeverValveDrag, ADragFromAnyHeightOnTheLeverTiltsItAndTheRod) {
    KxDirectionalValve lever(nullptr, 1);
    const KxPoint3D rod = lever.GetRod().GetWorldPosition();
    const KxPoint3D cross = lever.GetCross().GetWorldPosition();
    const double length = std::hypot(cross.x - rod.x, cross.y - rod.y, cross.z - rod.z);
    // Unit vector from the rod to the cross cylinder, the direction in which travel counts as
    // positive. Dividing by the length makes a distance along it comparable with
    // travelPerPosition.
    const KxPoint3D swing((cross.x - rod.x) / length, (cross.y - rod.y) / length, (cross.z - rod.z) / length, 0.0);
    const double rodLength = lever.GetRod().GetSize().z;
    // One and a half steps is one whole position with half a step to spare, so rounding in the
    // geometry cannot tip the result.
    constexpr double kShortDrag = 1.5 * KxDirectionalValve::travelPerPosition;
    // Builds a pointer position from a height above the rod's foot and a way along the swing, so
    // that the cases can vary the two independently.
    const auto at = [&](double height, double along) {
        return KxPoint3D(rod.x + swing.x * along, rod.y + swing.y * along, rod.z + height, 1.0);
    };
    // This way is 4.5 steps long and would reach position 2 if a move counted without a press.
    lever.OnMouseMove(0, POINT{0, 0}, at(0.0, 3 * kShortDrag));
    EXPECT_EQ(lever.GetPosition(), KxDirectionalValve::centre) << "moved with no press";
    // rodX is the x part of the rod's direction expected after the drag: 0 when upright, 0.5 when
    // tilted to position 2 and -0.5 when tilted to 0.
    struct Case {
        double height;
        double along;
        unsigned position;
        double rodX;
    } cases[] = {{rodLength, kShortDrag, 2, 0.5},  {rodLength, -kShortDrag, 0, -0.5},
                 {0.0, kShortDrag, 2, 0.5},        {0.0, -kShortDrag, 0, -0.5},
                 {rodLength / 2, 0.0, 1, 0.0}};
    // The cases share one lever. Each expects to start from the centre, which the release without
    // the control key at the end of the previous case provides.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.height << " up the rod, led " << c.along);
        std::string action;
        lever.OnButtonDown(0, POINT{0, 0}, at(c.height, 0.0), KxUIntArray(), action, 0);
        ASSERT_EQ(action, kxMoveablePart);
        // The drag comes in two moves of 0.75 step each. Neither is a whole step by itself, so the
        // expected position is reached only if travel is measured from the press and not from the
        // previous move.
        lever.OnMouseMove(0, POINT{0, 0}, at(c.height, c.along / 2));
        lever.OnMouseMove(0, POINT{0, 0}, at(c.height, c.along));
        EXPECT_EQ(lever.GetPosition(), c.position);
        EXPECT_EQ(lever.GetRod().GetDirection().x, c.rodX);
        lever.Release(0, at(c.height, c.along));
        EXPECT_EQ(lever.GetPosition(), KxDirectionalValve::centre);
    }
}

// Held to a side with the control key, the lever stands there at the next press: a drag back one step
// brings it to the centre, two steps to the other side.
TEST(LeverValveDrag, ADragFromAHeldSideCountsFromThatSide) {
    KxDirectionalValve lever(nullptr, 1);
    const KxPoint3D rod = lever.GetRod().GetWorldPosition();
    const KxPoint3D cross = lever.GetCross().GetWorldPosition();
    // The drag below runs along x alone, so the sign of the cross cylinder's x offset is enough to
    // tell which way leads toward position 2.
    const double toCross = cross.x > rod.x ? 1.0 : -1.0;
    constexpr double step = KxDirectionalValve::travelPerPosition;
    lever.SetPosition(0);
    std::string action;
    lever.OnButtonDown(0, POINT{0, 0}, rod, KxUIntArray(), action, 0);
    // Counted from position 0, 1.5 steps give one whole step and position 1. The next move lies
    // 2.5 steps from the same press, which gives two whole steps and position 2.
    lever.OnMouseMove(0, POINT{0, 0}, KxPoint3D(rod.x + toCross * 1.5 * step, rod.y, rod.z, 1.0));
    EXPECT_EQ(lever.GetPosition(), KxDirectionalValve::centre);
    lever.OnMouseMove(0, POINT{0, 0}, KxPoint3D(rod.x + toCross * 2.5 * step, rod.y, rod.z, 1.0));
    EXPECT_EQ(lever.GetPosition(), 2u);
    // The release point is the point of the press, a travel of zero, yet the lever must stay at 2:
    // a release does not work the position out again from where the pointer is.
    lever.Release(KxDirectionalValve::controlKey, rod);
    EXPECT_EQ(lever.GetPosition(), 2u);
}

TEST(LeverValveDrag, ReleasingReturnsToTheCentreUnlessTheControlKeyIsHeld) {
    KxDirectionalValve lever(nullptr, 1);
    lever.SetPosition(2);
    lever.Release(KxDirectionalValve::controlKey, KxPoint3D());
    EXPECT_EQ(lever.GetPosition(), 2u);
    lever.Release(0, KxPoint3D());
    EXPECT_EQ(lever.GetPosition(), 1u);
    // The rod has to follow the lever back: a z part of 1 means that it stands upright again.
    EXPECT_EQ(lever.GetRod().GetDirection().z, 1.0);
    std::string action;
    lever.OnButtonDown(0, POINT{0, 0}, KxPoint3D(), KxUIntArray(), action, 0);
    EXPECT_EQ(action, kxMoveablePart);
}

// A fed valve with four test lines at hand. Nothing is linked yet: a test first calls Connect with
// the hoses it wants, then sets the lever and line states, and then evaluates, queries or
// integrates.
class LeverValve : public testing::Test {
protected:
    // Line k belongs to port k, with its pressure at column k and its flow at column 4 + k, so A's
    // line uses columns 3 and 7. The row test calls this again for each case to get unlinked lines
    // and to feed its new valve.
    void SetUp() override {
        for (int k = 0; k < 4; ++k) {
            m_lines[k] = valvetest::Make<TestLine>();
            m_lines[k].model->pressureNode = k;
            m_lines[k].model->flowNode = kFlowBase + k;
            m_lines[k].model->sign = 1.0;
        }
        // As a rebuild from a power unit does: the valve is fed.
        int state = 0;
        // NumberNodes and Evaluate return early for a valve that is not fed, so without this call
        // the row tests would find no rows at all.
        Valve().PropagateState(kxHydraulicDomain, state, 1, 0);
    }

    // Looks the model up on each call, because some tests replace m_valve. A reference kept from
    // before such a replacement must not be used afterwards.
    KxH417& Valve() { return *m_valve.model; }
    TestLine& Line(int k) { return *m_lines[k].model; }
    KxTerminalHydM& Port(int k) { return Valve().GetPort(static_cast<KxH417::Port>(k)); }

    // Links the ports named and gives every port its pressure node 0..3, as numbering would.
    void Connect(std::array<bool, 4> linked) {
        // Ports without a hose get a node too: Integrate takes a pressure from the solution only
        // when the port's node is not -1.
        for (int k = 0; k < 4; ++k) {
            if (linked[k]) valvetest::Link(Port(k), m_lines[k]);
            Port(k).SetNode(0, k);
        }
    }

    // The matrix and residual are new on each call, so the result holds the rows of this
    // evaluation alone. Evaluating also updates the ports' closed flags, which later State() calls
    // read.
    std::vector<Row> Evaluate(const KxVector& x) {
        KxMatrix jacobian;
        KxVector residual;
        int iteration = 0;
        Valve().Evaluate(kxHydraulicDomain, x, &jacobian, residual, iteration);
        return valvetest::ReadRows(jacobian, residual);
    }

    // Asks for the state at a terminal, numbered from 1. In these tests 0 is a fed line, 1 an open
    // one and 3 a closed one. The preset of -1 is none of these, so a query that returns without
    // answering shows up.
    int State(int terminal, int preset = -1) {
        int state = preset;
        Valve().GetTerminalState(kxHydraulicDomain, state, terminal);
        return state;
    }

    InProcess<KxH417> m_valve = valvetest::Make<KxH417>(nullptr, 1);
    std::array<InProcess<TestLine>, 4> m_lines;
};

struct RowCase {
    const char* name;
    unsigned position;
    // By port P, T, B, A.
    std::array<bool, 4> linked;
    // The state each line reports, in port order. It matters just for linked ports. A 3 at P makes
    // the valve hold P's last kept pressure, which is 0 in a new valve, so that row's residual is
    // 10 - 0 = 10.
    std::array<int, 4> states;
    // Each row is its residual followed by pairs of column and coefficient. For P joined with A,
    // {-30, {{0, 1}, {3, -1}}} is the pressure difference 10 - 40, and {0.5, {{7, 1}, {4, 1}}} is
    // the sum of their flows, 0.4 + 0.1.
    std::vector<Row> rows;
};

const bool yes = true;
const bool no = false;
// p = 10, 20, 30, 40 at P, T, B, A; the lines' flows 0.1 .. 0.4.
const std::vector<double> kX{10, 20, 30, 40, 0.1, 0.2, 0.3, 0.4};

// clang-format off
const RowCase kRowCases[] = {
    {"centre, no hoses: every port at 0", 1, {no, no, no, no}, {1, 1, 1, 1},
     {{10, {{0, 1}}}, {20, {{1, 1}}}, {30, {{2, 1}}}, {40, {{3, 1}}}}},
    {"centre, hoses at P and A: their flows stop", 1, {yes, no, no, yes}, {1, 1, 1, 1},
     {{0.1, {{4, 1}}}, {0.4, {{7, 1}}}, {20, {{1, 1}}}, {30, {{2, 1}}}}},
    {"centre, a closed line at P holds its pressure", 1, {yes, no, no, no}, {3, 1, 1, 1},
     {{10, {{0, 1}}}, {20, {{1, 1}}}, {30, {{2, 1}}}, {40, {{3, 1}}}}},
    {"position 0, hoses at P and A", 0, {yes, no, no, yes}, {1, 1, 1, 1},
     {{0.5, {{7, 1}, {4, 1}}}, {-30, {{0, 1}, {3, -1}}}, {20, {{1, 1}}}, {-10, {{1, 1}, {2, -1}}}}},
    {"position 0, all four hoses", 0, {yes, yes, yes, yes}, {1, 1, 1, 1},
     {{0.5, {{7, 1}, {4, 1}}}, {-30, {{0, 1}, {3, -1}}}, {0.5, {{6, 1}, {5, 1}}}, {-10, {{1, 1}, {2, -1}}}}},
    {"position 2, hose at P only: B stops its flow", 2, {yes, no, no, no}, {1, 1, 1, 1},
     {{0.1, {{4, 1}}}, {-20, {{0, 1}, {2, -1}}}, {20, {{1, 1}}}, {-20, {{1, 1}, {3, -1}}}}},
    {"position 2, hose at P only, its line closed", 2, {yes, no, no, no}, {3, 1, 1, 1},
     {{10, {{0, 1}}}, {-20, {{0, 1}, {2, -1}}}, {20, {{1, 1}}}, {-20, {{1, 1}, {3, -1}}}}},
};
// clang-format on

TEST_F(LeverValve, WritesTheRowsOfEachPosition) {
    for (const RowCase& c : kRowCases) {
        // Links, closed flags and kept pressures would carry over from one case to the next, so
        // each gets a new valve. SetUp must follow, since the new valve is not fed, and Connect
        // must come after SetUp, which replaces the lines.
        m_valve = valvetest::Make<KxH417>(nullptr, 1);
        SetUp();
        Connect(c.linked);
        for (int k = 0; k < 4; ++k)
            Line(k).state = c.states[k];
        Valve().GetLever().SetPosition(static_cast<int>(c.position));
        // An empty string means that the rows agree.
        EXPECT_EQ(CompareRows(Evaluate(Vec(kX)), c.rows), "") << c.name;
    }
}

// The port row at B marks B closed, so that the P line sees a closed line through the valve; a
// held pressure marks it open.
TEST_F(LeverValve, ADeadEndedPathReportsItselfClosed) {
    Connect({yes, no, no, no});
    // Position 2 joins P with B, and B has no hose, so the path ends there.
    Valve().GetLever().SetPosition(2);
    Evaluate(Vec(kX));
    EXPECT_EQ(State(1), 3);
    Line(P).state = 3;
    // The second evaluation is needed because a query reads the closed flag that the last
    // evaluation left at B; changing the line's state alone would not alter the answer.
    Evaluate(Vec(kX));
    EXPECT_EQ(Port(B).IsClosed(), 0);
    EXPECT_EQ(State(1), 1);
}

TEST_F(LeverValve, AnUnfedValveAddsNoRows) {
    // Replaces the valve that SetUp fed with one that has never been fed.
    m_valve = valvetest::Make<KxH417>(nullptr, 1);
    Connect({yes, no, no, no});
    EXPECT_TRUE(Evaluate(Vec(kX)).empty());
    int next = 0;
    // The counter must come back untouched, or the network would hold unknowns for which this
    // valve writes no rows.
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 0);
}

TEST_F(LeverValve, NumbersOnePressureNodePerPortSharingTheLinesNodes) {
    Connect({yes, no, no, yes});
    // Changed after Connect, which gave port A node 3, so finding 9 below shows that numbering
    // takes the node from the line. T and B have no hose and draw new nodes from the counter, 20
    // and 21, which leaves it at 22.
    Line(A).pressureNode = 9;
    int next = 20;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Port(P).GetNode(0), 0);
    EXPECT_EQ(Port(T).GetNode(0), 20);
    EXPECT_EQ(Port(B).GetNode(0), 21);
    EXPECT_EQ(Port(A).GetNode(0), 9);
    EXPECT_EQ(next, 22);
}

TEST_F(LeverValve, LineStatesPassThroughTheOpenPaths) {
    Connect({yes, yes, yes, yes});
    for (int k = 0; k < 4; ++k)
        Line(k).state = k == P ? 0 : 1;
    // Position 0 joins P with A, so a query at A (terminal 4) is answered by the line at P, the
    // one line with state 0, and a query at P by the line at A.
    Valve().GetLever().SetPosition(0);
    EXPECT_EQ(State(4), 0) << "A sees the fed line at P";
    EXPECT_EQ(State(1), 1) << "P sees the line at A";
    Valve().GetLever().SetPosition(2);
    EXPECT_EQ(State(3), 0) << "B sees the fed line at P";
    EXPECT_EQ(State(4), 1) << "A sees the line at T";
    Valve().GetLever().SetPosition(1);
    // At the centre the lines are not asked. The flag is set by hand here because no evaluation
    // runs in this test.
    Port(A).SetClosed(1);
    EXPECT_EQ(State(4), 3) << "centre: a port answers its own closed flag";
    EXPECT_EQ(State(3), 1);
}

// A query that comes back through the same path returns without writing, so the caller's preset
// stands; a query on the other path is answered meanwhile.
TEST_F(LeverValve, AQueryThatComesBackThroughTheSamePathLeavesThePreset) {
    Connect({yes, yes, yes, yes});
    Valve().GetLever().SetPosition(0);
    // Gives the other path an answer of 0, which differs from the preset 7 and from the 1 that the
    // line at A returns.
    Line(T).state = 0;
    int samePath = -1;
    int otherPath = -1;
    // Runs while State(1) is waiting for the line at A. Terminals 1 and 4 share a guard, so the
    // query at 4 finds it taken and leaves 7. Terminal 3 uses the guard it shares with terminal 2,
    // which is free, and gets T's 0.
    Line(A).onState = [&](int& answer) {
        samePath = State(4, 7);
        otherPath = State(3, 7);
        answer = 1;
    };
    EXPECT_EQ(State(1), 1);
    EXPECT_EQ(samePath, 7);
    EXPECT_EQ(otherPath, 0);
    Line(A).onState = nullptr;
    Line(A).state = 0;
    // Had the guard stayed taken, this query would return its preset, -1.
    EXPECT_EQ(State(1), 0) << "the guard is free again";
}

TEST_F(LeverValve, IntegrationKeepsPlausiblePressuresOnly) {
    Connect({yes, yes, yes, yes});
    int flags = 0;
    bool changed = false;
    // The values are the pressures at P, T, B and A. 700 and -3 are kept, 2500 is over the bound
    // of 2000 and 0.00005 is under the negligible 0.0001, so both become 0. Four values suffice
    // because the flows are read just for a shown cut-away window.
    Valve().Integrate(kxHydraulicDomain, Vec({700, -3, 2500, 0.00005}), 10.0, flags, changed);
    EXPECT_EQ(Valve().GetLastPressure(KxH417::pressure), 700.0);
    EXPECT_EQ(Valve().GetLastPressure(KxH417::tank), -3.0);
    EXPECT_EQ(Valve().GetLastPressure(KxH417::portB), 0.0);
    EXPECT_EQ(Valve().GetLastPressure(KxH417::portA), 0.0);
    // An implausible pressure replaces the kept one with 0; the earlier 700 does not survive.
    Valve().Integrate(kxHydraulicDomain, Vec({-2500, 1, 1, 1}), 10.0, flags, changed);
    EXPECT_EQ(Valve().GetLastPressure(KxH417::pressure), 0.0);
}

// The change is reported with the next cycle's flags, once.
TEST_F(LeverValve, ALeverChangeAsksTheNextCycleToSolveAgain) {
    Connect({yes, yes, yes, yes});
    const KxVector x = Vec({0, 0, 0, 0});
    int flags = 0;
    bool changed = false;
    Valve().GetLever().SetPosition(0);
    // Integrate runs the base step before it compares lever positions, so the solve request it
    // records here is too late for this call's flags and comes out with the next call.
    Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    EXPECT_EQ(Valve().GetLastPosition(), 0);
    // Cleared before each call so that the check sees what that call alone reports.
    flags = 0;
    Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    EXPECT_EQ(flags & 2, 2);
    flags = 0;
    Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    EXPECT_EQ(flags & 2, 0);
}

TEST_F(LeverValve, TheModelSendsTheLeversDragAndReleaseToIt) {
    // The lever is part 5, after the four ports; the model passes a release on to the lever when
    // that part is active.
    Valve().SetActivePart(5);
    Valve().GetLever().SetPosition(0);
    // Starts out as the moveable-part action to show that the release clears it.
    std::string action = kxMoveablePart;
    Valve().OnButtonUp(0, KxPoint3D(), action);
    EXPECT_EQ(Valve().GetLever().GetPosition(), 1u);
    EXPECT_EQ(action, "");
}

// Builds a part path. For tooltips the first item is 0 and the second, if present, the part
// number: {0, 5} is the lever and {0} the whole valve.
KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

TEST_F(LeverValve, NamesItsPortsAndLeverAndHasItsFootprintMountsAndPicture) {
    const char* names[] = {"Pressure (P) Port", "Tank (T) Port", "Port B", "Port A", "Lever"};
    std::string tip;
    // Part numbers follow the terminal order, so 3 must be named Port B and 4 Port A.
    for (UINT part = 1; part <= 5; ++part) {
        m_valve.component.GetToolTipText(Path({0, part}), tip);
        EXPECT_EQ(tip, names[part - 1]) << part;
    }
    m_valve.component.SetName("D1");
    m_valve.component.GetToolTipText(Path({0}), tip);
    EXPECT_EQ(tip, "Directional Control Valve - H417\nD1");
    // These paths hold the index alone, without the leading 0 of the tooltip paths.
    for (const auto& [index, height] :
         {std::pair{0u, 0.0}, {1u, 60.0}, {2u, 60.0}, {3u, 50.0}, {4u, 50.0}, {5u, 0.0}}) {
        KxUIntArray path = Path({index});
        EXPECT_EQ(Valve().GetMountHeight(path), height) << index;
    }
    RECT4 rect{};
    m_valve.component.GetFootprint(rect);
    // Top is greater than bottom because y grows upward here; the footprint is 120 by 120 but not
    // centred in y.
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<LONG>({-60, 68, 60, -52}));
    KxBitmap bitmap;
    Valve().GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);
}

class LeverValveState : public LeverValve {
protected:
    // Writes a state record by hand in the order the valve reads it: version, an integer, the
    // lever position as a double, the pressures of P, T, B and A, and the last integrated
    // position. The fixture owns the archive, so the returned reference is good until the next
    // call replaces it.
    KxMemoryArchive& Record(int32_t version, double position) {
        m_record = std::make_unique<KxMemoryArchive>(16);
        m_record->WriteInt(version).WriteInt(0).WriteDouble(position);
        for (double pressure : {1.0, 2.0, 3.0, 4.0})
            m_record->WriteDouble(pressure);
        m_record->WriteInt(2);
        // Must follow the last write: it turns the archive round for reading.
        m_record->SetMode(KxMemoryArchive::loading);
        return *m_record;
    }

    std::unique_ptr<KxMemoryArchive> m_record;
};

TEST_F(LeverValveState, TheRecordRestoresPositionPressuresAndLastPosition) {
    Connect({yes, yes, yes, yes});
    Valve().GetLever().SetPosition(2);
    int flags = 0;
    bool changed = false;
    // Fills the kept pressures and the last position, which the record stores beside the lever's
    // own position. B's 650 and A's 10 differ widely, so exchanging the two ports would be
    // noticed.
    Valve().Integrate(kxHydraulicDomain, Vec({700, 5, 650, 10}), 10.0, flags, changed);
    KxMemoryArchive archive(16);
    Valve().SerializeState(archive, true);
    archive.SetMode(KxMemoryArchive::loading);
    InProcess<KxH417> copy = valvetest::Make<KxH417>(nullptr, 1);
    copy.model->SerializeState(archive, false);
    EXPECT_EQ(copy.model->GetLever().GetPosition(), 2u);
    EXPECT_EQ(copy.model->GetLastPosition(), 2);
    EXPECT_EQ(copy.model->GetLastPressure(KxH417::pressure), 700.0);
    EXPECT_EQ(copy.model->GetLastPressure(KxH417::portB), 650.0);
}

TEST_F(LeverValveState, AStoredPositionIsTruncated) {
    // Rounding would turn 1.9 into 2; truncation gives 1.
    Valve().SerializeState(Record(2, 1.9), false);
    EXPECT_EQ(Valve().GetLever().GetPosition(), 1u);
    Valve().SerializeState(Record(2, 0.5), false);
    EXPECT_EQ(Valve().GetLever().GetPosition(), 0u);
    EXPECT_EQ(Valve().GetLastPressure(KxH417::portA), 4.0);
    // The last position is read from its own field and may differ from the lever's, here 2 against
    // 0. The next Integrate would see that difference and ask for a new solve.
    EXPECT_EQ(Valve().GetLastPosition(), 2);
}

// Another version, or a lever position outside 0..2 (damaged data), is refused and changes nothing.
TEST_F(LeverValveState, AnUnknownVersionOrPositionIsRefused) {
    // Versions 1 and 3 come with a valid position, so the version alone must refuse them. The
    // position has to be checked as a double: converting 1e12 or a NaN to int is undefined in C++,
    // and a NaN fails every ordered comparison, so the check must not let it through.
    struct Case {
        int32_t version;
        double position;
    } cases[] = {{1, 0},    {3, 0},    {2, 3.0},
                 {2, -1.0}, {2, 1e12}, {2, std::numeric_limits<double>::quiet_NaN()}};
    // Differs from the centre and from each position in the cases, so a lever that was moved or
    // reset would be noticed.
    Valve().GetLever().SetPosition(2);
    for (const Case& c : cases) {
        try {
            Valve().SerializeState(Record(c.version, c.position), false);
            ADD_FAILURE() << c.version << " " << c.position << " was read";
        } catch (const char* text) {
            // The error is thrown as a plain C string, so a handler for std::exception would not
            // catch it.
            EXPECT_STREQ(text, "Unknown file format!");
        }
        EXPECT_EQ(Valve().GetLever().GetPosition(), 2u);
        // The record holds 1.0 for P, so a 0 here shows that no pressure was taken over from a
        // refused record.
        EXPECT_EQ(Valve().GetLastPressure(KxH417::pressure), 0.0);
    }
}

} // namespace

// The 3-position solenoid valve's model under a test driver: the spool each combination of
// solenoids selects, the rows of each position, the line states through its paths, the kept
// pressures, the state record and what it declares of itself.
#include "KxH429.h"
#include "SolenoidValveFixture.h"

#include <limits>

namespace {

using namespace valvetest;

using H429 = SolenoidValve<KxH429>;

const bool yes = true;
const bool no = false;

struct SolenoidCase {
    const char* name;
    Coil sol1;
    Coil sol2;
    int position;
};

// clang-format off
const SolenoidCase kSolenoidCases[] = {
    {"neither", kOff, kOff, 1},
    {"solenoid 1", kPowered, kOff, 0},
    {"solenoid 2", kOff, kPowered, 2},
    {"both", kPowered, kPowered, 1},
    {"solenoid 1 with its - jack unwired", {kxSupplyPlus, kUnplugged}, kOff, 1},
    {"solenoid 1 the wrong way round", {kxSupplyMinus, kxSupplyPlus}, kOff, 1},
    {"solenoid 2 on a load's input only", kOff, {kxLoadInput, kxSupplyMinus}, 1},
    {"solenoid 2, solenoid 1 the wrong way round", {kxSupplyMinus, kxSupplyPlus}, kPowered, 2},
};
// clang-format on

// A change asks the calculator to solve again; the same inputs once more leave the flags alone.
TEST_F(H429, EachCombinationOfEnergisedSolenoidsSelectsItsPosition) {
    for (const SolenoidCase& c : kSolenoidCases) {
        Renew();
        Wire(0, c.sol1);
        Wire(1, c.sol2);
        const int flags = Pass();
        EXPECT_EQ(Model().GetPosition(), c.position) << c.name;
        EXPECT_EQ(flags, c.position == 1 ? 0 : kxSolve) << c.name;
        EXPECT_EQ(Pass(), 0) << c.name;
        EXPECT_EQ(Model().GetPreviousPosition(), 1) << c.name;
    }
}

TEST_F(H429, OnlyTheSettlingPassMovesTheSpool) {
    Wire(0, kPowered);
    int flags = 0;
    bool changed = false;
    Model().UpdateStates(kxDiscreteControlCode, flags, changed);
    EXPECT_EQ(Model().GetPosition(), 1);
    EXPECT_EQ(Pass(), kxSolve);
    EXPECT_EQ(Model().GetPosition(), 0);
    m_plugs.front().model->state = kxNoSupply;
    EXPECT_EQ(Pass(), kxSolve);
    EXPECT_EQ(Model().GetPosition(), 1);
    EXPECT_EQ(Model().GetPreviousPosition(), 0);
}

struct RowCase {
    const char* name;
    int position;
    // By port T, P, A, B.
    std::array<bool, 4> linked;
    std::array<int, 4> states;
    std::vector<Row> rows;
};

// clang-format off
const RowCase kRowCases[] = {
    {"centre, no hoses: T and P joined at 0, A and B held at 0", 1, {no, no, no, no}, {1, 1, 1, 1},
     {{10, {{0, 1}}}, {-10, {{0, 1}, {1, -1}}}, {30, {{2, 1}}}, {40, {{3, 1}}}}},
    {"centre, a hose at A open at its far side: no flow in it", 1, {no, no, yes, no}, {1, 1, 1, 1},
     {{0.3, {{6, 1}}}, {10, {{0, 1}}}, {-10, {{0, 1}, {1, -1}}}, {40, {{3, 1}}}}},
    {"centre, a hose at A closed at its far side: held at its kept pressure", 1, {no, no, yes, no}, {1, 1, 3, 1},
     {{30, {{2, 1}}}, {10, {{0, 1}}}, {-10, {{0, 1}, {1, -1}}}, {40, {{3, 1}}}}},
    {"centre, hoses at P and T: the tandem centre passes P to T", 1, {yes, yes, no, no}, {1, 1, 1, 1},
     {{0.3, {{5, 1}, {4, 1}}}, {-10, {{0, 1}, {1, -1}}}, {30, {{2, 1}}}, {40, {{3, 1}}}}},
    {"position 0, all hoses: P-A and B-T", 0, {yes, yes, yes, yes}, {1, 1, 1, 1},
     {{0.5, {{7, 1}, {4, 1}}}, {-30, {{0, 1}, {3, -1}}}, {0.5, {{6, 1}, {5, 1}}}, {-10, {{1, 1}, {2, -1}}}}},
    {"position 2, a hose at P only: B stops its flow", 2, {no, yes, no, no}, {1, 1, 1, 1},
     {{0.2, {{5, 1}}}, {10, {{0, 1}}}, {-20, {{0, 1}, {2, -1}}}, {-20, {{1, 1}, {3, -1}}}}},
};
// clang-format on

TEST_F(H429, WritesTheRowsOfEachPosition) {
    for (const RowCase& c : kRowCases) {
        Renew();
        Connect(c.linked);
        for (int k = 0; k < 4; ++k)
            Line(k).state = c.states[k];
        Wire(0, c.position == 0 ? kPowered : kOff);
        Wire(1, c.position == 2 ? kPowered : kOff);
        Pass();
        ASSERT_EQ(Model().GetPosition(), c.position) << c.name;
        EXPECT_EQ(CompareRows(Evaluate(kX), c.rows), "") << c.name;
    }
}

// The row at the free port B marks it closed, so the line at P sees a closed line through the
// valve; a line held at its kept pressure marks it open.
TEST_F(H429, AFreePortOnAnOpenPathReportsTheLineClosed) {
    Connect({no, yes, no, no});
    Wire(1, kPowered);
    Pass();
    Evaluate(kX);
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portP), kxClosedState);
    Line(P).state = kxClosedState;
    Evaluate(kX);
    EXPECT_EQ(Port(B).IsClosed(), 0);
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portP), kxOpenState);
}

TEST_F(H429, AnUnfedValveNumbersNothingAndAddsNoRows) {
    Model().BeginRebuild(kxFluidDomain);
    Connect({yes, yes, no, no});
    int next = 0;
    Model().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 0);
    EXPECT_TRUE(Evaluate(kX).empty());
}

TEST_F(H429, NumbersOnePressureNodePerPortSharingTheLinesNodes) {
    Link(Port(P), m_lines[P]);
    Line(P).pressureNode = 9;
    int next = 20;
    Model().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Port(T).GetNode(kxPressureNode), 20);
    EXPECT_EQ(Port(P).GetNode(kxPressureNode), 9);
    EXPECT_EQ(Port(A).GetNode(kxPressureNode), 21);
    EXPECT_EQ(Port(B).GetNode(kxPressureNode), 22);
    EXPECT_EQ(next, 23);
}

// The jacks and the ports alike answer the electrical question as a load; in the fluid network a
// port answers the line at its partner, a blocked one its own closed flag.
TEST_F(H429, LineStatesPassThroughTheOpenPaths) {
    Connect({yes, yes, yes, yes});
    for (int k = 0; k < 4; ++k)
        Line(k).state = k == P ? kxFedState : kxOpenState;
    for (int terminal : {KxH429::sol1Plus, KxH429::sol2Minus, KxH429::portA})
        EXPECT_EQ(State(kxElectricalDomain, terminal), kxLoadInput) << terminal;
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::sol1Plus), -1) << "a jack is no line";
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portT), kxFedState) << "centre: T sees P";
    Port(A).SetClosed(1);
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portA), kxClosedState) << "centre: A is blocked";
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portB), kxOpenState) << "centre: B is blocked";
    Wire(0, kPowered);
    Pass();
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portA), kxFedState) << "position 0: A sees P";
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portT), kxOpenState) << "position 0: T sees B";
}

// A query that comes back through the same path returns without writing, so the caller's preset
// stands; a query on the other path is answered meanwhile.
TEST_F(H429, AQueryThatComesBackThroughTheSamePathLeavesThePreset) {
    Connect({yes, yes, yes, yes});
    Wire(1, kPowered);
    Pass();
    Line(P).state = kxUnfedState;
    int samePath = -1;
    int otherPath = -1;
    Line(A).onState = [&](int& answer) {
        samePath = State(kxHydraulicDomain, KxH429::portA, 7);
        otherPath = State(kxHydraulicDomain, KxH429::portB, 7);
        answer = kxOpenState;
    };
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portT), kxOpenState);
    EXPECT_EQ(samePath, 7);
    EXPECT_EQ(otherPath, kxUnfedState) << "B sees the line at P";
    Line(A).onState = nullptr;
    Line(A).state = kxFedState;
    EXPECT_EQ(State(kxHydraulicDomain, KxH429::portT), kxFedState) << "the guard is free again";
}

// Beyond +-2000 the solve ran away, within 0.00001 of 0 the pressure is noise: both kept as 0. A port
// without a node keeps its last pressure.
TEST_F(H429, IntegrationKeepsPlausiblePressuresOnly) {
    Connect({yes, yes, yes, yes});
    const std::pair<double, double> cases[] = {{2500, 0},          {-2000.5, 0},    {0.000005, 0},
                                               {-0.00001, 0},      {-2000, -2000},  {2000, 2000},
                                               {0.00001, 0.00001}, {0.0005, 0.0005}};
    for (const auto& [solved, kept] : cases) {
        Integrate({solved, 1, 1, 1});
        EXPECT_EQ(Model().GetKeptPressure(T), kept) << solved;
    }
    Integrate({1, 1, 1, 650});
    Port(B).SetNode(kxPressureNode, -1);
    Integrate({1, 1, 1, 9});
    EXPECT_EQ(Model().GetKeptPressure(B), 650.0);
}

TEST_F(H429, TheRecordRestoresPositionsAndKeptPressures) {
    Connect({yes, yes, yes, yes});
    Wire(1, kPowered);
    Pass();
    Integrate({5, 700, 10, 650});
    InProcess<KxH429> copy = Reread();
    EXPECT_EQ(copy.model->GetPosition(), 2);
    EXPECT_EQ(copy.model->GetPreviousPosition(), 1);
    for (const auto& [port, pressure] : {std::pair{T, 5.0}, {P, 700.0}, {A, 10.0}, {B, 650.0}})
        EXPECT_EQ(copy.model->GetKeptPressure(port), pressure) << port;
}

// A record from a shown cut-away window is read through: the window's record stands between the flag
// and the pressures.
TEST_F(H429, ARecordWithAShownWindowIsReadThrough) {
    KxMemoryArchive record(16);
    record.WriteInt(1).WriteInt(1);
    WriteShownViewRecord(record);
    record.WriteDouble(1).WriteDouble(2).WriteDouble(3).WriteDouble(4).WriteInt(0).WriteInt(2);
    record.SetMode(KxMemoryArchive::loading);
    Model().SerializeState(record, false);
    EXPECT_EQ(Model().GetPosition(), 0);
    EXPECT_EQ(Model().GetPreviousPosition(), 2);
    EXPECT_EQ(Model().GetKeptPressure(B), 4.0);
}

// Another version, or a position the spool does not have (damaged data), is refused and changes
// nothing.
TEST_F(H429, AnUnknownVersionOrPositionIsRefused) {
    const std::array<int32_t, 3> cases[] = {{2, 0, 1}, {0, 0, 1}, {1, 3, 1}, {1, -1, 1}, {1, 0, 3}};
    for (const auto& [version, position, previous] : cases) {
        KxMemoryArchive record(16);
        record.WriteInt(version).WriteInt(0);
        for (double pressure : {1.0, 2.0, 3.0, 4.0})
            record.WriteDouble(pressure);
        record.WriteInt(position).WriteInt(previous);
        ExpectRefused(record);
    }
}

TEST_F(H429, DeclaresItselfAsTheThreePositionSolenoidValve) {
    ExpectFace(m_valve.component, Model(),
               {{"Terminal (+) SOL 1", "Terminal (-) SOL 1", "Terminal (+) SOL 2", "Terminal (-) SOL 2",
                 "Tank (T) Port", "Pressure (P) Port", "Port A", "Port B"},
                "Directional Valve, 4-Way, 3-Pos., Solen.-Oper. - H429",
                {},
                {-55, 60, 65, -60}});
    // A wire's plug in a jack takes the jack's name as its tip.
    std::string name;
    m_valve.component.GetTerminalName(KxH429::sol2Minus, name);
    EXPECT_EQ(name, "Terminal (-) SOL 2");
    int command = 0;
    Model().GetCommandBase(command);
    EXPECT_EQ(command, 40035);
    EXPECT_EQ(Model().GetComponentName(), "KxH429");
    using Items = std::vector<std::pair<UINT, std::string>>;
    EXPECT_EQ(MenuItems(kxEquipmentMenu),
              (Items{{40035, "Directional Valve, 4-Way, 3-Pos., Solen.-Oper. - H429"}}));
    EXPECT_EQ(
        MenuItems(kxContextMenu),
        (Items{{42001, "Delete"}, {42002, "Rotate"}, {42003, "Close-up View"}, {42101, "Cutaway View"}}));
}

} // namespace

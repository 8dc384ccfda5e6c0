// The cylinder in the fluid network: how it numbers its ports, what it passes on, the rows it
// writes in every regime, its spring and load limits, the rod's motion and the landing time step.
// Partners are fakes whose numbers and answers the tests set; every call goes through the
// interfaces.
#include "CylinderTestSupport.h"

#include "framework/parts/KxTerminalHydM.h"
#include "testsupport/EquipmentParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cyltest {
namespace {

using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
// Nodes of the fake lines: the cap-end line 0 and 1 (its sign -1, so the cylinder counts +1), the
// rod-end line 2 and 3 (its sign +1, so the cylinder counts -1); the cylinder's own from 4.
constexpr int kFirstOwnNode = 4;

// Names the ports that share their two nodes with a fake line. A port left out gets nodes of its
// own from kFirstOwnNode on, so this choice fixes both the size of x and the number of rows the
// cylinder writes.
enum class Links { none, capEnd, rodEnd, both };

// Physical values at the ports: pressures, and flows leaving the cylinder.
struct Values {
    // Index 0 is the rod end and 1 the cap end. Because flows count as leaving, an extending rod
    // has a negative q1 and a retracting one a negative q0.
    double p0, p1, q0, q1;
};

// Where the cylinder's values stand in x, and with which sign.
struct Layout {
    // Indices into x for the rod end (0) and the cap end (1). s0 and s1 turn a flow variable into
    // the physical flow out of the cylinder: q = s * x. Pressures carry no sign.
    int p0, q0, p1, q1;
    double s0, s1;
    int variables;
};

// The rod end is numbered before the cap end, so with no links it owns 4 and 5 and the cap end 6
// and 7. A linked port takes its line's nodes and the opposite of the line's sign: the rod-end
// line has +1, hence s0 = -1. The variable count is 4 for the lines plus 2 for each port left
// unlinked.
Layout LayoutOf(Links links) {
    switch (links) {
    case Links::none:
        return {4, 5, 6, 7, 1, 1, 8};
    case Links::capEnd:
        return {4, 5, 0, 1, 1, 1, 6};
    case Links::rodEnd:
        return {2, 3, 4, 5, -1, 1, 6};
    case Links::both:
        return {2, 3, 0, 1, -1, 1, 4};
    }
    // Reached only by a value outside the enumeration, since each named case returns above.
    return {};
}

// Builds the solution vector that stands for the given physical values. The signs are 1 or -1, so
// dividing by them undoes q = s * x: with the rod end linked, q0 = 0.3 is stored as -0.3 in x[3].
// Nodes of a line that is not linked are not written here.
KxVector VectorOf(const Layout& layout, const Values& v) {
    KxVector x(static_cast<size_t>(layout.variables));
    x[static_cast<size_t>(layout.p0)] = v.p0;
    x[static_cast<size_t>(layout.p1)] = v.p1;
    x[static_cast<size_t>(layout.q0)] = v.q0 / layout.s0;
    x[static_cast<size_t>(layout.q1)] = v.q1 / layout.s1;
    return x;
}

// Runs each test once per bore. Tests that loop over a table call SetUp and TearDown themselves
// for each case, so a case starts with a new cylinder; the two fake lines are kept, and their
// beyond states stay as the last case set them.
class CylinderCalc : public ::testing::TestWithParam<const Bore*> {
protected:
    void SetUp() override {
        cylinder = MakeCylinder(bore());
        // The lines' nodes are set by hand because Rebuild renumbers the cylinder only. They have
        // to stand before Connect, where the linked ports take them over.
        capLine.model->End().SetNode(0, 0);
        capLine.model->End().SetNode(1, 1);
        capLine.model->End().SetValue(2, -1.0);
        rodLine.model->End().SetNode(0, 2);
        rodLine.model->End().SetNode(1, 3);
        rodLine.model->End().SetValue(2, 1.0);
    }
    void TearDown() override { cylinder.component.DisconnectAll(); }

    const Bore& bore() const { return *GetParam(); }
    KxCylinderModel& model() { return *cylinder.model; }

    // Links the chosen ports, then renumbers, because a port learns its nodes and sign only in the
    // rebuild. A failed ASSERT leaves just this helper, and the calling test goes on.
    void Connect(Links links) {
        if (links == Links::capEnd || links == Links::both)
            Link(model(), cylinder.component, kCapEndPort, *capLine.model, capLine.component, 1);
        if (links == Links::rodEnd || links == Links::both)
            Link(model(), cylinder.component, kRodEndPort, *rodLine.model, rodLine.component, 1);
        // A wrong count means that LayoutOf no longer describes the cylinder's numbering, and the
        // rows compared later would be read at wrong indices. With only the cap end linked the
        // count is 4 + 2 = 6.
        ASSERT_EQ(Rebuild(cylinder.component, kFirstOwnNode), LayoutOf(links).variables);
    }
    // The carrier is a local of the calling test and is gone before the fixture's TearDown runs,
    // so those tests disconnect it themselves at their end.
    void MountOn(InProcess<FakeCarrier>& carrier) {
        Link(model(), cylinder.component, kRod, *carrier.model, carrier.component, 1);
    }
    // The rod placed by a state record, as loading a workbench places it.
    void PlaceRod(double position, double heldRodEnd = 0.0, double heldCapEnd = 0.0) {
        // Only position and held pressures differ from the default record, whose stop state is 2,
        // the one of a rod held at the retract stop. A test that wants the rod to move must
        // therefore call Evaluate first or use PlaceMovingRod.
        CylinderState state;
        state.position = position;
        state.previous = position;
        state.heldRodEnd = heldRodEnd;
        state.heldCapEnd = heldCapEnd;
        ASSERT_EQ(LoadState(model(), StateRecord(state)), "");
    }
    // The same for a piston whose last rows let it move.
    void PlaceMovingRod(double position) {
        // With the stop state already set to moving, Integrate and AdjustTimeStep can be tested
        // without a preceding Evaluate.
        CylinderState state;
        state.position = position;
        state.previous = position;
        state.stopState = KxCylinderModel::moving;
        ASSERT_EQ(LoadState(model(), StateRecord(state)), "");
    }
    // Clears both outputs before the call, so what a test reads afterwards comes from this step
    // alone and not from an earlier one.
    void Integrate(const KxVector& x, double dt, int& flags, bool& changed) {
        flags = 0;
        changed = false;
        cylinder.component.Integrate(kxFluidDomain, x, dt, flags, changed);
    }
    // dt is a copy that AdjustTimeStep changes in place. The result equals the argument when the
    // step was not shortened.
    double AdjustedStep(const KxVector& x, double dt) {
        cylinder.component.AdjustTimeStep(kxFluidDomain, x, dt);
        return dt;
    }

    InProcess<KxCylinderModel> cylinder;
    InProcess<FakeLine> capLine = Make<FakeLine>();
    InProcess<FakeLine> rodLine = Make<FakeLine>();
};

// Only the cap end is linked, so one rebuild shows both ways of numbering: the rod end gets 4 and
// 5 with sign 1, while the cap end shares 0 and 1 and turns the line's -1 into 1.
TEST_P(CylinderCalc, NumbersEachPortsPressureAndFlowOwnOrSharedWithItsLine) {
    Connect(Links::capEnd);
    const KxTerminalHydM& rodEnd = model().GetPort(KxCylinderModel::rodEndPort);
    const KxTerminalHydM& capEnd = model().GetPort(KxCylinderModel::capEndPort);
    EXPECT_EQ(rodEnd.GetNode(0), 4);
    EXPECT_EQ(rodEnd.GetNode(1), 5);
    EXPECT_EQ(rodEnd.GetValue(2), 1.0);
    EXPECT_EQ(capEnd.GetNode(0), 0);
    EXPECT_EQ(capEnd.GetNode(1), 1);
    EXPECT_EQ(capEnd.GetValue(2), 1.0) << "the opposite of the line's sign";
    // Node 9 is a leftover planted on the rod; only a rebuild that clears the rod's nodes brings
    // it back to -1.
    model().GetRod().SetNode(2, 9);
    Rebuild(cylinder.component, kFirstOwnNode);
    EXPECT_EQ(model().GetRod().GetNode(2), -1) << "the rod's nodes are reset";
}

// Each line must have received exactly one state, 0, from the rebuild in Connect. The second half
// runs the rebuild steps by hand, so that a mark arriving from a neighbour can be told from one
// the cylinder sends itself: the rod-end line's list must not grow and the next free node must
// stay at 4.
TEST_P(CylinderCalc, FeedsItsLinesAtTheStartOfARenumberingButPassesNothingOn) {
    Connect(Links::both);
    EXPECT_EQ(capLine.model->received, std::vector<int>{0});
    EXPECT_EQ(rodLine.model->received, std::vector<int>{0});

    // Pushed into a port by a neighbour, the mark goes no further, and an unfed cylinder has no
    // variables of its own.
    cylinder.component.BeginRebuild(kxFluidDomain);
    int state = 0;
    cylinder.component.PropagateState(kxFluidDomain, state, kCapEndPort, 0);
    int next = kFirstOwnNode;
    cylinder.component.ResetNodes(kxFluidDomain, next);
    cylinder.component.NumberNodes(kxFluidDomain, next);
    EXPECT_EQ(next, kFirstOwnNode);
    EXPECT_EQ(rodLine.model->received, std::vector<int>{0});
    EXPECT_TRUE(Evaluate(cylinder.component, KxVector(4)).empty()) << "unnumbered ports write no rows";
}

// The expected rows of a case, from the constants of the bore.
using RowsOf = std::function<std::vector<Row>(const Bore&, const Layout&, const Values&)>;

// One regime: the links, the states beyond the two ports (0 for a live line, 3 for a dead end),
// the rod's position and the values, then what must come out. The expected stop state is 0 for a
// piston free to move, 1 at the extend stop and 2 at the retract stop.
struct RowCase {
    const char* name;
    Links links;
    int rodEndBeyond;
    int capEndBeyond;
    double position;
    Values values;
    int stopState;
    // The closed flags of the rod-end and the cap-end port after the rows.
    int rodEndClosed;
    int capEndClosed;
    RowsOf rows;
};

// The net push on the piston, positive outwards, in pressure times area. The rod-end pressure acts
// on the smaller ring around the rod, so equal pressures still push the rod out.
double Net(const Bore& b, const Values& v) {
    return b.capArea * v.p1 - b.RodEndArea() * v.p0;
}

// The balance without friction, expected when at least one port has no line. Its gradient uses the
// pressure nodes directly, since pressures have no sign to convert.
Row ForceRow(const Bore& b, const Layout& l, const Values& v) {
    return {Net(b, v), {{l.p0, -b.RodEndArea()}, {l.p1, b.capArea}}};
}

// The oil leaving one side must match the oil entering the other, scaled by the area ratio: with
// q0 = 0.3 the row is zero when q1 = -0.3 * areaRatio. The derivative is taken by the variable in
// x and not by the physical flow, hence the factors s0 and s1.
Row ContinuityRow(const Bore& b, const Layout& l, const Values& v) {
    return {b.areaRatio * v.q0 + v.q1, {{l.q0, b.areaRatio * l.s0}, {l.q1, l.s1}}};
}

// Net push plus friction, which is driven by the cap-end flow. As q1 is negative while extending,
// the friction lowers the value: at q1 = -3.4 the fast line gives 43.61 * -3.4 = -148.274, less
// the offset. Exactly -0.5 still belongs to the slow line. The offset is constant and so does not
// appear in the gradient.
Row ExtendRow(const Bore& b, const Layout& l, const Values& v) {
    const bool slow = v.q1 >= -0.5;
    const double friction = slow ? b.extendSlow : kExtendFast;
    const double value = Net(b, v) + friction * v.q1 - (slow ? 0.0 : b.extendFastOffset);
    return {value, {{l.p0, -b.RodEndArea()}, {l.p1, b.capArea}, {l.q1, l.s1 * friction}}};
}

// The mirror of ExtendRow: the net push is negated and friction follows the rod-end flow, which is
// the inflow while retracting. Thus friction again lowers the value against the motion.
Row RetractRow(const Bore& b, const Layout& l, const Values& v) {
    const bool slow = v.q0 >= -0.5;
    const double friction = slow ? b.retractSlow : kRetractFast;
    const double value = -Net(b, v) + friction * v.q0 - (slow ? 0.0 : b.retractFastOffset);
    return {value, {{l.p0, b.RodEndArea()}, {l.p1, -b.capArea}, {l.q0, l.s0 * friction}}};
}

// The flows need not satisfy the continuity row. The tests compare residuals, and a residual other
// than zero also shows errors in the coefficients.
const Values kPushing{10.0, 100.0, 0.3, -0.4};
const Values kPulling{100.0, 5.0, -0.2, 0.25};

// The test places the rod with held pressures of 12.5 at the rod end and 40.0 at the cap end,
// which is where these numbers in the rows come from. A cylinder without links writes four rows,
// one with a single link three and one with both links two, in which order matters because rows
// are compared one by one.
const RowCase kRowCases[] = {
    {"neither port linked",
     Links::none,
     0,
     0,
     0.0,
     {3.0, 100.0, 0.2, -0.3},
     0,
     0,
     0,
     [](const Bore& b, const Layout& l, const Values& v) {
         return std::vector<Row>{
             {v.q0, {{l.q0, 1.0}}}, {v.p0, {{l.p0, 1.0}}}, ForceRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"cap end on a live line: the rod end is sealed",
     Links::capEnd,
     0,
     0,
     50.0,
     {3.0, 100.0, 0.2, -0.3},
     0,
     1,
     0,
     [](const Bore& b, const Layout& l, const Values& v) {
         // The unlinked rod end lets no oil out, so its flow must be zero; here the residual is
         // 0.2. The port is reported closed although the piston is not at a stop.
         return std::vector<Row>{{v.q0, {{l.q0, 1.0}}}, ForceRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"cap end on a dead end: the rod end holds its pressure",
     Links::capEnd,
     0,
     3,
     50.0,
     {3.0, 100.0, 0.2, -0.3},
     0,
     0,
     0,
     [](const Bore& b, const Layout& l, const Values& v) {
         // With nothing live on the cap end the open rod end is tied to its held pressure instead
         // of to zero flow: the residual is 3.0 - 12.5 = -9.5, and neither port is reported
         // closed.
         return std::vector<Row>{{v.p0 - 12.5, {{l.p0, 1.0}}}, ForceRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"rod end on a live line: the cap end is sealed",
     Links::rodEnd,
     0,
     0,
     50.0,
     {3.0, 100.0, 0.2, -0.3},
     0,
     0,
     1,
     [](const Bore& b, const Layout& l, const Values& v) {
         return std::vector<Row>{{v.q1, {{l.q1, 1.0}}}, ForceRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"rod end on a dead end: the cap end holds its pressure",
     Links::rodEnd,
     3,
     0,
     50.0,
     {3.0, 100.0, 0.2, -0.3},
     0,
     0,
     0,
     [](const Bore& b, const Layout& l, const Values& v) {
         // The same rule on the other side: the residual is 100.0 - 40.0 = 60.0.
         return std::vector<Row>{{v.p1 - 40.0, {{l.p1, 1.0}}}, ForceRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"pushed out", Links::both, 0, 0, 50.0, kPushing, 0, 0, 0,
     [](const Bore& b, const Layout& l, const Values& v) {
         return std::vector<Row>{ExtendRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"balanced piston counts as pushed out",
     Links::both,
     0,
     0,
     50.0,
     {1.2141166433870576 * 5.0, 5.0, 0.0, 0.0},
     0,
     0,
     0,
     [](const Bore& b, const Layout& l, const Values& v) {
         // Only the bore whose ratio balances the pressures tells; the other pushes or pulls plainly.
         const bool pushes = Net(b, v) >= -1e-10;
         // The tolerance takes a rounding remainder in Net for balance. A balanced piston must get
         // the extend row, so the comparison includes zero.
         return std::vector<Row>{pushes ? ExtendRow(b, l, v) : RetractRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"pulled in", Links::both, 0, 0, 50.0, kPulling, 0, 0, 0,
     [](const Bore& b, const Layout& l, const Values& v) {
         return std::vector<Row>{RetractRow(b, l, v), ContinuityRow(b, l, v)};
     }},
    {"pushed out against the extend stop", Links::both, 0, 0, kStroke, kPushing, 1, 1, 1,
     [](const Bore&, const Layout& l, const Values& v) {
         // At a stop with live lines both flows are forced to zero in place of the force and
         // continuity rows. The derivative is the port's sign: q0 = 0.3 stands in x as -0.3, and
         // its gradient entry is -1.
         return std::vector<Row>{{v.q0, {{l.q0, l.s0}}}, {v.q1, {{l.q1, l.s1}}}};
     }},
    {"at the extend stop with a dead end at the rod end", Links::both, 3, 0, kStroke, kPushing, 1, 1, 0,
     [](const Bore&, const Layout& l, const Values& v) {
         // A dead end cannot set the pressure of the rod end, so that port gets its held pressure,
         // 10.0 - 12.5 = -2.5, while the cap end keeps the zero-flow row. The rod end is then
         // flagged closed and the cap end is not.
         return std::vector<Row>{{v.p0 - 12.5, {{l.p0, 1.0}}}, {v.q1, {{l.q1, l.s1}}}};
     }},
    {"pulled in against the retract stop", Links::both, 0, 0, 0.0, kPulling, 2, 1, 1,
     [](const Bore&, const Layout& l, const Values& v) {
         return std::vector<Row>{{v.q0, {{l.q0, l.s0}}}, {v.q1, {{l.q1, l.s1}}}};
     }},
    {"at the retract stop with a dead end at the cap end", Links::both, 0, 3, 0.0, kPulling, 2, 0, 1,
     [](const Bore&, const Layout& l, const Values& v) {
         // Here the cap end is the dead end, so its row holds the pressure, 5.0 - 40.0 = -35.0,
         // and the closed flags change places.
         return std::vector<Row>{{v.q0, {{l.q0, l.s0}}}, {v.p1 - 40.0, {{l.p1, 1.0}}}};
     }},
    {"values inside the dead band count as zero",
     Links::none,
     0,
     0,
     0.0,
     {0.00005, 0.00009, -0.00009, 0.00005},
     0,
     0,
     0,
     [](const Bore& b, const Layout& l, const Values&) {
         // Only the values are taken as zero. The gradients keep their full entries, so the rows
         // still depend on their variables inside the band.
         const Values zero{0, 0, 0, 0};
         return std::vector<Row>{
             {0.0, {{l.q0, 1.0}}}, {0.0, {{l.p0, 1.0}}}, ForceRow(b, l, zero), ContinuityRow(b, l, zero)};
     }},
};

// The states beyond the lines and the rod's position are set before Connect and Evaluate, which
// read them. The stop state and the closed flags are results of Evaluate, so they are checked only
// after it.
TEST_P(CylinderCalc, WritesTheRowsOfEveryLinkAndStopRegime) {
    for (const RowCase& c : kRowCases) {
        SetUp();
        SCOPED_TRACE(c.name);
        rodLine.model->beyond = c.rodEndBeyond;
        capLine.model->beyond = c.capEndBeyond;
        PlaceRod(c.position, 12.5, 40.0);
        Connect(c.links);
        const Layout layout = LayoutOf(c.links);
        const std::vector<Row> rows = Evaluate(cylinder.component, VectorOf(layout, c.values));
        EXPECT_EQ(CompareRows(rows, c.rows(bore(), layout, c.values)), "");
        EXPECT_EQ(model().GetStopState(), c.stopState);
        EXPECT_EQ(model().GetPort(KxCylinderModel::rodEndPort).IsClosed(), c.rodEndClosed);
        EXPECT_EQ(model().GetPort(KxCylinderModel::capEndPort).IsClosed(), c.capEndClosed);
        EXPECT_TRUE(model().HasNewSolution());
        TearDown();
    }
}

// A piston at a stop keeps its lines' states between solves. A line beyond a port that changes
// between two of them (a valve evaluated earlier in the same sweep switching) changes the stop rows
// at once, whichever way it changes, and a line that stays is answered as before.
TEST_P(CylinderCalc, APistonAtAStopFollowsItsLinesFromSolveToSolve) {
    // Looks the cases up by name so that both tests share one set of expected rows. Renaming a
    // case in the table makes this throw, which fails the test instead of checking the wrong
    // regime.
    const auto caseNamed = [](std::string_view name) -> const RowCase& {
        for (const RowCase& c : kRowCases)
            if (name == c.name) return c;
        throw std::invalid_argument(std::string(name));
    };
    const RowCase& live = caseNamed("pushed out against the extend stop");
    const RowCase& deadEnd = caseNamed("at the extend stop with a dead end at the rod end");
    PlaceRod(kStroke, 12.5, 40.0);
    Connect(Links::both);
    const Layout layout = LayoutOf(Links::both);
    // The order covers a line that stays live, one that stays dead, and changes in both
    // directions. Nothing is reloaded or relinked in between, so an answer kept too long from the
    // previous solve shows up as the wrong row: q0 = 0 for the live line, p0 = 12.5 for the dead
    // end.
    for (const RowCase* c : {&live, &live, &deadEnd, &deadEnd, &live, &deadEnd}) {
        SCOPED_TRACE(c->name);
        rodLine.model->beyond = c->rodEndBeyond;
        capLine.model->beyond = c->capEndBeyond;
        const std::vector<Row> rows = Evaluate(cylinder.component, VectorOf(layout, c->values));
        EXPECT_EQ(CompareRows(rows, c->rows(bore(), layout, c->values)), "");
        EXPECT_EQ(model().GetStopState(), c->stopState);
        EXPECT_EQ(model().GetPort(KxCylinderModel::capEndPort).IsClosed(), c->capEndClosed);
    }
}

// The friction term of the moving rows: slow down to -0.5 L/min, fast beyond; the two lines meet
// there.
TEST_P(CylinderCalc, FrictionChangesRegimeBeyondHalfALitrePerMinuteAndOpposesTheMotion) {
    // Mid-stroke with both lines live, so that neither stop rows nor held pressures replace the
    // moving row under test.
    PlaceRod(50.0);
    Connect(Links::both);
    const Layout layout = LayoutOf(Links::both);
    struct FrictionCase {
        double flow;
        bool slow;
    };
    const FrictionCase cases[] = {
        {-0.1, true}, {-0.4999, true}, {-0.5, true}, {-0.5001, false}, {-3.4, false}};
    for (const FrictionCase& c : cases) {
        // Pressure on the cap end alone makes the net push point outwards, which selects the
        // extend row. Subtracting the net push from the row leaves the friction term.
        const Values out{0.0, 50.0, 0.0, c.flow};
        const std::vector<Row> extend = Evaluate(cylinder.component, VectorOf(layout, out));
        ASSERT_EQ(extend.size(), 2u);
        const double extendFriction = c.slow ? bore().extendSlow : kExtendFast;
        EXPECT_NEAR(extend[0].value - Net(bore(), out),
                    extendFriction * c.flow - (c.slow ? 0.0 : bore().extendFastOffset), 1e-9)
            << c.flow;
        EXPECT_LT(extend[0].value - Net(bore(), out), 0.0) << "opposes extension";

        const Values in{50.0, 0.0, c.flow, 0.0};
        const std::vector<Row> retract = Evaluate(cylinder.component, VectorOf(layout, in));
        ASSERT_EQ(retract.size(), 2u);
        const double retractFriction = c.slow ? bore().retractSlow : kRetractFast;
        // The retract row contains the net push negated, so it is added here to leave the friction
        // term.
        EXPECT_NEAR(retract[0].value + Net(bore(), in),
                    retractFriction * c.flow - (c.slow ? 0.0 : bore().retractFastOffset), 1e-9)
            << c.flow;
    }
    // The two lines of a regime meet at -0.5 within half a hundredth.
    const auto extendTerm = [&](double q) {
        const Values v{0.0, 50.0, 0.0, q};
        return Evaluate(cylinder.component, VectorOf(layout, v))[0].value - Net(bore(), v);
    };
    // The small step past -0.5 changes the flow by next to nothing but moves the evaluation from
    // the slow line to the fast one, so the difference is the jump between them.
    EXPECT_NEAR(extendTerm(-0.5), extendTerm(-0.5 - 1e-9), 0.0051);
    const auto retractTerm = [&](double q) {
        const Values v{50.0, 0.0, q, 0.0};
        return Evaluate(cylinder.component, VectorOf(layout, v))[0].value + Net(bore(), v);
    };
    EXPECT_NEAR(retractTerm(-0.5), retractTerm(-0.5 - 1e-9), 0.0051);
}

struct SpringCase {
    const char* name;
    double netForce; // N, from the pressures
    double expectedLimit;
};

// On the linear part the limit is force over rate: 2000 / 74.074 = 27.0 mm. At 54 mm the line
// gives 74.074 * 54 = 3999.996 N, and there the progressive curve takes over. A pull cannot bring
// the limit below 0, and a force beyond the curve's value at full stroke leaves it at the stroke.
const SpringCase kSpringCases[] = {
    {"pulling", -500.0, 0.0},        {"on the linear part", 2000.0, 27.0},
    {"at the knee", 3999.996, 54.0}, {"on the progressive part", 7860.0, 66.5},
    {"further up", 20000.0, 81.25},  {"beyond the stroke", 60000.0, kStroke},
};

// Both limits must be the same point, because the rod comes to rest where the spring balances the
// pressures, from whichever side it arrives. The limits are worked out in Evaluate, so each case
// solves before reading them.
TEST_P(CylinderCalc, ASpringLoadMovesBothLimitsToTheEquilibrium) {
    InProcess<FakeCarrier> loadDevice = Make<FakeCarrier>("KxH486", 4);
    loadDevice.model->Coupling().SetValue(6, 74.074);
    MountOn(loadDevice);
    Connect(Links::none);
    const Layout layout = LayoutOf(Links::none);
    for (const SpringCase& c : kSpringCases) {
        // Turns a force in newtons into the one pressure that yields it, with the other side at
        // zero: 2000 N becomes a net push of 1.45 * 2000 = 2900. A negative force needs pressure
        // on the rod end, because pressures are kept positive.
        const Values v = c.netForce >= 0 ? Values{0.0, c.netForce * 1.45 / bore().capArea, 0.0, 0.0}
                                         : Values{-c.netForce * 1.45 / bore().RodEndArea(), 0.0, 0.0, 0.0};
        Evaluate(cylinder.component, VectorOf(layout, v));
        EXPECT_NEAR(model().GetExtendLimit(), c.expectedLimit, 0.05) << c.name;
        EXPECT_EQ(model().GetRetractLimit(), model().GetExtendLimit()) << c.name;
    }
    // A change of equilibrium below 0.1 mm leaves the limits; one of 0.1 mm moves them.
    const auto pushWith = [&](double force) {
        Evaluate(cylinder.component, VectorOf(layout, {0.0, force * 1.45 / bore().capArea, 0.0, 0.0}));
        return model().GetExtendLimit();
    };
    // The first call moves the limit back from the stroke to 27 mm. The next adds 0.09 mm worth of
    // force and must leave it untouched, so the third call's 0.11 mm is still measured from the
    // same settled value.
    const double settled = pushWith(2000.0);
    EXPECT_EQ(pushWith(2000.0 + 0.09 * 74.074), settled);
    EXPECT_NEAR(pushWith(2000.0 + 0.11 * 74.074), settled + 0.11, 1e-6);
    loadDevice.component.DisconnectAll();
}

TEST_P(CylinderCalc, TheSpringsForceFollowsTheRodLinearlyUpToTheKneeAndProgressivelyBeyond) {
    InProcess<FakeCarrier> loadDevice = Make<FakeCarrier>("KxH486", 4);
    loadDevice.model->Coupling().SetValue(6, 74.074);
    MountOn(loadDevice);
    const Layout layout = LayoutOf(Links::none);
    const Values v{2.0, 30.0, 0.0, 0.0};
    // The last entry is beyond the knee at 54 mm, where the curve gives 5123.076 N; the straight
    // line would give only 4444.44 N. The entry at 53.9 is just short of the knee and must still
    // follow the line.
    const std::pair<double, double> positions[] = {
        {20.0, 74.074 * 20.0}, {53.9, 74.074 * 53.9}, {60.0, 18.83 * 3600 - 1959.44 * 60 + 54901.476}};
    for (const auto& [position, springForce] : positions) {
        PlaceRod(position);
        Connect(Links::none);
        const std::vector<Row> rows = Evaluate(cylinder.component, VectorOf(layout, v));
        ASSERT_EQ(rows.size(), 4u);
        // With no links the force balance is the third row, after the two rows of the unlinked rod
        // end. The spring pushes the rod back in, so its force is subtracted.
        EXPECT_NEAR(rows[2].value, Net(bore(), v) - 1.45 * springForce, 1e-6) << position;
    }
    loadDevice.component.DisconnectAll();
}

TEST_P(CylinderCalc, AnotherLoadOffersItsForceAndLeavesTheWholeStroke) {
    InProcess<FakeCarrier> powerUnit = Make<FakeCarrier>("KxH414", 5);
    powerUnit.model->Coupling().SetValue(0, -678.852);
    MountOn(powerUnit);
    Connect(Links::none);
    const Layout layout = LayoutOf(Links::none);
    const Values v{2.0, 30.0, 0.0, 0.0};
    const std::vector<Row> rows = Evaluate(cylinder.component, VectorOf(layout, v));
    ASSERT_EQ(rows.size(), 4u);
    // The load's force is subtracted from the net push like the spring's. Being negative here, it
    // adds 1.45 * 678.852 = 984.3354, so this load helps to extend the rod.
    EXPECT_NEAR(rows[2].value, Net(bore(), v) + 1.45 * 678.852, 1e-9);
    EXPECT_EQ(model().GetExtendLimit(), kStroke);
    EXPECT_EQ(model().GetRetractLimit(), 0.0);
    powerUnit.component.DisconnectAll();
}

// The rod's speed in mm per ms for a cap-end flow while extending, a rod-end flow while retracting.
double ExtendSpeed(const Bore& b, double capEndFlow) {
    // Litres per minute times 1000 are cubic centimetres per minute; divided by the area in square
    // centimetres that is centimetres per minute, and 6000 turns it into millimetres per
    // millisecond. The minus makes the speed positive for oil flowing in.
    return -1000.0 * capEndFlow / b.capArea / 6000.0;
}
// Oil entering the rod end is a negative flow, so without a minus the speed is negative and the
// position falls.
double RetractSpeed(const Bore& b, double rodEndFlow) {
    return 1000.0 * rodEndFlow / b.RodEndArea() / 6000.0;
}

struct StepCase {
    const char* name;
    double from;
    double q0, q1;
    double dt;
    std::function<double(const Bore&)> to;
    bool solveAgain; // flags bit 2 reported
    bool changed;    // a visible change reported
};

// Reaching a limit asks for another solve, even from a standstill close to it, because the rows
// change there. The last jumps onto a stop, 0.05 mm from 101.55 and 0.07 mm from 0.07, are too
// small to be reported as visible changes.
const StepCase kStepCases[] = {
    {"extending", 10.0, 0.0, -3.4, 100.0, [](const Bore& b) { return 10.0 + ExtendSpeed(b, -3.4) * 100.0; },
     true, true},
    {"retracting", 60.0, -3.4, 2.0, 100.0, [](const Bore& b) { return 60.0 + RetractSpeed(b, -3.4) * 100.0; },
     true, true},
    {"overrunning the extend stop", 101.0, 0.0, -3.4, 1000.0, [](const Bore&) { return kStroke; }, true,
     true},
    {"overrunning the retract stop", 0.5, -3.4, 2.0, 1000.0, [](const Bore&) { return 0.0; }, true, true},
    {"within the snap of the extend stop", 101.55, 0.0, -3.4, 100.0, [](const Bore&) { return kStroke; },
     true, false},
    {"standing close to the retract stop", 0.07, 0.0, 0.02, 100.0, [](const Bore&) { return 0.0; }, true,
     false},
    {"standing in the middle", 50.0, 0.0, -0.029, 100.0, [](const Bore&) { return 50.0; }, false, false},
};

TEST_P(CylinderCalc, MovesTheRodByTheSolvedFlowAndStopsExactlyAtTheLimits) {
    for (const StepCase& c : kStepCases) {
        SetUp();
        SCOPED_TRACE(c.name);
        PlaceMovingRod(c.from);
        Connect(Links::both);
        int flags = 0;
        bool changed = false;
        // The pressures are zero, so the motion checked below can only come from the flows.
        Integrate(VectorOf(LayoutOf(Links::both), {0.0, 0.0, c.q0, c.q1}), c.dt, flags, changed);
        const double expected = c.to(bore());
        EXPECT_NEAR(model().GetRodPosition(), expected, 1e-9);
        // At a limit the position is set and not summed up, so it must equal the constant to the
        // last bit and not merely lie within the tolerance above.
        if (expected == kStroke || expected == 0.0) {
            EXPECT_EQ(model().GetRodPosition(), expected) << "exactly";
        }
        EXPECT_EQ(model().GetRod().GetValue(17), model().GetRodPosition());
        EXPECT_EQ(model().GetPreviousPosition(), c.from);
        EXPECT_EQ(model().GetCapEndFlow(), c.q1) << "kept for the cut-away view";
        EXPECT_EQ(model().GetRodEndFlow(), c.q0);
        EXPECT_EQ((flags & 2) != 0, c.solveAgain);
        EXPECT_EQ(changed, c.changed);
        TearDown();
    }
}

TEST_P(CylinderCalc, TakesOverADraggedRodAndHoldsTheSolvedPressures) {
    PlaceRod(20.0);
    Connect(Links::both);
    // Writing quantity 17 of the rod is how a drag reaches the model. The flows given to Integrate
    // are zero, so the move from 20 to 70 comes from this value alone, and the old position
    // becomes the previous one.
    model().GetRod().SetValue(17, 70.0);
    int flags = 0;
    bool changed = false;
    Integrate(VectorOf(LayoutOf(Links::both), {12.0, 34.0, 0.0, 0.0}), 100.0, flags, changed);
    EXPECT_EQ(model().GetRodPosition(), 70.0);
    EXPECT_EQ(model().GetPreviousPosition(), 20.0);
    EXPECT_EQ(model().GetHeldRodEndPressure(), 12.0);
    EXPECT_EQ(model().GetHeldCapEndPressure(), 34.0);
    double answered = 0.0;
    cylinder.component.GetTerminalValue(kxRodPositionValue, kRod, answered);
    EXPECT_EQ(answered, 70.0);

    // Dragged onto the stop, the next cycle solves with the stop rows.
    model().GetRod().SetValue(17, kStroke);
    Integrate(VectorOf(LayoutOf(Links::both), {12.0, 34.0, 0.0, 0.0}), 100.0, flags, changed);
    EXPECT_EQ(flags & 2, 2);
}

TEST_P(CylinderCalc, ACoupledRodReportsAChangeOnlyPerMillimetre) {
    InProcess<FakeCarrier> powerUnit = Make<FakeCarrier>("KxH414", 5);
    MountOn(powerUnit);
    PlaceMovingRod(10.0);
    Connect(Links::both);
    int flags = 0;
    bool changed = false;
    // 0.4 L/min moves the rod by less than a millimetre in 20 ms, 3.4 L/min by more in 100 ms.
    Integrate(VectorOf(LayoutOf(Links::both), {0.0, 0.0, 0.0, -0.4}), 20.0, flags, changed);
    EXPECT_FALSE(changed);
    Integrate(VectorOf(LayoutOf(Links::both), {0.0, 0.0, 0.0, -3.4}), 100.0, flags, changed);
    EXPECT_TRUE(changed);
    powerUnit.component.DisconnectAll();
}

struct LandingCase {
    const char* name;
    double from;
    double q0, q1;
    double sensorAhead;    // answered for the direction of travel; 0 for no sensor
    double expectedTarget; // where the step ends; NAN when dt stays
};

// At 3.4 L/min a step of 500 ms covers 283.3 mm divided by the area in square centimetres, which
// decides whether a target lies within the step. A sensor answering 999 has nothing ahead, so the
// stop is the target, and a point behind the rod is ignored.
const LandingCase kLandings[] = {
    {"onto the extend stop", 100.0, 0.0, -3.4, 0.0, kStroke},
    {"onto the retract stop", 1.0, -3.4, 2.0, 0.0, 0.0},
    {"onto a switching point ahead", 50.0, 0.0, -3.4, 60.0, 60.0},
    {"onto a switching point ahead while retracting", 50.0, -3.4, 2.0, 30.0, 30.0},
    {"a sensor with nothing ahead", 100.0, 0.0, -3.4, 999.0, kStroke},
    {"a switching point behind the rod is no landing", 50.0, 0.0, -3.4, 40.0, NAN},
    {"a stop further than the step", 10.0, 0.0, -3.4, 0.0, NAN},
    {"standing at the stop", kStroke, 0.0, -3.4, 0.0, NAN},
    {"a flow below the standstill", 100.0, 0.0, -0.009, 0.0, NAN},
};

TEST_P(CylinderCalc, ShortensTheStepToLandOnTheNextStopOrSwitchingPoint) {
    for (const LandingCase& c : kLandings) {
        SetUp();
        SCOPED_TRACE(c.name);
        InProcess<FakeSensor> sensor = Make<FakeSensor>();
        const bool extending = c.q1 < 0.0;
        if (c.sensorAhead != 0.0) {
            (extending ? sensor.model->extendingAt : sensor.model->retractingAt) = c.sensorAhead;
            // The sensor sits on a different terminal for each direction of travel. Its answer for
            // the opposite direction keeps the default of the fake, which lies far outside the
            // stroke.
            Link(model(), cylinder.component, extending ? 4 : 6, *sensor.model, sensor.component, 1);
        }
        PlaceMovingRod(c.from);
        Connect(Links::both);
        constexpr double kStep = 500.0;
        const double dt = AdjustedStep(VectorOf(LayoutOf(Links::both), {0.0, 0.0, c.q0, c.q1}), kStep);
        if (std::isnan(c.expectedTarget)) {
            EXPECT_EQ(dt, kStep);
        } else {
            const double speed = extending ? ExtendSpeed(bore(), c.q1) : RetractSpeed(bore(), c.q0);
            // Distance over speed. While retracting both are negative, as in (30 - 50) over a
            // negative speed, so the step stays positive.
            EXPECT_NEAR(dt, (c.expectedTarget - c.from) / speed, 1e-9);
            EXPECT_GT(dt, 0.0);
        }
        if (c.sensorAhead != 0.0) {
            // The cylinder must ask the sensor once and preset the direction in the value: 1 when
            // extending, -1 when retracting.
            EXPECT_EQ(sensor.model->presets, std::vector<double>{extending ? 1.0 : -1.0});
        }
        sensor.component.DisconnectAll();
        TearDown();
    }
}

// Runs the order of a real cycle: shorten the step, integrate, and do so again. Whatever rounding
// the first step leaves is closed by the second, and the exact position is what makes the
// following Evaluate write the stop rows.
TEST_P(CylinderCalc, AStepEndingOnTheStopLandsTheRodExactlyThere) {
    PlaceMovingRod(100.0);
    Connect(Links::both);
    const KxVector x = VectorOf(LayoutOf(Links::both), {0.0, 30.0, 0.0, -3.4});
    const double dt = AdjustedStep(x, 1000.0);
    int flags = 0;
    bool changed = false;
    Integrate(x, dt, flags, changed);
    Integrate(x, AdjustedStep(x, 1000.0), flags, changed);
    EXPECT_EQ(model().GetRodPosition(), kStroke);
    EXPECT_EQ(Evaluate(cylinder.component, x).size(), 2u);
    EXPECT_EQ(model().GetStopState(), KxCylinderModel::heldExtended);
}

TEST_P(CylinderCalc, AMovingPistonPassesOnTheStateBeyondAndAHeldOneItsClosedFlags) {
    Connect(Links::both);
    rodLine.model->beyond = 3;
    capLine.model->beyond = 0;
    // The start value -5 is not an answer the test expects, so a call that leaves the state
    // untouched is noticed.
    const auto stateAt = [&](int terminal) {
        int state = -5;
        cylinder.component.GetTerminalState(kxHydraulicDomain, state, terminal);
        return state;
    };
    PlaceRod(50.0);
    Evaluate(cylinder.component, VectorOf(LayoutOf(Links::both), kPushing));
    EXPECT_EQ(stateAt(kCapEndPort), 3) << "what lies beyond the rod end";
    EXPECT_EQ(stateAt(kRodEndPort), 0) << "what lies beyond the cap end";

    PlaceRod(kStroke);
    Evaluate(cylinder.component, VectorOf(LayoutOf(Links::both), kPushing));
    ASSERT_EQ(model().GetStopState(), KxCylinderModel::heldExtended);
    // The answers are crossed. With a dead end at the rod end, the stop rows flag the rod end
    // closed (1) and the cap end not (0). The cap end's line is answered from the first flag,
    // giving 3, and the rod end's line from the second, giving 1.
    EXPECT_EQ(stateAt(kCapEndPort), 3) << "the rod end's closed flag: the cap end's own side is live";
    EXPECT_EQ(stateAt(kRodEndPort), 1) << "the cap end's closed flag: the rod end's side is a dead end";
}

// A piston moves only while a power unit stands behind one of its lines and its rows let it: one
// that no unit reaches, or one held at its stop, stays where it is whatever flow the solution gives
// its ports, and asks for no shorter step.
TEST_P(CylinderCalc, OnlyAPistonItsRowsLetMoveIsMovedByTheSolvedFlows) {
    struct HoldCase {
        const char* name;
        double position;
        int rodBeyond, capBeyond;
        bool moves;
    };
    const HoldCase cases[] = {
        {"fed on the cap end's side", 50.0, 3, 0, true},
        {"fed on the rod end's side", 50.0, 0, 3, true},
        {"trapped", 50.0, 3, 1, false},
        {"trapped, both sides dead ends", 50.0, 3, 3, false},
        {"at its stop", kStroke, 0, 0, false},
    };
    for (const HoldCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        PlaceRod(c.position);
        Connect(Links::both);
        rodLine.model->beyond = c.rodBeyond;
        capLine.model->beyond = c.capBeyond;
        // This solve decides the stop state that the two calls below depend on. It uses pushing
        // pressures, so the rod at full stroke is held there.
        Evaluate(cylinder.component, VectorOf(LayoutOf(Links::both), kPushing));
        EXPECT_EQ(model().GetStopState() == KxCylinderModel::moving, c.moves);
        // The flows now run the other way, so a piston at the extend stop has free stroke in front
        // of it. If it stays, it is its stop state that holds it and not the limit.
        const KxVector retracting = VectorOf(LayoutOf(Links::both), {0.0, 0.0, -3.4, 2.8});
        // A step of 1e6 ms is long enough to reach the retract stop from mid-stroke, so a piston
        // that moves is sure to have its step shortened.
        EXPECT_EQ(AdjustedStep(retracting, 1e6) < 1e6, c.moves);
        int flags = 0;
        bool changed = false;
        Integrate(retracting, 100.0, flags, changed);
        EXPECT_EQ(model().GetRodPosition() != c.position, c.moves) << model().GetRodPosition();
        TearDown();
    }
}

TEST_P(CylinderCalc, PublishesTheRodPositionTheMagnetReferenceAndTheCamReference) {
    PlaceRod(42.0);
    struct ValueCase {
        double angle;
        double x, y;
        double camReference;
    };
    // The cam reference lies 98 along the cylinder's axis from its position: 300 + 98 = 398 at 0
    // degrees, 100 + 98 = 198 on the y axis at 90, and 300 - 98 = 202 at 180. The magnet reference
    // does not change with the angle or the position.
    const ValueCase cases[] = {
        {0.0, 300.0, 100.0, 398.0}, {90.0, 300.0, 100.0, 198.0}, {180.0, 300.0, 100.0, 202.0}};
    for (const ValueCase& c : cases) {
        model().SetAngle(c.angle);
        model().SetPositionXYZ(c.x, c.y, 0.0);
        // These three quantities belong to the cylinder as a whole, so the terminal number must
        // not matter, not even 99.
        for (int terminal : {0, 3, 99}) {
            double value = 0.0;
            cylinder.component.GetTerminalValue(kxSwitchingPointValue, terminal, value);
            EXPECT_NEAR(value, c.camReference, 1e-9) << c.angle;
            cylinder.component.GetTerminalValue(kxRodPositionValue, terminal, value);
            EXPECT_EQ(value, 42.0);
            cylinder.component.GetTerminalValue(kxMagnetReferenceValue, terminal, value);
            EXPECT_EQ(value, 130.0);
        }
    }
    double sign = 0.0;
    cylinder.component.GetTerminalValue(kxFlowSignValue, kCapEndPort, sign);
    EXPECT_EQ(sign, 1.0) << "other quantities are the terminal's own";
}

// Only the addresses of the bores are taken during static initialisation; their names are read
// later, when the tests are registered. The names become part of the test names, so they must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bores, CylinderCalc, ::testing::Values(&kH447, &kH444),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace cyltest

// The four-port manifold as a model under a test driver: its face and menus, mounting on a port of
// another component, the rows of each mounting and link pattern, the values it hands its shown
// cut-away view and the state record.
#include "KxH492.h"
#include "KxH492Ids.h"
#include "ValveTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/hydraulics/tests/JunctionTestSupport.h"
#include "framework/parts/KxTerminalHydF.h"
#include "framework/parts/KxTerminalHydM.h"

#include <QWidget>

#include <deque>

namespace {

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Make;
using valvetest::ReadRows;
using valvetest::Row;
using valvetest::TestLine;
using valvetest::Vec;

// Solution layout: the junction pressure and the coupling's flow (the manifold's own), the flows of
// the lines at side ports 1 and 2, the pressure of the port the coupling sits on.
constexpr int kP = 0;
constexpr int kQ = 1;
constexpr int kSide1 = 2;
constexpr int kSide2 = 3;
constexpr int kTied = 4;

class Manifold4 : public testing::Test {
protected:
    // The coupling on a port whose pressure node is `tied` (none: not mounted), lines at the side
    // ports named (from 1) with their flows at nodes 2, 3, ... and the sign -1 there; then numbered
    // as a fed network does.
    void Connect(std::optional<int> tied, std::initializer_list<int> sidePorts) {
        if (tied) {
            m_parent.model->pressureNode = *tied;
            m_parent.model->flowNode = kQ;
            Model().GetCoupling().SetLink(m_parent.component, 2);
        }
        int flow = kSide1;
        for (int port : sidePorts) {
            m_lines.push_back(Make<TestLine>());
            m_lines.back().model->flowNode = flow++;
            valvetest::Link(Model().GetSidePort(port - 1), m_lines.back());
        }
        int state = kxFedState;
        Model().PropagateState(kxHydraulicDomain, state, 1, 0);
        int next = 0;
        Model().ResetNodes(kxHydraulicDomain, next);
        ASSERT_EQ(next, 2) << "the pressure and the coupling's flow";
    }

    std::vector<Row> Evaluate(const KxVector& x) {
        KxMatrix jacobian;
        KxVector residual;
        int iteration = 0;
        Model().Evaluate(kxHydraulicDomain, x, &jacobian, residual, iteration);
        return ReadRows(jacobian, residual);
    }
    void Integrate(const KxVector& x) {
        int flags = 0;
        bool changed = false;
        Model().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    }
    void Hold(double pressure) {
        KxMemoryArchive record(16);
        record.WriteInt(2).WriteInt(0).WriteDouble(pressure);
        record.SetMode(KxMemoryArchive::loading);
        Model().SerializeState(record, false);
    }

    KxH492& Model() { return *m_manifold.model; }

    InProcess<KxH492> m_manifold = Make<KxH492>(nullptr, 1);
    InProcess<TestLine> m_parent = Make<TestLine>();
    std::deque<InProcess<TestLine>> m_lines;
};

TEST_F(Manifold4, NamesItsPortsHasNoFootprintTakesOnlyHosePortsAndOffersItsCutawayView) {
    valvetest::ExpectFace(m_manifold.component, Model(),
                          {std::vector<std::string>(4, "Manifold Port"),
                           "4-Port Manifold - H492",
                           {0.0, 0.0, 0.0, 0.0, 0.0},
                           RECT{0, 0, 0, 0}});
    for (int type : {1, 4, 5, 6, 7, 15})
        EXPECT_EQ(Model().AcceptsTerminalType(type), type == kxHydraulicPortType ? 1 : 0) << type;
    int base = 0;
    Model().GetCommandBase(base);
    EXPECT_EQ(base, ID_FOUR_PORT_MANIFOLD);
    EXPECT_EQ(valvetest::ContextMenuIds(m_manifold.component),
              (std::vector<UINT>{ID_DELETE, ID_ROTATE, ID_CLOSE_UP_VIEW, ID_CUTAWAY_VIEW}));
}

// A component with two hose ports: the manifold mounts on its port 2 as a restored document does.
TEST_F(Manifold4, MountsOnAPortOfItsParentAsItsChildAndNamesThatPortWhenSaved) {
    auto parent = Make<junctiontest::TestJunction>(2);
    Model().AttachToParent(kxParentLink, -1, parent.component);
    EXPECT_FALSE(Model().GetCoupling().IsLinked()) << "-1 mounts nothing";
    Model().AttachToParent(kxParentLink, 2, parent.component);
    KxCOMObject partner;
    int partnerTerminal = 0;
    Model().GetCoupling().GetPartner(partner, &partnerTerminal);
    EXPECT_TRUE(partner == parent.component);
    EXPECT_EQ(partnerTerminal, 2);
    parent.model->Port(2).GetPartner(partner, &partnerTerminal);
    EXPECT_TRUE(partner == m_manifold.component);
    EXPECT_EQ(partnerTerminal, KxH492::couplingTerminal);
    EXPECT_TRUE(Model().GetParent() == parent.component);
    KxCOMObject child;
    parent.component.GetChild(0, child);
    EXPECT_TRUE(child == m_manifold.component);
    EXPECT_EQ(Model().SelectMountingTerminal(kxParentLink, parent.component), 2);
    EXPECT_EQ(Model().SelectMountingTerminal(3, parent.component), 0);

    // Moved to port 1: the coupling leaves port 2.
    Model().AttachToParent(kxParentLink, 1, parent.component);
    EXPECT_FALSE(parent.model->Port(2).IsLinked());
    EXPECT_EQ(Model().SelectMountingTerminal(kxParentLink, parent.component), 1);
    // Deleted as the document deletes a mounted component, it leaves its parent and the port.
    std::string answer;
    m_manifold.component.PrepareDelete(answer);
    EXPECT_FALSE(parent.model->Port(1).IsLinked());
}

struct RowCase {
    const char* name;
    std::optional<int> tied;
    std::initializer_list<int> sidePorts;
    int parentState;
    std::vector<double> x;
    std::vector<Row> rows;
};

// The junction at 100 psi, the parent's port at 104 (or the junction's own node), 40 psi held.
const RowCase kRowCases[] = {
    {"mounted on an open port, nothing on the sides: tied, and no flow through the coupling",
     kTied,
     {},
     1,
     {100, 0.5, 0, 0, 104},
     {{4, {{kP, -1}, {kTied, 1}}}, {0.5, {{kQ, 1}}}}},
    {"mounted on a port closed beyond: tied, and the junction holds its pressure",
     kTied,
     {},
     3,
     {100, 0.5, 0, 0, 104},
     {{4, {{kP, -1}, {kTied, 1}}}, {60, {{kP, 1}}}}},
    {"mounted, hoses on two side ports: tied, and one balance over the three flows",
     kTied,
     {1, 3},
     1,
     {100, -3, 2, 1, 104},
     {{4, {{kP, -1}, {kTied, 1}}}, {0, {{kQ, 1}, {kSide1, 1}, {kSide2, 1}}}}},
    {"mounted on a junction sharing the manifold's node: no tie",
     kP,
     {1, 3},
     1,
     {100, -3, 2, 1, 104},
     {{0, {{kQ, 1}, {kSide1, 1}, {kSide2, 1}}}}},
    {"not mounted, reached through the side ports: no tie, no flow through the free coupling",
     std::nullopt,
     {1, 2},
     1,
     {100, 0.25, 2, -2, 104},
     {{0.25, {{kQ, 1}}}, {0, {{kSide1, 1}, {kSide2, 1}}}}},
};

TEST_F(Manifold4, WritesTheRowsOfEachMountingAndLinkPattern) {
    for (const RowCase& c : kRowCases) {
        m_manifold = Make<KxH492>(nullptr, 1);
        m_parent = Make<TestLine>();
        m_lines.clear();
        m_parent.model->state = c.parentState;
        Connect(c.tied, c.sidePorts);
        Hold(40.0);
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
    }
}

TEST_F(Manifold4, TheCouplingOnAnOpenPortWithNothingOnTheSidesReadsClosedToItsPort) {
    Connect(kTied, {});
    Evaluate(Vec({100, 0, 0, 0, 104}));
    int state = -1;
    Model().GetTerminalState(kxHydraulicDomain, state, KxH492::couplingTerminal);
    EXPECT_EQ(state, kxClosedState);
}

// Side ports 1 and 3 linked, the coupling mounted: the view has the pressure in whole psi, 0 for a
// negative one, and the flows in its order (coupling, port 3, port 2, port 1).
TEST_F(Manifold4, EachSolveHandsTheShownViewItsPressureAndFlows) {
    Connect(kTied, {1, 3});
    std::string result;
    Model().OnCommand(ID_CUTAWAY_VIEW, result);
    KxCutViewH492* view = Model().GetCutView();
    ASSERT_TRUE(view && view->GetWindow() && view->GetWindow()->isVisible());
    Evaluate(Vec({250.9, -3, 2, 1, 104}));
    Integrate(Vec({250.9, -3, 2, 1, 104}));
    EXPECT_EQ(view->GetValues().pressure, 250);
    EXPECT_EQ(view->GetValues().flows, (std::array<float, 4>{-3.0f, 1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(Model().GetLastPressure(), 250.9);
    Evaluate(Vec({-12.7, 0, 0, 0, 104}));
    Integrate(Vec({-12.7, 0, 0, 0, 104}));
    EXPECT_EQ(view->GetValues().pressure, 0);
}

TEST_F(Manifold4, RecordsOfAnotherVersionAreRefused) {
    KxMemoryArchive archive(16);
    archive.WriteInt(1).WriteInt(0).WriteDouble(55.0);
    archive.SetMode(KxMemoryArchive::loading);
    EXPECT_THROW(Model().SerializeState(archive, false), const char*);
    EXPECT_EQ(Model().GetLastPressure(), 0.0);
}

} // namespace

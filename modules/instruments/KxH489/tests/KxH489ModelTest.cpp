// The five-port manifold as a model under a test driver: its face and menus, the junction row, the
// values it hands its shown cut-away view, the "Cutaway View" command and the state record with and
// without the view.
#include "KxH489.h"
#include "KxH489Ids.h"
#include "ValveTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"

#include <QWidget>

#include <deque>

namespace {

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Make;
using valvetest::ReadRows;
using valvetest::TestLine;
using valvetest::Vec;

// Each test starts with a manifold that has no owner, no lines and no node. Connect has to run
// before a test expects rows or a pressure from the solve, since it feeds the manifold and numbers
// its junction.
class Manifold : public testing::Test {
protected:
    // Lines at the ports named (from 1), line k's flow at node k + 1 with the sign -1 there, so that
    // the manifold's sign is +1; the junction numbered as a fed network does, its node 0.
    void Connect(std::initializer_list<int> ports) {
        int k = 0;
        for (int port : ports) {
            m_lines.push_back(Make<TestLine>());
            // x[0] is the junction pressure, so flows start at node 1: after Connect({2, 5}) the
            // line at port 2 reads x[1] and the one at port 5 reads x[2].
            m_lines.back().model->flowNode = ++k;
            // The ports are named from 1 but GetPort counts from 0.
            valvetest::Link(Model().GetPort(port - 1), m_lines.back());
        }
        int state = kxFedState;
        // The fed state has to be there before ResetNodes, because an unfed manifold takes no
        // node.
        Model().PropagateState(kxHydraulicDomain, state, 1, 0);
        int next = 0;
        Model().ResetNodes(kxHydraulicDomain, next);
        // The junction takes exactly one number; a second one would collide with the first line's
        // flow at node 1. A failed assertion here leaves Connect but not the calling test.
        ASSERT_EQ(next, 1);
    }

    std::vector<valvetest::Row> Evaluate(const KxVector& x) {
        // Matrix and residual are new on each call, so the rows returned come from this one
        // evaluation.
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
    // The state record, ready to be read.
    std::unique_ptr<KxMemoryArchive> Stored() {
        auto archive = std::make_unique<KxMemoryArchive>(16);
        Model().SerializeState(*archive, true);
        archive->SetMode(KxMemoryArchive::loading);
        return archive;
    }
    void ShowCutaway() {
        std::string result;
        Model().OnCommand(ID_CUTAWAY_VIEW, result);
    }

    KxH489& Model() { return *m_manifold.model; }

    InProcess<KxH489> m_manifold = Make<KxH489>(nullptr, 1);
    // A deque leaves its elements in place when it grows at the end, so lines already linked to
    // ports do not move while Connect adds more. Declared after the manifold, the lines are
    // destroyed before it.
    std::deque<InProcess<TestLine>> m_lines;
};

TEST_F(Manifold, NamesItsPortsAndHasItsFootprintMountsMenusAndPicture) {
    valvetest::ExpectFace(m_manifold.component, Model(),
                          {std::vector<std::string>(5, "Manifold Port"),
                           "5-Port Manifold - H489",
                           {0.0, 25.0, 40.0, 40.0, 40.0, 40.0, 0.0},
                           RECT{-52, 63, 68, -57}});
    int base = 0;
    Model().GetCommandBase(base);
    EXPECT_EQ(base, ID_FIVE_PORT_MANIFOLD);
    EXPECT_EQ(valvetest::ContextMenuIds(m_manifold.component),
              (std::vector<UINT>{ID_DELETE, ID_ROTATE, ID_CLOSE_UP_VIEW, ID_CUTAWAY_VIEW}));
}

TEST_F(Manifold, TwoLinkedPortsGiveOneContinuityRowAndThePressureComesFromTheSolve) {
    Connect({2, 5});
    // The flows are deliberately out of balance: 0.5 - 0.25 leaves the residual 0.25, with a
    // coefficient of 1 for each flow and none for the pressure at node 0. CompareRows answers with
    // an empty string when the rows match.
    EXPECT_EQ(CompareRows(Evaluate(Vec({100, 0.5, -0.25})), {{0.25, {{1, 1}, {2, 1}}}}), "");
    Integrate(Vec({100, 0.5, -0.5}));
    EXPECT_EQ(Model().GetLastPressure(), 100.0);
}

TEST_F(Manifold, UnreachedItHasNoNodeAddsNoRowAndReadsNoPressure) {
    // The line is linked by hand instead of through Connect, so no fed state reaches the manifold
    // and ResetNodes leaves the counter at 0.
    m_lines.push_back(Make<TestLine>());
    valvetest::Link(Model().GetPort(0), m_lines.back());
    int next = 0;
    Model().ResetNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 0);
    EXPECT_TRUE(Evaluate(Vec({1, 2})).empty());
    Integrate(Vec({1, 2}));
    // An unnumbered manifold must not take x[0], here 1, for its pressure.
    EXPECT_EQ(Model().GetLastPressure(), 0.0);
}

TEST_F(Manifold, CutawayViewShowsAWindowTitledWithTheInstanceNameThatFollowsARename) {
    m_manifold.component.SetName("M1");
    ShowCutaway();
    KxCutViewH489* view = Model().GetCutView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWindow(), nullptr);
    EXPECT_TRUE(view->GetWindow()->isVisible());
    EXPECT_EQ(view->GetWindow()->windowTitle().toStdString(), "5-Port Manifold - H489:M1");
    m_manifold.component.SetName("M2");
    EXPECT_EQ(view->GetWindow()->windowTitle().toStdString(), "5-Port Manifold - H489:M2");
    ShowCutaway();
    EXPECT_EQ(Model().GetCutView(), view) << "the one view is shown again";
}

// Ports 2 and 5 linked: the view has the solve's pressure in whole psi toward zero and the flows in
// its order (side, 2, 3, 4, 5), once per solve and only while it is shown.
TEST_F(Manifold, EachSolveHandsTheShownViewItsPressureAndPortFlowsOnce) {
    Connect({2, 5});
    // This first solve runs before any view exists and must not create one.
    Evaluate(Vec({-12.7, 0.5, -0.5}));
    Integrate(Vec({-12.7, 0.5, -0.5}));
    EXPECT_EQ(Model().GetCutView(), nullptr) << "no view until it is asked for";
    ShowCutaway();
    KxCutViewH489* view = Model().GetCutView();
    ASSERT_NE(view, nullptr);
    Evaluate(Vec({-12.7, 0.5, -0.5}));
    Integrate(Vec({-12.7, 0.5, -0.5}));
    KxCutViewH489::Values values = view->GetValues();
    // Cutting off toward zero turns -12.7 into -12, where rounding down would give -13.
    EXPECT_EQ(values.pressure, -12);
    // Port 2's flow x[1] lands at index 1 and port 5's x[2] at index 4; the ports without a line
    // stay 0. Halves are exact in a float, so comparing for equality works.
    EXPECT_EQ(values.flows, (std::array<float, 5>{0.0f, 0.5f, 0.0f, 0.0f, -0.5f}));
    EXPECT_EQ(values.directions[KxCutViewH489::port2], -1) << "leaving through port 2";
    EXPECT_EQ(values.directions[KxCutViewH489::port5], 1) << "entering through port 5";
    // Integrate runs here without an Evaluate before it, so the 300 must not reach the view.
    Integrate(Vec({300, 1.0, -1.0}));
    EXPECT_EQ(view->GetValues().pressure, -12) << "no new solve, no new values";
    view->GetWindow()->hide();
    // This time a full solve is made, which leaves the hidden window as the one reason for the
    // view to keep -12.
    Evaluate(Vec({300, 1.0, -1.0}));
    Integrate(Vec({300, 1.0, -1.0}));
    EXPECT_EQ(view->GetValues().pressure, -12) << "a hidden view is left alone";
}

TEST_F(Manifold, TheRecordKeepsThePressureAndTheShownViewWhichReadingBringsBack) {
    Connect({2, 5});
    Integrate(Vec({321.5, 0, 0}));
    auto plain = Stored();
    int32_t version = 0, shown = -1;
    double pressure = 0.0;
    // The reads follow the record's order: version, window flag, pressure. With the flag at 0 the
    // pressure comes directly after it.
    plain->ReadInt(version).ReadInt(shown).ReadDouble(pressure);
    EXPECT_EQ(std::vector<double>({double(version), double(shown), pressure}),
              std::vector<double>({2, 0, 321.5}));

    m_manifold.component.SetName("M1");
    ShowCutaway();
    auto withView = Stored();
    InProcess<KxH489> reopened = Make<KxH489>(nullptr, 1);
    // The second manifold gets its name before the record is read; the title of the restored
    // window, checked below, carries it.
    reopened.component.SetName("M1");
    reopened.model->SerializeState(*withView, false);
    EXPECT_EQ(reopened.model->GetLastPressure(), 321.5);
    ASSERT_NE(reopened.model->GetCutView(), nullptr);
    ASSERT_NE(reopened.model->GetCutView()->GetWindow(), nullptr);
    EXPECT_TRUE(reopened.model->GetCutView()->GetWindow()->isVisible());
    EXPECT_EQ(reopened.model->GetCutView()->GetWindow()->windowTitle().toStdString(),
              "5-Port Manifold - H489:M1");
}

TEST_F(Manifold, RecordsOfAnotherVersionOrAnUnknownWindowFlagAreRefused) {
    // The three records are an older version, a newer one, and the right version with a window
    // flag that is neither 0 nor 1.
    for (const std::vector<int32_t>& record : {std::vector<int32_t>{1, 0}, {3, 0}, {2, 2}}) {
        KxMemoryArchive archive(16);
        for (int32_t value : record)
            archive.WriteInt(value);
        // A plausible pressure follows, so that a record taken by mistake would show up as 55
        // instead of 0.
        archive.WriteDouble(55.0);
        archive.SetMode(KxMemoryArchive::loading);
        try {
            Model().SerializeState(archive, false);
            // The failure is recorded without ending the test, so the remaining records are still
            // tried.
            ADD_FAILURE() << "read " << record[0] << ", " << record[1];
        } catch (const char* message) {
            EXPECT_STREQ(message, "Unknown file format!");
        }
        // All three records go to the same manifold, so a refused one must leave neither a
        // pressure nor a view behind for the next.
        EXPECT_EQ(Model().GetLastPressure(), 0.0);
        EXPECT_EQ(Model().GetCutView(), nullptr);
    }
}

} // namespace

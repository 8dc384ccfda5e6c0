// "Cutaway View" opens the view of the equipment it was chosen on: a component hanging on a part of
// another keeps its own window, whatever the carrier owns. Both live in module COM objects, so that
// the command reaches the mounted one through its interface, as between modules.
#include "KxTestCutView.h"

#include "framework/core/KxProtocol.h"
#include "framework/cutview/KxCutAway.h"
#include "framework/equipment/tests/ProtocolComponents.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kOtherCommand = 40004;

// A hydraulic equipment with one port (part 1) that owns a cut-away view.
class CutAwayModel : public TestHydModel {
public:
    explicit CutAwayModel(std::string typeName)
        : TestHydModel(1, std::move(typeName)), cutAway([] { return std::make_unique<KxTestCutView>(); }) {}

    void OnCommand(int command, std::string& result) override {
        commands.push_back(command);
        OnCommandWithCutAway(cutAway, command, result);
    }

    KxTestCutView* Shown() const { return cutAway.Shown<KxTestCutView>(); }

    KxCutAway cutAway;
    std::vector<int> commands;
};

class KxCutAwayCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_carrier.model->SetName("Unit 1");
        m_mounted.model->SetName("Manifold 1");
        m_mounted.component.AttachToParent(kxParentLink, -1, m_carrier.component);
    }
    void TearDown() override {
        m_carrier.component.RemoveLink(kxChildLink, m_mounted.component);
        m_mounted.component.RemoveLink(kxParentLink, m_carrier.component);
    }

    void Choose(int part, int command) {
        m_carrier.model->SetActivePart(part);
        std::string result;
        m_carrier.model->OnCommand(command, result);
    }

    InProcess<CutAwayModel> m_carrier = Make<CutAwayModel>("KxUnit");
    InProcess<CutAwayModel> m_mounted = Make<CutAwayModel>("KxManifold");
};

// Part 2 is the mounted component, the first part after the carrier's one port.
TEST_F(KxCutAwayCommandTest, TheCommandOnAMountedComponentOpensItsViewAndNotTheCarriers) {
    Choose(2, KxCutAway::command);
    ASSERT_NE(m_mounted.model->Shown(), nullptr);
    EXPECT_EQ(m_mounted.model->Shown()->GetWindow()->windowTitle(), QString("Test Unit - T100:Manifold 1"));
    EXPECT_EQ(m_carrier.model->cutAway.Get<KxTestCutView>(), nullptr);
    EXPECT_EQ(m_mounted.model->commands, std::vector<int>{KxCutAway::command});

    Choose(2, kOtherCommand);
    EXPECT_EQ(m_mounted.model->commands, (std::vector<int>{KxCutAway::command, kOtherCommand}));
    EXPECT_EQ(m_carrier.model->cutAway.Get<KxTestCutView>(), nullptr);
}

// The carrier's body and its port are the carrier's own parts: the command opens its view, and no
// command reaches the mounted component.
TEST_F(KxCutAwayCommandTest, TheCommandOnTheCarrierOrItsPortOpensTheCarriersView) {
    Choose(1, kOtherCommand);
    EXPECT_EQ(m_carrier.model->cutAway.Get<KxTestCutView>(), nullptr) << "another command makes no view";
    // The window is closed after each, so that the next command must show it again.
    for (int part : {0, 1}) {
        Choose(part, KxCutAway::command);
        ASSERT_NE(m_carrier.model->Shown(), nullptr) << part;
        EXPECT_EQ(m_carrier.model->Shown()->GetWindow()->windowTitle(), QString("Test Unit - T100:Unit 1"));
        m_carrier.model->Shown()->GetWindow()->close();
    }
    EXPECT_TRUE(m_mounted.model->commands.empty());
    EXPECT_EQ(m_mounted.model->cutAway.Get<KxTestCutView>(), nullptr);
}

} // namespace

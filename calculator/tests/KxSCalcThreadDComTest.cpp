// The discrete-control worker driven cycle by cycle with fake clocked components.
#include "calculator/KxSCalcThreadDCom.h"
#include "FakeCalcComponent.h"
#include "KxSCalcTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A clocked component: raises the step record as a test says, and reports changes while it has
// passes left to make.
class FakeClocked : public FakeCalcComponent {
public:
    FakeClocked() : FakeCalcComponent(kDCom) {}

    // Runs inside GetStepRequest on the shared record itself, so it reads what earlier components
    // wrote and its own writes go on to the next one. Left empty, it makes no request.
    std::function<void(DCOMSTEP&)> request;
    // Raised again at every CollectChanges until the test sets it back to 0.
    LONG collectFlags = 0;
    // Iterate keeps reporting a change this many times.
    int changingPasses = 0;
    // A copy of the record last handed to SetStepState, kept because the test looks at it after
    // the cycle has ended.
    DCOMSTEP agreed{};

    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override {
        FakeCalcComponent::CollectChanges(code, flags, changed);
        *flags |= collectFlags;
        return S_OK;
    }
    HRESULT GetStepRequest(DCOMSTEP* step) override {
        FakeCalcComponent::GetStepRequest(step);
        if (request) request(*step);
        return S_OK;
    }
    HRESULT SetStepState(DCOMSTEP* step) override {
        FakeCalcComponent::SetStepState(step);
        agreed = *step;
        return S_OK;
    }
    // Writes the flag only while passes are left and otherwise leaves it as it came. With
    // changingPasses = 1 the first call reports a change and the second is quiet.
    HRESULT Iterate(LONG* changed) override {
        FakeCalcComponent::Iterate(changed);
        if (changingPasses > 0) {
            --changingPasses;
            *changed = 1;
        }
        return S_OK;
    }
};

class DComWorker : public ::testing::Test {
protected:
    void SetUp() override { worker = std::make_unique<KxSCalcThreadDCom>(&list, clock.Function()); }
    // The worker holds a pointer to list, so it goes before the list is emptied.
    void TearDown() override {
        worker.reset();
        list.clear();
    }
    void Use(std::initializer_list<FakeCalcComponent*> components) {
        for (FakeCalcComponent* component : components)
            list.emplace_back(component->Unknown());
    }

    calctest::FakeClock clock;
    FakeClocked first;
    FakeClocked second;
    FakeCalcComponent fluid{FakeCalcComponent::kCalcul};
    KxComponentList list;
    std::unique_ptr<KxSCalcThreadDCom> worker;
};

TEST_F(DComWorker, WithoutClockedComponentsTheRecordSettlesToItsDefaults) {
    Use({&fluid});
    worker->RunCycle();
    const KxDComGlobalState& state = worker->GetState();
    EXPECT_EQ(state.GetStep(), 1.0);
    EXPECT_EQ(state.GetBaseStep(), 1.0);
    EXPECT_EQ(state.count, 10);
    EXPECT_EQ(state.GetLevel(), 40);
    EXPECT_EQ(state.GetSpan(), 100.0);
    // A component without the discrete-control interface gets no call at all from this worker.
    EXPECT_TRUE(fluid.TakeLog().empty());
}

TEST_F(DComWorker, EveryComponentSeesTheRecordAsTheOneBeforeLeftItAndAllGetTheAgreedOne) {
    Use({&first, &second});
    DCOMSTEP seen{};
    first.request = [](DCOMSTEP& step) {
        step.level = 70;
        step.span = 50.0;
        step.option = 3;
    };
    second.request = [&](DCOMSTEP& step) {
        // Copied before this component writes its own wishes, so seen holds exactly what the first
        // one left.
        seen = step;
        step.level = 45;
        step.span = 300.0;
    };
    worker->RunCycle();
    EXPECT_EQ(seen.level, 70);
    EXPECT_EQ(seen.option, 3);
    // The largest level and span win; the option stays as the last component left it.
    for (const DCOMSTEP& agreed : {first.agreed, second.agreed}) {
        EXPECT_EQ(agreed.level, 70);
        EXPECT_EQ(agreed.span, 300.0);
        EXPECT_EQ(agreed.option, 3);
    }
    // No component raised kxDiscretePass, so the cycle ends after the record is handed out, with
    // no Iterate call.
    EXPECT_EQ(first.TakeLog(),
              (std::vector<std::string>{"CollectChanges 8", "GetStepRequest", "SetStepState"}));
}

TEST_F(DComWorker, StepBelowTheBaseSetsTheBaseAndScalesTheCount) {
    Use({&first});
    // The first cycle leaves base step 1 (no request); the second asks for count 2000 only, which
    // halves it to 0.5.
    worker->RunCycle();
    first.request = [](DCOMSTEP& step) { step.count = 2000; };
    worker->RunCycle();
    ASSERT_EQ(worker->GetState().GetBaseStep(), 0.5);
    first.request = [](DCOMSTEP& step) {
        step.step = 0.25;
        step.count = 1000;
    };
    // The requested step 0.25 lies below the base step 0.5 left by the cycle before, so the base
    // drops to 0.25. The count shrinks by the same ratio: 1000 × 0.25 / 0.5 = 500.
    worker->RunCycle();
    EXPECT_EQ(first.agreed.baseStep, 0.25);
    EXPECT_EQ(first.agreed.step, 0.25);
    EXPECT_EQ(first.agreed.count, 500);
}

TEST_F(DComWorker, CountIsBounded) {
    Use({&first});
    // One request above the range and one below it: 20000 is cut to 10000 and 3 is raised to 10.
    for (const auto& [asked, agreed] : {std::pair{20000, 10000}, std::pair{3, 10}}) {
        first.request = [asked](DCOMSTEP& step) { step.count = asked; };
        worker->RunCycle();
        EXPECT_EQ(first.agreed.count, agreed) << asked;
    }
}

TEST_F(DComWorker, IterationPassesRunWhileStatesChangeUpToTheModesLimit) {
    struct Case {
        LONG mode;
        int changing;
        int passes;
        bool pending;
    };
    Use({&first});
    // A pass that reports a change calls for another, so five changing passes need a sixth, quiet
    // one to finish. Mode 0 stops after 2 passes and mode 2 after 8; a change still reported in
    // the last permitted pass leaves kxDiscretePass set.
    for (const Case c : {Case{0, 0, 1, false}, Case{0, 1, 2, false}, Case{0, 50, 2, true},
                         Case{2, 50, 8, true}, Case{2, 5, 6, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " changing " << c.changing);
        first.collectFlags = kxDiscretePass;
        first.request = [c](DCOMSTEP& step) { step.mode = c.mode; };
        first.changingPasses = c.changing;
        // The worker and the component serve all cases, so the log is emptied to count the passes
        // of this cycle alone.
        first.TakeLog();
        worker->RunCycle();
        EXPECT_EQ(first.Count("Iterate"), c.passes);
        EXPECT_EQ((worker->GetFlags() & kxDiscretePass) != 0, c.pending);
    }
}

TEST_F(DComWorker, PendingPassesGoOnAtTheNextCycle) {
    Use({&first});
    first.collectFlags = kxDiscretePass;
    // Three changes against a limit of two passes: the first cycle uses up two and leaves one. The
    // second cycle makes the third changing pass and a quiet one, hence the two Iterate calls
    // expected below.
    first.changingPasses = 3;
    worker->RunCycle();
    // With the component no longer asking, only the flag the worker kept from the cycle before can
    // start the passes.
    first.collectFlags = 0;
    first.TakeLog();
    worker->RunCycle();
    EXPECT_EQ(first.Count("Iterate"), 2);
    EXPECT_EQ(worker->GetFlags() & kxDiscretePass, 0);
}

} // namespace

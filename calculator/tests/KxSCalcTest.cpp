// The calculator with its three worker threads running: pause and resume, the component list, the
// settings of the interfaces, destruction, and the refresh broadcast.
#include "calculator/KxSCalc.h"
#include "FakeCalcComponent.h"
#include "KxSCalcTestSupport.h"
#include "calculator/KxSCalcThreadEMS.h"
#include "calculator/KxSCalcThreadFluid.h"
#include "platform/messages.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A fluid component that counts the cycles it sees (one state pass each) and can keep the worker
// inside a cycle until the test lets it go.
class CycleProbe : public FakeCalcComponent {
public:
    CycleProbe() : FakeCalcComponent(kCalcul) {}

    std::atomic<int> cycles{0};
    std::atomic<int> inside{0};
    std::atomic<bool> change{false};

    void BlockNextCycle() {
        std::lock_guard lock(m_mutex);
        m_block = true;
    }
    // Whether the worker is waiting inside a cycle, within a bound.
    bool WaitUntilBlocked() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(quortest::kWaitMs),
                                  [this] { return m_waiting; });
    }
    void Unblock() {
        {
            std::lock_guard lock(m_mutex);
            m_block = false;
        }
        m_changed.notify_all();
    }
    // Whether at least count cycles have been seen, within a bound.
    bool WaitForCycles(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
        while (cycles < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return cycles >= count;
    }

    HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override {
        ++inside;
        {
            std::unique_lock lock(m_mutex);
            if (m_block) {
                m_waiting = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return !m_block; });
                m_waiting = false;
            }
        }
        if (change) *changed = 1;
        ++cycles;
        --inside;
        return S_OK;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_block = false;
    bool m_waiting = false;
};

// Long enough for several worker cycles (100 ms each) to have run if the workers were free to.
constexpr auto kSeveralCycles = 350ms;

class Calculator : public ::testing::Test {
protected:
    void SetUp() override { calc = std::make_unique<KxSCalc>(clock.Function(), calctest::BinFolder()); }
    void TearDown() override { calc.reset(); }

    void Use(FakeCalcComponent& component) {
        IUnknown* components[] = {component.Unknown()};
        calc->SetComponents(1, components);
    }
    // True when no cycle ran for a while.
    bool StaysHeld() {
        const int before = probe.cycles;
        std::this_thread::sleep_for(kSeveralCycles);
        return probe.cycles == before;
    }

    calctest::FakeClock clock;
    CycleProbe probe;
    std::unique_ptr<KxSCalc> calc;
};

TEST_F(Calculator, PauseWaitsForTheCurrentCycleOnlyAndHoldsTheWorkersUntilResume) {
    Use(probe);
    probe.BlockNextCycle();
    ASSERT_TRUE(probe.WaitUntilBlocked());
    const int completed = probe.cycles;
    auto paused = std::async(std::launch::async, [&] { calc->Pause(); });
    EXPECT_EQ(paused.wait_for(100ms), std::future_status::timeout) << "returned during a cycle";
    probe.Unblock();
    paused.get();
    // The cycle under way ended, and no other began.
    EXPECT_EQ(probe.cycles, completed + 1);
    EXPECT_EQ(probe.inside, 0);
    EXPECT_TRUE(StaysHeld());
    calc->Resume();
    EXPECT_TRUE(probe.WaitForCycles(completed + 2));
}

TEST_F(Calculator, PausesNestAndAResumeWithoutAPauseDoesNothing) {
    Use(probe);
    calc->Resume();
    calc->Pause();
    calc->Pause();
    calc->Resume();
    EXPECT_TRUE(StaysHeld()) << "the inner resume let the workers go";
    calc->Resume();
    EXPECT_TRUE(probe.WaitForCycles(probe.cycles + 1));
    calc->Resume();
    calc->Pause();
    EXPECT_TRUE(StaysHeld()) << "an unbalanced resume left a pause without effect";
    calc->Resume();
}

TEST_F(Calculator, ComponentListHoldsOneReferencePerInterfaceAndEmptyingItReleasesThem) {
    FakeCalcComponent component(FakeCalcComponent::kCalcul | FakeCalcComponent::kDCom |
                                FakeCalcComponent::kEMS);
    Use(component);
    Use(component);
    EXPECT_EQ(component.References(), 1u + 3u);
    calc->SetComponents(0, nullptr);
    EXPECT_EQ(component.References(), 1u);
    component.TakeLog();
    std::this_thread::sleep_for(kSeveralCycles);
    EXPECT_TRUE(component.TakeLog().empty());
    calc->Pause();
    const auto& ems = dynamic_cast<const KxSCalcThreadEMS&>(calc->GetWorker(2));
    EXPECT_EQ(ems.GetElementCount(), 0);
    EXPECT_EQ(ems.GetFlags() & kxRebuild, kxRebuild);
    calc->Resume();
}

TEST_F(Calculator, InterfaceSettingsReachEveryWorker) {
    calc->SetNotifyWindow(77);
    calc->SetAlwaysNotify(1);
    calc->SetACNetwork(2);
    for (int i = 0; i < KxSCalc::kWorkerCount; ++i) {
        const KxSCalcThread& worker = calc->GetWorker(i);
        EXPECT_EQ(worker.GetNotifyWindow(), 77u);
        EXPECT_EQ(worker.GetAlwaysNotify(), 1);
        EXPECT_EQ(worker.GetNetwork(), 2);
    }
    const auto& ems = dynamic_cast<const KxSCalcThreadEMS&>(calc->GetWorker(2));
    EXPECT_EQ(ems.GetLoader().GetPath(), calctest::BinFolder() + "/PexalEmsCalc240.so");
}

TEST_F(Calculator, DestructionWaitsForTheCycleUnderWayAndReleasesTheComponents) {
    class SlowProbe : public CycleProbe {
    public:
        HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override {
            const HRESULT result = CycleProbe::UpdateStates(code, flags, changed);
            // Still busy after the test lets it go: a destructor that did not join would be done first.
            ++inside;
            std::this_thread::sleep_for(50ms);
            --inside;
            return result;
        }
    } slow;
    Use(slow);
    slow.BlockNextCycle();
    ASSERT_TRUE(slow.WaitUntilBlocked());
    auto destroyed = std::async(std::launch::async, [&] { calc.reset(); });
    EXPECT_EQ(destroyed.wait_for(100ms), std::future_status::timeout) << "did not wait for the cycle";
    slow.Unblock();
    destroyed.get();
    EXPECT_EQ(slow.inside, 0);
    EXPECT_EQ(slow.References(), 1u);
}

// The refresh, seen by a receiver of the test's own.
class RefreshInbox {
public:
    RefreshInbox()
        : m_message(RegisterWindowMessageA("KX_REFRESH")),
          m_receiver(pf::RegisterReceiver({"calctest", 0, [this](UINT message, WPARAM, LPARAM) {
                                               if (message == m_message) ++m_count;
                                           }})) {}
    ~RefreshInbox() { pf::UnregisterReceiver(m_receiver); }

    int Take() {
        pf::PumpMessages();
        return std::exchange(m_count, 0);
    }

private:
    const UINT m_message;
    const pf::ReceiverId m_receiver;
    int m_count = 0;
};

TEST(CalculatorRefresh, ChangedCyclesPostARefreshThatMergesUntilDelivered) {
    RefreshInbox inbox;
    calctest::FakeClock clock;
    CycleProbe probe;
    KxComponentList list{KxCOMObject(probe.Unknown())};
    KxSCalcThreadFluid worker(&list, clock.Function());
    worker.RunCycle();
    EXPECT_EQ(inbox.Take(), 0);
    probe.change = true;
    for (int i = 0; i < 3; ++i)
        worker.RunCycle();
    EXPECT_EQ(inbox.Take(), 1);
    worker.RunCycle();
    EXPECT_EQ(inbox.Take(), 1);
    probe.change = false;
    worker.RunCycle();
    EXPECT_EQ(inbox.Take(), 0);
}

// A component whose integration changed its state and whose state pass then answers "no change",
// as the equipment framework answers the pass's out-parameter: the change is still reported.
class IntegrationChange : public FakeCalcComponent {
public:
    bool change = false;

    HRESULT Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) override {
        FakeCalcComponent::Integrate(domain, x, dt, flags, changed);
        if (change) *changed = 1;
        return S_OK;
    }
    HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override {
        FakeCalcComponent::UpdateStates(code, flags, changed);
        *changed = 0;
        return S_OK;
    }
};

TEST(CalculatorRefresh, AStatePassAnsweringNoChangeKeepsTheChangeTheIntegrationReported) {
    RefreshInbox inbox;
    calctest::FakeClock clock;
    IntegrationChange changing;
    IntegrationChange quiet;
    KxComponentList list{KxCOMObject(changing.Unknown()), KxCOMObject(quiet.Unknown())};
    KxSCalcThreadFluid worker(&list, clock.Function());
    for (int i = 0; i < 3; ++i)
        worker.RunCycle();
    ASSERT_GT(changing.Count("Integrate"), 0) << "the network never integrated";
    EXPECT_EQ(inbox.Take(), 0);
    changing.change = true;
    worker.RunCycle();
    EXPECT_EQ(inbox.Take(), 1);
}

// Every module answers its own changed flag and writes "unchanged" when it changed nothing: that
// must not hide what a component before it in the same pass reported.
TEST(CalculatorRefresh, AReportedChangeStandsWhateverTheComponentsAfterItAnswer) {
    class Unchanged : public CycleProbe {
    public:
        HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override {
            CycleProbe::UpdateStates(code, flags, changed);
            *changed = 0;
            return S_OK;
        }
    };
    RefreshInbox inbox;
    calctest::FakeClock clock;
    CycleProbe changing;
    changing.change = true;
    Unchanged after;
    KxComponentList list{KxCOMObject(changing.Unknown()), KxCOMObject(after.Unknown())};
    KxSCalcThreadFluid worker(&list, clock.Function());
    worker.RunCycle();
    EXPECT_EQ(inbox.Take(), 1);
}

// A worker that counts its cycles, with and without components.
class CountingWorker final : public KxSCalcThread {
public:
    using KxSCalcThread::KxSCalcThread;
    ~CountingWorker() override { Stop(); }

    // Whether count is reached within a bound.
    static bool WaitFor(const std::atomic<int>& counter, int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
        while (counter < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return counter >= count;
    }
    // The owner's change of the list: while the worker is held, then a wake.
    void Change(KxComponentList& list, KxComponentList components) {
        Hold();
        WaitBetweenCycles();
        list = std::move(components);
        Wake();
        Unhold();
    }

    std::atomic<int> cycles{0};
    std::atomic<int> idle{0};

protected:
    void Cycle() override { ++cycles; }
    void Idle() override { ++idle; }
};

// An empty workbench costs no wake: the worker sleeps without a time limit until the list changes
// or it is stopped. With the 100 ms sleep, the quiet spans would each have seen three cycles.
TEST(IdleWorker, WithoutComponentsItSleepsUntilTheListChangesOrItStops) {
    calctest::FakeClock clock;
    KxComponentList list;
    CountingWorker worker(&list, clock.Function());
    worker.Start();
    ASSERT_TRUE(CountingWorker::WaitFor(worker.idle, 1));
    std::this_thread::sleep_for(kSeveralCycles);
    EXPECT_EQ(worker.idle, 1) << "the idle worker woke on its own";

    FakeCalcComponent component;
    worker.Change(list, {KxCOMObject(component.Unknown())});
    ASSERT_TRUE(CountingWorker::WaitFor(worker.cycles, 3)) << "components are cycled every 100 ms";

    worker.Change(list, {});
    ASSERT_TRUE(CountingWorker::WaitFor(worker.idle, 2));
    const int cycles = worker.cycles;
    std::this_thread::sleep_for(kSeveralCycles);
    EXPECT_EQ(worker.idle, 2);
    EXPECT_EQ(worker.cycles, cycles);
    // Stopped while asleep, the worker ends at once: the destructor's join would hang otherwise.
    worker.Stop();
}

} // namespace

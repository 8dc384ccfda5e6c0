#include "calculator/KxSCalc.h"

#include "calculator/KxSCalcThreadDCom.h"
#include "calculator/KxSCalcThreadEMS.h"
#include "calculator/KxSCalcThreadFluid.h"

#include <vector>

namespace {

// Keeps the workers held for a scope, also when the scope is left by an exception.
class PauseScope {
public:
    explicit PauseScope(KxSCalc& calc) : m_calc(calc) { calc.Pause(); }
    ~PauseScope() { m_calc.Resume(); }
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;

private:
    KxSCalc& m_calc;
};

} // namespace

KxSCalc::KxSCalc(KxSCalcClock clock, std::string libraryFolder) {
    m_workers[0] = std::make_unique<KxSCalcThreadFluid>(&m_components, clock);
    m_workers[1] = std::make_unique<KxSCalcThreadDCom>(&m_components, clock);
    m_workers[2] = std::make_unique<KxSCalcThreadEMS>(&m_components, clock, std::move(libraryFolder));
    for (auto& worker : m_workers)
        worker->Start();
}

KxSCalc::~KxSCalc() {
    for (auto worker = m_workers.rbegin(); worker != m_workers.rend(); ++worker)
        worker->reset();
}

void KxSCalc::SetComponents(int count, IUnknown* const* components) {
    std::vector<KxCOMObject> incoming;
    incoming.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        incoming.emplace_back(components[i]);
    PauseScope pause(*this);
    m_components.clear();
    m_components.insert(m_components.end(), incoming.begin(), incoming.end());
    // A worker asleep on an empty list takes up the new one at once (once the pause ends).
    for (auto& worker : m_workers)
        worker->Wake();
    if (!m_components.empty()) return;
    for (auto& worker : m_workers)
        worker->Clear();
}

void KxSCalc::SetNotifyWindow(pf::ReceiverId window) {
    for (auto& worker : m_workers)
        worker->SetNotifyWindow(window);
}

void KxSCalc::StopIterations() {
    for (auto& worker : m_workers)
        worker->StopIterations();
}

void KxSCalc::Pause() {
    std::lock_guard lock(m_pauseMutex);
    if (m_pauses++ > 0) return;
    // Held first and then waited for, so that no worker starts another cycle while the others end
    // theirs: the pause takes at most one cycle of the slowest worker.
    for (auto& worker : m_workers)
        worker->Hold();
    for (auto& worker : m_workers)
        worker->WaitBetweenCycles();
}

void KxSCalc::Resume() {
    std::lock_guard lock(m_pauseMutex);
    if (m_pauses == 0 || --m_pauses > 0) return;
    for (auto& worker : m_workers)
        worker->Unhold();
}

void KxSCalc::SetAlwaysNotify(int always) {
    for (auto& worker : m_workers)
        worker->SetAlwaysNotify(always);
}

void KxSCalc::SetACNetwork(int network) {
    for (auto& worker : m_workers)
        worker->Set(network);
}

#include "GaugeTestSupport.h"

#include "framework/parts/KxTerminalHydM.h"

namespace gaugetest {

namespace {

constexpr uint64_t kCycleMilliseconds = 50;
// A change is collected by the first cycle that integrates; the next renumbers, solves and
// integrates the new circuit.
constexpr int kCyclesAfterChange = 4;

} // namespace

void Link(Gauge& gauge, int port, InProcess<TestLine>& line) {
    gauge.model->GetPort(port - 1).SetLink(line.component, 1);
    line.model->Port(1).SetLink(gauge.component, port);
}

FluidWorker::FluidWorker(KxComponentList components)
    : m_components(std::move(components)),
      m_worker(std::make_unique<KxSCalcThreadFluid>(&m_components, [this] { return m_now; })) {}

void FluidWorker::RunCycles(int count) {
    for (int i = 0; i < count; ++i) {
        m_now += kCycleMilliseconds;
        m_worker->RunCycle();
    }
}

void FluidWorker::RunAfterChange() {
    m_components.front().SetModified(kxFluidDomain, kxRebuild);
    RunCycles(kCyclesAfterChange);
}

} // namespace gaugetest

// One cycle of the fluid worker on networks of line-like components (LineNetwork.h), as a circuit
// with moving actuators has it: every cycle renews the solve. The network is numbered and solved
// before the timing starts; a size whose cycles do not all converge and integrate, or whose last
// solution does not balance the network, reports an error instead of a time.
#include "LineNetwork.h"
#include "calculator/KxSCalcThreadFluid.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

// Newton's method needs a few iterations from zero, and a cycle that runs out of them goes on at
// the next: a network not integrated after this many cycles does not converge.
constexpr int kMaxStartCycles = 20;
// The largest imbalance a converged solution may leave, relative to the pump's pressure.
constexpr double kBalance = 1e-9;

void FluidCycle(benchmark::State& state, calctest::LineShape shape) {
    const auto count = static_cast<int>(state.range(0));
    calctest::LineNetwork network(shape, count);
    std::atomic<uint64_t> now{0};
    KxSCalcThreadFluid worker(&network.Components(), [&now] { return now.load(); });
    for (int i = 0; i < kMaxStartCycles && network.Integrations() == 0; ++i) {
        now += 100;
        worker.RunCycle();
    }
    if (network.Integrations() == 0) {
        state.SkipWithError("the network did not converge");
        return;
    }
    const long integrated = network.Integrations();
    long cycles = 0;
    for (auto _ : state) {
        now += 100;
        worker.RunCycle();
        ++cycles;
    }
    if (network.Integrations() - integrated != cycles * count)
        state.SkipWithError("a cycle did not converge");
    else if (network.Imbalance(worker.GetVariables()) > kBalance * calctest::LineNetwork::kPumpPressure)
        state.SkipWithError("the solution does not balance the network");
    state.counters["variables"] = static_cast<double>(worker.GetVariables().size());
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int count : {10, 50, 100, 200, 1000, 2000})
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(FluidCycle, chain, calctest::LineShape::chain)->Apply(Sizes);
BENCHMARK_CAPTURE(FluidCycle, branched, calctest::LineShape::branched)->Apply(Sizes);
BENCHMARK_MAIN();

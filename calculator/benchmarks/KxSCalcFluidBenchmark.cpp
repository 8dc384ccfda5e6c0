// One cycle of the fluid worker, as a circuit with moving actuators has it: every cycle renews the
// solve. Two families of line-like components that answer the interface themselves
// (LineNetwork.h), and one of real equipment loaded by ProgID (EquipmentNetwork.h), whose calls go
// through the modules' interface layer. The network is numbered and solved before the timing
// starts; a size whose cycles do not all converge and integrate, or whose last solution does not
// balance a line network, reports an error instead of a time.
#include "EquipmentNetwork.h"
#include "LineNetwork.h"
#include "calculator/KxSCalcThreadFluid.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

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

// The equipment settles first (the cylinders run to their stops, the valves take their regimes), so
// that the timing sees the cycles of a running circuit rather than its start. A cylinder at a stop
// asks its lines' states at every solve, which a moving one does not: with too short a settling the
// timed cycles would be a mix of both that depends on how many cycles the timing takes. The
// cylinders of the trees up to 1000 components reach their stops within about 1800 cycles.
constexpr int kSettleCycles = 2500;

void EquipmentCycle(benchmark::State& state) {
    calcbench::EquipmentNetwork network(static_cast<int>(state.range(0)));
    if (!network.Built()) {
        state.SkipWithError("the equipment could not be built");
        return;
    }
    std::atomic<uint64_t> now{0};
    KxSCalcThreadFluid worker(&network.Components(), [&now] { return now.load(); });
    for (int i = 0; i < kSettleCycles; ++i) {
        now += 100;
        worker.RunCycle();
    }
    const long integrated = network.Integrations();
    if (integrated == 0) {
        state.SkipWithError("the network did not converge");
        return;
    }
    long cycles = 0;
    for (auto _ : state) {
        now += 100;
        worker.RunCycle();
        ++cycles;
    }
    if (network.Integrations() - integrated != cycles) state.SkipWithError("a cycle did not converge");
    state.counters["components"] = network.Count();
    state.counters["variables"] = static_cast<double>(worker.GetVariables().size());
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int count : {10, 50, 100, 200, 1000, 2000})
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMicrosecond);
}

void EquipmentSizes(benchmark::internal::Benchmark* benchmark) {
    for (int count : {10, 100, 200, 1000, 2000})
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(FluidCycle, chain, calctest::LineShape::chain)->Apply(Sizes);
BENCHMARK_CAPTURE(FluidCycle, branched, calctest::LineShape::branched)->Apply(Sizes);
BENCHMARK(EquipmentCycle)->Name("FluidCycle/equipment")->Apply(EquipmentSizes);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The modules and quor-regsvr come from the build's own folder.
    setenv("QUOR_BIN_DIR", QUOR_BENCHMARK_BIN_DIR, 0);
    calcbench::StartEquipmentEnvironment("calculator_fluid_benchmark");
    benchmark::RunSpecifiedBenchmarks();
    calcbench::EndEquipmentEnvironment();
    benchmark::Shutdown();
    return 0;
}

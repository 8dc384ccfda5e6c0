/*
 * Steps a circuit by hand: a test registers modules, adds components, starts the worker, then
 * alternates cycles with reads of the solution. Use comes before Add, since the components are
 * created by ProgID from the registry it fills. The worker takes its time from m_now, which only
 * Cycle moves.
 */
#include "testsupport/FluidCircuit.h"

#include <cmath>
#include <cstdlib>

namespace circuittest {

namespace {

// A change is numbered and solved within a few cycles of the components' arrival.
constexpr int kCyclesToSolve = 10;

} // namespace

void FluidCircuit::Use(std::initializer_list<const char*> modules) {
    if (m_registry.empty()) {
        m_registry = MakeTempFolder("quor-circuit-registry");
        ASSERT_FALSE(m_registry.empty());
        setenv("QUOR_REGISTRY_DIR", m_registry.c_str(), 1);
    }
    for (const char* module : modules)
        ASSERT_EQ(Register(module), 0) << module;
}

KxCOMObject& FluidCircuit::Add(const char* progId) {
    return AddComponent(m_components, progId);
}

void FluidCircuit::Start(const std::vector<KxCOMObject>& topLevel) {
    m_list.assign(topLevel.begin(), topLevel.end());
    m_list.push_back(KxCOMObject(&m_probe));
    m_worker = std::make_unique<KxSCalcThreadFluid>(&m_list, [this] { return m_now.load(); });
    // A first Start moves the clock from 1000 to 1100 ms at most, ten cycles of 10 ms, before it
    // fails.
    for (int i = 0; i < kCyclesToSolve && !m_probe.Last(); ++i)
        Cycle();
    ASSERT_TRUE(m_probe.Last()) << "the circuit was never solved";
}

void FluidCircuit::Cycle(int count) {
    for (int i = 0; i < count; ++i) {
        m_now += cycleMs;
        m_worker->RunCycle();
    }
}

double FluidCircuit::Solved(KxCOMObject& component, int kind, int terminal) {
    int node = -1;
    component.GetTerminalNode(kind, terminal, node);
    const std::optional<KxVector> x = m_probe.Last();
    if (!x || node < 0 || static_cast<size_t>(node) >= x->size()) return std::nan("");
    return (*x)[static_cast<size_t>(node)];
}

void FluidCircuit::TearDown() {
    // The worker was given a pointer to m_list, so it goes before the list is emptied.
    m_worker.reset();
    m_list.clear();
    DeleteComponents(m_components);
    if (m_registry.empty()) return;
    unsetenv("QUOR_REGISTRY_DIR");
    std::filesystem::remove_all(m_registry);
}

} // namespace circuittest

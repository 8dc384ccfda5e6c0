// A whole circuit run by the calculator's fluid worker on a clock the test moves, cycle by cycle on
// the test's thread: the built modules registered by the real quor-regsvr into a registry of the
// test's own, the components created by ProgID, and a probe last in the worker's list that keeps the
// solution it integrated.
#pragma once

#include "calculator/KxSCalcThreadFluid.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/SolutionProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

namespace circuittest {

class FluidCircuit : public ::testing::Test {
protected:
    static constexpr uint64_t cycleMs = 10;

    // Registers the build's module files into the test's registry.
    void Use(std::initializer_list<const char*> modules);
    // A component created by ProgID; the fixture deletes it at the end.
    KxCOMObject& Add(const char* progId);
    // The worker over the top-level components, then the probe, cycled until it solved the circuit.
    void Start(const std::vector<KxCOMObject>& topLevel);
    void Cycle(int count = 1);
    // The solution's value at a terminal's node of the kind; not a number when it has none.
    double Solved(KxCOMObject& component, int kind, int terminal);
    // The worker stops; the components are deleted as the document deletes them.
    void TearDown() override;

    std::deque<KxCOMObject> m_components;
    SolutionProbe m_probe;

private:
    std::filesystem::path m_registry;
    KxComponentList m_list;
    std::atomic<uint64_t> m_now{1000};
    std::unique_ptr<KxSCalcThreadFluid> m_worker;
};

} // namespace circuittest

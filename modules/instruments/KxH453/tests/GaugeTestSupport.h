// What the gauge's tests share: the gauge and its partners inside real module COM objects (the
// junction's test components), and the calculator's fluid worker run cycle by cycle on the test's
// thread with a clock the test moves.
#pragma once

#include "KxH453.h"

#include "calculator/KxSCalcThreadFluid.h"
#include "framework/hydraulics/tests/JunctionTestSupport.h"

#include <cstdint>
#include <memory>

namespace gaugetest {

using junctiontest::InProcess;
using junctiontest::Make;
using junctiontest::TestLine;

struct Gauge {
    Gauge() : model(new KxH453(nullptr, 1)), component(junctiontest::MakeComponent(model)) {}

    KxH453* model;
    KxCOMObject component;
};

// Links port (from 1) of the gauge with the line's end, both ways.
void Link(Gauge& gauge, int port, InProcess<TestLine>& line);

// The fluid worker over a list of components, never started: the test runs its cycles.
class FluidWorker {
public:
    explicit FluidWorker(KxComponentList components);

    // Marks the circuit changed, as placing a component does, and runs enough cycles for the
    // worker to renumber, solve and integrate it.
    void RunAfterChange();
    void RunCycles(int count);
    const KxVector& Variables() const { return m_worker->GetVariables(); }

private:
    KxComponentList m_components;
    uint64_t m_now = 1000;
    std::unique_ptr<KxSCalcThreadFluid> m_worker;
};

} // namespace gaugetest

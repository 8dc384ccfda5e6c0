// A valve model under a test driver, with a test line at each of its n ports: line k has the
// pressure node k and the flow node n + k, and counts its flow into the valve, so that the valve's
// sign there is +1. The fixture calls the model's calculation operations as the calculator does and
// reads back what they wrote.
#pragma once

#include "ValveTestSupport.h"

#include "framework/core/KxMemoryArchive.h"

#include <array>
#include <memory>
#include <vector>

namespace valvetest {

template <class TModel, size_t N> class ValveModel : public testing::Test {
protected:
    void SetUp() override {
        for (size_t k = 0; k < N; ++k) {
            m_lines[k] = Make<TestLine>();
            m_lines[k].model->pressureNode = static_cast<int>(k);
            m_lines[k].model->flowNode = static_cast<int>(N + k);
            m_lines[k].model->sign = -1.0;
        }
    }

    // A fresh valve with fresh lines, for the next case of a table.
    void Renew() {
        SetUp();
        m_valve = Make<TModel>(nullptr, 1);
    }

    // Links the ports named and numbers the valve as a fed network does, its own variables from 2n
    // on (after the lines' pressures and flows); a free port's new pressure node is then moved to the
    // port's index, so that every link pattern shares one layout of the solution.
    void Number(std::array<bool, N> linked) {
        int next = static_cast<int>(2 * N);
        for (size_t k = 0; k < N; ++k) {
            if (linked[k])
                Link(Port(k), m_lines[k]);
            else
                --next;
        }
        int state = kxFedState;
        Valve().PropagateState(kxHydraulicDomain, state, 1, 0);
        Valve().NumberNodes(kxHydraulicDomain, next);
        for (size_t k = 0; k < N; ++k)
            if (!linked[k]) Port(k).SetNode(kxPressureNode, static_cast<int>(k));
    }

    TModel& Valve() { return *m_valve.model; }
    auto& Port(size_t k) { return Valve().GetPort(static_cast<typename TModel::Port>(k)); }
    TestLine& Line(size_t k) { return *m_lines.at(k).model; }

    // The rows of one hydraulic Evaluate; m_jacobian and m_residual keep them.
    std::vector<Row> Evaluate(const KxVector& x) {
        m_jacobian.Resize(0, 0);
        m_residual.clear();
        int iteration = 0;
        Valve().Evaluate(kxHydraulicDomain, x, &m_jacobian, m_residual, iteration);
        return ReadRows(m_jacobian, m_residual);
    }

    // The restart flag a hydraulic CheckSolution leaves.
    int Restart(const KxVector& x) {
        int restart = 0;
        Valve().CheckSolution(kxHydraulicDomain, x, 0, restart);
        return restart;
    }

    // The line state the valve answers at a terminal; -1 when it leaves the answer as it was.
    int State(int terminal) {
        int state = -1;
        Valve().GetTerminalState(kxHydraulicDomain, state, terminal);
        return state;
    }

    // The flags a hydraulic Integrate leaves.
    int Integrate(const KxVector& x) {
        int flags = 0;
        bool changed = false;
        Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
        return flags;
    }

    // The valve's state record, ready to be read.
    std::unique_ptr<KxMemoryArchive> Stored() {
        auto archive = std::make_unique<KxMemoryArchive>(16);
        Valve().SerializeState(*archive, true);
        archive->SetMode(KxMemoryArchive::loading);
        return archive;
    }

    InProcess<TModel> m_valve = Make<TModel>(nullptr, 1);
    std::array<InProcess<TestLine>, N> m_lines;
    KxMatrix m_jacobian;
    KxVector m_residual;
};

} // namespace valvetest

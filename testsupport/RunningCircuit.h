// A whole circuit run by the real calculator on the test's clock (CalculatorRun): the components
// created by ProgID, wired as the 3-D view wires them, handed to the calculator, and the test
// waiting for a state or watching one hold, the calculator held while it looks. A test that uses it
// links quor_circuit_testsupport and kxscalc.
#pragma once

#include "testsupport/CalculatorRun.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace circuittest {

class RunningCircuit : public ::testing::Test {
protected:
    // The calculator stops; the components are deleted as the document deletes them.
    void TearDown() override {
        m_run.Stop();
        DeleteComponents(m_components);
    }

    KxCOMObject& Add(const char* progId) { return AddComponent(m_components, progId); }
    void Wire(KxCOMObject& from, int fromJack, KxCOMObject& to, int toJack) {
        ASSERT_TRUE(circuittest::Wire(from, fromJack, to, toJack).GetUnknown());
    }
    // Every component to the calculator, then the extra ones (probes the test keeps).
    void Start(const std::vector<IUnknown*>& extra = {}) {
        std::vector<IUnknown*> list;
        for (KxCOMObject& component : m_components)
            list.push_back(component.GetUnknown());
        list.insert(list.end(), extra.begin(), extra.end());
        m_run.Start(list);
    }

    // The mouse on a part of a component, as the view passes it on while the calculator runs; the
    // answer of the press.
    static std::string Press(KxCOMObject& component, UINT part) {
        std::string action;
        component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, part}), action, 0);
        return action;
    }
    static void Release(KxCOMObject& component, int flags = 0) {
        std::string action;
        component.OnButtonUp(flags, KxPoint3D(), action);
    }

    // Waits for a state, then runs the calculator on; false when it did not come.
    template <class Done> bool Reaches(Done done) {
        const bool reached = m_run.PauseWhen(done);
        m_run.Resume();
        return reached;
    }
    // Runs the calculator for span simulated ms (some cycles by default) and answers whether the state
    // held in every one seen; false too when the span did not pass within the rounds of polls that a
    // busy machine may need.
    template <class Holds>
    bool Keeps(Holds holds, uint64_t span = 20 * CalculatorRun::kTick, int rounds = 6) {
        const uint64_t until = m_run.SimulatedTime() + span;
        bool kept = true;
        bool watched = false;
        for (int round = 0; round < rounds && !watched; ++round) {
            watched = m_run.PauseWhen([&] {
                kept = kept && holds();
                return m_run.SimulatedTime() > until;
            });
            m_run.Resume();
        }
        return kept && watched;
    }

    std::deque<KxCOMObject> m_components;
    CalculatorRun m_run;
};

} // namespace circuittest

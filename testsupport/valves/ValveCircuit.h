// Whole circuits for the valve tests: the built modules registered by the real quor-regsvr into the
// private registry and created by ProgID, hoses made and dropped as the 3-D view does, and the real
// calculator running them on a clock the test owns: every reading of it moves simulated time on by
// a fixed step, so the circuit runs the same however busy the machine is.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "testsupport/CalculatorRun.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/SolutionProbe.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace valvetest {

using circuittest::Register;

class ValveCircuit : public testing::Test {
protected:
    // Simulated milliseconds per reading of the clock.
    static constexpr uint64_t kTick = circuittest::CalculatorRun::kTick;
    // Bounds of real time for a wait: the tests' shared one, and twice it for a scenario of several
    // strokes.
    static constexpr int kBoundMs = quortest::kWaitMs;
    static constexpr int kLongBoundMs = 2 * kBoundMs;
    // The power unit's ports and switch.
    static constexpr int kUnitReturn = 1;
    static constexpr int kUnitPressure = 2;
    static constexpr UINT kPowerSwitch = 4;

    void SetUp() override;
    void TearDown() override;

    KxCOMObject& Add(const char* progId);
    // A press on a free port makes a hose, whose free end is dropped on the other port.
    static void Hose(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort);
    void SwitchUnitOn();
    // A power unit and a flow control valve (KxH420) in a loop through a component: the unit's P port
    // to the valve's inlet, its outlet to the component's port in, the component's port out back to
    // the unit's R port; the unit's relief knob at a percent of its travel. Answers the valve.
    KxCOMObject& NeedleLoop(KxCOMObject& component, int in, int out, double unitKnobPercent);
    // Hands every component and the probe to the calculator, the circuit marked changed.
    void Start();
    // Asks done() after every cycle of the calculator, until it holds or the bound passed (as
    // CalculatorRun does); the calculator is held while it is asked, and stays held when it holds.
    template <class Done> bool PauseWhen(Done done, int boundMs = kBoundMs) {
        return m_run.PauseWhen(done, boundMs);
    }
    void Resume() { m_run.Resume(); }
    // Simulated milliseconds so far.
    uint64_t SimulatedTime() const { return m_run.SimulatedTime(); }

    // The solution value at a port's node of a kind (0 pressure, 1 flow); NaN when there is none.
    double Solved(KxCOMObject& component, int terminal, int kind);
    // The flow leaving a component at a port: the port's flow sign times its flow variable.
    double FlowOut(KxCOMObject& component, int terminal);
    static double Quantity(KxCOMObject& component, int quantity, int terminal);
    // Turns a knob as restoring an undo snapshot does: the component's state record with the first
    // double that holds from (a knob's percent, which no other bytes of the record spell unless it is
    // 0) replaced by to.
    static void SetStateValue(KxCOMObject& component, double from, double to);
    // Types a percent into a knob's setting dialog, opened as a click on the knob (the component's
    // part knobPart) opens it: the edit box takes the digits and applies them when it loses the
    // focus; the dialog is closed again.
    static void TypeKnobPercent(KxCOMObject& component, UINT knobPart, int percent);
    // Moves a lever valve's lever the same way as SetStateValue: its record holds the position after the
    // version and the window flag.
    static void SetLeverPosition(KxCOMObject& lever, double position);

    KxCOMObject* m_unit = nullptr;

private:
    // Restores the component's own snapshot with its state record changed by edit, which answers
    // whether it found what it changes.
    static void EditState(KxCOMObject& component, const std::function<bool(BYTE* state, size_t size)>& edit);

    std::deque<KxCOMObject> m_components;
    circuittest::SolutionProbe m_probe;
    circuittest::CalculatorRun m_run;
};

} // namespace valvetest

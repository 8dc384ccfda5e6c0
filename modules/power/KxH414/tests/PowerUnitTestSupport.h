// What the power unit's tests share: a Qt application on the offscreen platform (the relief knob's
// setting dialog is a widget) with its folders and the registry kept private, the unit and its
// partners inside real module COM objects, so that every call between them goes through the
// interfaces, and a scripted calculator that numbers, solves and integrates them in the
// calculator's order.
#pragma once

#include "KxH414.h"

#include "framework/core/KxMatrix.h"
#include "framework/module/tests/InProcess.h"
#include "framework/equipment/KxTerminal.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace powertest {

using circuittest::Register;

using comtest::InProcess;
using comtest::Make;

inline InProcess<KxH414> MakeUnit() {
    return Make<KxH414>(nullptr, 1);
}

// A terminal whose nodes and values a test sets.
class TestTerminal : public KxTerminal {
public:
    using KxTerminal::KxTerminal;
    int GetConnectorType() const override { return 6; }
    int GetTerminalType() const override { return 6; }
    void DrawGeometry(int) override {}
    int GetNode(int index) const override;
    void SetNode(int index, int node) override { nodes[index] = node; }
    double GetValue(int quantity) const override;
    void SetValue(int quantity, double value) override { values[quantity] = value; }
    void ResetNodes() override { nodes.clear(); }

    std::map<int, int> nodes;
    std::map<int, double> values;
};

// What the unit meets at its ports and its attachment: a hose end or a cylinder rod, one terminal.
// As a line it numbers its flow variable and writes one row that draws a fixed flow out of the unit
// (0 writes none); it records the states pushed into it.
class TestPartner : public KxEquipment {
public:
    TestPartner();

    TestTerminal& End() { return m_end; }
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void PropagateState(int domain, int& state, int terminal, int first) override;

    // The flow the line draws out of the unit, in L/min; the flow variable's sign at its end.
    double drawnFlow = 0.0;
    double endSign = 1.0;
    bool numbers = false;
    std::vector<int> statesReceived;

private:
    TestTerminal m_end;
};

// Links terminal a (1-based) of the unit with the partner's end, both ways.
void Link(InProcess<KxH414>& unit, int terminal, InProcess<TestPartner>& partner);

// Drives components through their interfaces in the calculator's order and solves their equations
// by Newton's method.
class ScriptedCalculator {
public:
    explicit ScriptedCalculator(std::vector<KxCOMObject> components) : m_components(std::move(components)) {}

    // The rebuild; the number of variables.
    int Rebuild();
    void Evaluate(const KxVector& at);
    // Newton's method from x = 0 until the corrections are tiny; false when it does not converge.
    bool Solve();
    // One integration step on the solution; flags and changed as the components report them.
    void Integrate(double dt = 10.0);

    KxVector x;
    KxVector residual;
    KxMatrix jacobian;
    int flags = 0;
    bool changed = false;

private:
    std::vector<KxCOMObject> m_components;
};

// The state record of the unit, as an undo snapshot carries it (kind 1: state and placement).
std::vector<BYTE> SaveState(KxCOMObject& unit);
// HRESULT of restoring a snapshot built from bytes.
HRESULT RestoreState(KxCOMObject& unit, const std::vector<BYTE>& bytes);

} // namespace powertest

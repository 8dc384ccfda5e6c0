// Components for the junction's tests and for the equipment built on it: a junction with a chosen
// number of ports, and a line end that plays the partner at a port. Each model lives inside a real
// module COM object, so every call between them goes through the interfaces and proxies.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/hydraulics/KxJunction.h"
#include "framework/hydraulics/KxModelHyd.h"
#include "framework/module/tests/InProcess.h"
#include "framework/parts/KxTerminalHyd.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace junctiontest {

class TestPort : public KxTerminalHyd {
public:
    using KxTerminalHyd::KxTerminalHyd;
    int GetConnectorType() const override { return 6; }
    int GetTerminalType() const override { return 6; }
    void DrawGeometry(int) override {}
};

// A junction of n ports, as the gauge and the manifolds use it.
class TestJunction : public KxModelHyd {
public:
    explicit TestJunction(int ports);

    TestPort& Port(int number) { return *m_ports.at(static_cast<size_t>(number - 1)); }
    void SetFluidState(int state) { m_fluidState = state; }
    int Guard() const { return m_propagationGuard; }

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    double lastPressure = 0.0;

private:
    static std::vector<KxTerminalHyd*> PortList(const std::vector<std::unique_ptr<TestPort>>& ports);

    std::vector<std::unique_ptr<TestPort>> m_ports;
    KxJunction m_junction;
};

// The end of a line at a junction port. It takes the junction's pressure node and, when it numbers,
// a flow variable of its own with the sign endSign. As a source it starts the propagation (state 0)
// and holds the pressure at its end; it answers the line state `state`, after calling onState.
class TestLine : public KxEquipment {
public:
    TestLine();

    TestPort& Port(int) { return m_end; }
    void PropagateState(int domain, int& state, int terminal, int first) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    bool numbers = true;
    double endSign = 1.0;
    bool source = false;
    std::optional<double> pressure;
    int state = kxOpenState;
    std::function<void()> onState;
    int stateQueries = 0;

private:
    TestPort m_end;
};

using comtest::InProcess;
using comtest::Make;
using comtest::MakeComponent;

// Links port a of one component with port b of the other, both ways.
template <class A, class B> void Link(InProcess<A>& one, int a, InProcess<B>& other, int b) {
    one.model->Port(a).SetLink(other.component, b);
    other.model->Port(b).SetLink(one.component, a);
}

// The calculator's rebuild of the fluid network over the components; the number of variables.
int Rebuild(std::vector<KxCOMObject>& components);

// What one component wrote in one Evaluate.
struct Rows {
    KxVector residual;
    std::vector<KxVector> jacobian;
};
Rows EvaluateAt(KxCOMObject& component, const KxVector& x);

} // namespace junctiontest

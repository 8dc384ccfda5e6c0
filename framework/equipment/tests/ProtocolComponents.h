// Components of the protocol tests: hydraulic equipment on the model layers, each inside a real module
// COM object (KxComBase) in the test program, so that every call between components goes through the
// interfaces and proxies, as between modules. A scripted calculator drives them in the calculator's
// own order.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/hydraulics/KxModelHyd.h"
#include "framework/module/KxComBase.h"
#include "framework/parts/KxTerminalHyd.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TestHydPort : public KxTerminalHyd {
public:
    using KxTerminalHyd::KxTerminalHyd;
    int GetConnectorType() const override { return 1; }
    int GetTerminalType() const override { return 1; }
    void DrawGeometry(int) override {}
};

// A hydraulic equipment with n ports. Its equation rows are simple on purpose: each port adds its
// number to the row of its junction node, so that a test sees which rows were written; Integrate
// reports a state change when its first branch variable exceeds a limit.
class TestHydModel : public KxModelHyd {
public:
    TestHydModel(int ports, std::string typeName);

    TestHydPort& Port(int number) { return *m_ports[static_cast<size_t>(number - 1)]; }
    int FluidState() const { return m_fluidState; }
    int Guard() const { return m_propagationGuard; }
    void SetFluidState(int state) { m_fluidState = state; }

    void PropagateState(int domain, int& state, int terminal, int first) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;

    int propagations = 0;
    double limit = 1e300;

protected:
    std::vector<std::unique_ptr<TestHydPort>> m_ports;
};

// Stands for a power unit: the start of a propagation makes it the source of state 0, which it
// pushes through all its ports.
class TestSource : public TestHydModel {
public:
    using TestHydModel::TestHydModel;
    void PropagateState(int domain, int& state, int terminal, int first) override;
};

// A model and its component, owned by the proxy.
template <class Model> struct InProcess {
    Model* model = nullptr;
    KxCOMObject component;
};

// Puts model inside a new module COM object; the proxy holds the only reference.
KxCOMObject MakeComponent(KxEquipment* model);

template <class Model, class... Args> InProcess<Model> Make(Args&&... args) {
    auto* model = new Model(std::forward<Args>(args)...);
    return {model, MakeComponent(model)};
}

// Links port a of one component with port b of the other, both ways.
template <class A, class B> void Link(InProcess<A>& one, int a, InProcess<B>& other, int b) {
    one.model->Port(a).SetLink(other.component, b);
    other.model->Port(b).SetLink(one.component, a);
}

// Calls the components through their interfaces in the calculator's order.
class ScriptedCalculator {
public:
    explicit ScriptedCalculator(std::vector<KxCOMObject> components) : m_components(std::move(components)) {}

    // The rebuild of the fluid network; the number of unknowns.
    int Rebuild();
    // Every component adds its rows for the unknowns x.
    void Evaluate(const KxVector& x);
    // Integration over one step: what the components report is ORed into flags and changed.
    void Integrate(const KxVector& x, double dt);
    void CollectChanges(int code);

    int unknowns = 0;
    KxVector residual;
    KxMatrix jacobian;
    int flags = 0;
    bool changed = false;

private:
    std::vector<KxCOMObject> m_components;
};

/*
 * Runs hydraulic test models inside COM objects through the steps of a calculator. MakeComponent
 * parks a model in g_pending, from where TakePending hands it to the KxComBase layer, while
 * TestComObject keeps its own pointer to forward solver calls. ScriptedCalculator needs Rebuild
 * before Evaluate, because the residual and the Jacobian take their size from the unknowns
 * numbered there. Integrate and CollectChanges gather what the components report in the shared
 * flags and changed.
 */
#include "ProtocolComponents.h"

namespace {

KxEquipment* g_pending = nullptr;

// Empties the slot as it reads it, so one parked model cannot be handed to two COM objects.
KxEquipment* TakePending() {
    return std::exchange(g_pending, nullptr);
}

} // namespace

TestHydModel::TestHydModel(int ports, std::string typeName) : KxModelHyd(nullptr) {
    m_typeName = std::move(typeName);
    for (int i = 0; i < ports; ++i) {
        // The model owns its ports through m_ports; SetTerminal gets plain pointers, which stay
        // valid when the vector grows because each port is allocated separately. Terminal index 0
        // here is Port(1).
        m_ports.push_back(std::make_unique<TestHydPort>(this));
        SetTerminal(i, m_ports.back().get());
    }
}

void TestHydModel::PropagateState(int domain, int& state, int terminal, int first) {
    ++propagations;
    KxModelHyd::PropagateState(domain, state, terminal, first);
}

// Adds to the rows after the base has run. Ports that share a node add up: ports 1 and 2 on the
// same node put 3.0 in its row. A port whose node is negative or past the residual writes nothing.
void TestHydModel::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxModelHyd::Evaluate(domain, x, jacobian, residual, iteration);
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const int node = m_ports[i]->GetNode(0);
        if (node >= 0 && static_cast<size_t>(node) < residual.size())
            residual[static_cast<size_t>(node)] += i + 1.0;
    }
}

void TestHydModel::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    // A model without ports gets branch -1, which the range test below turns into no state change.
    const int branch = m_ports.empty() ? -1 : m_ports[0]->GetNode(1);
    if (branch >= 0 && static_cast<size_t>(branch) < x.size() && x[static_cast<size_t>(branch)] > limit) {
        // The marks are set before the base call, so they are already in place when the base
        // integrates this same step.
        SetStateChanged();
        SetModified(domain, kxDiscretePass);
    }
    KxModelHyd::Integrate(domain, x, dt, flags, changed);
}

void TestSource::PropagateState(int domain, int& state, int terminal, int first) {
    // Only the low byte of first decides: Rebuild passes 1 and makes this a source, while 0 or
    // 0x100 takes the ordinary path.
    if (!(first & 0xFF)) {
        TestHydModel::PropagateState(domain, state, terminal, first);
        return;
    }
    KxEquipment::PropagateState(domain, state, terminal, first);
    // Counted here because this path bypasses TestHydModel::PropagateState, which counts
    // otherwise.
    ++propagations;
    m_fluidState = 0;
    // The push works on a local, so whatever it does to the state does not reach the caller's
    // variable.
    int source = 0;
    // Terminal 0 is no port: the state leaves through all of them.
    KxModelHyd::PropagateState(domain, source, 0, 0);
}

namespace {

// A module COM object that also answers the discrete-control and electromechanical solvers, as the
// electrical modules' objects do.
class TestComObject : public KxComBase, public ICalculDCom, public ICalculEMS {
public:
    explicit TestComObject(KxEquipment* model) : KxComBase(&TakePending), m_model(model) {}

    // Each cast picks the base whose interface was asked for, since the two solver interfaces lie
    // at different addresses in the object. A null object pointer skips both and is left to
    // KxComBase.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object && iid == IID_ICalculDCom) return Answer(static_cast<ICalculDCom*>(this), object);
        if (object && iid == IID_ICalculEMS) return Answer(static_cast<ICalculEMS*>(this), object);
        return KxComBase::QueryInterface(iid, object);
    }
    // Both solver interfaces bring their own IUnknown methods; these overrides send every
    // reference to the one count in KxComBase.
    ULONG AddRef() override { return KxComBase::AddRef(); }
    ULONG Release() override { return KxComBase::Release(); }

    HRESULT CollectChanges(LONG code, LONG* flags, boolean* changed) override {
        // The interface passes LONG and boolean where the model takes int and bool references, so
        // the values go through locals and back. The incoming values are handed on, which lets a
        // model add to earlier reports.
        bool mark = *changed != 0;
        int bits = *flags;
        m_model->CollectChanges(code, bits, mark);
        *flags = bits;
        *changed = mark ? 1 : 0;
        return S_OK;
    }
    HRESULT SetModified(LONG domain, LONG flags) override {
        m_model->SetModified(domain, flags);
        return S_OK;
    }
    HRESULT GetStepRequest(DCOMSTEP*) override { return E_NOTIMPL; }
    HRESULT SetStepState(DCOMSTEP*) override { return E_NOTIMPL; }
    HRESULT Iterate(LONG*) override { return E_NOTIMPL; }
    HRESULT AppendElements(DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT AppendElementColumn(LONG, DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT SetElementResults(LONG, DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT AppendElementTypes(DOUBLEARRAY*) override { return E_NOTIMPL; }
    HRESULT AppendNodeRows(KxMatrix*) override { return E_NOTIMPL; }
    HRESULT SetResultTable(LONG, LONG, LONG, DOUBLEARRAY*, DOUBLEARRAY*, DOUBLEARRAY*,
                           DOUBLEARRAY*) override {
        return E_NOTIMPL;
    }
    HRESULT GetFirstElementIndex(LONG* index) override {
        *index = m_model->GetFirstElementIndex();
        return S_OK;
    }
    HRESULT SetSharedValue(LONG) override { return E_NOTIMPL; }
    HRESULT GetEMSFlag(LONG* flag) override {
        *flag = m_model->GetEMSFlag();
        return S_OK;
    }

private:
    template <class I> HRESULT Answer(I* part, void** object) {
        // A pointer handed out by QueryInterface carries a reference that the caller must release.
        part->AddRef();
        *object = part;
        return S_OK;
    }

    KxEquipment* m_model;
};

} // namespace

KxCOMObject MakeComponent(KxEquipment* model) {
    g_pending = model;
    auto* object = new TestComObject(model);
    KxCOMObject component(static_cast<IComponent*>(object));
    // Gives up the creation reference only after the proxy has taken its own; the other order
    // would destroy the object before the proxy could hold it.
    object->Release();
    return component;
}

// Each pass finishes for all components before the next begins, since a propagation can cross
// links into a component later in the list. One counter runs through the reset and numbering
// passes, and its final value is the number of unknowns.
int ScriptedCalculator::Rebuild() {
    for (KxCOMObject& component : m_components)
        component.BeginRebuild(kxFluidDomain);
    for (KxCOMObject& component : m_components) {
        // Every component starts from a fresh isolated state, so the result of one does not leak
        // into the next start.
        int state = kxIsolatedState;
        component.PropagateState(kxFluidDomain, state, -1, 1);
    }
    int next = 0;
    for (KxCOMObject& component : m_components)
        component.ResetNodes(kxFluidDomain, next);
    for (KxCOMObject& component : m_components)
        component.NumberNodes(kxFluidDomain, next);
    unknowns = next;
    jacobian.Resize(unknowns, unknowns);
    flags = 2;
    return unknowns;
}

void ScriptedCalculator::Evaluate(const KxVector& x) {
    // Components add to their rows, so the residual must start from zero each time.
    residual.assign(static_cast<size_t>(unknowns), 0.0);
    int iteration = 0;
    for (KxCOMObject& component : m_components)
        component.Evaluate(kxFluidDomain, x, &jacobian, residual, &iteration);
}

void ScriptedCalculator::Integrate(const KxVector& x, double dt) {
    // Only flags restarts here; changed is passed on with the value it had, so a test that wants a
    // fresh answer clears it first.
    flags = 0;
    for (KxCOMObject& component : m_components)
        component.Integrate(kxFluidDomain, x, dt, flags, changed);
}

void ScriptedCalculator::CollectChanges(int code) {
    flags = 0;
    for (KxCOMObject& component : m_components)
        component.CollectChanges(code, flags, changed);
}

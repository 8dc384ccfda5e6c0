/*
 * Gives the tests a scriptable neighbour for the unit and a small calculator that drives linked
 * components through their COM wrappers. Rebuild numbers the unknowns and sizes x, so it has to
 * come before Evaluate, Solve or Integrate, and again after a change of links. Evaluate lets the
 * components append their rows to one shared jacobian and residual, Solve repeats that until x
 * settles, and Integrate hands the settled x back to them. The state helpers carry a component's
 * snapshot between COM task memory and a plain byte vector.
 */
#include "PowerUnitTestSupport.h"

#include "calculator/KxMatrixOps.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"

#include <cmath>
#include <cstring>

namespace powertest {

namespace {

constexpr int kMaxIterations = 50;

// One Qt application for the whole run; its runtime, cache and registry folders stay private.
::testing::Environment* const g_qtEnvironment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH414_test").WithRegistry());

} // namespace

// An index never set reads as -1, the same value that marks an unnumbered node.
int TestTerminal::GetNode(int index) const {
    const auto it = nodes.find(index);
    return it == nodes.end() ? -1 : it->second;
}

double TestTerminal::GetValue(int quantity) const {
    const auto it = values.find(quantity);
    return it == values.end() ? 0.0 : it->second;
}

TestPartner::TestPartner() : KxEquipment(nullptr), m_end(this) {
    m_typeName = "KxTestPartner";
    SetTerminal(0, &m_end);
}

// The end's pressure is the unit's port node; the line's flow variable is its own.
void TestPartner::NumberNodes(int domain, int& nextNode) {
    // A pressure node the unit already has is shared; otherwise the line creates it. With the unit
    // numbered first as T 0, P 1 and relief 2, a line at P takes pressure 1 and flow 3.
    if (!numbers) return;
    KxCOMObject unit;
    int unitTerminal = 0;
    m_end.GetPartner(unit, &unitTerminal);
    int pressure = -1;
    unit.GetTerminalNode(kxPressureNode, unitTerminal, pressure);
    m_end.SetNode(0, pressure != -1 ? pressure : nextNode++);
    m_end.SetNode(1, nextNode++);
    m_end.SetValue(2, endSign);
}

// The flow leaving the line at its end is endSign × variable, so the flow it draws out of the unit
// is -endSign × variable.
void TestPartner::Evaluate(int, KxValues x, KxMatrix* jacobian, KxResidual residual, int&) {
    const int flow = m_end.GetNode(1);
    if (!numbers || flow < 0) return;
    KxVector row(x.size());
    // With endSign 1 and drawnFlow 1 the residual is -x - 1, zero at x = -1; with endSign -1 it is
    // zero at x = 1.
    row[static_cast<size_t>(flow)] = -endSign;
    jacobian->AddRow(row, jacobian->GetRows());
    residual.push_back(-endSign * x[static_cast<size_t>(flow)] - drawnFlow);
}

void TestPartner::PropagateState(int, int& state, int, int first) {
    // Rebuild's direct call passes 1 and is not recorded, so the list holds only calls whose low
    // byte is zero.
    if (!(first & 0xFF)) statesReceived.push_back(state);
}

// The terminal counts from 1, while GetTerminal counts from 0. Both ends are set, since each side
// looks up its partner through its own link.
void Link(InProcess<KxH414>& unit, int terminal, InProcess<TestPartner>& partner) {
    unit.model->GetTerminal(terminal - 1)->SetLink(partner.component, 1);
    partner.model->End().SetLink(unit.component, terminal);
}

int ScriptedCalculator::Rebuild() {
    for (KxCOMObject& component : m_components)
        component.BeginRebuild(kxFluidDomain);
    for (KxCOMObject& component : m_components) {
        int state = kxIsolatedState;
        component.PropagateState(kxFluidDomain, state, -1, 1);
    }
    // All old numbers go before any new one is given, or a component could adopt a neighbour's
    // stale node.
    int next = 0;
    for (KxCOMObject& component : m_components)
        component.ResetNodes(kxFluidDomain, next);
    for (KxCOMObject& component : m_components)
        component.NumberNodes(kxFluidDomain, next);
    x.assign(static_cast<size_t>(next), 0.0);
    return next;
}

void ScriptedCalculator::Evaluate(const KxVector& at) {
    jacobian.Resize(0, 0);
    residual.clear();
    int iteration = 0;
    for (KxCOMObject& component : m_components)
        component.Evaluate(kxFluidDomain, at, &jacobian, residual, &iteration);
}

// Newton's method from the current x, so a second call continues from the last solution. It fails
// when equations and unknowns differ in number, when elimination fails, or after kMaxIterations
// steps.
bool ScriptedCalculator::Solve() {
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        Evaluate(x);
        if (residual.size() != x.size()) return false;
        KxVector dx;
        if (!KxGaussSolve(jacobian, residual, dx)) return false;
        double largest = 0.0;
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] -= dx[i];
            largest = std::max(largest, std::fabs(dx[i]));
        }
        // The step is tested after it is applied, so even a linear system normally needs a second
        // pass to confirm.
        if (largest < 1e-9) return true;
    }
    return false;
}

void ScriptedCalculator::Integrate(double dt) {
    // Cleared here so that the flags describe this step alone.
    flags = 0;
    changed = false;
    for (KxCOMObject& component : m_components)
        component.Integrate(kxFluidDomain, x, dt, flags, changed);
}

std::vector<BYTE> SaveState(KxCOMObject& unit) {
    BYTE* block = nullptr;
    unit.SaveState(kxSnapshotStateAndPlacement, &block);
    if (!block) return {};
    int32_t header[4];
    std::memcpy(header, block, sizeof header);
    // The third header word gives the length of the data after the header.
    std::vector<BYTE> bytes(block, block + KxMemoryArchive::kHeaderSize + header[2]);
    CoTaskMemFree(block);
    return bytes;
}

// Works on a task-memory copy, so the caller's bytes stay unchanged and can be restored again.
// They must hold at least a full header.
HRESULT RestoreState(KxCOMObject& unit, const std::vector<BYTE>& bytes) {
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    // The block's capacity is what it holds.
    const int32_t capacity = static_cast<int32_t>(bytes.size()) - KxMemoryArchive::kHeaderSize;
    std::memcpy(block, &capacity, sizeof capacity);
    IComponent2* component2 = nullptr;
    unit.GetUnknown()->QueryInterface(IID_IComponent2, reinterpret_cast<void**>(&component2));
    const HRESULT result = component2->RestoreState(kxSnapshotStateAndPlacement, block);
    component2->Release();
    CoTaskMemFree(block);
    return result;
}

} // namespace powertest

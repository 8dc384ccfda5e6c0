/*
 * Supplies a junction equipment and a line end with settable answers, and drives them through the
 * phases of a network rebuild and an evaluation. Each phase runs over all components before the
 * next begins, so the fed state is known when nodes are reset, and a fed junction has its node
 * before a line looks for it. A single component can then be evaluated at a chosen solution and
 * its rows compared with expected numbers.
 */
#include "JunctionTestSupport.h"

namespace junctiontest {

std::vector<KxTerminalHyd*> TestJunction::PortList(const std::vector<std::unique_ptr<TestPort>>& ports) {
    std::vector<KxTerminalHyd*> list;
    for (const auto& port : ports)
        list.push_back(port.get());
    return list;
}

namespace {

std::vector<std::unique_ptr<TestPort>> MakePorts(KxGraphicObject* owner, int count) {
    std::vector<std::unique_ptr<TestPort>> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back(std::make_unique<TestPort>(owner));
    return ports;
}

} // namespace

// The junction borrows raw pointers from m_ports, so m_ports must stay declared before m_junction:
// members are built in declaration order and destroyed in reverse.
TestJunction::TestJunction(int ports)
    : KxModelHyd(nullptr), m_ports(MakePorts(this, ports)), m_junction(PortList(m_ports)) {
    m_typeName = "KxTestJunction";
    for (int i = 0; i < ports; ++i)
        SetTerminal(i, m_ports[static_cast<size_t>(i)].get());
}

void TestJunction::ResetNodes(int domain, int& nextNode) {
    if (kxhyd::IsFluid(domain)) m_junction.ResetNodes(m_fluidState, nextNode);
}

// Does nothing, because ResetNodes has already handed out the shared node; the inherited version
// would give a free port a pressure node of its own.
void TestJunction::NumberNodes(int, int&) {}

void TestJunction::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int&) {
    if (kxhyd::IsFluid(domain)) m_junction.AppendRow(x, jacobian, residual, lastPressure);
}

void TestJunction::GetTerminalState(int, int& state, int terminal) {
    state = m_junction.GetLineState(m_propagationGuard, terminal);
}

TestLine::TestLine() : KxEquipment(nullptr), m_end(this) {
    m_typeName = "KxTestLine";
    SetTerminal(0, &m_end);
}

void TestLine::PropagateState(int, int&, int, int first) {
    // Only a start call with a nonzero low byte, such as the 1 that Rebuild passes, makes a source
    // feed its link; other calls end here.
    if (!source || !(first & 0xFF)) return;
    int fed = kxFedState;
    m_end.PropagateState(&fed, 0);
}

void TestLine::NumberNodes(int, int& nextNode) {
    if (!numbers) return;
    const int pressureNode = kxhyd::PartnerNode(m_end, kxPressureNode);
    m_end.SetNode(0, pressureNode != -1 ? pressureNode : nextNode++);
    // The flow node is new even when the pressure node is adopted: with the junction at node 0 and
    // nextNode 1, the end gets 0 and 1 and leaves 2.
    m_end.SetNode(1, nextNode++);
    m_end.SetValue(2, endSign);
}

// A source holds the pressure at its end; the flow variable is the junction's to determine.
void TestLine::Evaluate(int, KxValues x, KxMatrix* jacobian, KxResidual residual, int&) {
    const int node = m_end.GetNode(0);
    if (!pressure || node < 0 || static_cast<size_t>(node) >= x.size()) return;
    KxVector row(x.size());
    row[static_cast<size_t>(node)] = 1.0;
    // The current row count as the index puts the row at the end, in step with the residual pushed
    // next.
    jacobian->AddRow(row, jacobian->GetRows());
    residual.push_back(x[static_cast<size_t>(node)] - *pressure);
}

void TestLine::GetTerminalState(int, int& answer, int) {
    ++stateQueries;
    // Runs before state is read, so a callback can still change the answer, or query the junction
    // again while its guard is held.
    if (onState) onState();
    answer = state;
}

int Rebuild(std::vector<KxCOMObject>& components) {
    for (KxCOMObject& component : components)
        component.BeginRebuild(kxFluidDomain);
    for (KxCOMObject& component : components) {
        // Preset anew for each component, since PropagateState takes it by reference and could
        // change it for the next.
        int state = kxIsolatedState;
        component.PropagateState(kxFluidDomain, state, -1, 1);
    }
    int n = 0;
    for (KxCOMObject& component : components)
        component.ResetNodes(kxFluidDomain, n);
    for (KxCOMObject& component : components)
        component.NumberNodes(kxFluidDomain, n);
    return n;
}

Rows EvaluateAt(KxCOMObject& component, const KxVector& x) {
    KxMatrix matrix;
    Rows rows;
    int iteration = 0;
    component.Evaluate(kxFluidDomain, x, &matrix, rows.residual, &iteration);
    for (int r = 0; r < matrix.GetRows(); ++r) {
        // Rows lie one after another: with 3 columns, row 2 starts at element 6.
        const double* start = matrix.GetData() + static_cast<ptrdiff_t>(r) * matrix.GetColumns();
        rows.jacobian.emplace_back();
        rows.jacobian.back().assign(start, start + matrix.GetColumns());
    }
    return rows;
}

} // namespace junctiontest

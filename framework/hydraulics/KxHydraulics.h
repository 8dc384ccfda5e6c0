// What every fluid model shares when it takes part in the network: reading the solution, appending a
// row, asking the line at a port for its node, flow and state, and holding a re-entry guard.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"
#include "framework/parts/KxTerminalHyd.h"

#include <initializer_list>
#include <span>
#include <utility>

namespace kxhyd {

// A guard that no query holds.
constexpr int kFreeGuard = -1;

inline bool IsFluid(int domain) {
    return (domain & kxHydraulicDomain) != 0;
}

// x[node]; a node outside x raises pf::InvalidArgException.
double At(KxValues x, int node);

// One row: the residual value and its coefficients (every other one 0). A node outside the n
// variables, or a missing Jacobian, raises pf::InvalidArgException.
void AppendRow(KxMatrix* jacobian, KxResidual residual, size_t n, double value,
               std::span<const std::pair<int, double>> coefficients);
inline void AppendRow(KxMatrix* jacobian, KxResidual residual, size_t n, double value,
                      std::initializer_list<std::pair<int, double>> coefficients) {
    AppendRow(jacobian, residual, n, value, std::span(coefficients.begin(), coefficients.size()));
}

// A port's numbers as a model reads them for a solution: its pressure node, its flow node, and the
// sign that makes sign × x[flow] the flow leaving the equipment at the port.
struct PortNodes {
    int pressure;
    int flow;
    double sign;
};
PortNodes NodesOf(const KxTerminal& port);

// The node of a kind at the far end of a port's link; -1 when the port is free or the partner has none.
int PartnerNode(const KxTerminal& port, int kind);

// The flow of the line linked at a port, seen from the port: the line's flow node and the negative of
// its sign there, so that sign × x[node] is the flow leaving the equipment at the port. Node -1 when
// the port is free or the line has no flow variable.
struct LineFlow {
    int node = -1;
    double sign = 0.0;
};
LineFlow PartnerFlow(const KxTerminal& port);

// Numbers a port's pressure: the line's pressure node, or a new one when the port is free or the line
// has none.
void NumberPressure(KxTerminal& port, int& nextNode);

// Numbers a port that takes over its line's variables: the line's pressure node, or a new one when
// the port is free or the line has none; when linked, the line's flow node with the sign seen from
// the port, or a new flow node with the sign +1 when the line has none. A free port has no flow node.
void NumberPort(KxTerminal& port, int& nextNode);

// A port's numbers and what they hold in a solution. flow is the flow leaving the equipment at the
// port (sign × x[flowNode]), 0 without a flow node.
struct PortSolution {
    int pressureNode = -1;
    int flowNode = -1;
    double sign = 0.0;
    double pressure = 0.0;
    double flow = 0.0;
};
// A pressure node that is not numbered, or a node outside x, raises pf::InvalidArgException.
PortSolution ReadPort(const KxTerminal& port, KxValues x);
// The flow leaving the equipment at a port in a solution; 0 for a port without a flow node, or one
// whose node lies outside x.
double FlowOut(const KxTerminal& port, KxValues x);

// The state of the line at a port. The answer is preset to closed, so that a query that comes back
// round a loop and returns without answering reads as a closed line.
int LinkState(KxTerminal& port);

// The row of a line that ends at a closed passage of the equipment, at port. Where the line is
// closed at its far end too (state 3) nothing fixes its pressure: it is held at held, and
// reporter's closed flag is cleared; otherwise the line carries no flow, and reporter's closed flag
// is set. reporter is the port whose flag answers the line-state queries about that passage. Answers
// the line's state.
int AppendClosedLineRow(KxTerminal& port, const PortSolution& at, double held, KxTerminalHyd& reporter,
                        KxMatrix* jacobian, KxResidual residual, size_t n);

// Holds an equipment's re-entry guard at the terminal a propagation or state query came in through,
// and frees it however the query ends.
class GuardScope {
public:
    GuardScope(int& guard, int terminal) : m_guard(guard) { m_guard = terminal; }
    ~GuardScope() { m_guard = kFreeGuard; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    int& m_guard;
};

} // namespace kxhyd

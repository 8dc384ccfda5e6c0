/*
 * Numbers the pressure and flow variables of an equipment's hydraulic ports, spreads the source
 * state through them and keeps line states between solves. The state has to arrive before
 * numbering, since an equipment that is not fed numbers nothing of its own, and old nodes have to
 * be reset first, or a partner's stale numbers would be taken over. Kept line states depend on a
 * shared change count: they are asked again once that count has moved.
 */
#include "framework/hydraulics/KxModelHyd.h"

#include "framework/equipment/KxTerminal.h"
#include "framework/hydraulics/KxHydraulics.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// What the partner linked at a port answers about the shared numbers.
struct PartnerNumbers {
    bool linked = false;
    int junction = -1;
    int branch = -1;
    double sign = 0.0;
};

PartnerNumbers AskPartner(KxTerminal& terminal) {
    PartnerNumbers numbers;
    KxCOMObject partner;
    int partnerTerminal = 0;
    terminal.GetPartner(partner, &partnerTerminal);
    if (!partner.GetUnknown()) return numbers;
    numbers.linked = true;
    partner.GetTerminalNode(kxPressureNode, partnerTerminal, numbers.junction);
    partner.GetTerminalNode(kxFlowNode, partnerTerminal, numbers.branch);
    // Without a flow node the sign stays 0, and the caller creates a variable with a sign of its
    // own.
    if (numbers.branch != -1) partner.GetTerminalValue(kxFlowSignValue, partnerTerminal, numbers.sign);
    return numbers;
}

void SetBranch(KxTerminal& terminal, int node, double sign) {
    terminal.SetNode(kxFlowNode, node);
    terminal.SetValue(kxFlowSignValue, sign);
}

} // namespace

KxModelHyd::KxModelHyd(KxGraphicObject* owner) : KxModelFluid(owner) {}

std::vector<std::pair<int, KxTerminal*>> KxModelHyd::HydraulicTerminals() const {
    std::vector<std::pair<int, KxTerminal*>> ports;
    for (size_t i = 0; i < m_terminals.size(); ++i) {
        KxTerminal* terminal = m_terminals[i];
        // Empty and non-hydraulic slots are skipped but still counted, so a port in slot 2 remains
        // terminal 3 whatever stands before it.
        if (terminal && terminal->IsOfType(KxTerminal::hydraulic))
            ports.emplace_back(static_cast<int>(i) + 1, terminal);
    }
    return ports;
}

void KxModelHyd::ResetNodes(int domain, int& nextNode) {
    KxEquipment::ResetNodes(domain, nextNode);
    if (!(domain & kxHydraulicDomain)) return;
    for (auto& [number, terminal] : HydraulicTerminals())
        terminal->ResetNodes();
}

void KxModelHyd::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!(domain & kxHydraulicDomain) || m_fluidState != kxFedState) return;
    const auto ports = HydraulicTerminals();
    const bool twoPort = ports.size() == 2;
    // The branch variables that the partners of the first two ports already had.
    std::array<int, 2> partnerBranch{-1, -1};
    for (size_t j = 0; j < ports.size(); ++j) {
        KxTerminal& terminal = *ports[j].second;
        const PartnerNumbers partner = AskPartner(terminal);
        terminal.SetNode(kxPressureNode, partner.junction != -1 ? partner.junction : nextNode++);
        // A free port gets no flow variable here; in a two-port equipment the code after the loop
        // still gives it the one that runs through.
        if (!partner.linked) continue;
        if (j < 2) partnerBranch[j] = partner.branch;
        if (partner.branch != -1)
            SetBranch(terminal, partner.branch, -partner.sign);
        else if (!twoPort)
            SetBranch(terminal, nextNode++, 1.0);
    }
    if (!twoPort) return;
    KxTerminal& a = *ports[0].second;
    KxTerminal& b = *ports[1].second;
    // When both partners had a flow variable, none of these cases applies and each port keeps that
    // of its own line.
    if (partnerBranch[0] == -1 && partnerBranch[1] == -1) {
        // With nextNode 6, both ports get node 6, a with 1 and b with -1: what leaves at a enters
        // at b.
        const int branch = nextNode++;
        SetBranch(a, branch, 1.0);
        SetBranch(b, branch, -1.0);
    } else if (partnerBranch[0] == -1) {
        // Port b already holds its line's variable seen from b, so a takes the same node negated:
        // a partner sign of 1 gives b -1 and a 1.
        SetBranch(a, b.GetNode(kxFlowNode), -b.GetValue(kxFlowSignValue));
    } else if (partnerBranch[1] == -1) {
        SetBranch(b, a.GetNode(kxFlowNode), -a.GetValue(kxFlowSignValue));
    }
}

void KxModelHyd::PropagateState(int domain, int& state, int terminal, int first) {
    if (first & 0xFF) {
        KxEquipment::PropagateState(domain, state, terminal, first);
        return;
    }
    if (!(domain & kxHydraulicDomain)) return;
    // Taken before the guard test, so an equipment re-entered round a loop still stores the state
    // but does not pass it on again.
    m_fluidState = state;
    if (m_propagationGuard != -1) return;
    kxhyd::GuardScope guard(m_propagationGuard, terminal);
    for (auto& [number, port] : HydraulicTerminals())
        if (number != terminal) port->PropagateState(&state, 0);
}

namespace {

int AskedState(KxTerminalHyd& port) {
    // A query that returns without answering reads as fed here, whereas kxhyd::LinkState would
    // read it as closed.
    int state = kxFedState;
    port.GetLinkState(state);
    return state;
}

// With QUOR_FLUID_CROSSCHECK set, as the fluid worker holds its corrections against the dense
// elimination, every kept state is held against one asked afresh.
bool CrossChecked() {
    // The environment is read once, at the first call; changing the variable later in the process
    // has no effect.
    static const bool crossCheck = std::getenv("QUOR_FLUID_CROSSCHECK") != nullptr;
    return crossCheck;
}

} // namespace

int KxKeptLineState::Get(KxTerminalHyd& port) {
    // Read before the line is asked, so a change counted during the query leaves the kept count
    // behind and the next call asks again.
    const uint64_t count = pf::SharedChangeCount();
    if (count == m_count) {
        if (CrossChecked() && AskedState(port) != m_state) {
            std::fprintf(stderr, "A kept line state (%d) differs from the line's state asked afresh (%d)\n",
                         m_state, AskedState(port));
            std::abort();
        }
        return m_state;
    }
    m_state = AskedState(port);
    m_count = count;
    return m_state;
}

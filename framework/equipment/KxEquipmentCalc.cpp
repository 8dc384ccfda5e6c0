// The calculation side of the equipment: every call of the calculator's workers passes down the tree
// of mounted components, and the modification flags travel back up to the worker that asks. Integrate,
// UpdateStates and CollectChanges hand every child the caller's own flags: each child adds to them
// (the rule of contracts/KxInterfaces.h), and the child's proxy holds it to that rule for the changed
// flag, as it does for the calculator's own walks.
#include "framework/equipment/KxEquipment.h"

#include "framework/equipment/KxTerminal.h"
#include "platform/exceptions.h"

namespace {

// The calculation walks hold the child list for the whole walk, so that the user interface cannot
// change it while a worker visits it.
class WalkLock {
public:
    explicit WalkLock(KxEquipment& equipment) : m_equipment(equipment) { m_equipment.Lock(); }
    ~WalkLock() { m_equipment.Unlock(); }
    WalkLock(const WalkLock&) = delete;
    WalkLock& operator=(const WalkLock&) = delete;

private:
    KxEquipment& m_equipment;
};

// A child's proxy in the list. The walk lock keeps the list and its proxies in place for the whole
// walk, and no calculation call changes a tree, so a walk calls each child through the list's own
// proxy instead of a copy. A list that shrank under the walk throws pf::InvalidArgException.
KxCOMObject& ChildAt(KxEquipment::ComponentList& children, size_t index) {
    if (index >= children.size()) throw pf::InvalidArgException();
    return children[index];
}

// Calls every child under the walk lock, the count read once.
template <class Call> void WalkChildren(KxEquipment::ComponentList& children, Call&& call) {
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i)
        call(ChildAt(children, i));
}

} // namespace

void KxEquipment::ResetNodes(int domain, int& nextNode) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.ResetNodes(domain, nextNode); });
}

void KxEquipment::NumberNodes(int domain, int& nextNode) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.NumberNodes(domain, nextNode); });
}

void KxEquipment::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    WalkLock lock(*this);
    WalkChildren(m_children,
                 [&](KxCOMObject& child) { child.Evaluate(domain, x, jacobian, residual, &iteration); });
}

void KxEquipment::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    {
        WalkLock lock(*this);
        WalkChildren(m_children, [&](KxCOMObject& child) { child.Integrate(domain, x, dt, flags, changed); });
    }
    m_modified.Collect(KxModificationFlags::fluid, flags, changed);
}

void KxEquipment::CollectChanges(int code, int& flags, bool& changed) {
    {
        WalkLock lock(*this);
        WalkChildren(m_children, [&](KxCOMObject& child) { child.CollectChanges(code, flags, changed); });
    }
    switch (code) {
    case kxDiscreteControlCode:
        m_modified.Collect(KxModificationFlags::discrete, flags, changed);
        return;
    case kxElectromechanicalCode:
        m_modified.Collect(KxModificationFlags::electromechanical, flags, changed);
        return;
    default:
        m_modified.Peek(flags, changed);
    }
}

void KxEquipment::GetTerminalNode(int kind, int terminal, int& node) {
    node = TerminalAt(terminal)->GetNode(kind);
}

void KxEquipment::GetTerminalValue(int quantity, int terminal, double& value) {
    value = TerminalAt(terminal)->GetValue(quantity);
}

void KxEquipment::SetTerminalAux(int a, int index, int b) {
    TerminalAt(index + 1)->SetAux(a, b);
}

void KxEquipment::SetTerminalAux2(int a, int index, int b) {
    TerminalAt(index + 1)->SetAux2(a, b);
}

void KxEquipment::BeginRebuild(int domain) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.BeginRebuild(domain); });
}

void KxEquipment::PropagateState(int domain, int& state, int terminal, int first) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) {
        state = kxUnfedState;
        child.PropagateState(domain, state, terminal, first);
    });
}

void KxEquipment::AdjustTimeStep(int domain, KxValues x, double& dt) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.AdjustTimeStep(domain, x, dt); });
}

void KxEquipment::UpdateStates(int code, int& flags, bool& changed) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.UpdateStates(code, flags, changed); });
}

void KxEquipment::CheckSolution(int domain, KxValues x, int reserved, int& restart) {
    WalkLock lock(*this);
    const size_t count = m_children.size();
    for (size_t i = 0; i < count; ++i) {
        ChildAt(m_children, i).CheckSolution(domain, x, reserved, restart);
        if (restart != 0) return;
    }
}

void KxEquipment::GetStepRequest(KxDComGlobalState& step) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.GetStepRequest(step); });
}

void KxEquipment::SetStepState(KxDComGlobalState& step) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.SetStepState(step); });
}

void KxEquipment::Iterate(int& changed) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.Iterate(changed); });
}

void KxEquipment::AppendElements(KxVector& elements) {
    WalkLock lock(*this);
    m_firstElementIndex = static_cast<int>(elements.size());
    WalkChildren(m_children, [&](KxCOMObject& child) { child.AppendElements(elements); });
}

void KxEquipment::AppendElementColumn(int column, KxVector& values) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.AppendElementColumn(column, values); });
}

void KxEquipment::SetElementResults(int column, KxVector& values) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.SetElementResults(column, values); });
}

void KxEquipment::AppendElementTypes(KxVector& types) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.AppendElementTypes(types); });
}

void KxEquipment::AppendNodeRows(KxMatrix* matrix) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.AppendNodeRows(matrix); });
}

void KxEquipment::SetResultTable(int rows, int code, int reserved, const KxVector& a, const KxVector& b,
                                 const KxVector& c, const KxVector& d) {
    WalkLock lock(*this);
    WalkChildren(m_children,
                 [&](KxCOMObject& child) { child.SetResultTable(rows, code, reserved, a, b, c, d); });
}

// The count is read again after each child: the shared value may mount or drop components.
void KxEquipment::SetSharedValue(int value) {
    WalkLock lock(*this);
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(m_children.size()); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.SetSharedValue(value);
    }
}

int KxEquipment::GetEMSFlag() {
    return 0;
}

void KxEquipment::SetACNetwork(int network) {
    WalkLock lock(*this);
    m_acNetwork = network;
    WalkChildren(m_children, [&](KxCOMObject& child) { child.SetACNetwork(network); });
}

// A new highlight starts from nothing lit, like a cleared one.
void KxEquipment::HighlightNode(int node) {
    WalkLock lock(*this);
    DimTerminals();
    WalkChildren(m_children, [&](KxCOMObject& child) { child.HighlightNode(node); });
}

void KxEquipment::ClearHighlight() {
    WalkLock lock(*this);
    DimTerminals();
    WalkChildren(m_children, [&](KxCOMObject& child) { child.ClearHighlight(); });
}

// A picked terminal is lit, and the line linked there lights its node; a line of the node lights the
// terminals it joins the same way. A terminal lit already was reached before: the walk ends there.
void KxEquipment::HighlightNodeAt(KxUIntArray& path, int mode, int reserved) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    SetActivePart(part);
    if (IsChildPart(part)) return ChildOfPart(part).HighlightNodeAt(path, mode, reserved);
    if (mode != kxHighlightPickedNode || !IsTerminalPart(part)) return;
    KxTerminal* terminal = TerminalAt(part);
    if (!terminal || !terminal->SetLit(true)) return;
    SetGraphicModified();
    KxCOMObject partner;
    int partnerTerminal = 0;
    terminal->GetPartner(partner, &partnerTerminal);
    if (!partner.GetUnknown() || partnerTerminal < 1) return;
    KxUIntArray at;
    at.push_back(0);
    at.push_back(static_cast<UINT>(partnerTerminal));
    partner.HighlightNodeAt(at, kxHighlightPickedNode, 0);
}

void KxEquipment::DimTerminals() {
    bool changed = false;
    for (KxTerminal* terminal : m_terminals)
        if (terminal && terminal->SetLit(false)) changed = true;
    if (changed) SetGraphicModified();
}

void KxEquipment::SetChannelValues(int channel, KxVector& values) {
    WalkLock lock(*this);
    WalkChildren(m_children, [&](KxCOMObject& child) { child.SetChannelValues(channel, values); });
}

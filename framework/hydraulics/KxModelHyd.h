// The model layer of every hydraulic equipment: it numbers the variables of its hydraulic ports and
// passes the source state on through them.
//
// Every hydraulic port has a junction node, shared with the port it is linked to, and a branch
// variable (the flow), shared across a link with opposite signs and, in a two-port equipment, with
// the other port. Whichever of two linked equipments is numbered first creates the numbers; the other
// takes them over.
#pragma once

#include "framework/equipment/KxModelFluid.h"
#include "framework/parts/KxTerminalHyd.h"
#include "platform/changecount.h"

#include <vector>

// A setting of an equipment's own that its line-state answers read (a valve's regime, a check's
// direction): a change counts as a shared change, so that line states kept from before are asked
// again.
template <class T> class KxLineStateInput {
public:
    KxLineStateInput(T value = T{}) : m_value(value) {}
    KxLineStateInput& operator=(T value) {
        if (value != m_value) {
            m_value = value;
            pf::CountSharedChange();
        }
        return *this;
    }
    operator T() const { return m_value; }

private:
    T m_value;
};

// A line's state kept by the equipment that asked for it, with the shared change count it was
// asked at; it holds while nothing that a line-state answer reads has changed since.
class KxKeptLineState {
public:
    // The state of the line beyond port (its GetLinkState, fedState preset), asked again only when
    // something changed. To be asked only where no query is under way (no re-entry guard held), as
    // an equipment's own rows do: an answer found inside another query depends on its guards.
    int Get(KxTerminalHyd& port);
    void Forget() { m_count = kNothingKept; }

private:
    static constexpr uint64_t kNothingKept = ~uint64_t{0};
    uint64_t m_count = kNothingKept;
    int m_state = 0;
};

class KxModelHyd : public KxModelFluid {
public:
    explicit KxModelHyd(KxGraphicObject* owner);

    // After the children: with domain bit 1, both nodes of every hydraulic port become -1.
    void ResetNodes(int domain, int& nextNode) override;
    // After the children: with domain bit 1, an equipment that a source reached numbers its ports.
    void NumberNodes(int domain, int& nextNode) override;
    // The low byte of first set: the children only. Otherwise, with domain bit 1, the equipment takes
    // the state and passes it through every other hydraulic port, unless the propagation came back
    // into it round a loop.
    void PropagateState(int domain, int& state, int terminal, int first) override;

protected:
    // The hydraulic ports, in terminal order, with their 1-based terminal numbers.
    std::vector<std::pair<int, KxTerminal*>> HydraulicTerminals() const;

    // -1 unless a propagation runs through the equipment; then the terminal it entered by.
    int m_propagationGuard = -1;
};

// The model layer of every hydraulic equipment: it numbers the variables of its hydraulic ports and
// passes the source state on through them.
//
// Every hydraulic port has a junction node, shared with the port it is linked to, and a branch
// variable (the flow), shared across a link with opposite signs and, in a two-port equipment, with
// the other port. Whichever of two linked equipments is numbered first creates the numbers; the other
// takes them over.
#pragma once

#include "framework/equipment/KxModelFluid.h"

#include <vector>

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

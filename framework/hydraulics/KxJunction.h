// A hydraulic junction: equipment whose ports all open into one chamber (the pressure gauge's block,
// the manifolds), so that its ports share a single pressure node and the equipment writes a single
// equation for it.
//
// The node is numbered in ResetNodes rather than in NumberNodes: the calculator resets every
// component before it numbers any, so a hose end plugged into a junction port finds the junction's
// node whichever of the two is numbered first.
//
// The equation, with f_i = c_i × x[q_i] the flow leaving the junction through a connected port (q_i
// the flow variable of the partner linked there, c_i its negated coefficient):
// - no connected port: the pressure is 0;
// - one connected port whose line is closed beyond (state 3): the pressure stays at the last one;
// - one connected port on any other line: no flow passes it, and the port counts as closed, so that
//   its partner then reads the junction as a dead end;
// - two or more: the flows balance.
#pragma once

#include "framework/hydraulics/KxHydraulics.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class KxJunction {
public:
    // The ports in terminal order: terminal i + 1 is ports[i]. Not owned.
    explicit KxJunction(std::vector<KxTerminalHyd*> ports) : m_ports(std::move(ports)) {}
    // The ports an equipment keeps in an array, in terminal order.
    template <class Port, size_t N>
    explicit KxJunction(const std::array<std::unique_ptr<Port>, N>& ports) : m_ports(N) {
        for (size_t i = 0; i < N; ++i)
            m_ports[i] = ports[i].get();
    }

    // Every port's nodes become -1. When a source reached the equipment (fluid state 0) every port
    // takes nextNode as its pressure node, and nextNode advances by one.
    void ResetNodes(int fluidState, int& nextNode) const;
    // Appends the junction's equation; nothing while the first port has no pressure node. Stores
    // each connected port's c_i as its quantity 2 and sets or clears the closed flag of a port that
    // is connected alone. A variable outside x, or a missing Jacobian, throws
    // pf::InvalidArgException.
    void AppendRow(KxValues x, KxMatrix* jacobian, KxResidual residual, double lastPressure) const;
    // The state of the line that terminal (from 1) leads into through the junction: 0 as soon as one
    // of the other linked ports is fed, else the first state other than 3 they answer, else 3. With
    // no other port linked, 3 when the terminal's port is closed, else 1. guard is the equipment's
    // re-entry guard: a query that comes back round a loop while it is set answers 3. A terminal
    // the junction does not have throws pf::InvalidArgException.
    int GetLineState(int& guard, int terminal) const;

    // The first port that holds the pressure node; null while the junction has none.
    KxTerminalHyd* NumberedPort() const;

private:
    std::vector<KxTerminalHyd*> m_ports;
};

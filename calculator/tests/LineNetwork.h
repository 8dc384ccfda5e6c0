// Networks of hydraulic lines for the fluid worker's benchmark and for the tests that hold its
// sparse factorisation against the dense elimination. Each component owns the pressure of one node
// and writes that node's flow balance: what its lines bring in, less a leak to tank. A line's flow
// grows with the pressure difference, in proportion while it is small (laminar) and with its square
// root beyond (turbulent), so the equations are nonlinear but monotone and Newton's method reaches
// the solution from zero at every size. Node 0 is the pump, held at a fixed pressure.
#pragma once

#include "calculator/KxSCalcThread.h"
#include "framework/core/KxVector.h"

#include <memory>
#include <vector>

namespace calctest {

enum class LineShape {
    // Each node linked to the one before.
    chain,
    // A binary tree of lines whose every fourth node is also linked to the node before it, which
    // closes loops across the branches.
    branched,
};

class LineNetwork {
public:
    LineNetwork(LineShape shape, int nodes);
    ~LineNetwork();
    LineNetwork(const LineNetwork&) = delete;
    LineNetwork& operator=(const LineNetwork&) = delete;

    // One component per node, in node order.
    KxComponentList& Components() { return m_components; }
    // How far x is from solving the network: the largest flow imbalance of a node, or the pump's
    // pressure error. Infinite while the network is not numbered for x.
    double Imbalance(const KxVector& x) const;
    // Integrate calls the nodes have answered, all together.
    long Integrations() const;

    static constexpr double kPumpPressure = 200.0;

private:
    class Node;

    std::vector<std::unique_ptr<Node>> m_nodes;
    KxComponentList m_components;
};

} // namespace calctest

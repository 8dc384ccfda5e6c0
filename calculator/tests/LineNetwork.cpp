#include "LineNetwork.h"

#include "FakeCalcComponent.h"
#include "testsupport/CalculProbe.h"

#include <cmath>
#include <limits>
#include <utility>

namespace calctest {

namespace {

// A line loses kLaminar · q + kTurbulent · q · |q| of pressure at flow q; every node leaks
// kLeak · p to tank. The leak is small enough that the far end of 2000 chained lines still holds
// pressure.
constexpr double kLaminar = 1.0;
constexpr double kTurbulent = 0.05;
constexpr double kLeak = 1e-7;
// Every branched node from this one on is also linked to the node before it.
constexpr int kLoopEvery = 4;

// The flow through a line at pressure difference dp, and its derivative in dp.
std::pair<double, double> LineFlow(double dp) {
    const double root = std::sqrt(kLaminar * kLaminar + 4.0 * kTurbulent * std::fabs(dp));
    return {2.0 * dp / (kLaminar + root), 1.0 / root};
}

} // namespace

// A probe that numbers itself, writes its equation and asks for a solve on every integration.
class LineNetwork::Node final : public circuittest::CalculProbe {
public:
    explicit Node(int index) : m_index(index) {}

    void Link(const Node* other) { m_links.push_back(other); }
    long Integrations() const { return m_integrations; }

    // The node's equation at x: its value and gradient; false while the network is not numbered
    // for x.
    bool Equation(const DOUBLEARRAY& x, double& value, std::vector<std::pair<int, double>>& gradient) const {
        gradient.clear();
        if (!Numbered(x)) return false;
        const double p = x.data[m_node];
        if (m_index == 0) {
            value = p - kPumpPressure;
            gradient.emplace_back(m_node, 1.0);
            return true;
        }
        value = -kLeak * p;
        double diagonal = -kLeak;
        for (const Node* other : m_links) {
            if (!other->Numbered(x)) return false;
            const auto [flow, slope] = LineFlow(x.data[other->m_node] - p);
            value += flow;
            diagonal -= slope;
            gradient.emplace_back(other->m_node, slope);
        }
        gradient.emplace_back(m_node, diagonal);
        return true;
    }

    HRESULT NumberNodes(LONG, LONG* next) override {
        m_node = (*next)++;
        return S_OK;
    }
    HRESULT ResetNodes(LONG, LONG*) override {
        m_node = -1;
        return S_OK;
    }
    HRESULT Evaluate(LONG, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual, LONG*) override {
        double value = 0.0;
        // Not numbered yet: an equation without its row, which has the network renumbered.
        if (!Equation(*x, value, m_gradient)) {
            AppendValues(residual, {0.0});
            return S_OK;
        }
        // Only the equation's own entries, and its value written in place: an equation costs
        // what it holds, not a row or a copy of every variable.
        jacobian->AppendRow(x->count, m_gradient);
        KxResidual(*residual).push_back(value);
        return S_OK;
    }
    // Moving actuators: every cycle asks for a new solve.
    HRESULT Integrate(LONG, DOUBLEARRAY*, double, LONG* flags, boolean*) override {
        ++m_integrations;
        *flags |= kxSolve;
        return S_OK;
    }

private:
    bool Numbered(const DOUBLEARRAY& x) const { return m_node >= 0 && m_node < x.count; }

    const int m_index;
    std::vector<const Node*> m_links;
    int m_node = -1;
    long m_integrations = 0;
    std::vector<std::pair<int, double>> m_gradient;
};

LineNetwork::LineNetwork(LineShape shape, int nodes) {
    for (int i = 0; i < nodes; ++i)
        m_nodes.push_back(std::make_unique<Node>(i));
    const auto link = [this](int a, int b) {
        m_nodes[static_cast<size_t>(a)]->Link(m_nodes[static_cast<size_t>(b)].get());
        m_nodes[static_cast<size_t>(b)]->Link(m_nodes[static_cast<size_t>(a)].get());
    };
    for (int i = 1; i < nodes; ++i) {
        if (shape == LineShape::chain) {
            link(i - 1, i);
            continue;
        }
        link((i - 1) / 2, i);
        if (i >= kLoopEvery && i % kLoopEvery == 0) link(i - 1, i);
    }
    for (const auto& node : m_nodes)
        m_components.emplace_back(static_cast<ICalcul*>(node.get()));
}

LineNetwork::~LineNetwork() = default;

double LineNetwork::Imbalance(const KxVector& x) const {
    const DOUBLEARRAY record{static_cast<LONG>(x.size()), const_cast<double*>(x.data())};
    std::vector<std::pair<int, double>> gradient;
    double largest = 0.0;
    for (const auto& node : m_nodes) {
        double value = 0.0;
        if (!node->Equation(record, value, gradient)) return std::numeric_limits<double>::infinity();
        largest = std::max(largest, std::fabs(value));
    }
    return largest;
}

long LineNetwork::Integrations() const {
    long integrations = 0;
    for (const auto& node : m_nodes)
        integrations += node->Integrations();
    return integrations;
}

} // namespace calctest

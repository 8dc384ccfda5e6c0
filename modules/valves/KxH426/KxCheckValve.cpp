/*
 * Adds the check valve's one row to the network's equations, in a closed or a conducting form
 * chosen from the pressures in x.
 */
#include "KxCheckValve.h"

#include "framework/hydraulics/KxHydraulics.h"

using namespace kxhyd;

namespace {

// psi per L/min.
constexpr double kResistance = 3.4596;

} // namespace

void KxCheckValve::Evaluate(KxValues x, KxMatrix* jacobian, KxResidual residual, int a, int b) const {
    const double k = At(x, m_node);
    const size_t n = x.size();
    // Unnumbered nodes are ruled out before At reads them; at equal pressures both rows give k =
    // 0.
    if (a == -1 || b == -1 || At(x, b) > At(x, a)) {
        AppendRow(jacobian, residual, n, k, {{m_node, 1.0}});
        return;
    }
    AppendRow(jacobian, residual, n, At(x, a) - At(x, b) + kResistance * k,
              {{a, 1.0}, {b, -1.0}, {m_node, kResistance}});
}

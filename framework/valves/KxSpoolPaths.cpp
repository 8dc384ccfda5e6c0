/*
 * Turns a spool position into equations for the solver. The ports' nodes and pressures are
 * gathered first, then the flow each port takes from its partner's line, and then the rows are
 * written from those arrays. The pairing must be mutual (partner[partner[k]] == k). Each port then
 * accounts for one row, four in all: a path gets two rows and a blocked port one, however many
 * lines are linked.
 */
#include "framework/valves/KxSpoolPaths.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

#include <utility>

using namespace kxhyd;

namespace kxvalve {

namespace {

// Ports 0 and 1 open the paths: every pairing joins each of the other ports to one of them or
// blocks it.
constexpr int kPathPorts[] = {0, 1};

} // namespace

void AppendSpoolRows(const SpoolPorts& spool, KxValues x, KxMatrix* jacobian, KxResidual residual) {
    const auto& r = spool.partner;
    std::array<int, kSpoolPorts> n{};
    std::array<double, kSpoolPorts> p{};
    std::array<double, kSpoolPorts> q{};
    std::array<bool, kSpoolPorts> carries{};
    for (int k = 0; k < kSpoolPorts; ++k) {
        n[k] = spool.ports[k]->GetNode(kxPressureNode);
        p[k] = At(x, n[k]);
    }
    // This loop has to finish before any row is written, because carries[k] is filled in on the
    // turn of k's partner.
    for (int k = 0; k < kSpoolPorts; ++k) {
        KxTerminalHydM& port = *spool.ports[k];
        const LineFlow line = PartnerFlow(*spool.ports[r[k]]);
        carries[r[k]] = line.node != -1;
        if (line.node == -1) {
            port.SetNode(kxFlowNode, -1);
            port.SetValue(kxFlowSignValue, 0.0);
            continue;
        }
        const double sign = -line.sign;
        q[k] = At(x, line.node) * sign;
        port.SetNode(kxFlowNode, line.node);
        port.SetValue(kxFlowSignValue, sign);
    }

    const size_t size = x.size();
    const auto flowOf = [&](int k) {
        return std::pair<int, double>{spool.ports[k]->GetNode(kxFlowNode),
                                      spool.ports[k]->GetValue(kxFlowSignValue)};
    };
    for (int k = 0; k < kSpoolPorts; ++k) {
        const int j = r[k];
        // With ports 0 and 2 joined and a line at 0 alone, port 2 gets the row here, and the path
        // loop adds just the equal pressures.
        const bool row = j == k ? carries[k] : !carries[k] && carries[j];
        if (!row) continue;
        if (LinkState(*spool.ports[j]) == kxClosedState) {
            AppendRow(jacobian, residual, size, p[j] - spool.held[j], {{n[j], 1.0}});
            spool.ports[k]->SetClosed(0);
            continue;
        }
        AppendRow(jacobian, residual, size, q[k], {flowOf(k)});
        spool.ports[k]->SetClosed(1);
    }

    for (int k : kPathPorts) {
        const int j = r[k];
        // A blocked port has no path; the path between ports 0 and 1 is written once.
        if (j == k || (k == 1 && j == 0)) continue;
        if (carries[k] && carries[j])
            AppendRow(jacobian, residual, size, q[k] + q[j], {flowOf(k), flowOf(j)});
        // Together with the next row this puts both ends at 0; equal pressures alone would leave
        // their level open.
        if (!carries[k] && !carries[j]) AppendRow(jacobian, residual, size, p[k], {{n[k], 1.0}});
        AppendRow(jacobian, residual, size, p[k] - p[j], {{n[k], 1.0}, {n[j], -1.0}});
    }
    for (int k = 0; k < kSpoolPorts; ++k)
        if (r[k] == k && !carries[k]) AppendRow(jacobian, residual, size, p[k], {{n[k], 1.0}});
}

} // namespace kxvalve

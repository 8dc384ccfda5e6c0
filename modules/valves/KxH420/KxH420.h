// The flow control valve: an adjustable needle between inlet and outlet, with a check path beside it
// that lets flow return freely from the outlet to the inlet. Flow from the inlet passes the needle
// only, with a drop that grows with the square of the flow and shrinks as the knob opens it; with the
// needle closed and the inlet higher the valve blocks both lines.
//
// Network variables besides the ports': the check-path flow and the needle flow, both counted
// towards the outlet. Pressures in psi, flows in L/min.
//
// Threads: the calculation operations run on the fluid worker. The state record is read and
// written on the user-interface thread while the calculator is paused; the last opening, which the
// worker writes, is an atomic for it.
#pragma once

#include "framework/valves/KxSingleStageValve.h"

#include <array>
#include <atomic>

class KxFlowValve;

class KxH420 : public KxSingleStageValve {
public:
    enum Port { outlet, inlet, portCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH420(KxEquipment* owner, int drawFlags);
    ~KxH420() override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    KxFlowValve& GetKnob() const;
    int GetCheckNode() const { return m_checkNode; }
    int GetNeedleNode() const { return m_needleNode; }
    int GetForwardFlag() const { return m_forward; }
    double GetStoredPressure(Port port) const { return m_storedPressures[port]; }
    double GetLastOpening() const { return m_lastOpening; }
    bool HasFreshSolution() const { return m_freshSolution; }

private:
    void StoreState(KxMemoryArchive& archive) override;
    void LoadState(KxMemoryArchive& archive) override;
    // The solution's values into a shown cut-away window.
    void ShowInCutAway(KxValues x);
    // The needle's opening, 0 when it lies within tolerance of 0.
    double Opening(double tolerance) const;
    // Closed against a higher inlet pressure.
    bool IsBlocked() const;

    const std::array<KxTerminalHydM*, portCount> m_ports;

    int m_checkNode = -1;
    int m_needleNode = -1;
    // 1 while the inlet pressure is above the outlet's, 0 while below.
    KxLineStateInput<int> m_forward = 0;
    std::array<double, portCount> m_storedPressures{};
    std::atomic<double> m_lastOpening;
    bool m_freshSolution = false;
};

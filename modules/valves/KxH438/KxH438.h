// The pressure-compensated flow control valve: in one body a throttle whose opening is the knob's
// setting, a compensator in front of it that limits the throttle's flow to 11.37 L/min times the
// setting whatever the load, and a check valve beside them that lets flow return freely from the
// outlet to the inlet.
//
// Network variables besides the ports': the check valve's flow, the throttle's flow (both counted
// towards the outlet) and the pressure between compensator and throttle. A solve whose throttle
// flow exceeds the limit is repeated once with the compensator regulating. Pressures in psi, flows
// in L/min.
//
// Threads: the calculation operations run on the fluid worker. The state record is read and
// written on the user-interface thread while the calculator is paused; the last setting, which the
// worker writes, is an atomic for it.
#pragma once

#include "framework/valves/KxSingleStageValve.h"

#include <array>
#include <atomic>

class KxFlowValveHyd2;

class KxH438 : public KxSingleStageValve {
public:
    enum Port { inlet, outlet, portCount };

    // The throttle's flow limit per unit of setting, L/min.
    static constexpr double flowPerSetting = 11.37;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH438(KxEquipment* owner, int drawFlags);
    ~KxH438() override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void CheckSolution(int domain, KxValues x, int reserved, int& restart) override;

    KxFlowValveHyd2& GetKnob() const;
    int GetCheckNode() const { return m_checkNode; }
    int GetThrottleNode() const { return m_throttleNode; }
    int GetIntermediateNode() const { return m_intermediateNode; }
    int GetDirectionFlag() const { return m_direction; }
    int GetCompensatingFlag() const { return m_compensating; }
    double GetSavedPressure(Port port) const { return m_savedPressures[port]; }
    double GetLastSetting() const { return m_lastSetting; }
    bool HasFreshSolution() const { return m_freshSolution; }

private:
    void StoreState(KxMemoryArchive& archive) override;
    void LoadState(KxMemoryArchive& archive) override;
    // The solution's values into a shown cut-away window.
    void ShowInCutAway(KxValues x);
    // The knob's setting, 0 when it lies within tolerance of 0.
    double Setting(double tolerance) const;
    // Closed against forward pressure.
    bool IsHeld() const;

    const std::array<KxTerminalHydM*, portCount> m_ports;

    int m_checkNode = -1;
    int m_throttleNode = -1;
    int m_intermediateNode = -1;
    // 1 while the flow goes, or would go, from the inlet to the outlet.
    KxLineStateInput<int> m_direction = 0;
    // 1 for the one solve in which the compensator regulates.
    KxLineStateInput<int> m_compensating = 0;
    std::array<double, portCount> m_savedPressures{};
    std::atomic<double> m_lastSetting;
    bool m_freshSolution = false;
};

// The pressure reducing valve: inlet P, tank T and regulated outlet R, a knob that sets the pressure
// held at R, and a check valve that lets flow return from R to P. While all three ports are linked,
// T leads to the power unit and the inlet stands at or above the setting, it holds R at the setting;
// otherwise P and R are joined, and T too where a port is free or T leads elsewhere. Each solve
// that finds the inlet at or above the setting is repeated once with R held.
//
// Network variables besides the ports': the flows from the inner junction out through P and out
// through R, and the check valve's flow. Pressures in psi, flows in L/min.
//
// Threads: the calculation operations run on the fluid worker. The state record is read and
// written on the user-interface thread while the calculator is paused; the last setting, which the
// worker writes, is an atomic for it.
#pragma once

#include "KxCheckValve.h"

#include "framework/valves/KxSingleStageValve.h"

#include <array>
#include <atomic>

class KxReducingValve;

class KxH426 : public KxSingleStageValve {
public:
    enum Port { pressure, tank, regulated, portCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH426(KxEquipment* owner, int drawFlags);
    ~KxH426() override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void CheckSolution(int domain, KxValues x, int reserved, int& restart) override;

    KxReducingValve& GetKnob() const;
    const KxCheckValve& GetCheckValve() const { return m_checkValve; }
    int GetPressureFlowNode() const { return m_pressureFlowNode; }
    int GetRegulatedFlowNode() const { return m_regulatedFlowNode; }
    int GetRegulatingFlag() const { return m_regulating; }
    double GetSavedPressure(Port port) const { return m_savedPressures[port]; }
    double GetLastSetting() const { return m_lastSetting; }
    bool HasFreshSolution() const { return m_freshSolution; }

private:
    void StoreState(KxMemoryArchive& archive) override;
    void LoadState(KxMemoryArchive& archive) override;
    // The solution's values into a shown cut-away window.
    void ShowInCutAway(KxValues x);

    const std::array<KxTerminalHydM*, portCount> m_ports;
    KxCheckValve m_checkValve;

    // The flows from the inner junction out through P and out through R.
    int m_pressureFlowNode = -1;
    int m_regulatedFlowNode = -1;
    // 1 for the one solve in which R is held at the setting.
    int m_regulating = 0;
    std::array<double, portCount> m_savedPressures{};
    // The knob's setting in turns, seen by the last integration.
    std::atomic<double> m_lastSetting;
    bool m_freshSolution = false;
};

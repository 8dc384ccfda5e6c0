// The pilot-operated pressure relief valve with a vent port: ports V (vent), P (pressure) and T
// (tank), and an adjusting screw that sets the pressure at which the main stage passes P to T.
//
// With all three ports linked every calculation cycle is solved twice: first with the vent chamber
// joined to P, to find the pressure the vent line holds, then with the main stage working against
// that pressure (or the screw setting where the vent line does not limit it). Pressures in psi,
// flows in L/min.
#pragma once

#include "framework/valves/KxSingleStageValve.h"

#include <array>
#include <atomic>

class KxReliefValve;

class KxH423 : public KxSingleStageValve {
public:
    enum Port { vent, pressure, tank, portCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH423(KxEquipment* owner, int drawFlags);
    ~KxH423() override;

    void BeginRebuild(int domain) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void CheckSolution(int domain, KxValues x, int reserved, int& restart) override;

    // The screw's pressure setting now.
    double GetScrewSetting() const;
    KxReliefValve& GetScrew() const;
    int GetVentState() const { return m_ventState; }
    double GetVentSetting() const { return m_ventSetting; }
    double GetLastSetting() const { return m_lastSetting; }
    double GetEvaluationSetting() const { return m_evaluationSetting; }
    double GetStoredPressure(Port port) const { return m_storedPressures[port]; }
    bool HasFreshSolution() const { return m_freshSolution; }

private:
    struct Pattern;

    void StoreState(KxMemoryArchive& archive) override;
    void LoadState(KxMemoryArchive& archive) override;
    // The solution's values into a shown cut-away window.
    void ShowInCutAway(KxValues x);
    Pattern LinkPattern() const;

    const std::array<KxTerminalHydM*, portCount> m_ports;

    // Fluid worker, read by the state record while the calculator is paused.
    std::atomic<double> m_lastSetting;
    double m_evaluationSetting = 0.0;
    bool m_freshSolution = false;
    // 0 in the first pass of a cycle (vent chamber joined to P), 1 in the second (vented main stage).
    KxLineStateInput<int> m_ventState = 0;
    double m_ventSetting = 50.0;
    std::array<double, portCount> m_storedPressures{};
    // pP < pT, and pP below 50, in the last evaluation.
    KxLineStateInput<bool> m_reverse = false;
    KxLineStateInput<bool> m_lowPressure = false;
};

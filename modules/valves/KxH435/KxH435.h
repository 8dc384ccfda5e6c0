// The sequence valve: inlet P, sequence port S and an external drain D. It keeps P shut off from S
// until the pressure at P rises above the knob's setting, then passes oil from P to S, holding P at
// the setting where S leads back to a power unit, or else fully open with P 30 psi above S. It opens
// only while D drains to a power unit, and while P or S leads to one: between two trapped lines it
// stays shut. The opening is chosen in CheckSolution and serves the solve that follows; the next
// step starts closed again.
//
// No network variables of its own: the ports take their lines' pressures and flows. Pressures in
// psi, flows in L/min.
//
// Threads: the calculation operations run on the fluid worker. The state record is read and
// written on the user-interface thread while the calculator is paused; the last setting, which the
// worker writes, is an atomic for it.
#pragma once

#include "framework/valves/KxSingleStageValve.h"

#include <array>
#include <atomic>

class KxSequenceValve;

class KxH435 : public KxSingleStageValve {
public:
    enum Port { sequence, drain, inlet, portCount };
    enum ValveState { closed, regulating, open };

    // How far P stands above S while the valve is fully open, psi.
    static constexpr double openDrop = 30.0;

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH435(KxEquipment* owner, int drawFlags);
    ~KxH435() override;

    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void CheckSolution(int domain, KxValues x, int reserved, int& restart) override;

    KxSequenceValve& GetKnob() const;
    int GetValveState() const { return m_valveState; }
    double GetStoredPressure(Port port) const { return m_storedPressures[port]; }
    double GetLastSetting() const { return m_lastSetting; }
    bool HasFreshSolution() const { return m_freshSolution; }

private:
    void StoreState(KxMemoryArchive& archive) override;
    void LoadState(KxMemoryArchive& archive) override;
    // The state a valve whose P has risen above the setting opens to, from the lines' states.
    ValveState OpeningFor();
    // The solution's values into a shown cut-away window.
    void ShowInCutAway(KxValues x);

    const std::array<KxTerminalHydM*, portCount> m_ports;

    KxLineStateInput<int> m_valveState = closed;
    // The pressures a port whose line ends at a closed port is held at, by port. The cut-away view
    // refreshes them when it shows the valve's pressures; until the valve has that view they keep
    // what the state record gave them.
    std::array<double, portCount> m_storedPressures{};
    std::atomic<double> m_lastSetting{0.0};
    bool m_freshSolution = false;
};

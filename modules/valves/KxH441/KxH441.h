// The check valve: fluid passes from the inlet to the outlet through a linear resistance and is
// stopped the other way. The valve closes when the outlet's pressure rises above the inlet's and
// opens again when the inlet's rises above the outlet's; it tells the lines behind it whether it
// closes them. Pressures in psi, flows in L/min.
//
// Threads: the calculation operations run on the fluid worker. The state record is read and
// written on the user-interface thread while the calculator is paused.
#pragma once

#include "framework/cutview/KxCutAway.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <memory>

class KxCheckValveHyd;
class KxP8605;
class KxTerminalHydM;
class KxValveBody;

class KxH441 : public KxModelHyd {
public:
    enum Port { outlet, inlet, portCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH441(KxEquipment* owner, int drawFlags);
    ~KxH441() override;

    void SetName(const std::string& name) override;
    void OnCommand(int command, std::string& result) override;
    void GetBitmap(KxBitmap& bitmap) override;
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void DrawStaticParts(int mode) override;

    KxTerminalHydM& GetPort(Port port) const;
    int GetClosed() const { return m_closed; }
    double GetLastPressure(Port port) const { return m_lastPressure[port]; }
    bool HasFreshSolution() const { return m_freshSolution; }
    const KxCutAway& GetCutAway() const { return m_cutAway; }

private:
    void LayOut();
    void StoreState(KxMemoryArchive& archive);
    void LoadState(KxMemoryArchive& archive);
    // The solution's pressures and flows and the hoses at the ports, into a shown cut-away window.
    void ShowInCutAway(KxValues x);

    std::unique_ptr<KxValveBody> m_body;
    std::array<KxTerminalHydM*, portCount> m_ports{};
    std::unique_ptr<KxP8605> m_namePlate;
    std::unique_ptr<KxCheckValveHyd> m_block;
    KxCutAway m_cutAway;

    // 1 while the valve is closed.
    KxLineStateInput<int> m_closed = 0;
    // The port pressures of the last solution, in whole psi.
    std::array<double, portCount> m_lastPressure{};
    bool m_freshSolution = false;
};

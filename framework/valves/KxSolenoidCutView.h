// The solenoid valves' cut-away window: a section along the spool with the solenoid housings at its
// ends, A and B above, P and the T gallery below. The spool stands shifted left, centred or shifted
// right (its sections); each valve position names the section it shows. The chambers are coloured
// by the port pressures and the two open routes (P to A and B to T, or P to B and A to T) carry the
// port flows.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxSpoolSection.h"

#include <array>
#include <atomic>

class KxSolenoidCutView : public KxCutView {
public:
    // The module's resources the window loads.
    static constexpr int kDialog = 140;
    static constexpr int kBackground = 141;
    static constexpr int kLabelP = 10;
    static constexpr int kLabelT = 11;
    static constexpr int kLabelA = 12;
    static constexpr int kLabelB = 13;

    // Ports in the valve's order.
    enum Port { portT, portP, portA, portB, portCount };
    enum Section { shiftedLeft, centred, shiftedRight, sectionCount };
    enum PathIndex { pathPA, pathBT, pathPB, pathAT, pathCount };
    enum SpoolIndex { rod, landA, landB, spoolCount };

    // titleId: the window's title string.
    explicit KxSolenoidCutView(int titleId);

    // Each flow leaves the valve at its port; a magnitude under 0.03 is stored as 0.
    void SetPort(Port port, int pressure, float flow) {
        m_pressures[port] = pressure;
        m_flows[port] = ShownFlow(flow);
    }
    void SetSection(int section) { m_section = section; }

    const KxSpoolSection& GetSpoolSection() const { return m_spoolSection; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    QPolygon GetSpool(SpoolIndex spool) const { return m_spools[spool].GetOutline(); }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawRegulators(QPainter* painter) override;
    void DrawUnderPaths(QPainter*) override {}

private:
    KxSpoolSection m_spoolSection;
    std::array<KxCutViewSpool, spoolCount> m_spools;
    std::array<std::atomic<int>, portCount> m_pressures{};
    std::array<std::atomic<float>, portCount> m_flows{};
    std::atomic<int> m_section{centred};
};

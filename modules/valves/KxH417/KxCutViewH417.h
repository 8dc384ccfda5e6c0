// The directional control valve's cut-away window: the spool with its three lands and the rod that
// the lever moves, the chambers coloured by the port pressures, and the flow along the two routes
// the lever opens (P to A and B to T, or P to B and A to T).
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxSpoolSection.h"

#include <array>
#include <atomic>

class KxCutViewH417 : public KxCutView {
public:
    enum Port { portP, portT, portA, portB, portCount };
    enum PathIndex { pathPA, pathBT, pathPB, pathAT, pathCount };
    enum SpoolIndex { rod, upperLand, middleLand, lowerLand, spoolCount };

    KxCutViewH417();

    void SetPressure1(int pressure) { m_section.SetPressure(portP, pressure); }
    void SetPressure2(int pressure) { m_section.SetPressure(portT, pressure); }
    void SetPressure3(int pressure) { m_section.SetPressure(portA, pressure); }
    void SetPressure4(int pressure) { m_section.SetPressure(portB, pressure); }
    // Each flow leaves the valve at its port (the section keeps the flow entering); a magnitude under
    // 0.03 is stored as 0.
    void SetFlow1(float flow) { m_section.SetFlow(portP, -flow); }
    void SetFlow2(float flow) { m_section.SetFlow(portT, -flow); }
    void SetFlow3(float flow) { m_section.SetFlow(portA, -flow); }
    void SetFlow4(float flow) { m_section.SetFlow(portB, -flow); }
    void SetLeverPosition(int position) { m_leverPosition = position; }

    const KxSpoolSection& GetSection() const { return m_section; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    QPolygon GetSpool(SpoolIndex spool) const { return m_spools[spool].GetOutline(); }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawRegulators(QPainter* painter) override;
    void DrawUnderPaths(QPainter*) override {}

private:
    KxSpoolSection m_section;
    std::array<KxCutViewSpool, spoolCount> m_spools;
    std::atomic<int> m_leverPosition{1};
};

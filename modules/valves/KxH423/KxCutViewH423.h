// The pressure relief valve's cut-away window: the main poppet with its piston and spring, the pilot
// poppet on its spring, the adjusting screw with its lock nut and knob, the chambers coloured by
// pressure and the flow from P to T, through the main seat and, once the pilot opens, up the pilot
// gallery as well.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxCutViewValve.h"
#include "framework/valves/KxCutViewScrew.h"

#include <array>
#include <atomic>

class KxCutViewH423 : public KxCutView {
public:
    // A: P inlet, B: main seat to the tank chamber, C: the pilot route, D: T outlet, E: the whole
    // main route.
    enum PathIndex { pathA, pathB, pathC, pathD, pathE, pathCount };

    KxCutViewH423();

    void SetPressure1(int pressure) { m_pressureP = pressure; }
    void SetPressure2(int pressure) { m_pressureT = pressure; }
    // Each flow leaves the valve at its port; a magnitude under 0.03 is stored as 0.
    void SetFlow1(float flow) { m_flowP = ShownFlow(flow); }
    void SetFlow2(float flow) { m_flowT = ShownFlow(flow); }
    void SetSetting(int setting) { m_setting = setting; }
    void SetKnobPercent(int percent) { m_knobPercent = percent; }
    // Moves the screw group to the knob's percent (when it changed) and opens the pilot poppet
    // while P stands at the setting and flows.
    void ApplyKnob(const int& percent);

    const KxPath& GetPath(PathIndex path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    bool IsOpen() const { return m_open; }
    const KxCutViewValve& GetPilot() const { return m_pilot; }
    const KxCutViewScrew& GetScrew() const { return m_screw; }
    QPolygon GetLockNut() const { return m_lockNut.GetOutline(); }
    QPolygon GetMainPoppet() const { return m_mainPoppet.GetOutline(); }
    // The regions drawn now: set 1 with no P flow, else set 2; each R1..R5 as built.
    bool DrawsFlowSet() const { return m_drawFlowSet; }
    COLORREF GetRegionColor(int region) const { return m_regions[region].GetColor(); }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawRegulators(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    void Colour(int region, int pressure);

    KxCutViewSpool m_mainPoppet;
    KxCutViewSpool m_piston;
    KxCutViewSpring m_mainSpring;
    KxCutViewValve m_pilot;
    KxCutViewScrew m_screw;
    KxCutViewSpool m_lockNut;
    KxCutViewSpool m_knob;
    std::vector<KxPath> m_routes;
    // R1 .. R5.
    std::array<KxCutViewPresReg, 5> m_regions;
    int m_lastPercent = 0;
    bool m_open = false;
    bool m_drawFlowSet = false;
    std::atomic<int> m_pressureP{0};
    std::atomic<int> m_pressureT{0};
    std::atomic<float> m_flowP{0.0f};
    std::atomic<float> m_flowT{0.0f};
    std::atomic<int> m_setting{99999};
    std::atomic<int> m_knobPercent{5};
};

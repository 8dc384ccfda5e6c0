// The pressure reducing valve's cut-away window: the main spool on its spring, the pilot poppet
// under its spring and the adjusting screw with the parts that move with it, the return check valve,
// the passages coloured by the inlet and the regulated pressure, and the flows from P on to R and,
// through the pilot, to T; or back from R to P through the check valve.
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

class KxCutViewH426 : public KxCutView {
public:
    // The route P to R (built, never listed), the drain P to T, and the inlet, regulated and tank legs.
    enum PathIndex { regulatedRoute, drainPath, inletLeg, regulatedLeg, tankLeg, pathCount };

    KxCutViewH426();

    void SetPressure1(const int& p) { m_pressureP = p; }
    void SetPressure2(const int& t) { m_pressureT = t; }
    void SetPressure3(const int& r) { m_pressureR = r; }
    // Each flow leaves the valve at its port; a magnitude under 0.03 is stored as 0.
    void SetFlow1(const float& p) { m_flowP = ShownFlow(p); }
    void SetFlow2(const float& t) { m_flowT = ShownFlow(t); }
    void SetFlow3(const float& r) { m_flowR = ShownFlow(r); }
    void SetSetting(const int& percent) { m_setting = percent; }

    const KxPath& GetPath(PathIndex path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    int GetCheckOpening() const { return m_checkOpening; }
    const KxCutViewScrew& GetScrew() const { return m_screw; }
    QPolygon GetMainSpoolPart(int part) const { return m_mainSpool[part].GetOutline(); }
    QPolygon GetPilotPoppet(int part) const { return m_pilotPoppets[part].GetOutline(); }
    QPolygon GetSettingPart(int part) const { return m_settingParts[part].GetOutline(); }
    const KxCutViewSpring& GetPilotSpring() const { return m_pilotSpring; }
    COLORREF GetRegionColor(int region) const { return m_pressureRegions[region].GetColor(); }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    void Refill(PathIndex path, std::initializer_list<int> segments);
    // The screw and what moves with it follow the setting; the pilot opens while T flows.
    void ApplySetting(bool draining);
    void SetMainSpoolPosition(int percent);

    std::array<KxCutViewSpool, 3> m_mainSpool;
    KxCutViewSpring m_mainSpring;
    KxCutViewScrew m_screw;
    std::array<KxCutViewSpool, 5> m_settingParts;
    std::array<KxCutViewSpool, 2> m_pilotPoppets;
    KxCutViewSpring m_pilotSpring;
    KxCutViewValve m_check;
    std::vector<KxPath> m_routes;
    int m_checkOpening = 0;
    int m_lastSetting = -1;
    std::atomic<int> m_pressureP{0};
    std::atomic<int> m_pressureT{0};
    std::atomic<int> m_pressureR{0};
    std::atomic<float> m_flowP{0.0f};
    std::atomic<float> m_flowT{0.0f};
    std::atomic<float> m_flowR{0.0f};
    std::atomic<int> m_setting{0};
};

// The flow control valve's cut-away window: the needle on its adjusting screw above the inlet and
// outlet chambers, the check ball on its spring in the bypass below, the chambers coloured by the
// port pressures and the flow drawn along the needle route or the check route. Flow from the outlet
// to the inlet shows split between the needle and the check ball.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewValve.h"
#include "framework/valves/KxCutViewScrew.h"

#include <array>
#include <atomic>

class KxCutViewH420 : public KxCutView {
public:
    // The paths: inlet, needle route, check route, outlet, and the whole routes by the needle and by
    // the check ball.
    enum PathIndex { inletPath, needlePath, checkPath, outletPath, needleRoute, checkRoute, pathCount };

    KxCutViewH420();

    void SetPressure1(int inlet) { m_inletPressure = inlet; }
    void SetPressure2(int outlet) { m_outletPressure = outlet; }
    // Flows with the model's sign: the port flows leave the valve at their port, the needle flow runs
    // from the inlet to the outlet, the check flow is negative while the ball passes flow from the
    // outlet to the inlet. A magnitude under 0.03 is stored as 0.
    void SetFlow1(float inlet) { m_inletFlow = ShownFlow(inlet); }
    void SetFlow2(float outlet) { m_outletFlow = ShownFlow(outlet); }
    void SetNeedleFlow(float flow) { m_needleFlow = ShownFlow(flow); }
    void SetCheckFlow(float flow) { m_checkFlow = ShownFlow(flow); }
    void SetKnobPercent(int percent) { m_knobPercent = percent; }

    const KxPath& GetPath(PathIndex path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    const KxCutViewValve& GetBall() const { return m_ball; }
    const KxCutViewScrew& GetScrew() const { return m_screw; }
    QPolygon GetNeedleHead() const { return m_needleHead.GetOutline(); }
    QPolygon GetNeedleCollar() const { return m_needleCollar.GetOutline(); }
    COLORREF GetRegionColor(int region) const { return m_pressureRegions[region].GetColor(); }
    int GetBallOpening() const { return m_ballOpening; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    KxCutViewScrew m_screw;
    KxCutViewValve m_ball;
    KxCutViewSpool m_needleHead;
    KxCutViewSpool m_needleCollar;
    std::vector<KxPath> m_routes;
    int m_ballOpening = 0;
    std::atomic<int> m_inletPressure{0};
    std::atomic<int> m_outletPressure{0};
    std::atomic<float> m_inletFlow{0.0f};
    std::atomic<float> m_outletFlow{0.0f};
    std::atomic<float> m_needleFlow{0.0f};
    std::atomic<float> m_checkFlow{0.0f};
    std::atomic<int> m_knobPercent{20};
};

// The pressure-compensated flow control valve's cut-away window: the compensator spool on its spring,
// the throttle screw under its knob, the reverse check valve, the self-sealing couplings of both
// ports, the chambers coloured by pressure (the compensator's edge shaded from the intermediate to
// the inlet pressure) and the flow: from the inlet through compensator and throttle to the outlet,
// or back through the check valve and the throttle.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewCoupling.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxCutViewValve.h"
#include "framework/valves/KxCutViewScrew.h"

#include <QImage>
#include <array>
#include <atomic>

class KxCutViewH438 : public KxCutView {
public:
    enum PathIndex { inletPath, outletPath, throttlePath, bypassPath, pathCount };
    enum Port { inlet, outlet };

    KxCutViewH438();

    void SetPressures(int inlet, int outlet, int intermediate);
    // Each flow leaves the valve at its port; a magnitude under 0.03 is stored as 0.
    void SetFlows(float inlet, float outlet);
    void SetThrottle(int closedPercent);
    void SetCompensator(int openPercent);
    // 100 for a port with a hose, else 0.
    void SetCouplings(int inlet, int outlet);

    const KxPath& GetPath(PathIndex path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    int GetKnobY() const { return m_knobY; }
    const KxCutViewScrew& GetScrew() const { return m_screw; }
    const KxCutViewValve& GetCheckValve() const { return m_check; }
    int GetCheckOpening() const { return m_checkOpening; }
    float GetThrottleFlow() const { return m_throttleFlow; }
    float GetBypassFlow() const { return m_bypassFlow; }
    const KxCutViewPresReg& GetRegion(int region) const { return m_pressureRegions[region]; }
    QPolygon GetCompensatorSpool() const { return m_compensator.GetOutline(); }
    const KxCutViewCoupling& GetCoupling(Port port) const { return m_couplings[port]; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    void Route(PathIndex path, std::initializer_list<int> segments, float flow);

    KxCutViewSpool m_compensator;
    KxCutViewValve m_check;
    KxCutViewSpring m_compensatorSpring;
    KxCutViewScrew m_screw;
    std::array<KxCutViewCoupling, 2> m_couplings;
    std::vector<KxPath> m_routes;
    QImage m_knobPicture;
    int m_knobY = 36;
    int m_checkOpening = 0;
    float m_throttleFlow = 0.0f;
    float m_bypassFlow = 0.0f;
    std::atomic<int> m_inletPressure{0};
    std::atomic<int> m_outletPressure{0};
    std::atomic<int> m_intermediatePressure{0};
    std::atomic<float> m_inletFlow{0.0f};
    std::atomic<float> m_outletFlow{0.0f};
    std::atomic<int> m_throttleOpening{100};
    std::atomic<int> m_compensatorTravel{0};
    std::atomic<int> m_pushedKnobY{36};
    std::array<std::atomic<int>, 2> m_linked{};
};

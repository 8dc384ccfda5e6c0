// The check valve's cut-away window: the ball on its spring between the two chambers, a
// self-sealing coupling at each port whose poppet a connected hose pushes open, the chambers coloured
// by the port pressures, and one passage from the outlet coupling to the inlet coupling whose arrows
// run with the flow.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewCoupling.h"
#include "framework/cutview/KxCutViewValve.h"

#include <array>
#include <atomic>

class KxCutViewH441 : public KxCutView {
public:
    KxCutViewH441();

    void SetPressures(int outlet, int inlet);
    // Each flow leaves the valve at its port; a magnitude under 0.03 is stored as 0.
    void SetFlows(float outlet, float inlet);
    // 100 for a port with a hose, 0 for a free one.
    void SetCouplings(int outlet, int inlet);

    int GetTravel() const { return m_travel; }
    const KxCutViewValve& GetBall() const { return m_ball; }
    const KxPath& GetPath() const { return m_path; }
    const KxCutViewCoupling& GetCoupling(int port) const { return m_couplings[port]; }
    const KxCutViewPresReg& GetRegion(int region) const { return m_pressureRegions[region]; }
    // Where the two chambers meet, at the ball's edge.
    int GetBoundary() const;

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    KxCutViewValve m_ball;
    std::array<KxCutViewCoupling, 2> m_couplings;
    KxPath m_path;
    std::atomic<int> m_outletPressure{0};
    std::atomic<int> m_inletPressure{0};
    std::atomic<float> m_outletFlow{0.0f};
    std::atomic<float> m_inletFlow{0.0f};
    std::array<std::atomic<int>, 2> m_linked{};
    int m_travel = 100;
};

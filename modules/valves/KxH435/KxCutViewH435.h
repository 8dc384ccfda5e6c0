// The sequence valve's cut-away window: the knob and its setting spring over the spring seat, the
// pilot and main spools, the self-sealing couplings of the P, S and D ports, the passages coloured
// by pressure and the flows from P drawn on to S and D.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewCoupling.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/graphics/KxBitmap.h"

#include <QImage>
#include <array>
#include <atomic>

class KxCutViewH435 : public KxCutView {
public:
    enum Port { portP, portS, portD, portCount };

    KxCutViewH435();

    void SetPressures(const int& p, const int& s, const int& d);
    // Each flow leaves the valve at its port; a magnitude under 0.03 is stored as 0.
    void SetFlows(const float& p, const float& s, const float& d);
    // 100 for a port with a hose, else 0.
    void SetCouplings(const int& p, const int& s, const int& d);
    // The knob's fraction 0..1.
    void SetKnob(const float& v);

    const KxPath& GetPath(Port port) const { return m_passages[port]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    int GetKnobOffset() const { return m_knobOffset; }
    int GetSeatPercent() const { return m_seatPercent; }
    int GetUpperPercent() const { return m_upperPercent; }
    int GetLowerPercent() const { return m_lowerPercent; }
    QPolygon GetSeat() const { return m_seat.GetOutline(); }
    const KxCutViewCoupling& GetCoupling(Port port) const { return m_couplings[port]; }
    const KxCutViewSpring& GetSettingSpring() const { return m_settingSpring; }
    COLORREF GetRegionColor(int region) const { return m_pressureRegions[region].GetColor(); }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    KxCutViewSpool m_seat;
    KxCutViewSpool m_innerSpool;
    KxCutViewSpool m_mainSpool;
    KxCutViewSpring m_settingSpring;
    KxCutViewSpring m_spoolSpring;
    std::array<KxCutViewCoupling, portCount> m_couplings;
    std::array<KxPath, portCount> m_passages;
    QImage m_knobPicture;
    int m_upperPercent = 0;
    int m_lowerPercent = 0;
    int m_knobOffset = 2;
    int m_seatPercent = 0;
    std::array<std::atomic<int>, portCount> m_pressures{};
    std::array<std::atomic<float>, portCount> m_flows{};
    std::array<std::atomic<int>, portCount> m_linked{};
    std::atomic<int> m_pushedKnobOffset{2};
    std::atomic<int> m_pushedSeatPercent{0};
};

// The power unit's cut-away window: the return line from T through the filter into the reservoir,
// the suction line, the two pump gears turning while the motor runs, the pump outlet with the
// pressure channel to P, and the relief valve with its adjusting screw, poppet and spring. Arrows
// show where oil flows and the pressure channel is shaded by the pressure.
//
// Threads: the setters run on the calculator's fluid worker (the unit's Integrate) and store atomics;
// Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewGear.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewValve.h"

#include <array>
#include <atomic>

class KxCutViewH414 : public KxCutView {
public:
    static constexpr int pathCount = 16;
    static constexpr int screwPartCount = 7;

    KxCutViewH414();

    // Each flow is stored negated, 0 under 0.03 in magnitude; as the unit reports it, a positive
    // flow leaves the unit.
    void SetReturnFlow(float flow) { m_returnFlow = -ShownFlow(flow); }
    void SetPressureLineFlow(float flow) { m_pressureLineFlow = -ShownFlow(flow); }
    void SetReliefFlow(float flow) { m_reliefFlow = -ShownFlow(flow); }
    void SetPumpFlow(float flow) { m_pumpFlow = -ShownFlow(flow); }
    // A negative pressure is kept as 0.
    void SetPressure(int pressure) { m_pressure = pressure < 0 ? 0 : pressure; }
    void SetMotorRunning(int running) { m_motorRunning = running; }
    // The knob's fraction 0..1, kept as a whole percent.
    void SetKnob(float fraction) { m_knobPercent = static_cast<int>(fraction * 100); }

    const KxPath& GetPath(int path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    double GetGearAngle() const { return m_gearAngle; }
    const KxCutViewGear& GetGear(int gear) const { return m_gears[gear]; }
    const KxCutViewValve& GetPoppet() const { return m_poppet; }
    int GetPoppetOpening() const { return m_opening; }
    QPolygon GetScrewPart(int part) const { return m_screw[part].GetOutline(); }
    COLORREF GetChannelColor() const { return m_pressureRegions[0].GetColor(); }
    const QPolygon& GetChannelOutline() const { return m_pressureRegions[0].GetOutline(); }
    float GetStoredPumpFlow() const { return m_pumpFlow; }
    int GetStoredPressure() const { return m_pressure; }
    int GetKnobPercent() const { return m_knobPercent; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    // The path's arrows as wide as the flow's step, running along the path, and listed.
    void Show(int path, double flow);

    std::array<KxCutViewGear, 2> m_gears;
    KxCutViewValve m_poppet;
    std::array<KxCutViewSpool, screwPartCount> m_screw;
    std::vector<KxPath> m_routes;
    double m_gearAngle = 0.0;
    int m_opening = 0;
    std::atomic<float> m_returnFlow{0.0f};
    std::atomic<float> m_pressureLineFlow{0.0f};
    std::atomic<float> m_reliefFlow{0.0f};
    std::atomic<float> m_pumpFlow{0.0f};
    std::atomic<int> m_pressure{0};
    std::atomic<int> m_motorRunning{0};
    std::atomic<int> m_knobPercent{0};
};

// The hydraulic motor's cut-away window: the gear chamber in the colour of the inlet pressure, the
// two meshing gears turning with the motor's speed, and arrows along the passages round the gears
// from the inlet port to the outlet port.
//
// Threads: the setters run on the calculator's fluid worker (the motor's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewGear.h"

#include <QRegion>

#include <array>
#include <atomic>

class KxCutViewH450 : public KxCutView {
public:
    static constexpr int pathCount = 4;

    KxCutViewH450();

    void SetPressure1(const int& pressure) { m_pressureA = pressure; }
    void SetPressure2(const int& pressure) { m_pressureB = pressure; }
    void SetSpeed(const float& speed) { m_speed = speed; }
    // Stored negated, 0 under 0.03 in magnitude: positive while oil enters at A.
    void SetFlow(const float& flow) { m_flow = -ShownFlow(flow); }

    const KxPath& GetPath(int path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    double GetGearAngle() const { return m_gearAngle; }
    const KxCutViewGear& GetGear(int gear) const { return m_gears[gear]; }
    COLORREF GetChamberColor() const { return m_pressureRegions[0].GetColor(); }
    // Where the half of the chamber across the gears from the flow's side is flooded from, and with
    // which pressure's colour (A while the flow runs from B, else B).
    QPoint GetOutletSeed() const;
    int GetOutletPressure() const;

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    std::array<KxCutViewGear, 2> m_gears;
    // The gear chamber with the two port passages.
    QRegion m_chamber;
    std::vector<KxPath> m_routes;
    double m_gearAngle = 0.0;
    std::atomic<int> m_pressureA{0};
    std::atomic<int> m_pressureB{0};
    std::atomic<float> m_speed{0.0f};
    std::atomic<float> m_flow{0.0f};
};

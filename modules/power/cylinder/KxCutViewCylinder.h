// A cylinder's cut-away window: the piston and rod sliding with the rod position, the two chambers
// coloured by their pressures and the arrows along the oil paths, as fast as the flows. Both bores
// share it; the narrower one's section lies a little left and its bore a little narrower.
//
// Threads: the setters run on the calculator's fluid worker (the cylinder's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "KxCylinderData.h"

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewSpool.h"

#include <array>
#include <atomic>

class KxCutViewCylinder : public KxCutView {
public:
    // A: into the cap end; B: the rod-end port; C and D: the rod chamber's upper and lower lines.
    enum PathIndex { pathA, pathB, pathC, pathD, pathCount };
    enum Chamber { capEnd, rodEnd };

    explicit KxCutViewCylinder(const KxCylinderData& data);

    // Percent of the stroke, kept within 0..100.
    void SetRodPosition(int position);
    // Positive while oil leaves the chamber; a magnitude under 0.03 is stored as 0.
    void SetCapEndFlow(float flow) { m_capEndFlow = ShownFlow(flow); }
    void SetRodEndFlow(float flow) { m_rodEndFlow = ShownFlow(flow); }
    void SetCapEndPressure(int pressure) { m_capEndPressure = pressure; }
    void SetRodEndPressure(int pressure) { m_rodEndPressure = pressure; }

    const KxPath& GetPath(PathIndex path) const { return m_routes[path]; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    QPolygon GetPiston() const { return m_piston.GetOutline(); }
    const KxCutViewPresReg& GetChamber(Chamber chamber) const { return m_pressureRegions[chamber]; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawUnderPaths(QPainter*) override {}

private:
    // The chambers and the paths' clips for the rod offset.
    void Build(int offset);
    POINT At(int x, int y) const;
    KxSegment Segment(int x1, int y1, int x2, int y2) const;

    const int m_shift;
    const int m_narrowing;
    KxCutViewSpool m_piston;
    std::array<KxPath, pathCount> m_routes;
    int m_lastPosition = -1;
    std::atomic<int> m_rodPosition{0};
    std::atomic<float> m_capEndFlow{0.0f};
    std::atomic<float> m_rodEndFlow{0.0f};
    std::atomic<int> m_capEndPressure{0};
    std::atomic<int> m_rodEndPressure{0};
};

// The solenoid valves' cut-away window: a section along the spool. The spool slides on a fixed rod
// between two centring springs; T and P leave the bore upwards and run sideways to their couplings
// at the top, A and B downwards to theirs at the bottom. Six chambers take the colours of their ports'
// pressures (0 T, 1 and 2 P, 3 A, 4 and 5 B: P is cut by the bore it passes behind, B by P passing in
// front of it), each coupling's poppet stands open while a hose is on its port, and the routes of the
// spool's position (P to A and B to T at 100 %, the tandem centre's P to T at 50 %, P to B and A to T
// at 0 %) carry arrows with the port flows.
//
// The two valves differ in a table (KxSolenoidCutLayout): background, origin, spool travel and
// outline, rod and springs, and the spool positions they have. Every coordinate of the tables is
// relative to the view's drawing origin.
//
// Threads: the setters run on the calculator's fluid worker (the valve's Integrate) and store
// atomics; Animate and the drawing run on the user interface thread.
#pragma once

#include "framework/cutview/KxCutView.h"
#include "framework/cutview/KxCutViewCoupling.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxSpoolSection.h"

#include <array>
#include <atomic>
#include <span>

// Where a centring spring's ends lie with the spool at 0 % and at 100 %, and its wire.
struct KxCentringSpring {
    POINT start;
    POINT end;
    POINT startAt100;
    POINT endAt100;
    int lineWidth;
};

// A hole through one wall of the spool's sleeve, round the rod: a groove or a drilling, from its
// width on the spool's outside (outer0 to outer1) to its width at the rod (inner0 to inner1).
struct KxSpoolHole {
    int outer0;
    int outer1;
    int inner0;
    int inner1;
};

struct KxSolenoidCutLayout {
    int backgroundId;
    // Added to every coordinate of the drawing.
    POINT origin;
    // The area each step repaints, on the window.
    RECT redraw;
    int initialPercent;
    // The spool positions (percent) the valve has; any other draws no route.
    std::span<const int> percents;
    // The spool at 0 %: its ends, the holes through its upper and its lower wall, left to right, and
    // where its first point (the top left corner) lies at 100 %.
    int spoolLeft;
    int spoolRight;
    std::span<const KxSpoolHole> upperHoles;
    std::span<const KxSpoolHole> lowerHoles;
    POINT spoolAt100;
    // The rod's left end; it runs on to the right end cap at x 367.
    int rodLeft;
    KxCentringSpring left;
    KxCentringSpring right;
};

class KxSolenoidCutView : public KxCutView {
public:
    // The module's resources the window loads: its dialog, title and port letters.
    static constexpr int kDialog = 107;
    static constexpr int kTitle = 9;
    static constexpr int kLabelP = 10;
    static constexpr int kLabelT = 11;
    static constexpr int kLabelA = 12;
    static constexpr int kLabelB = 13;

    // Ports and chambers in the valve's order; the paths.
    enum Port { portT, portP, portA, portB, portCount };
    enum PathIndex { pathA, pathB, pathP, pathT, pathCount };
    static constexpr int chamberCount = 6;

    explicit KxSolenoidCutView(const KxSolenoidCutLayout& layout);

    void SetPressureT(int pressure) { m_section.SetPressure(portT, pressure); }
    void SetPressureP(int pressure) { m_section.SetPressure(portP, pressure); }
    void SetPressureA(int pressure) { m_section.SetPressure(portA, pressure); }
    void SetPressureB(int pressure) { m_section.SetPressure(portB, pressure); }
    // The flow entering the valve at the port; a magnitude under 0.03 is stored as 0.
    void SetFlowT(float flow) { m_section.SetFlow(portT, flow); }
    void SetFlowP(float flow) { m_section.SetFlow(portP, flow); }
    void SetFlowA(float flow) { m_section.SetFlow(portA, flow); }
    void SetFlowB(float flow) { m_section.SetFlow(portB, flow); }
    void SetSpoolPercent(int percent) { m_spoolPercent = percent; }
    // Per port T, P, A, B: 100 with a hose on it (the poppet pushed open), 0 without.
    void SetCouplings(int t, int p, int a, int b);

    const KxSpoolSection& GetSection() const { return m_section; }
    const std::vector<KxPath*>& GetActivePaths() const { return m_paths; }
    QPolygon GetSpool() const { return m_spool.GetOutline(); }
    QPolygon GetRod() const { return m_rod.GetOutline(); }
    const KxCutViewSpring& GetCentringSpring(int side) const { return m_springs[side]; }
    const KxCutViewCoupling& GetCoupling(Port port) const { return m_couplings[port]; }
    // The spool's outline at 0 %, on the tables: the sleeve's upper wall and, joined to it at the
    // left end, its lower wall, each with its holes; the rod shows between them.
    static std::vector<POINT> SpoolOutline(const KxSolenoidCutLayout& layout);
    // The window's point of a point of the tables.
    POINT At(int x, int y) const { return POINT{x + m_origin.x, y + m_origin.y}; }

protected:
    void Animate() override;
    void DrawOverPaths(QPainter* painter) override;
    void DrawRegulators(QPainter* painter) override;
    void DrawUnderPaths(QPainter* painter) override;

private:
    POINT m_origin;
    KxSpoolSection m_section;
    KxCutViewSpool m_rod;
    KxCutViewSpool m_spool;
    std::array<KxCutViewSpring, 2> m_springs;
    std::array<KxCutViewCoupling, portCount> m_couplings;
    std::atomic<int> m_spoolPercent;
    std::array<std::atomic<int>, portCount> m_linked{};
};

/*
 * Draws the relief valve's cutaway from its flows, pressures, setting and knob. The constructor
 * lays out the chambers, the moving parts and five flow routes once. `Animate` then places the
 * parts, colours the chambers and picks the routes to show, and the draw methods paint what it
 * left in the members. Two sets of chambers exist, one for the seated poppet and one for the
 * raised, and `m_drawFlowSet` carries that choice from `Animate` to `DrawRegulators`. `ApplyKnob`
 * also decides `m_open`, so it has to run before `Animate` chooses between the split route and the
 * single one.
 */
#include "KxCutViewH423.h"
#include "KxH423Ids.h"

#include <QPainter>
#include <algorithm>

namespace {

// The drawing origin: the picture starts 36 pixels in.
constexpr int kX0 = 36;
// The screw's travel along x, from the lock nut's place at 0 % to its place at 100 %.
constexpr int kTravelLeft = 191;
constexpr int kTravelRight = 216;
// The pilot flow that the split display gives the pilot route at most.
constexpr float kPilotFlow = 0.5f;

// Each entry is x1, y1, x2, y2, and the routes name entries by index. From the fork at (128, 178),
// entries 1 to 3 pass the main seat and 4 to 9 go round by the pilot; both meet at (172, 256),
// where 10 leads down to T.
const KxSegment kSegments[] = {{73, 178, 128, 178},  {128, 178, 152, 178}, {152, 178, 152, 256},
                               {152, 256, 172, 256}, {128, 178, 128, 92},  {128, 92, 104, 92},
                               {104, 92, 104, 45},   {104, 45, 240, 45},   {240, 45, 240, 256},
                               {240, 256, 172, 256}, {172, 256, 172, 306}};

enum Clip { none, picture, pilotSide };
struct Route {
    int forward;
    int backward;
    std::vector<int> segments;
    Clip clip;
};
// Reached through pathA to pathE, so the order of the rows must match those indices. The first
// four make up the split display; the last is one unbroken run from P over the main seat to T.
const Route kRoutes[] = {
    {12, 0, {0}, picture}, {0, 0, {1, 2, 3}, none},           {0, 0, {4, 5, 6, 7, 8, 9}, pilotSide},
    {2, 0, {10}, picture}, {0, 0, {0, 1, 2, 3, 10}, picture},
};

// r1 and r2 belong to the seated poppet, r3 and r4 to the raised one, and r5 is drawn with both.
enum RegionIndex { r1, r2, r3, r4, r5 };

// The chamber above the piston with the pilot gallery; its lower edge moves with the poppet.
std::vector<POINT> AbovePiston(int lower) {
    // `lower` is 153 with the poppet seated and 142 with it raised, 11 pixels higher, the same
    // distance the poppet and the piston travel.
    return {{123, lower}, {123, 95}, {100, 95}, {100, 49}, {77, 49},  {77, 40},
            {131, 40},    {131, 49}, {107, 49}, {107, 89}, {215, 89}, {215, lower}};
}

KxCutViewPresReg Chamber(const std::vector<POINT>& points) {
    KxCutViewPresReg region;
    for (const POINT& point : points)
        region.AddPoint(point);
    return region;
}

QRegion ClipOf(Clip clip) {
    // Call this only for `picture` or `pilotSide`: `none` would fall through to the pilot's
    // outline. That outline leaves out the lower left corner, so the pilot route, which starts at
    // (128, 178), first shows at y = 175.
    if (clip == picture) return QRegion(KxQRect(41, 9, 228, 301));
    return QRegion(QPolygon({QPoint(36, 175), QPoint(36, 0), QPoint(336, 0), QPoint(336, 330),
                             QPoint(146, 330), QPoint(146, 175)}),
                   Qt::OddEvenFill);
}

} // namespace

KxCutViewH423::KxCutViewH423() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{kX0, 0, kX0 + 300, 330});
    m_regions[r1] = Chamber({{77, 154}, {215, 154}, {215, 202}, {77, 202}});
    m_regions[r2] = Chamber(AbovePiston(153));
    m_regions[r3] = Chamber({{77, 154}, {123, 154}, {123, 143}, {215, 143}, {215, 202}, {77, 202}});
    m_regions[r4] = Chamber(AbovePiston(142));
    // The tank chamber round the poppet's skirt with the T outlet, the gallery up the right side and
    // the pilot spring's chamber along the top.
    m_regions[r5] = Chamber({{150, 203},
                             {128, 222},
                             {128, 276},
                             {166, 276},
                             {166, 316},
                             {178, 316},
                             {178, 276},
                             {248, 276},
                             {248, 36},
                             {138, 36},
                             {138, 56},
                             {232, 56},
                             {232, 250},
                             {216, 250},
                             {216, 222},
                             {188, 203}});
    for (int region = r1; region <= r5; ++region)
        Colour(region, 0);

    m_mainPoppet.AddPoints({{132, 121},
                            {215, 121},
                            {215, 153},
                            {188, 153},
                            {188, 203},
                            {181, 238},
                            {181, 249},
                            {188, 249},
                            {188, 264},
                            {150, 264},
                            {150, 249},
                            {157, 249},
                            {157, 238},
                            {150, 203},
                            {150, 153},
                            {132, 153}});
    // The end position is where the first point goes: from (132, 121) to (132, 110), so the whole
    // outline rises by 11.
    m_mainPoppet.SetEndPosition(POINT{132, 110});
    m_mainPoppet.SetColors(KxRGB(150, 150, 150), KxRGB(0, 0, 0));
    m_piston.AddPoints({{150, 88}, {188, 88}, {188, 121}, {150, 121}});
    m_piston.SetEndPosition(POINT{150, 77});
    m_piston.SetColors(KxRGB(150, 150, 150), KxRGB(0, 0, 0));
    m_mainSpring.SetStyle(1, 3, 5, 3);
    m_mainSpring.SetEnds(POINT{132, 90}, POINT{215, 121});
    m_mainSpring.SetCompressedEnds(POINT{132, 90}, POINT{215, 109});
    m_pilot.SetOrientation(3, 4, 6, 8);
    m_pilot.SetClosedPoints(POINT{140, 37}, POINT{227, 52});
    m_pilot.SetOpenPoints(POINT{148, 37}, POINT{227, 52});
    m_screw.SetOrientation(KxCutViewScrew::left);
    m_screw.SetPoints0(POINT{201, 40}, POINT{281, 49});
    // Screw, lock nut and knob each travel 25 pixels from 0 to 100 %, which keeps them together as
    // one part.
    m_screw.SetPoints100(POINT{226, 40}, POINT{306, 49});
    m_lockNut.AddPoints({{kTravelLeft, 32}, {206, 32}, {206, 57}, {kTravelLeft, 57}});
    m_lockNut.SetEndPosition(POINT{kTravelRight, 32});
    m_lockNut.SetColors(KxRGB(100, 100, 100), KxRGB(0, 0, 0));
    m_knob.AddPoints(
        {{280, 22}, {290, 22}, {291, 23}, {291, 66}, {290, 67}, {280, 67}, {279, 66}, {279, 23}});
    m_knob.SetEndPosition(POINT{305, 22});
    m_knob.SetColors(KxRGB(155, 0, 0), KxRGB(0, 0, 0));

    // `m_paths` holds pointers into this vector, so it must not grow once the constructor is done.
    m_routes.reserve(pathCount);
    for (const Route& route : kRoutes) {
        KxPath& path = m_routes.emplace_back(route.forward, route.backward);
        path.AddSegments(kSegments, route.segments);
        if (route.clip != none) path.SetRegion(ClipOf(route.clip));
    }
    ApplyKnob(m_knobPercent);
}

void KxCutViewH423::Colour(int region, int pressure) {
    m_regions[region].SetColor(GetPressureColor(pressure));
}

void KxCutViewH423::ApplyKnob(const int& percent) {
    if (percent != m_lastPercent) {
        // The drawing runs against the knob: 100 % puts the parts at their 0 % place on the left.
        const int a = 100 - percent;
        m_screw.SetPercent(a);
        m_lockNut.SetPosition(a);
        m_knob.SetPosition(a);
        // Multiplied before dividing, as integer division would otherwise lose the fraction. A
        // knob at 20 % gives a = 80 and b = 191 + 25 * 80 / 100 = 211, so the pilot spring's right
        // end follows the lock nut.
        const int b = kTravelLeft + (kTravelRight - kTravelLeft) * a / 100;
        m_pilot.SetClosedPoints(POINT{kX0 + 94, 37}, POINT{b, 52});
        m_pilot.SetOpenPoints(POINT{kX0 + 100 + 5 * a / 100, 37}, POINT{b, 52});
        m_lastPercent = percent;
    }
    // Outside the test above because pressure and flow change while the knob stands still. The
    // pilot opens only when the setting is reached and there is flow at P.
    m_open = m_pressureP >= m_setting && m_flowP != 0;
    m_pilot.SetOpening(m_open ? 100 : 0);
    m_pilot.Layout();
}

void KxCutViewH423::Animate() {
    const float flowP = m_flowP;
    const float flowT = m_flowT;
    const int pressureP = m_pressureP;
    const int pressureT = m_pressureT;
    // Any flow at P lifts the poppet fully, in either direction; there are no places in between.
    const int open = flowP != 0 ? 100 : 0;
    m_mainPoppet.SetPosition(open);
    m_piston.SetPosition(open);
    m_mainSpring.SetPercent(open);
    ApplyKnob(m_knobPercent);
    m_paths.clear();
    m_drawFlowSet = flowP != 0;
    if (flowP == 0) {
        Colour(r1, pressureP);
        Colour(r2, pressureP);
        Colour(r5, pressureT);
        return;
    }
    if (flowP < 0 && m_open) {
        // Some of the flow takes the pilot route, the rest the main seat.
        const float pilot = std::min(flowT, kPilotFlow);
        // The main route is never shown with less than the pilot. A flowT of 3 splits into 0.5 and
        // 2.5, but 0.6 gives 0.5 for both, so at small flows the two can add up to more than
        // flowT.
        const float main = std::max(flowT - pilot, pilot);
        SetPathFlow(m_routes[pathA], flowP, 1);
        SetPathFlow(m_routes[pathB], main, 1);
        SetPathFlow(m_routes[pathC], pilot, 1);
        SetPathFlow(m_routes[pathD], flowT, 1);
        m_paths = {&m_routes[pathA], &m_routes[pathB], &m_routes[pathC], &m_routes[pathD]};
        Colour(r3, pressureP);
        // With the pilot open, the chamber above the piston is coloured halfway between P and T:
        // 300 and 100 give 200.
        Colour(r4, (pressureP + pressureT) / 2);
        Colour(r5, pressureT);
        return;
    }
    // Reached when the pilot is shut or the flow at P is positive. The route is laid from P to T,
    // so a positive flow runs along it backwards, with -1.
    SetPathFlow(m_routes[pathE], flowP, flowP < 0 ? 1 : -1);
    m_paths = {&m_routes[pathE]};
    Colour(r3, pressureP);
    Colour(r4, pressureP);
    Colour(r5, pressureT);
}

void KxCutViewH423::DrawRegulators(QPainter* painter) {
    // Follows the flag from the last `Animate`, so the outlines always match the poppet's position
    // and the colours set there.
    const std::array<RegionIndex, 3> shown =
        m_drawFlowSet ? std::array<RegionIndex, 3>{r3, r4, r5} : std::array<RegionIndex, 3>{r1, r2, r5};
    for (RegionIndex region : shown)
        m_regions[region].Draw(painter);
}

void KxCutViewH423::DrawUnderPaths(QPainter* painter) {
    m_pilot.DrawBack(painter);
    // The spring is painted in two layers, this one beneath the flow paths and the other above
    // them, so the flow appears to pass through its coils.
    m_mainSpring.DrawLayer(painter, 1);
}

void KxCutViewH423::DrawOverPaths(QPainter* painter) {
    m_pilot.Draw(painter);
    m_screw.Draw(painter, 0);
    m_lockNut.Draw(painter);
    m_knob.Draw(painter);
    m_piston.Draw(painter);
    m_mainSpring.DrawLayer(painter, 2);
    // Painted after the spring's front layer, so the poppet's body covers the coils where they
    // overlap.
    m_mainPoppet.Draw(painter);
    DrawLabel(painter, kX0 + 38, 37, IDS_LABEL_V, alignRight);
    DrawLabel(painter, kX0 + 38, 167, IDS_LABEL_P, alignRight);
    DrawLabel(painter, kX0 + 131, 302, IDS_LABEL_T, alignCenter);
}

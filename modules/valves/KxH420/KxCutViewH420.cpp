/*
 * Lays out the cut-away's chambers, needle parts, check ball and flow paths once in the
 * constructor, then refreshes them on each Animate from the values the setters stored. The sign of
 * the inlet flow and the needle flow decide which paths run. m_paths holds addresses of elements
 * of m_routes, so m_routes must not change size after construction.
 */
#include "KxCutViewH420.h"
#include "KxH420Ids.h"

#include <QPainter>
#include <algorithm>

namespace {

// The check flow, in L/min, that shows the ball fully open.
constexpr double kFlowScale = 3.4;

// Start and end points, numbered by position for kRoutes: 0 is the inlet leg, 1 and 2 the
// needle's, 3 and 4 the ball's, 5 the outlet leg. The branches part at (76, 97) and meet at (161,
// 130).
const KxSegment kSegments[] = {{35, 97, 76, 97},  {76, 97, 161, 97},   {161, 97, 161, 130},
                               {76, 97, 76, 130}, {76, 130, 161, 130}, {161, 130, 235, 130}};

// By path: its arrow steps forward and backward, its segments, and whether it keeps to the picture.
struct Route {
    int forward;
    int backward;
    std::vector<int> segments;
    bool clipped;
};
// In the order of PathIndex, which indexes the paths built from these rows.
const Route kRoutes[] = {
    {0, 5, {0}, true}, {0, 0, {1, 2}, false},      {0, 0, {3, 4}, false},
    {0, 5, {5}, true}, {0, 0, {0, 1, 2, 5}, true}, {0, 0, {0, 3, 4, 5}, true},
};

} // namespace

KxCutViewH420::KxCutViewH420() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    // The whole window, so that no border runs through the "Outlet" label at its right.
    SetAnimationRect(RECT{0, 0, 281, 180});
    KxCutViewPresReg inletChamber;
    inletChamber.AddPoints({{48, 92},
                            {173, 92},
                            {173, 102},
                            {85, 102},
                            {85, 119},
                            {119, 119},
                            {119, 137},
                            {67, 137},
                            {67, 102},
                            {48, 102}});
    KxCutViewPresReg outletChamber;
    outletChamber.AddPoints({{120, 125},
                             {133, 125},
                             {133, 119},
                             {155, 119},
                             {155, 103},
                             {166, 103},
                             {166, 119},
                             {221, 119},
                             {221, 137},
                             {120, 137}});
    // The inlet chamber must stay first: Animate colours the regions by index.
    m_pressureRegions = {inletChamber, outletChamber};
    for (KxCutViewPresReg& region : m_pressureRegions)
        region.SetColor(GetPressureColor(0));

    // Screw, head and collar each rise 13 pixels from 0 to 100 % (47 to 34, 22 to 9, 37 to 24), so
    // that they move as one.
    m_screw.SetPoints0(POINT{155, 47}, POINT{167, 104});
    m_screw.SetPoints100(POINT{155, 34}, POINT{167, 91});
    m_ball.SetOrientation(1, 5, 4, 6);
    m_ball.SetClosedPoints(POINT{67, 123}, POINT{123, 138});
    m_ball.SetOpenPoints(POINT{67, 123}, POINT{105, 138});
    m_needleHead.AddPoints(
        {{141, 22}, {181, 22}, {182, 23}, {182, 36}, {181, 37}, {141, 37}, {140, 36}, {140, 23}});
    m_needleHead.SetEndPosition(POINT{141, 9});
    m_needleHead.SetColors(KxRGB(140, 0, 0), KxRGB(0, 0, 0));
    m_needleCollar.AddPoints({{145, 37}, {177, 37}, {177, 51}, {176, 52}, {146, 52}, {145, 51}});
    m_needleCollar.SetEndPosition(POINT{145, 24});
    m_needleCollar.SetColors(KxRGB(155, 0, 0), KxRGB(0, 0, 0));

    // The end legs reach x 35 and 235, beyond the picture's 48 to 222, so the paths containing
    // them are clipped.
    const QRegion picture(KxQRect(48, 57, 222, 164));
    m_routes.reserve(pathCount);
    for (const Route& route : kRoutes) {
        KxPath& path = m_routes.emplace_back(route.forward, route.backward);
        path.AddSegments(kSegments, route.segments);
        if (route.clipped) path.SetRegion(picture);
    }
    // Places the needle at its initial setting before the first Animate.
    m_screw.SetPercent(m_knobPercent);
    m_needleHead.SetPosition(m_knobPercent);
    m_needleCollar.SetPosition(m_knobPercent);
}

void KxCutViewH420::Animate() {
    // Each flow is read once, because the worker may store a new one meanwhile and the choice of
    // route must match the flow drawn.
    const float inletFlow = m_inletFlow;
    const float needleFlow = m_needleFlow;
    const float checkFlow = m_checkFlow;
    // The first path of the previous step tells which display was up; it must be read before
    // m_paths is replaced.
    KxPath* first = m_paths.empty() ? nullptr : m_paths.front();
    if (inletFlow > 0 && needleFlow == 0) {
        // The arrows run on where the split display left them.
        if (first == &m_routes[inletPath])
            m_routes[checkRoute].SetArrowOffset(m_routes[outletPath].GetArrowOffset());
        m_paths = {&m_routes[checkRoute]};
        SetPathFlow(m_routes[checkRoute], inletFlow, -1);
    } else if (inletFlow < 0) {
        m_paths = {&m_routes[needleRoute]};
        SetPathFlow(m_routes[needleRoute], inletFlow, 1);
    } else if (inletFlow > 0) {
        if (first == &m_routes[checkRoute]) {
            // Taken before the outlet leg's offset is overwritten. With the check route at 9 and
            // the outlet leg at 5, the outlet leg goes to 9 and the other three advance by 4,
            // keeping the legs in step with one another.
            const int shift = m_routes[checkRoute].GetArrowOffset() - m_routes[outletPath].GetArrowOffset();
            m_routes[outletPath].SetArrowOffset(m_routes[checkRoute].GetArrowOffset());
            for (PathIndex path : {checkPath, needlePath, inletPath})
                m_routes[path].AdvancePhase(shift);
        }
        m_paths = {&m_routes[inletPath], &m_routes[needlePath], &m_routes[checkPath], &m_routes[outletPath]};
        SetPathFlow(m_routes[inletPath], inletFlow, -1);
        SetPathFlow(m_routes[needlePath], needleFlow, -1);
        SetPathFlow(m_routes[checkPath], checkFlow, -1);
        SetPathFlow(m_routes[outletPath], m_outletFlow, -1);
    } else {
        m_paths.clear();
    }
    // The flow is negated because it is negative while the ball passes oil: -2.0 gives 58 (58.8
    // cut off), -5.0 gives 147 and is held at 100.
    m_ballOpening = static_cast<int>(std::min(100.0, -checkFlow / kFlowScale * 100));
    m_ball.SetOpening(m_ballOpening);
    const int percent = m_knobPercent;
    m_screw.SetPercent(percent);
    m_needleHead.SetPosition(percent);
    m_needleCollar.SetPosition(percent);
    m_pressureRegions[0].SetColor(GetPressureColor(m_inletPressure.load()));
    m_pressureRegions[1].SetColor(GetPressureColor(m_outletPressure.load()));
}

// The ball's back goes beneath the arrows, its front over them.
void KxCutViewH420::DrawUnderPaths(QPainter* painter) {
    m_ball.DrawBack(painter);
}

void KxCutViewH420::DrawOverPaths(QPainter* painter) {
    m_ball.Draw(painter);
    m_screw.Draw(painter, 1);
    m_needleHead.Draw(painter);
    m_needleCollar.Draw(painter);
    DrawLabel(painter, 44, 89, IDS_LABEL_INLET, alignRight);
    DrawLabel(painter, 225, 120, IDS_LABEL_OUTLET, alignLeft);
}

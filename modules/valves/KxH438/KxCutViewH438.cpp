/*
 * Animates a cross-section of the valve from a handful of numbers pushed in from outside. The
 * constructor lays down the fixed geometry once, with both extreme positions of each moving part.
 * The setters only convert and store values. Animate then picks a forward, reverse or idle picture
 * from the sign of the inlet flow, rebuilds the arrow routes and moves and colours the parts. The
 * two drawing methods paint what the last Animate left, one beneath the arrows and one above them.
 */
#include "KxCutViewH438.h"
#include "KxH438Ids.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kKeyColor = KxRGB(255, 0, 255);
// The knob picture's place and how far it sinks as the throttle closes.
constexpr int kKnobX = 236;
constexpr int kKnobTop = 36;
constexpr int kKnobTravel = 15;
// The compensator chamber shades from the intermediate to the inlet pressure along 7/4 pi.
constexpr double kShadeAngle = 5.497787143782138;
// Reverse flow is shared: the throttle passes at most half of it at full opening.
constexpr float kThrottleShare = 0.5f;
// The bypass and throttle arrows start this far behind the outlet's.
constexpr int kRunBack = 10;

// These index m_pressureRegions, which the constructor sizes to 4; a new chamber needs that size
// raised too.
enum RegionIndex { inletChamber, compensatorChamber, intermediateChamber, outletChamber };

// 0 .. 9 the controlled route inlet to outlet (0 and 1 also the inlet leg), 10 .. 11 the outlet
// leg, 12 .. 16 the bypass through the check valve, 17 .. 22 the throttle leg from the outlet side
// back to the compensator.
const KxSegment kSegments[] = {
    {38, 30, 38, 120},    {38, 120, 96, 120},   {96, 120, 130, 120},  {130, 120, 130, 142},
    {130, 142, 256, 142}, {256, 142, 256, 128}, {256, 128, 278, 128}, {278, 128, 278, 120},
    {278, 120, 320, 120}, {320, 120, 320, 30},  {320, 30, 320, 120},  {320, 120, 278, 120},
    {80, 120, 80, 163},   {80, 163, 168, 163},  {168, 163, 242, 163}, {242, 163, 290, 163},
    {290, 163, 290, 120}, {278, 120, 278, 128}, {278, 128, 256, 128}, {256, 128, 256, 142},
    {256, 142, 130, 142}, {130, 142, 130, 120}, {130, 120, 96, 120}};

// One rectangle per route in PathIndex order: inlet, outlet, throttle, bypass. The throttle's ends
// at y 147, where the bypass's begins, so the two routes do not share an area.
constexpr RECT kClips[] = {{10, 39, 337, 203}, {10, 39, 337, 203}, {72, 94, 265, 147}, {69, 147, 265, 207}};

// The couplings' poppet, the inlet's; the outlet's lies 282 pixels to the right.
constexpr POINT kPoppet[] = {{36, 35}, {31, 44}, {31, 45}, {32, 46}, {32, 47}, {34, 47}, {34, 51}, {35, 52},
                             {41, 52}, {42, 51}, {42, 47}, {44, 47}, {44, 46}, {45, 45}, {45, 46}, {40, 35}};
constexpr int kOutletShift = 282;

} // namespace

KxCutViewH438::KxCutViewH438() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 354, 203});
    m_knobPicture = LoadPicture(IDB_KNOB, kKeyColor);

    m_pressureRegions.resize(4);
    m_pressureRegions[inletChamber].AddPoints({{33, 34},
                                               {43, 34},
                                               {43, 115},
                                               {96, 115},
                                               {96, 125},
                                               {85, 125},
                                               {85, 155},
                                               {226, 155},
                                               {226, 171},
                                               {75, 171},
                                               {75, 125},
                                               {33, 125}});
    // Fills the space from the inlet chamber's edge at x 96 to the spool's left land at x 136.
    m_pressureRegions[compensatorChamber].AddRegion(QRegion(KxQRect(96, 110, 136, 130)));
    m_pressureRegions[intermediateChamber].AddPoints(
        {{125, 130}, {135, 130}, {135, 137}, {251, 137}, {251, 131}, {261, 131}, {261, 147}, {125, 147}});
    m_pressureRegions[outletChamber].AddPoints({{315, 34},
                                                {325, 34},
                                                {325, 125},
                                                {295, 125},
                                                {295, 171},
                                                {243, 171},
                                                {243, 155},
                                                {285, 155},
                                                {285, 131},
                                                {240, 131},
                                                {240, 96},
                                                {285, 96},
                                                {285, 115},
                                                {315, 115}});
    for (KxCutViewPresReg& region : m_pressureRegions)
        region.SetColor(GetPressureColor(0));

    // Lands at both ends, the neck between them; it closes towards the inlet.
    m_compensator.AddPoints({{136, 110},
                             {150, 110},
                             {150, 116},
                             {166, 116},
                             {166, 110},
                             {180, 110},
                             {180, 130},
                             {166, 130},
                             {166, 124},
                             {150, 124},
                             {150, 130},
                             {136, 130}});
    // Full travel is 12 pixels to the left. The left land then spans x 124 to 138 and covers the
    // intermediate chamber's mouth at 125 to 135; at rest it starts at 136 and leaves the mouth
    // open.
    m_compensator.SetEndPosition(POINT{124, 110});
    m_compensator.SetColors(KxRGB(192, 192, 192), KxRGB(0, 0, 0));
    m_compensatorSpring.SetStyle(0, 5, 2, 6);
    m_compensatorSpring.SetEnds(POINT{181, 112}, POINT{214, 128});
    // The spring's left end moves the same 12 pixels, from 181 to 169, to stay against the spool's
    // right land, which goes from 180 to 168.
    m_compensatorSpring.SetCompressedEnds(POINT{169, 112}, POINT{214, 128});
    m_check.SetOrientation(1, 5, 4, 6);
    // Closed, the valve reaches x 242, beside the outlet chamber's edge at 243; open, it draws
    // back to the inlet chamber's edge at 226.
    m_check.SetClosedPoints(POINT{168, 156}, POINT{242, 171});
    m_check.SetOpenPoints(POINT{168, 156}, POINT{226, 171});
    m_screw.SetOrientation(KxCutViewScrew::bottom);
    // The percent is the throttle's opening: at 0 the screw reaches down to y 126, at 100 only to
    // 111. Those 15 pixels equal kKnobTravel, so screw and knob move together.
    m_screw.SetPoints0(POINT{249, 99}, POINT{264, 126});
    m_screw.SetPoints100(POINT{249, 99}, POINT{264, 111});
    m_screw.SetPercent(m_throttleOpening);
    for (int port = 0; port < 2; ++port) {
        const int shift = port == inlet ? 0 : kOutletShift;
        std::vector<POINT> outline;
        for (const POINT& point : kPoppet)
            outline.push_back(POINT{point.x + shift, point.y});
        // The open position is 10 pixels below the outline's first point, and the spring's upper
        // end drops by the same 10, from 52 to 62.
        m_couplings[port].SetPoppet(outline, POINT{36 + shift, 45});
        KxCutViewSpring& spring = m_couplings[port].GetSpring();
        spring.SetStyle(1, 3, 4, 6);
        spring.SetEnds(POINT{30 + shift, 52}, POINT{46 + shift, 94});
        spring.SetCompressedEnds(POINT{30 + shift, 62}, POINT{46 + shift, 94});
    }
    // The routes are created in PathIndex order and their number stays fixed afterwards, because
    // m_paths keeps pointers to these elements.
    m_routes.reserve(pathCount);
    for (const RECT& clip : kClips) {
        KxPath& path = m_routes.emplace_back(0, 0);
        path.SetRegion(QRegion(KxQRect(clip.left, clip.top, clip.right, clip.bottom)));
    }
}

void KxCutViewH438::SetPressures(int inlet, int outlet, int intermediate) {
    m_inletPressure = inlet;
    m_outletPressure = outlet;
    m_intermediatePressure = intermediate;
}

void KxCutViewH438::SetFlows(float inlet, float outlet) {
    m_inletFlow = ShownFlow(inlet);
    m_outletFlow = ShownFlow(outlet);
}

void KxCutViewH438::SetThrottle(int closedPercent) {
    // The whole-number division rounds down: 50 percent closed sinks the knob 7 pixels, to y 43,
    // and 100 percent puts it at 51.
    m_pushedKnobY = kKnobTop + std::clamp(closedPercent * kKnobTravel / 100, 0, kKnobTravel);
    m_throttleOpening = 100 - closedPercent;
}

void KxCutViewH438::SetCompensator(int openPercent) {
    m_compensatorTravel = 100 - openPercent;
}

void KxCutViewH438::SetCouplings(int inlet, int outlet) {
    // The parameters hide the enumerators of the same name, so the index must be qualified; a bare
    // inlet here would be the percent.
    m_linked[KxCutViewH438::inlet] = std::clamp(inlet, 0, 100);
    m_linked[KxCutViewH438::outlet] = std::clamp(outlet, 0, 100);
}

// The sign of the flow sets the arrows' direction: negative runs them along the segments as
// listed, positive against them.
void KxCutViewH438::Route(PathIndex path, std::initializer_list<int> segments, float flow) {
    m_routes[path].AddSegments(kSegments, segments);
    SetPathFlow(m_routes[path], flow, flow < 0 ? 1 : -1);
}

void KxCutViewH438::Animate() {
    // Route appends segments, so the previous step's must go first. With an inlet flow of 0
    // neither branch below runs, which leaves no active path and the check valve closed.
    m_paths.clear();
    for (KxPath& route : m_routes)
        route.ClearSegments();
    // Local copies keep one value through the whole step, even if a setter runs meanwhile.
    const float inletFlow = m_inletFlow;
    const float outletFlow = m_outletFlow;
    m_throttleFlow = 0.0f;
    m_bypassFlow = 0.0f;
    m_checkOpening = 0;
    if (inletFlow < 0) {
        Route(inletPath, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, inletFlow);
        // This one route already reaches the outlet port, so the other three stay empty.
        m_paths = {&m_routes[inletPath]};
    } else if (inletFlow > 0) {
        // Back from the outlet: the throttle takes its share, the check valve the rest.
        m_throttleFlow = m_throttleOpening / 100.0f * outletFlow * kThrottleShare;
        // The throttle's share keeps the outlet flow's negative sign while the bypass is positive,
        // which suits their segment lists, drawn in opposite directions. At 60 percent opening and
        // an outlet flow of -4, the throttle gets -1.2 and the bypass 2.8.
        m_bypassFlow = std::fabs(outletFlow) - std::fabs(m_throttleFlow);
        Route(outletPath, {10, 11}, outletFlow);
        Route(inletPath, {0, 1}, inletFlow);
        Route(bypassPath, {12, 13, 14, 15, 16}, m_bypassFlow);
        Route(throttlePath, {17, 18, 19, 20, 21, 22}, m_throttleFlow);
        m_paths = {&m_routes[inletPath], &m_routes[outletPath], &m_routes[bypassPath],
                   &m_routes[throttlePath]};
        // Arrow positions are chained in the direction of flow, outlet first, then the two
        // branches, then the inlet. An outlet offset of 12 puts the branches at 2 and the inlet at
        // 3.
        const int behind = m_routes[outletPath].GetArrowOffset() - kRunBack;
        m_routes[bypassPath].SetArrowOffset(behind);
        m_routes[throttlePath].SetArrowOffset(behind);
        // The throttle takes at most half, so for openings of 0 to 100 the bypass is 0 only when
        // the outlet flow is.
        const KxPath& ahead = m_bypassFlow != 0 ? m_routes[bypassPath] : m_routes[throttlePath];
        m_routes[inletPath].SetArrowOffset(ahead.GetArrowOffset() + 1);
        m_checkOpening = 100;
    }
    const COLORREF inletColor = GetPressureColor(m_inletPressure.load());
    const COLORREF intermediateColor = GetPressureColor(m_intermediatePressure.load());
    m_pressureRegions[inletChamber].SetColor(inletColor);
    m_pressureRegions[compensatorChamber].SetGradient(intermediateColor, inletColor, kShadeAngle);
    m_pressureRegions[intermediateChamber].SetColor(intermediateColor);
    m_pressureRegions[outletChamber].SetColor(GetPressureColor(m_outletPressure.load()));
    // Read once, so that the spool and its spring get the same percent.
    const int travel = m_compensatorTravel;
    m_compensator.SetPosition(travel);
    m_compensatorSpring.SetPercent(travel);
    m_check.SetOpening(m_checkOpening);
    m_screw.SetPercent(m_throttleOpening);
    // Drawing uses this copy, so the knob changes place only with a step.
    m_knobY = m_pushedKnobY;
    for (int port = 0; port < 2; ++port)
        m_couplings[port].SetOpening(m_linked[port]);
}

void KxCutViewH438::DrawUnderPaths(QPainter* painter) {
    m_compensatorSpring.Draw(painter);
    m_check.DrawBack(painter);
    for (const KxCutViewCoupling& coupling : m_couplings)
        coupling.DrawBack(painter);
}

// Later calls paint over earlier ones: the screw covers the knob picture, and the spring's layer 2
// has to follow the compensator spool to stay visible where they overlap.
void KxCutViewH438::DrawOverPaths(QPainter* painter) {
    painter->drawImage(kKnobX, m_knobY, m_knobPicture);
    m_screw.Draw(painter, 1);
    m_check.Draw(painter);
    m_compensator.Draw(painter);
    m_compensatorSpring.DrawLayer(painter, 2);
    for (const KxCutViewCoupling& coupling : m_couplings)
        coupling.Draw(painter);
    DrawLabel(painter, 38, 19, IDS_LABEL_INLET, alignCenter);
    DrawLabel(painter, 320, 18, IDS_LABEL_OUTLET, alignCenter);
}

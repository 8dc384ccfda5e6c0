/*
 * Draws one cylinder section for both bores: each outline and route is written in the wider bore's
 * coordinates and passes through At, which fits it to the bore at hand. The constructor lays out
 * the piston and the routes once at full length. Animate then reads the stored values, calls Build
 * when the rod position has changed, and refreshes flows, colours and the piston.
 */
#include "KxCutViewCylinder.h"

#include <QPainter>
#include <algorithm>

namespace {

// Where the piston's left face lies at 0 % and at 100 %.
constexpr int kPistonLeft = 63;
// The travel is 173 - 63 = 110 pixels. Animate's factor 1.1 is this travel per percent, so the two
// must change together.
constexpr int kPistonRight = 173;
// The rod offset while the elements are first built.
constexpr int kFirstOffset = 86;

} // namespace

KxCutViewCylinder::KxCutViewCylinder(const KxCylinderData& data)
    : KxCutView(kxcylinder::cutAwayTemplateId, kxcylinder::cutAwayBitmapId), m_shift(data.cutAwayShift),
      m_narrowing(data.cutAwayNarrowing),
      m_routes{KxPath(0, 0), KxPath(0, 0), KxPath(0, 0), KxPath(0, 0)} {
    SetScaleType(1);
    SetTitleId(data.declaration.titleId);
    SetAnimationRect(RECT{0, 0, data.cutAwayWidth, 125});
    // Piston and rod are one outline. At moves only the head's top and bottom edges inwards, so
    // the rod, from y 68 to 77, keeps its thickness in either bore.
    m_piston.AddPoints({At(63, 45), At(70, 45), At(70, 68), At(245, 68), At(245, 77), At(70, 77), At(70, 100),
                        At(63, 100)});
    m_piston.SetEndPosition(At(kPistonRight, 45));
    m_piston.SetColors(KxRGB(103, 130, 130), KxRGB(0, 0, 0));
    m_piston.SetPosition(0);
    m_routes[pathA].AddSegment(Segment(42, 29, 42, 72));
    // Runs to the piston's farthest reach, 63 + 110 + 1 = 174; the clip set in Build cuts it off
    // at the piston.
    m_routes[pathA].AddSegment(Segment(42, 72, 174, 72));
    m_routes[pathB].AddSegment(Segment(200, 20, 200, 56));
    m_routes[pathC].AddSegment(Segment(200, 56, 67, 56));
    m_routes[pathD].AddSegment(Segment(200, 56, 200, 89));
    m_routes[pathD].AddSegment(Segment(200, 89, 67, 89));
    // Must come before Build, which indexes both regions.
    m_pressureRegions.resize(2);
    Build(kFirstOffset);
    for (KxCutViewPresReg& region : m_pressureRegions)
        region.SetColor(GetPressureColor(0));
}

// The wider bore's coordinates moved to this bore's section: left by the shift, and the bore's walls
// (and what lies beyond them) in by the narrowing.
POINT KxCutViewCylinder::At(int x, int y) const {
    // With shift and narrowing both 3, (63, 45) becomes (60, 48) and (63, 100) becomes (60, 97),
    // while (70, 68) only moves left to (67, 68).
    const int dy = y <= 48 ? m_narrowing : y >= 97 ? -m_narrowing : 0;
    return POINT{x - m_shift, y + dy};
}

KxSegment KxCutViewCylinder::Segment(int x1, int y1, int x2, int y2) const {
    const POINT from = At(x1, y1);
    const POINT to = At(x2, y2);
    return KxSegment(from.x, from.y, to.x, to.y);
}

void KxCutViewCylinder::SetRodPosition(int position) {
    m_rodPosition = std::clamp(position, 0, 100);
}

void KxCutViewCylinder::Build(int o) {
    KxCutViewPresReg& cap = m_pressureRegions[capEnd];
    // Starts from an empty region, since the outline is added anew on each call; the colour has to
    // be set again too.
    cap = KxCutViewPresReg();
    cap.SetColor(GetPressureColor(m_capEndPressure));
    for (const POINT& point : {At(35, 38), At(35, 45), At(23, 45), At(23, 100), At(59, 100), At(59, 97), At(63, 97),
                               At(63, 100), At(63 + o, 100), At(63 + o, 45), At(63, 45), At(63, 48), At(59, 48),
                               At(59, 45), At(49, 45), At(49, 38)})
        cap.AddPoint(point);
    KxCutViewPresReg& rod = m_pressureRegions[rodEnd];
    rod = KxCutViewPresReg();
    rod.SetColor(GetPressureColor(m_rodEndPressure));
    // The left edge lies one pixel right of the cap chamber's right edge: at offset 55 they are
    // 119 and 118.
    for (const POINT& point : {At(193, 38), At(193, 45), At(184, 45), At(184, 48), At(180, 48), At(180, 45),
                               At(64 + o, 45), At(64 + o, 100), At(180, 100), At(180, 97), At(184, 97),
                               At(184, 100), At(232, 100), At(232, 45), At(207, 45), At(207, 38)})
        rod.AddPoint(point);
    const POINT capTop = At(34, 38);
    const POINT capBottom = At(63 + o, 101);
    m_routes[pathA].SetRegion(QRegion(KxQRect(capTop.x, capTop.y, capBottom.x, capBottom.y)));
    const POINT rodTop = At(64 + o, 38);
    const POINT rodBottom = At(208, 101);
    const QRegion rodSide(KxQRect(rodTop.x, rodTop.y, rodBottom.x, rodBottom.y));
    for (PathIndex path : {pathB, pathC, pathD})
        m_routes[path].SetRegion(rodSide);
}

void KxCutViewCylinder::Animate() {
    // Read once, so that chambers, piston and m_lastPosition agree even if the worker stores a new
    // position meanwhile.
    const int position = m_rodPosition;
    // m_lastPosition starts at -1, outside 0..100, so the first call always builds. The offset is
    // cut to whole pixels: 99 % gives 108.
    if (position != m_lastPosition) Build(static_cast<int>(position * 1.1));
    const float capFlow = m_capEndFlow;
    const float rodFlow = m_rodEndFlow;
    // The routes are drawn from the port inwards, so oil leaving the chamber runs against them.
    SetPathFlow(m_routes[pathA], capFlow, capFlow > 0 ? -1 : 1);
    const int rodDirection = rodFlow > 0 ? -1 : 1;
    SetPathFlow(m_routes[pathB], rodFlow, rodDirection);
    // The rod-end flow splits between the two lines; a split too small to show keeps its arrows
    // while the whole flow shows.
    for (PathIndex path : {pathC, pathD}) {
        SetPathFlow(m_routes[path], rodFlow / 2, rodDirection);
        if (m_routes[path].GetWidth() < 1 && GetFlowStep(rodFlow) != 0) m_routes[path].SetWidth(1);
    }
    // Where the lines meet, the arrows run on without a jump.
    const int phase = m_routes[pathB].GetArrowOffset();
    m_routes[pathC].SetArrowOffset(rodFlow < 0 ? phase : phase + 2);
    m_routes[pathD].SetArrowOffset(rodFlow < 0 ? phase : phase + 3);
    // Pressures can change while the rod stands still and Build is skipped, so the colours are set
    // here as well.
    m_pressureRegions[capEnd].SetColor(GetPressureColor(m_capEndPressure));
    m_pressureRegions[rodEnd].SetColor(GetPressureColor(m_rodEndPressure));
    m_piston.SetPosition(position);
    m_lastPosition = position;
    m_paths = {&m_routes[pathA], &m_routes[pathB], &m_routes[pathC], &m_routes[pathD]};
}

void KxCutViewCylinder::DrawOverPaths(QPainter* painter) {
    m_piston.Draw(painter);
}

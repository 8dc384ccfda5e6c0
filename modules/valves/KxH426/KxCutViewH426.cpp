#include "KxCutViewH426.h"
#include "KxH426Ids.h"

#include <QPainter>

namespace {

// The pilot spring's upper end between the setting's 0 % and 100 %, over the poppet's fixed end.
constexpr int kPilotSpringTop0 = 125;
constexpr int kPilotSpringTop100 = 112;
constexpr COLORREF kSteel = KxRGB(150, 150, 150);
constexpr COLORREF kDarkSteel = KxRGB(100, 100, 100);
constexpr COLORREF kKnobColor = KxRGB(155, 0, 0);

// 0 .. 2 from P to the junction under the main spool, 3 on to R, 4 .. 7 from the junction up the
// spool's drilling and through the pilot to T, 8 .. 12 from R back to P through the check valve,
// 13 from R to the junction.
const KxSegment kSegments[] = {{20, 262, 96, 262},   {96, 262, 96, 292},   {96, 292, 132, 292},
                               {132, 292, 250, 292}, {132, 292, 132, 205}, {132, 205, 132, 150},
                               {132, 150, 190, 150}, {190, 150, 250, 150}, {235, 292, 235, 360},
                               {235, 360, 106, 360}, {106, 360, 50, 360},  {50, 360, 50, 300},
                               {50, 300, 50, 262},   {235, 292, 132, 292}};

const std::vector<int> kBuilt[] = {{0, 1, 2, 3}, {0, 1, 2, 4, 5, 6, 7}, {0, 1, 2}, {3}, {4, 5, 6, 7}};

// How far the parts rise at 100 %.
constexpr int kSpoolLift = 6;
constexpr int kScrewRise = 13;
constexpr int kPilotLift = 4;

// A part that rises by lift at 100 %.
void Place(KxCutViewSpool& part, std::initializer_list<POINT> outline, int lift, COLORREF fill) {
    part.AddPoints(outline);
    const POINT first = *outline.begin();
    part.SetEndPosition(POINT{first.x, first.y - lift});
    part.SetColors(fill, KxRGB(0, 0, 0));
}

KxCutViewPresReg Chamber(std::initializer_list<POINT> points) {
    KxCutViewPresReg region;
    region.AddPoints(points);
    return region;
}

} // namespace

KxCutViewH426::KxCutViewH426() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 266, 387});
    m_pressureRegions = {
        // P: the inlet passage down to the spool's lower land.
        Chamber({{14, 257}, {101, 257}, {101, 287}, {112, 287}, {112, 297}, {91, 297}, {91, 267}, {14, 267}}),
        // R: the outlet passage and the annulus round the spool.
        Chamber({{152, 287}, {256, 287}, {256, 297}, {152, 297}}),
        // The spring chamber over the main spool and its centre drilling.
        Chamber(
            {{112, 188}, {152, 188}, {152, 212}, {136, 212}, {136, 297}, {128, 297}, {128, 212}, {112, 212}}),
        // The bore under the spool.
        Chamber({{112, 312}, {152, 312}, {152, 330}, {112, 330}}),
        // The return passage from R down to the check valve's seat.
        Chamber({{230, 297}, {240, 297}, {240, 366}, {107, 366}, {107, 354}, {230, 354}}),
        // The sensing passage from the spring chamber to the pilot seat.
        Chamber({{127, 156}, {137, 156}, {137, 188}, {127, 188}}),
        // P's side of the check valve and its riser back to the inlet passage.
        Chamber({{45, 267}, {55, 267}, {55, 353}, {106, 353}, {106, 368}, {45, 368}}),
    };
    for (KxCutViewPresReg& region : m_pressureRegions)
        region.SetColor(GetPressureColor(0));

    // The spool: two lands either side of its drilling and the shoulder over them; it rises 6
    // pixels against its spring while P flows.
    const std::initializer_list<POINT> spoolParts[] = {
        {{113, 215}, {128, 215}, {128, 325}, {113, 325}, {113, 300}, {118, 300}, {118, 284}, {113, 284}},
        {{136, 215}, {151, 215}, {151, 284}, {146, 284}, {146, 300}, {151, 300}, {151, 325}, {136, 325}},
        {{113, 205}, {151, 205}, {151, 215}, {136, 215}, {136, 209}, {128, 209}, {128, 215}, {113, 215}},
    };
    for (size_t part = 0; part < m_mainSpool.size(); ++part)
        Place(m_mainSpool[part], spoolParts[part], kSpoolLift, kSteel);
    m_mainSpring.SetStyle(1, 4, 2, 6);
    m_mainSpring.SetEnds(POINT{114, 189}, POINT{150, 205});
    m_mainSpring.SetCompressedEnds(POINT{114, 189}, POINT{150, 199});

    m_screw.SetOrientation(KxCutViewScrew::bottom);
    m_screw.SetPoints0(POINT{127, 53}, POINT{138, 121});
    m_screw.SetPoints100(POINT{127, 40}, POINT{138, 108});
    // Knob cap, its grip, its skirt down to the screw, the lock nut and the spring's upper seat: all
    // rise 13 pixels with the setting.
    const std::initializer_list<POINT> settingParts[] = {
        {{112, 22}, {153, 22}, {154, 23}, {154, 40}, {153, 41}, {112, 41}, {111, 40}, {111, 23}},
        {{116, 26}, {149, 26}, {149, 37}, {116, 37}},
        {{122, 41}, {143, 41}, {143, 56}, {122, 56}},
        {{117, 56}, {148, 56}, {148, 66}, {117, 66}},
        {{122, 121}, {143, 121}, {143, 126}, {122, 126}},
    };
    const COLORREF settingColors[] = {kKnobColor, KxRGB(120, 0, 0), kDarkSteel, kDarkSteel, kSteel};
    for (size_t part = 0; part < m_settingParts.size(); ++part)
        Place(m_settingParts[part], settingParts[part], kScrewRise, settingColors[part]);
    // The pilot poppet's cone on the seat and its guide; both lift 4 pixels while T flows.
    Place(m_pilotPoppets[0], {{126, 158}, {138, 158}, {135, 165}, {129, 165}}, kPilotLift, kSteel);
    Place(m_pilotPoppets[1], {{124, 150}, {140, 150}, {140, 158}, {124, 158}}, kPilotLift, kSteel);
    m_pilotSpring.SetStyle(1, 5, 2, 6);
    m_check.SetOrientation(1, 4, 2, 6);
    m_check.SetClosedPoints(POINT{61, 354}, POINT{106, 367});
    m_check.SetOpenPoints(POINT{61, 354}, POINT{91, 367});

    m_routes.reserve(pathCount);
    for (const std::vector<int>& segments : kBuilt) {
        KxPath& path = m_routes.emplace_back(0, 0);
        path.AddSegments(kSegments, segments);
    }
    ApplySetting(false);
    SetMainSpoolPosition(0);
}

void KxCutViewH426::Refill(PathIndex path, std::initializer_list<int> segments) {
    m_routes[path].ClearSegments();
    m_routes[path].AddSegments(kSegments, segments);
}

void KxCutViewH426::Animate() {
    const float p = m_flowP;
    const float t = m_flowT;
    const float r = m_flowR;
    const int dir = p < 0 ? 1 : -1;
    m_paths.clear();
    m_checkOpening = 0;
    if (p == 0 || t != 0) {
        if (p == 0 || r == 0) {
            if (r == 0 && t != 0) {
                SetPathFlow(m_routes[drainPath], t, dir);
                m_paths = {&m_routes[drainPath]};
            }
        } else if (r < 0) {
            // Back from R to P through the check valve, and on from R through the pilot to T.
            m_checkOpening = 100;
            Refill(inletLeg, {8, 9, 10, 11, 12});
            Refill(tankLeg, {13, 4, 5, 6, 7});
            SetPathFlow(m_routes[inletLeg], r - t, -dir);
            SetPathFlow(m_routes[regulatedLeg], 0, dir);
            SetPathFlow(m_routes[tankLeg], t, 1);
            m_paths = {&m_routes[inletLeg], &m_routes[tankLeg]};
        } else {
            Refill(inletLeg, {0, 1, 2});
            Refill(tankLeg, {4, 5, 6, 7});
            SetPathFlow(m_routes[inletLeg], p, dir);
            SetPathFlow(m_routes[regulatedLeg], r, dir);
            SetPathFlow(m_routes[tankLeg], t, dir);
            m_paths = {&m_routes[inletLeg], &m_routes[regulatedLeg], &m_routes[tankLeg]};
        }
    } else if (r < 0) {
        m_checkOpening = 100;
        Refill(inletLeg, {8, 9, 10, 11, 12});
        SetPathFlow(m_routes[inletLeg], r - t, -dir);
        SetPathFlow(m_routes[regulatedLeg], 0, dir);
        m_paths = {&m_routes[inletLeg]};
    } else {
        Refill(inletLeg, {0, 1, 2});
        SetPathFlow(m_routes[inletLeg], p, dir);
        SetPathFlow(m_routes[regulatedLeg], p, dir);
        m_routes[regulatedLeg].SetArrowOffset(m_routes[inletLeg].GetArrowOffset());
        m_paths = {&m_routes[inletLeg], &m_routes[regulatedLeg]};
    }
    const COLORREF inletColor = GetPressureColor(m_pressureP.load());
    const COLORREF regulatedColor = GetPressureColor(m_pressureR.load());
    for (size_t region = 0; region < m_pressureRegions.size(); ++region)
        m_pressureRegions[region].SetColor(region == 0 || region == 6 ? inletColor : regulatedColor);
    ApplySetting(t != 0);
    SetMainSpoolPosition(p != 0 ? 100 : 0);
    m_check.SetOpening(m_checkOpening);
}

void KxCutViewH426::ApplySetting(bool draining) {
    const int percent = m_setting;
    if (percent != m_lastSetting) {
        m_screw.SetPercent(percent);
        for (KxCutViewSpool& part : m_settingParts)
            part.SetPosition(percent);
        const int top = kPilotSpringTop0 + (kPilotSpringTop100 - kPilotSpringTop0) * percent / 100;
        m_pilotSpring.SetEnds(POINT{124, top}, POINT{140, 150});
        m_pilotSpring.SetCompressedEnds(POINT{124, top}, POINT{140, 146});
        m_lastSetting = percent;
    }
    const int open = draining ? 100 : 0;
    for (KxCutViewSpool& poppet : m_pilotPoppets)
        poppet.SetPosition(open);
    m_pilotSpring.SetPercent(open);
}

void KxCutViewH426::SetMainSpoolPosition(int percent) {
    for (KxCutViewSpool& part : m_mainSpool)
        part.SetPosition(percent);
    m_mainSpring.SetPercent(percent);
}

void KxCutViewH426::DrawUnderPaths(QPainter* painter) {
    m_mainSpring.DrawLayer(painter, 1);
    m_pilotSpring.DrawLayer(painter, 1);
    m_check.DrawBack(painter);
}

void KxCutViewH426::DrawOverPaths(QPainter* painter) {
    for (const KxCutViewSpool& poppet : m_pilotPoppets)
        poppet.Draw(painter);
    m_pilotSpring.DrawLayer(painter, 2);
    m_screw.Draw(painter, 0);
    for (const KxCutViewSpool& part : m_settingParts)
        part.Draw(painter);
    for (const KxCutViewSpool& part : m_mainSpool)
        part.Draw(painter);
    m_mainSpring.DrawLayer(painter, 2);
    m_check.Draw(painter);
    DrawLabel(painter, 49, 245, IDS_LABEL_P, alignRight);
    DrawLabel(painter, 215, 166, IDS_LABEL_T, alignLeft);
    DrawLabel(painter, 215, 278, IDS_LABEL_R, alignLeft);
}

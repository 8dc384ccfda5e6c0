#include "KxCutViewH435.h"
#include "KxH435Ids.h"

#include <QPainter>
#include <cstdlib>

namespace {

// The drawing origin: everything sits 10 pixels down in the window.
constexpr int kY0 = 10;
// The knob picture's left edge; the key colour around it that the section shows through.
constexpr int kKnobLeft = 73;
constexpr COLORREF kKeyColor = KxRGB(255, 0, 255);
constexpr COLORREF kPoppetColor = KxRGB(235, 211, 5);
// The arrow widths' range, and the steps the D and S arrows run on from the P arrows.
constexpr int kWidestStep = 6;
constexpr int kRunOn = 3;
// While P flows the pilot spool stands half way up.
constexpr int kPilotLift = 50;

POINT At(int x, int y) {
    return POINT{x, y + kY0};
}

template <class Shape> void Outline(Shape& shape, std::initializer_list<POINT> points) {
    for (const POINT& point : points)
        shape.AddPoint(At(point.x, point.y));
}

// The passages from each port to the junction at the main spool, (101, 184).
struct Leg {
    int x1, y1, x2, y2;
};
const std::vector<Leg> kRoutes[] = {
    {{213, 271, 104, 271},
     {104, 271, 104, 225},
     {104, 225, 77, 225},
     {77, 225, 77, 184},
     {77, 184, 101, 184}},
    {{185, 96, 185, 204}, {185, 204, 141, 204}, {141, 204, 110, 204}, {110, 204, 101, 184}},
    {{26, 50, 26, 159},
     {26, 159, 68, 159},
     {68, 159, 68, 136},
     {68, 136, 105, 136},
     {105, 136, 105, 156},
     {105, 156, 101, 184}},
};

KxSegment Placed(const Leg& leg) {
    return KxSegment(leg.x1, leg.y1 + kY0, leg.x2, leg.y2 + kY0);
}

} // namespace

KxCutViewH435::KxCutViewH435()
    : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY), m_passages{KxPath(0, 0), KxPath(0, 0), KxPath(0, 0)} {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 300, 310});
    m_knobPicture = LoadPicture(IDB_KNOB, kKeyColor);

    m_pressureRegions.resize(4);
    Outline(m_pressureRegions[0], {{197, 276},
                                   {100, 276},
                                   {100, 229},
                                   {73, 229},
                                   {73, 180},
                                   {101, 180},
                                   {101, 188},
                                   {81, 188},
                                   {81, 221},
                                   {108, 221},
                                   {108, 267},
                                   {197, 267}});
    Outline(m_pressureRegions[1], {{181, 111},
                                   {190, 111},
                                   {190, 208},
                                   {112, 208},
                                   {112, 211},
                                   {101, 211},
                                   {101, 192},
                                   {112, 192},
                                   {112, 200},
                                   {181, 200}});
    Outline(m_pressureRegions[2], {{21, 66},
                                   {31, 66},
                                   {31, 155},
                                   {64, 155},
                                   {64, 132},
                                   {100, 132},
                                   {100, 87},
                                   {110, 87},
                                   {110, 146},
                                   {100, 146},
                                   {100, 140},
                                   {72, 140},
                                   {72, 163},
                                   {21, 163}});
    Outline(m_pressureRegions[3], {{105, 146},
                                   {112, 146},
                                   {112, 170},
                                   {142, 170},
                                   {142, 178},
                                   {112, 178},
                                   {112, 182},
                                   {100, 182},
                                   {100, 146}});
    for (KxCutViewPresReg& region : m_pressureRegions)
        region.SetColor(GetPressureColor(0));

    // The couplings: P's lies on its side at the bottom right, S's and D's stand upright.
    Outline(m_poppets[portP], {{202, 273},
                               {202, 272},
                               {200, 268},
                               {198, 267},
                               {198, 265},
                               {194, 265},
                               {194, 269},
                               {186, 269},
                               {186, 274},
                               {194, 274},
                               {194, 278},
                               {198, 278},
                               {198, 276},
                               {200, 275}});
    m_poppets[portP].SetEndPosition(At(192, 273));
    for (const auto& [port, dx, dy] : {std::tuple{portS, 160, 45}, std::tuple{portD, 0, 0}}) {
        Outline(m_poppets[port], {{19 + dx, 71 + dy},
                                  {19 + dx, 67 + dy},
                                  {22 + dx, 67 + dy},
                                  {23 + dx, 63 + dy},
                                  {25 + dx, 61 + dy},
                                  {26 + dx, 61 + dy},
                                  {28 + dx, 63 + dy},
                                  {29 + dx, 67 + dy},
                                  {32 + dx, 67 + dy},
                                  {32 + dx, 71 + dy},
                                  {28 + dx, 71 + dy},
                                  {28 + dx, 77 + dy},
                                  {23 + dx, 77 + dy},
                                  {23 + dx, 71 + dy}});
        m_poppets[port].SetEndPosition(At(19 + dx, 81 + dy));
    }
    for (KxCutViewSpool& poppet : m_poppets) {
        poppet.SetColors(kPoppetColor, KxRGB(0, 0, 0));
        poppet.SetPosition(0);
    }
    m_couplingSprings[portD].SetStyle(1, 3, 3, 6);
    m_couplingSprings[portD].SetEnds(At(32, 72), At(19, 110));
    m_couplingSprings[portD].SetCompressedEnds(At(32, 82), At(19, 110));
    m_couplingSprings[portS].SetStyle(1, 3, 3, 6);
    m_couplingSprings[portS].SetEnds(At(178, 117), At(193, 157));
    m_couplingSprings[portS].SetCompressedEnds(At(178, 127), At(193, 157));
    m_couplingSprings[portP].SetStyle(0, 3, 3, 6);
    m_couplingSprings[portP].SetEnds(At(151, 263), At(188, 278));
    m_couplingSprings[portP].SetCompressedEnds(At(151, 263), At(178, 278));

    Outline(m_seat, {{101, 87}, {110, 87}, {110, 99}, {108, 99}, {108, 92}, {103, 92}, {103, 99}, {101, 99}});
    m_seat.SetEndPosition(At(101, 100));
    m_seat.SetColors(KxRGB(128, 128, 128), KxRGB(68, 74, 74));
    Outline(m_innerSpool, {{105, 135}, {106, 135}, {108, 137}, {108, 147}, {103, 147}, {103, 137}});
    m_innerSpool.SetEndPosition(At(105, 121));
    m_innerSpool.SetColors(KxRGB(40, 40, 40), KxRGB(20, 20, 20));
    Outline(m_mainSpool, {{104, 167},
                          {109, 167},
                          {109, 172},
                          {112, 172},
                          {112, 186},
                          {109, 186},
                          {109, 194},
                          {112, 194},
                          {112, 211},
                          {101, 211},
                          {101, 194},
                          {104, 194},
                          {104, 186},
                          {101, 186},
                          {101, 172},
                          {104, 172}});
    m_mainSpool.SetEndPosition(At(104, 156));
    m_mainSpool.SetColors(KxRGB(190, 190, 190), KxRGB(0, 0, 0));
    m_settingSpring.SetStyle(1, 5, 2, 5);
    m_settingSpring.SetEnds(At(104, 100), At(108, 140));
    m_settingSpring.SetCompressedEnds(At(104, 100), At(108, 127));
    m_spoolSpring.SetStyle(1, 2, 2, 4);
    m_spoolSpring.SetEnds(At(101, 155), At(112, 169));
    m_spoolSpring.SetCompressedEnds(At(101, 155), At(112, 160));
}

void KxCutViewH435::SetPressures(const int& p, const int& s, const int& d) {
    m_pressures[portP] = p;
    m_pressures[portS] = s;
    m_pressures[portD] = d;
}

void KxCutViewH435::SetFlows(const float& p, const float& s, const float& d) {
    m_flows[portP] = ShownFlow(p);
    m_flows[portS] = ShownFlow(s);
    m_flows[portD] = ShownFlow(d);
}

void KxCutViewH435::SetCouplings(const int& p, const int& s, const int& d) {
    m_couplings[portP] = p;
    m_couplings[portS] = s;
    m_couplings[portD] = d;
}

void KxCutViewH435::SetKnob(const float& v) {
    m_pushedKnobOffset = static_cast<int>((1 - v) * 13 + 2);
    m_pushedSeatPercent = static_cast<int>((1 - v) * 100);
}

void KxCutViewH435::Animate() {
    m_paths.clear();
    for (KxPath& passage : m_passages)
        passage.ClearSegments();
    m_knobOffset = m_pushedKnobOffset;
    m_seatPercent = m_pushedSeatPercent;
    m_seat.SetPosition(m_seatPercent);
    const float flowP = m_flows[portP];
    m_upperPercent = 0;
    m_lowerPercent = 0;
    if (flowP != 0) {
        for (Port port : {portP, portS, portD})
            for (const Leg& leg : kRoutes[port])
                m_passages[port].AddSegment(Placed(leg));
        // The S and D arrows run on from the P arrows.
        for (Port port : {portS, portD})
            m_passages[port].SetArrowOffset(m_passages[portP].GetArrowOffset() + kRunOn);
        m_upperPercent = kPilotLift;
        m_lowerPercent = std::abs(GetFlowStep(flowP) * 100 / kWidestStep);
    }
    m_innerSpool.SetPosition(m_upperPercent);
    m_mainSpool.SetPosition(m_lowerPercent);
    const int shift = m_knobOffset - 2;
    for (Port port : {portD, portP, portS}) {
        const float flow = m_flows[port];
        m_passages[port].SetWidth(GetFlowStep(flow));
        m_passages[port].SetDirection(flow < 0 ? 1 : -1);
    }
    m_settingSpring.SetEnds(At(104, 100 + shift), At(108, 140));
    m_settingSpring.SetCompressedEnds(At(104, 100 + shift), At(108, 127));
    m_settingSpring.SetPercent(m_upperPercent);
    m_spoolSpring.SetPercent(m_lowerPercent);
    const int pressureP = m_pressures[portP];
    m_colors = {GetPressureColor(pressureP), GetPressureColor(m_pressures[portS].load()),
                GetPressureColor(m_pressures[portD].load()), GetPressureColor(0.1 * pressureP)};
    for (size_t region = 0; region < m_colors.size(); ++region)
        m_pressureRegions[region].SetColor(m_colors[region]);
    for (Port port : {portP, portS, portD}) {
        m_poppets[port].SetPosition(m_couplings[port]);
        m_couplingSprings[port].SetPercent(m_couplings[port]);
    }
    m_paths = {&m_passages[portS], &m_passages[portD], &m_passages[portP]};
}

void KxCutViewH435::DrawUnderPaths(QPainter* painter) {
    m_settingSpring.Draw(painter);
    m_spoolSpring.Draw(painter);
    for (Port port : {portP, portD, portS})
        m_couplingSprings[port].Draw(painter);
}

void KxCutViewH435::DrawOverPaths(QPainter* painter) {
    painter->drawImage(kKnobLeft, kY0 + m_knobOffset, m_knobPicture);
    m_mainSpool.Draw(painter);
    m_innerSpool.Draw(painter);
    m_seat.Draw(painter);
    m_spoolSpring.DrawLayer(painter, 2);
    m_settingSpring.DrawLayer(painter, 2);
    for (Port port : {portP, portS, portD})
        m_poppets[port].Draw(painter);
    for (Port port : {portP, portD, portS})
        m_couplingSprings[port].DrawLayer(painter, 2);
    DrawLabel(painter, 205, kY0 + 264, IDS_LABEL_P, alignLeft);
    DrawLabel(painter, 185, kY0 + 90, IDS_LABEL_S, alignCenter);
    DrawLabel(painter, 25, kY0 + 45, IDS_LABEL_D, alignCenter);
}

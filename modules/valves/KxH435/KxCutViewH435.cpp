/*
 * Draws the valve's section from fixed outlines that the constructor sets up once and that are
 * moved or recoloured for each frame. The fluid worker leaves pressures, flows, hose states and
 * the knob's position in atomics through the four setters. Animate reads them on the user
 * interface thread and turns them into spool and spring positions, region colours and flow paths,
 * which two drawing passes then show, one under the paths and one over them. P's flow alone
 * decides whether the spools leave their rest positions and whether the passages have segments.
 */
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
// The arrow widths' range, and the steps the D and S arrows run on from the P arrows.
constexpr int kWidestStep = 6;
constexpr int kRunOn = 3;
// While P flows the pilot spool stands half way up.
constexpr int kPilotLift = 50;

// Coordinates in this file are written without the 10 pixel drop and get it here once: the
// junction (101, 184) lands at (101, 194). A point that has already been through here must not be
// passed again.
POINT At(int x, int y) {
    return POINT{x, y + kY0};
}

// Points are only ever added, so a second call on the same shape would lengthen its outline
// instead of replacing it.
template <class Shape> void Outline(Shape& shape, std::initializer_list<POINT> points) {
    for (const POINT& point : points)
        shape.AddPoint(At(point.x, point.y));
}

// The passages from each port to the junction at the main spool, (101, 184).
struct Leg {
    int x1, y1, x2, y2;
};
// Indexed by Port, so the routes stand in the order P, S, D. Each leg starts where the one before
// it ends, and each route runs inward from its port; the direction that Animate gives SetPathFlow
// relies on that.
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

// The S and D couplings' poppet, D's, at rest.
constexpr POINT kUprightPoppet[] = {{19, 71}, {19, 67}, {22, 67}, {23, 63}, {25, 61}, {26, 61}, {28, 63},
                                    {29, 67}, {32, 67}, {32, 71}, {28, 71}, {28, 77}, {23, 77}, {23, 71}};

// A coupling's spring: its ends at rest and pushed in by a hose.
struct Spring {
    KxCutViewH435::Port port;
    int vertical;
    POINT start;
    POINT end;
    POINT compressedStart;
    POINT compressedEnd;
};

std::vector<POINT> Placed(std::initializer_list<POINT> points) {
    std::vector<POINT> placed;
    for (const POINT& point : points)
        placed.push_back(At(point.x, point.y));
    return placed;
}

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

    // Regions 0 to 3 are P, S, D and the space between the two spools. The colour table in Animate
    // has the same four entries in the same order and is indexed up to this size, so the two must
    // change together.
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
    m_couplings[portP].SetPoppet(Placed({{202, 273},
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
                                         {200, 275}}),
                                 At(192, 273));
    // S's poppet is D's moved 160 right and 45 down: (19, 71) becomes (179, 116) before the drop.
    // The end position lies 10 pixels below the first outline point, the same distance by which a
    // hose shortens the coupling's spring.
    for (const auto& [port, dx, dy] : {std::tuple{portS, 160, 45}, std::tuple{portD, 0, 0}}) {
        std::vector<POINT> outline;
        for (const POINT& point : kUprightPoppet)
            outline.push_back(At(point.x + dx, point.y + dy));
        m_couplings[port].SetPoppet(outline, At(19 + dx, 81 + dy));
    }
    // The upright springs shorten from the top, D's from y 72 to 82, while P's shortens from the
    // right, x 188 to 178.
    const Spring springs[] = {{portD, 1, {32, 72}, {19, 110}, {32, 82}, {19, 110}},
                              {portS, 1, {178, 117}, {193, 157}, {178, 127}, {193, 157}},
                              {portP, 0, {151, 263}, {188, 278}, {151, 263}, {178, 278}}};
    for (const Spring& spring : springs) {
        KxCutViewSpring& coil = m_couplings[spring.port].GetSpring();
        coil.SetStyle(spring.vertical, 3, 3, 6);
        coil.SetEnds(At(spring.start.x, spring.start.y), At(spring.end.x, spring.end.y));
        coil.SetCompressedEnds(At(spring.compressedStart.x, spring.compressedStart.y),
                               At(spring.compressedEnd.x, spring.compressedEnd.y));
    }

    // The seat travels 13 pixels, from y 87 to 100, which is also the range of the knob's offset,
    // 2 to 15. Changing one without the others would pull the knob, the seat and the top of the
    // setting spring apart.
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

// The arguments come as P, S, D, the order of this class's Port. The valve's own Port runs S, D,
// P, so a value must be picked by name and not by the valve's index.
void KxCutViewH435::SetPressures(const int& p, const int& s, const int& d) {
    m_pressures[portP] = p;
    m_pressures[portS] = s;
    m_pressures[portD] = d;
}

// Small flows become exactly 0 before they are stored, which is what lets Animate compare P's flow
// with 0 directly.
void KxCutViewH435::SetFlows(const float& p, const float& s, const float& d) {
    m_flows[portP] = ShownFlow(p);
    m_flows[portS] = ShownFlow(s);
    m_flows[portD] = ShownFlow(d);
}

void KxCutViewH435::SetCouplings(const int& p, const int& s, const int& d) {
    m_linked[portP] = p;
    m_linked[portS] = s;
    m_linked[portD] = d;
}

void KxCutViewH435::SetKnob(const float& v) {
    // A full knob, v = 1, gives offset 2 and seat 0 percent; v = 0 gives 15 and 100. Halves are
    // cut off: v = 0.5 gives 8.5, stored as 8, with the seat at 50.
    m_pushedKnobOffset = static_cast<int>((1 - v) * 13 + 2);
    m_pushedSeatPercent = static_cast<int>((1 - v) * 100);
}

void KxCutViewH435::Animate() {
    m_paths.clear();
    for (KxPath& passage : m_passages)
        passage.ClearSegments();
    // The worker may store a new knob position at any moment, so the frame works from one copy of
    // each value. The spring below and the knob picture in DrawOverPaths use the same copy.
    m_knobOffset = m_pushedKnobOffset;
    m_seatPercent = m_pushedSeatPercent;
    m_seat.SetPosition(m_seatPercent);
    // Read once, so that the test for flow and the main spool's lift rest on the same value even
    // if the worker stores another meanwhile.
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
        // The widest step, 6, lifts the main spool fully and step 3 gives 50 percent. The absolute
        // value makes the lift independent of the flow's sign, as P's flow is negative when oil
        // enters.
        m_lowerPercent = std::abs(GetFlowStep(flowP) * 100 / kWidestStep);
    }
    m_innerSpool.SetPosition(m_upperPercent);
    m_mainSpool.SetPosition(m_lowerPercent);
    const int shift = m_knobOffset - 2;
    for (Port port : {portD, portP, portS}) {
        const float flow = m_flows[port];
        // A positive flow leaves the valve and so runs against its route, which leads inward:
        // direction -1. Oil entering at P is negative and follows the legs: direction 1.
        SetPathFlow(m_passages[port], flow, flow < 0 ? 1 : -1);
    }
    // The spring's top follows the seat by 0 to 13 pixels, both at rest and compressed, while its
    // foot depends only on the pilot spool. The ends are set anew each frame because the shift
    // changes with the knob.
    m_settingSpring.SetEnds(At(104, 100 + shift), At(108, 140));
    m_settingSpring.SetCompressedEnds(At(104, 100 + shift), At(108, 127));
    m_settingSpring.SetPercent(m_upperPercent);
    m_spoolSpring.SetPercent(m_lowerPercent);
    const int pressureP = m_pressures[portP];
    // In region order. The space between the spools is shown at a tenth of P, so 500 psi at the
    // inlet colours it as 50.
    const COLORREF colors[] = {GetPressureColor(pressureP), GetPressureColor(m_pressures[portS].load()),
                               GetPressureColor(m_pressures[portD].load()),
                               GetPressureColor(0.1 * pressureP)};
    for (size_t region = 0; region < m_pressureRegions.size(); ++region)
        m_pressureRegions[region].SetColor(colors[region]);
    for (Port port : {portP, portS, portD})
        m_couplings[port].SetOpening(m_linked[port]);
    // The pointers lead into the member array and stay valid between frames. With no flow at P the
    // passages are still listed, but without segments.
    m_paths = {&m_passages[portS], &m_passages[portD], &m_passages[portP]};
}

void KxCutViewH435::DrawUnderPaths(QPainter* painter) {
    m_settingSpring.Draw(painter);
    m_spoolSpring.Draw(painter);
    for (Port port : {portP, portD, portS})
        m_couplings[port].DrawBack(painter);
}

void KxCutViewH435::DrawOverPaths(QPainter* painter) {
    painter->drawImage(kKnobLeft, kY0 + m_knobOffset, m_knobPicture);
    m_mainSpool.Draw(painter);
    m_innerSpool.Draw(painter);
    m_seat.Draw(painter);
    // The springs were drawn whole under the paths; one layer of each is repeated here, after the
    // spools and the seat, so that it lies in front of them.
    m_spoolSpring.DrawLayer(painter, 2);
    m_settingSpring.DrawLayer(painter, 2);
    for (Port port : {portP, portS, portD})
        m_couplings[port].Draw(painter);
    DrawLabel(painter, 205, kY0 + 264, IDS_LABEL_P, alignLeft);
    DrawLabel(painter, 185, kY0 + 90, IDS_LABEL_S, alignCenter);
    DrawLabel(painter, 25, kY0 + 45, IDS_LABEL_D, alignCenter);
}

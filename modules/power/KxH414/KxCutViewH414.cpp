/*
 * Animates a cutaway picture of a gear pump unit with a return filter and a relief valve. The
 * constructor builds the fixed shapes once: the pressure channel, poppet, adjusting screw, gears,
 * and one KxPath for each entry of kRoutes, with its line taken from kSegments. Animate then turns
 * the current flows, pressure, knob and motor state into positions, colours and the list m_paths,
 * and the two draw methods paint parts beneath and above those paths. m_paths points into
 * m_routes, so that vector must not grow or shrink once the constructor has filled it.
 */
#include "KxCutViewH414.h"
#include "KxH414Ids.h"

#include <QPainter>
#include <cmath>

namespace {

// The gears' step while the motor runs: a sixtieth of a turn.
constexpr double kGearStep = M_PI / 30;
// The centres are 31 pixels apart, the sum of the 13 and 18 given to SetRadii, so spacing and
// radii have to change together. The pressure channel repeats both points as plain numbers.
constexpr POINT kUpperGear{238, 218};
constexpr POINT kLowerGear{238, 249};

// The centre lines of the passages: the return line through the filter into the reservoir, the
// suction line, round both gears, the pump outlet, the line to P, and the relief valve's passage with
// its two outlets.
const KxSegment kSegments[] = {
    {0, 53, 48, 53},      {48, 53, 48, 126},    {48, 126, 26, 126},   {26, 126, 26, 66},
    {26, 66, 59, 66},     {59, 66, 59, 53},     {48, 126, 70, 126},   {70, 126, 70, 66},
    {70, 66, 59, 66},     {59, 53, 96, 53},     {96, 53, 96, 291},    {96, 291, 80, 303},
    {96, 291, 96, 310},   {96, 291, 112, 303},  {204, 305, 204, 233}, {204, 233, 214, 233},
    {214, 233, 219, 233}, {219, 233, 219, 197}, {219, 197, 257, 197}, {257, 197, 257, 233},
    {219, 233, 219, 270}, {219, 270, 257, 270}, {257, 270, 257, 233}, {257, 233, 289, 233},
    {289, 233, 289, 201}, {289, 201, 289, 53},  {289, 53, 381, 53},   {289, 205, 318, 205},
    {318, 205, 318, 183}, {318, 183, 344, 183}, {344, 183, 344, 290}, {344, 290, 324, 320},
    {344, 290, 344, 325}};

enum Clip { none, inlet, leftBranch, joining, returnPipe, returnOutlet, suction, outletSide, reliefOutlet };
struct Route {
    int forward;
    int backward;
    // Indexes into kSegments, so a segment inserted in the middle of that table shifts the ones
    // after it. Route 1 takes 2, 3 and 4: from (48,126) left to x 26, up to y 66, then right to x
    // 59.
    std::vector<int> segments;
    Clip clip;
};
// The place in this table is the path number Animate hands to Show: 0 to 7 are the return line, 8
// the suction line, 9 and 10 the ways round the upper and lower gear, 11 the pump outlet, 12 the
// line to P, and 13 to 15 the relief passage and its outlets.
const Route kRoutes[KxCutViewH414::pathCount] = {
    {0, 0, {0, 1}, inlet},        {3, 0, {2, 3, 4}, leftBranch},  {15, 0, {5}, joining},
    {3, 0, {6, 7, 8}, none},      {4, 0, {9, 10}, returnPipe},    {11, 0, {11}, returnOutlet},
    {11, 0, {12}, returnOutlet},  {11, 0, {13}, returnOutlet},    {0, 0, {14, 15, 16}, suction},
    {7, 0, {17, 18, 19}, none},   {7, 0, {20, 21, 22}, none},     {0, 0, {23, 24}, outletSide},
    {0, 0, {25, 26}, outletSide}, {0, 0, {27, 28, 29, 30}, none}, {0, 0, {31}, reliefOutlet},
    {0, 0, {32}, reliefOutlet},
};

QRegion ClipOf(Clip clip) {
    switch (clip) {
    case inlet:
        return QRegion(KxQRect(10, 46, 57, 127));
    case leftBranch:
        return QRegion(KxQRect(22, 62, 56, 133));
    case joining:
        // The bend from the housing's outlet into the pipe, short of T's bore beside it.
        return QRegion(QPolygon({QPoint(46, 46), QPoint(61, 46), QPoint(61, 62), QPoint(57, 62),
                                 QPoint(57, 57), QPoint(56, 56), QPoint(56, 54), QPoint(55, 53),
                                 QPoint(55, 52), QPoint(50, 47), QPoint(49, 47), QPoint(48, 46)}));
    case returnPipe:
        return QRegion(KxQRect(60, 46, 105, 291));
    case returnOutlet:
        // At y 303 the slanted sides stand at x 80 and x 112, exactly where the two outer lines of
        // the fan end.
        return QRegion(QPolygon({QPoint(86, 291), QPoint(106, 291), QPoint(115, 300), QPoint(104, 311),
                                 QPoint(88, 311), QPoint(77, 300)}));
    case suction:
        return QRegion(KxQRect(185, 225, 223, 311));
    case outletSide:
        return QRegion(KxQRect(251, 46, 372, 241));
    case reliefOutlet:
        // Both outlet lines run on past the lower edge at y 311, to y 320 and y 325, so the region
        // cuts them short.
        return QRegion(QPolygon(
            {QPoint(334, 291), QPoint(353, 291), QPoint(353, 311), QPoint(336, 311), QPoint(325, 300)}));
    case none:
        break;
    }
    return {};
}

// The adjusting screw's parts, each moving down 4 pixels over the knob's range.
struct ScrewPart {
    // The horizontal pair comes first, unlike in a RECT: {315, 322, 120, 125} spans x 315 to 322
    // and y 120 to 125.
    int left, right, top, bottom;
    COLORREF fill;
};
const ScrewPart kScrewParts[KxCutViewH414::screwPartCount] = {
    {315, 322, 120, 125, KxRGB(129, 129, 129)}, {310, 327, 125, 126, KxRGB(0, 0, 0)},
    {313, 324, 126, 128, KxRGB(129, 129, 129)}, {315, 322, 128, 130, KxRGB(0, 0, 0)},
    {312, 325, 130, 132, KxRGB(129, 129, 129)}, {309, 328, 132, 134, KxRGB(180, 180, 180)},
    {312, 325, 151, 154, KxRGB(180, 180, 180)},
};

} // namespace

KxCutViewH414::KxCutViewH414() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 381, 329});
    // The pressure channel: the outlet pocket between the gears' centres, the outlet passage, the
    // riser to P with its cast bend, and the branch to the relief valve's seat.
    KxCutViewPresReg channel;
    channel.AddPoints({{238, 218}, {254, 218}, {254, 226}, {280, 226}, {283, 223}, {283, 57},  {283, 55},
                       {284, 53},  {285, 51},  {286, 50},  {287, 49},  {289, 48},  {291, 47},  {293, 47},
                       {371, 47},  {371, 60},  {298, 60},  {296, 61},  {295, 63},  {295, 195}, {296, 197},
                       {298, 198}, {312, 198}, {312, 196}, {315, 193}, {322, 193}, {325, 196}, {325, 209},
                       {324, 211}, {322, 212}, {298, 212}, {296, 213}, {295, 215}, {295, 233}, {295, 235},
                       {294, 236}, {293, 238}, {292, 239}, {290, 240}, {289, 241}, {287, 241}, {254, 241},
                       {254, 249}, {238, 249}});
    channel.SetColor(GetPressureColor(0));
    // The list holds a copy of channel, so later colour changes have to go through
    // m_pressureRegions[0], as in Animate.
    m_pressureRegions = {channel};

    m_poppet.SetOrientation(2, 4, 2, 6);
    m_poppet.SetClosedPoints(POINT{314, 155}, POINT{323, 193});
    m_poppet.SetOpenPoints(POINT{314, 155}, POINT{323, 191});
    m_poppet.SetOpening(0);
    for (int part = 0; part < screwPartCount; ++part) {
        const ScrewPart& p = kScrewParts[part];
        m_screw[part].AddPoints({{p.left, p.top}, {p.right, p.top}, {p.right, p.bottom}, {p.left, p.bottom}});
        m_screw[part].SetEndPosition(POINT{p.left, p.top + 4});
        m_screw[part].SetColors(p.fill, KxRGB(0, 0, 0));
        m_screw[part].SetPosition(0);
    }
    for (KxCutViewGear& gear : m_gears) {
        gear.SetRadii(4, 13, 18);
        gear.SetTeeth(15, 0);
        gear.SetColors(KxRGB(212, 212, 212), KxRGB(0, 0, 0));
        gear.SetHubColors(KxRGB(140, 140, 140), KxRGB(0, 0, 0));
    }
    m_gears[0].SetCenter(kUpperGear);
    m_gears[1].SetCenter(kLowerGear);

    m_routes.reserve(pathCount);
    for (const Route& route : kRoutes) {
        KxPath& path = m_routes.emplace_back(route.forward, route.backward);
        path.AddSegments(kSegments, route.segments);
        if (route.clip != none) path.SetRegion(ClipOf(route.clip));
    }
}

// Animate empties m_paths before each round of calls, so a route not passed here is missing from
// that step. The direction is set back to 1 because a route keeps its state between steps and
// route 12 may have been reversed.
void KxCutViewH414::Show(int path, double flow) {
    KxPath& route = m_routes[path];
    route.SetWidth(GetFlowStep(flow));
    route.SetDirection(1);
    m_paths.push_back(&route);
}

void KxCutViewH414::Animate() {
    // Each input is copied once, so one value of it serves the whole step.
    const int knob = m_knobPercent;
    const float returnFlow = m_returnFlow;
    const float pressureLineFlow = m_pressureLineFlow;
    const float reliefFlow = m_reliefFlow;
    const float pumpFlow = m_pumpFlow;
    const bool running = m_motorRunning == 1;

    // Integer division moves the upper point down one pixel for each full 25 percent, so a knob at
    // 60 gives 157. That keeps it just below the lowest screw part, which also travels 4 pixels.
    // The lower point stays at y 193, the channel's edge, when closed and rises 2 pixels when
    // open.
    m_poppet.SetClosedPoints(POINT{314, 155 + knob / 25}, POINT{323, 193});
    m_poppet.SetOpenPoints(POINT{314, 155 + knob / 25}, POINT{323, 191});
    // There is no position in between: a negative flow step opens the poppet fully, and zero or
    // more shuts it.
    m_opening = GetFlowStep(reliefFlow) < 0 ? 100 : 0;
    m_poppet.SetOpening(m_opening);
    for (KxCutViewSpool& part : m_screw)
        part.SetPosition(knob);
    // The angle is kept when the motor stops, so the gears stand still and later turn on from
    // there.
    if (running) m_gearAngle += kGearStep;
    m_gears[0].SetAngle(m_gearAngle);
    m_gears[1].SetAngle(-m_gearAngle);
    m_pressureRegions[0].SetColor(GetPressureColor(m_pressure.load()));

    m_paths.clear();
    Show(0, returnFlow);
    for (int path : {1, 2, 3})
        Show(path, returnFlow * 0.5);
    Show(4, returnFlow);
    for (int path : {5, 6, 7})
        Show(path, returnFlow / 3);
    if (running) {
        Show(8, pumpFlow);
        Show(9, pumpFlow * 0.5);
        Show(10, pumpFlow * 0.5);
        Show(11, pumpFlow);
    }
    // The arrows run on from the pump outlet into the relief passage and the line to P, and from the
    // relief passage into its outlets.
    if (!(pressureLineFlow > 0)) m_routes[13].SetArrowOffset(m_routes[11].GetArrowOffset() + 14);
    Show(13, reliefFlow);
    // These offsets build on route 13's, so its own offset has to be settled first.
    for (int path : {14, 15}) {
        m_routes[path].SetArrowOffset(m_routes[13].GetArrowOffset() + 6);
        Show(path, reliefFlow * 0.5);
    }
    Show(12, pressureLineFlow);
    if (pressureLineFlow > 0) {
        // Oil comes back into the unit at P.
        m_routes[12].SetArrowOffset(m_routes[13].GetArrowOffset() + 8);
        // The reversal must follow Show, which would set the direction back to 1.
        m_routes[12].SetDirection(-1);
    } else {
        m_routes[12].SetArrowOffset(m_routes[11].GetArrowOffset() + 14);
    }
}

// Painting the back here and the rest in DrawOverPaths lets the relief arrows pass between the two
// layers of the poppet.
void KxCutViewH414::DrawUnderPaths(QPainter* painter) {
    m_poppet.DrawBack(painter);
}

void KxCutViewH414::DrawOverPaths(QPainter* painter) {
    m_poppet.Draw(painter);
    for (const KxCutViewSpool& part : m_screw)
        part.Draw(painter);
    for (const KxCutViewGear& gear : m_gears)
        gear.Draw(painter);
    DrawLabel(painter, 10, 29, IDS_LABEL_T, alignLeft);
    DrawLabel(painter, 371, 29, IDS_LABEL_P, alignRight);
}

#include "framework/valves/KxSolenoidCutView.h"

#include "framework/cutview/KxFloodFill.h"

#include <QPainter>

#include <iterator>

namespace {

using View = KxSolenoidCutView;
using Port = KxSolenoidCutView::Port;

struct Line {
    int x1, y1, x2, y2;
};

// From the ports into the bore and through the spool; the junction segments (15 to 18) bridge the
// groove under the spool between a port's drilling and P's.
constexpr Line kSegments[] = {
    {80, 208, 197, 208},  {197, 208, 197, 167}, {197, 167, 203, 135}, {355, 208, 239, 208},
    {239, 208, 239, 166}, {239, 166, 231, 135}, {217, 95, 217, 44},   {217, 44, 89, 44},
    {218, 135, 218, 157}, {218, 157, 271, 157}, {271, 157, 271, 44},  {271, 44, 393, 44},
    {217, 44, 218, 135},  {203, 135, 219, 119}, {219, 119, 217, 95},  {241, 135, 218, 135},
    {231, 135, 208, 135}, {193, 135, 218, 135}, {203, 135, 228, 135}, {231, 135, 219, 119},
    {219, 119, 217, 95},  {89, 44, 217, 44}};

// A point of each chamber's oil space in the background (T, P under and over the bore, A, B under
// and over P), from which the chamber is taken as the picture draws it.
constexpr POINT kChamberSeeds[View::chamberCount] = {{190, 44},  {250, 157}, {300, 44},
                                                     {160, 208}, {290, 208}, {234, 144}};
constexpr Port kChamberPorts[View::chamberCount] = {View::portT, View::portP, View::portP,
                                                    View::portA, View::portB, View::portB};
// The bore's oil rows and its right end: the spool's and the springs' space, no chamber's.
constexpr int kBoreTop = 117;
constexpr int kBoreBottom = 139;
constexpr int kBoreRight = 367;
constexpr int kRodTop = 125;
constexpr int kRodBottom = 130;
constexpr int kSpoolTop = 116;
constexpr int kSpoolBottom = 139;

// The couplings' poppets, closed: a cone in the mouth and a stem the spring sits on. This is T's;
// each coupling mirrors it about x = mirror / 2 when mirror is not 0, then moves it by (dx, dy).
constexpr POINT kPoppet[] = {{101, 42}, {101, 46}, {104, 51}, {110, 51}, {111, 50}, {111, 47}, {117, 47},
                             {118, 46}, {118, 42}, {117, 41}, {111, 41}, {111, 38}, {110, 37}, {104, 37}};
struct Coupling {
    int mirror;
    // The outline's first point: the cone's tip, or on a mirrored poppet its stem's end, which is
    // where the point that moves to `open` lies.
    int first;
    int dx;
    int dy;
    POINT open;
    // The spring's ends at rest, and its start with the poppet pushed open.
    POINT start;
    POINT end;
    POINT startOpen;
    POINT endOpen;
};
constexpr Coupling kCouplings[View::portCount] = {
    {0, 0, 0, 0, {111, 42}, {114, 34}, {155, 52}, {124, 34}, {155, 52}},
    {488, 8, 0, 0, {360, 42}, {333, 36}, {374, 52}, {333, 36}, {364, 52}},
    {0, 0, -20, 164, {91, 206}, {94, 200}, {135, 216}, {104, 200}, {135, 216}},
    {476, 8, -20, 164, {328, 206}, {301, 200}, {342, 216}, {301, 200}, {332, 216}},
};

struct Label {
    int stringId;
    POINT at;
    UINT align;
};
constexpr Label kLabels[] = {{View::kLabelT, {98, 36}, View::alignRight},
                             {View::kLabelP, {390, 36}, View::alignLeft},
                             {View::kLabelA, {78, 200}, View::alignRight},
                             {View::kLabelB, {358, 200}, View::alignLeft}};

QRegion Rect(int left, int top, int right, int bottom) {
    return QRegion(KxQRect(left, top, right, bottom));
}

// The spool shifted left: P to B, A to T through the spool.
KxSpoolSection::Position AtZero() {
    return {
        0,
        {},
        {{View::pathA,
          View::portA,
          {0, 1, 2, 13, 14, 6, 7},
          Rect(103, 33, 230, 127) + Rect(84, 127, 230, 219)},
         {View::pathB, View::portB, {3, 4, 5}, Rect(216, 130, 352, 219).xored(Rect(227, 149, 251, 167))},
         {View::pathP,
          View::portP,
          {8, 9, 10, 11},
          Rect(262, 33, 385, 110) + Rect(213, 144, 279, 165) + Rect(213, 130, 235, 165),
          -1}},
        {{View::portB, {View::pathB, 16, false, View::pathP, 6}, {View::pathP, 15, true, View::pathB, 2}}}};
}

// The spool shifted right: P to A, B to T through the spool.
KxSpoolSection::Position AtFull() {
    return {
        100,
        {},
        {{View::pathA, View::portA, {0, 1, 2}, Rect(85, 127, 220, 222)},
         {View::pathB,
          View::portB,
          {3, 4, 5, 19, 20, 6, 7},
          Rect(103, 27, 352, 225).xored(Rect(227, 149, 251, 165))},
         {View::pathP,
          View::portP,
          {8, 9, 10, 11},
          Rect(201, 32, 384, 175).xored(Rect(262, 111, 280, 145)),
          -1}},
        {{View::portA, {View::pathP, 17, true, View::pathA, 7}, {View::pathA, 18, false, View::pathP, 10}}}};
}

// The tandem centre: A and B end blind at the spool, P is open to T through it.
KxSpoolSection::Position Centred() {
    const QRegion stubs = Rect(84, 169, 352, 229);
    return {50,
            {},
            {{View::pathA, View::portA, {0, 1}, stubs},
             {View::pathB, View::portB, {3, 4}, stubs},
             {View::pathT,
              View::portT,
              {21, 12, 8, 9, 10, 11},
              Rect(104, 22, 385, 165).xored(Rect(262, 111, 280, 146))}},
            {}};
}

// Each chamber is the oil space round its seed as the background draws it, the bore left out: the
// ports' drillings open into the bore without a wall.
std::vector<KxCutViewPresReg> Chambers(QImage picture, const View& view, int rodLeft) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const POINT boreLeft = view.At(rodLeft, kBoreTop);
    const POINT boreRight = view.At(kBoreRight, kBoreBottom);
    const QRect bore =
        QRect(QPoint(boreLeft.x, boreLeft.y), QPoint(boreRight.x - 1, boreRight.y)) & picture.rect();
    for (int y = bore.top(); y <= bore.bottom(); ++y)
        for (int x = bore.left(); x <= bore.right(); ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    std::vector<KxCutViewPresReg> chambers(View::chamberCount);
    for (int k = 0; k < View::chamberCount; ++k) {
        const POINT seed = view.At(kChamberSeeds[k].x, kChamberSeeds[k].y);
        chambers[k].AddRegion(KxFloodRegion(picture, QPoint(seed.x, seed.y)));
    }
    return chambers;
}

KxSpoolSection::Layout Section(const View& view, const KxSolenoidCutLayout& layout, const QImage& picture) {
    KxSpoolSection::Layout section;
    section.regions = Chambers(picture, view, layout.rodLeft);
    for (int k = 0; k < View::chamberCount; ++k)
        section.chambers.push_back({k, kChamberPorts[k]});
    for (const Line& line : kSegments) {
        const POINT from = view.At(line.x1, line.y1);
        const POINT to = view.At(line.x2, line.y2);
        section.segments.emplace_back(from.x, from.y, to.x, to.y);
    }
    section.pathCount = View::pathCount;
    for (int percent : layout.percents) {
        // A valve's positions are among these three.
        KxSpoolSection::Position position = percent == 0 ? AtZero() : percent == 50 ? Centred() : AtFull();
        for (KxSpoolSection::Route& route : position.routes)
            route.region.translate(view.At(0, 0).x, view.At(0, 0).y);
        section.positions.push_back(std::move(position));
    }
    return section;
}

} // namespace

KxSolenoidCutView::KxSolenoidCutView(const KxSolenoidCutLayout& layout)
    : KxCutView(kDialog, layout.backgroundId), m_origin(layout.origin),
      m_section(*this, Section(*this, layout, LoadPicture(layout.backgroundId))),
      m_spoolPercent(layout.initialPercent) {
    SetScaleType(1);
    SetTitleId(kTitle);
    SetAnimationRect(layout.redraw);

    // The rod never moves: its end position is its first point.
    const POINT rod = At(layout.rodLeft, kRodTop);
    m_rod.AddPoints(
        {rod, At(kBoreRight, kRodTop), At(kBoreRight, kRodBottom), At(layout.rodLeft, kRodBottom)});
    m_rod.SetEndPosition(rod);
    m_rod.SetColors(KxRGB(192, 192, 192), KxRGB(0, 0, 0));
    m_rod.SetPosition(0);

    for (const POINT& point : SpoolOutline(layout))
        m_spool.AddPoint(At(point.x, point.y));
    m_spool.SetEndPosition(At(layout.spoolAt100.x, layout.spoolAt100.y));
    m_spool.SetColors(KxRGB(192, 192, 192), KxRGB(0, 0, 0));
    m_spool.SetPosition(layout.initialPercent);

    const KxCentringSpring* sides[] = {&layout.left, &layout.right};
    for (int side = 0; side < 2; ++side) {
        const KxCentringSpring& ends = *sides[side];
        KxCutViewSpring& spring = m_springs[side];
        spring.SetEnds(At(ends.start.x, ends.start.y), At(ends.end.x, ends.end.y));
        spring.SetCompressedEnds(At(ends.startAt100.x, ends.startAt100.y),
                                 At(ends.endAt100.x, ends.endAt100.y));
        spring.SetStyle(0, 5, ends.lineWidth, 6);
        spring.SetPercent(layout.initialPercent);
    }

    for (int port = 0; port < portCount; ++port) {
        const Coupling& coupling = kCouplings[port];
        std::vector<POINT> outline;
        const size_t count = std::size(kPoppet);
        for (size_t k = 0; k < count; ++k) {
            const POINT& point = kPoppet[(k + static_cast<size_t>(coupling.first)) % count];
            const int x = coupling.mirror ? coupling.mirror - point.x : point.x;
            outline.push_back(At(x + coupling.dx, point.y + coupling.dy));
        }
        m_couplings[port].SetPoppet(outline, At(coupling.open.x, coupling.open.y));
        KxCutViewSpring& spring = m_couplings[port].GetSpring();
        spring.SetEnds(At(coupling.start.x, coupling.start.y), At(coupling.end.x, coupling.end.y));
        spring.SetCompressedEnds(At(coupling.startOpen.x, coupling.startOpen.y),
                                 At(coupling.endOpen.x, coupling.endOpen.y));
        spring.SetStyle(0, 4, 3, 6);
    }
}

std::vector<POINT> KxSolenoidCutView::SpoolOutline(const KxSolenoidCutLayout& layout) {
    const int left = layout.spoolLeft;
    const int right = layout.spoolRight;
    std::vector<POINT> outline{{left, kSpoolTop}};
    for (const KxSpoolHole& hole : layout.upperHoles)
        outline.insert(outline.end(), {{hole.outer0, kSpoolTop},
                                       {hole.inner0, kRodTop},
                                       {hole.inner1, kRodTop},
                                       {hole.outer1, kSpoolTop}});
    // Along the rod's edges back and forth: the lines lie on the rod's own.
    outline.insert(outline.end(), {{right, kSpoolTop},
                                   {right, kRodTop},
                                   {left, kRodTop},
                                   {left, kRodBottom},
                                   {right, kRodBottom},
                                   {right, kSpoolBottom}});
    for (auto hole = layout.lowerHoles.rbegin(); hole != layout.lowerHoles.rend(); ++hole)
        outline.insert(outline.end(), {{hole->outer1, kSpoolBottom},
                                       {hole->inner1, kRodBottom},
                                       {hole->inner0, kRodBottom},
                                       {hole->outer0, kSpoolBottom}});
    outline.push_back({left, kSpoolBottom});
    return outline;
}

void KxSolenoidCutView::SetCouplings(int t, int p, int a, int b) {
    m_linked[portT] = t;
    m_linked[portP] = p;
    m_linked[portA] = a;
    m_linked[portB] = b;
}

void KxSolenoidCutView::Animate() {
    const int percent = m_spoolPercent;
    m_spool.SetPosition(percent);
    for (KxCutViewSpring& spring : m_springs)
        spring.SetPercent(percent);
    m_section.Apply(percent, m_paths);
    for (int port = 0; port < portCount; ++port)
        m_couplings[port].SetOpening(m_linked[port]);
}

void KxSolenoidCutView::DrawRegulators(QPainter* painter) {
    m_section.Draw(painter);
}

void KxSolenoidCutView::DrawUnderPaths(QPainter* painter) {
    for (const KxCutViewSpring& spring : m_springs)
        spring.Draw(painter);
    for (Port port : {portA, portB, portP, portT})
        m_couplings[port].DrawBack(painter);
}

void KxSolenoidCutView::DrawOverPaths(QPainter* painter) {
    m_rod.Draw(painter);
    for (const KxCutViewSpring& spring : m_springs)
        spring.DrawLayer(painter, 2);
    m_spool.Draw(painter);
    for (Port port : {portT, portP, portA, portB})
        m_couplings[port].Draw(painter);
    for (const Label& label : kLabels) {
        const POINT at = At(label.at.x, label.at.y);
        DrawLabel(painter, at.x, at.y, static_cast<UINT>(label.stringId), label.align);
    }
}

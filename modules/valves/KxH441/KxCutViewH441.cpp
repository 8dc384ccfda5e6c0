/*
 * Turns the valve's latest pressures, flows and hose states into its cut-away picture. The setters
 * store values, and each Animate call derives from them the ball's travel, the edge where the
 * chambers meet, their colours, the passage's arrows and the poppets' positions. The ball follows
 * the inlet flow, the arrows the outlet flow. The two draw methods paint the ball and couplings in
 * layers below and above the arrows.
 */
#include "KxCutViewH441.h"
#include "KxH441Ids.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace {

// The ball's travel, in single precision as the flows come, and how far it moves the chambers'
// boundary (pixels per percent).
constexpr float kFlowScale = 3.4f;
constexpr double kBoundaryPerPercent = 0.35;
constexpr int kBallEdge = 134;

// The passage from the outlet coupling down, across under the ball and up to the inlet coupling.
const KxSegment kSegments[] = {{29, 21, 29, 140},    {29, 140, 150, 140},  {150, 140, 150, 160},
                               {150, 160, 172, 160}, {172, 160, 193, 160}, {193, 160, 193, 140},
                               {193, 140, 238, 140}, {238, 140, 238, 20}};

// The outlet coupling's poppet; the inlet's is the same 209 pixels to the right.
constexpr POINT kPoppet[] = {{27, 27}, {22, 36}, {22, 37}, {23, 38}, {23, 39}, {25, 39}, {25, 43}, {26, 44},
                             {32, 44}, {33, 43}, {33, 39}, {35, 39}, {35, 38}, {36, 37}, {36, 38}, {31, 27}};
constexpr int kInletShift = 209;

} // namespace

KxCutViewH441::KxCutViewH441() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY), m_path(0, 0) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 350, 225});
    m_ball.SetOrientation(1, 5, 4, 6);
    // The ball's opening counts against the valve's: the closed points, right edge 142, show the
    // valve fully open, and the open points, right edge 176, the ball on its seat. Opening 100
    // therefore starts it seated, as m_travel does.
    m_ball.SetClosedPoints(POINT{91, 152}, POINT{142, 167});
    m_ball.SetOpenPoints(POINT{91, 152}, POINT{176, 167});
    m_ball.SetOpening(100);
    for (int port = 0; port < 2; ++port) {
        const int shift = port == 0 ? 0 : kInletShift;
        std::vector<POINT> outline;
        for (const POINT& point : kPoppet)
            outline.push_back(POINT{point.x + shift, point.y});
        m_couplings[port].SetPoppet(outline, POINT{27 + shift, 37});
        m_couplings[port].GetSpring().SetStyle(1, 3, 4, 6);
    }
    m_couplings[0].GetSpring().SetEnds(POINT{21, 44}, POINT{37, 86});
    // The compressed spring's top drops from 44 to 54, the same 10 pixels as the poppet from 27 to
    // 37, so the two move together.
    m_couplings[0].GetSpring().SetCompressedEnds(POINT{21, 54}, POINT{37, 86});
    m_couplings[1].GetSpring().SetEnds(POINT{230, 44}, POINT{246, 87});
    m_couplings[1].GetSpring().SetCompressedEnds(POINT{230, 54}, POINT{246, 87});
    m_path.SetRegion(QRegion(KxQRect(15, 33, 256, 170)));
    m_pressureRegions.resize(2);
    m_paths.push_back(&m_path);
    SetPathFlow(m_path, 0, -1);
}

void KxCutViewH441::SetPressures(int outlet, int inlet) {
    m_outletPressure = outlet;
    m_inletPressure = inlet;
}

void KxCutViewH441::SetFlows(float outlet, float inlet) {
    // Zeroing small flows keeps the ball seated: without it an inlet flow of -0.02 would already
    // give travel 29 instead of 100.
    m_outletFlow = ShownFlow(outlet);
    m_inletFlow = ShownFlow(inlet);
}

void KxCutViewH441::SetCouplings(int outlet, int inlet) {
    m_linked[0] = outlet;
    m_linked[1] = inlet;
}

int KxCutViewH441::GetBoundary() const {
    // The cast truncates towards zero: travel 15 gives 134 + 5 = 139, and travel -14 gives 134 - 4
    // = 130.
    return kBallEdge + static_cast<int>(m_travel * kBoundaryPerPercent);
}

void KxCutViewH441::Animate() {
    // The reverse-signed inlet flow (oil entering at the inlet) pushes the ball off its seat; the
    // travel is not clamped beyond the fully open ball.
    const float inletFlow = m_inletFlow;
    // The fixed 70 makes the ball jump off its seat, and the rest follows the flow: -1.7 gives 100
    // - (15 + 70) = 15, -3.4 gives 0 and -5 gives -14.
    m_travel = inletFlow >= 0 ? 100 : static_cast<int>(100 - (std::fabs(inletFlow) / kFlowScale * 30 + 70));
    m_ball.SetOpening(m_travel);
    const int x = GetBoundary();

    // Both outlines use x at rows 152 and 167, so the chambers keep one common edge as the ball
    // moves.
    KxCutViewPresReg outletSide;
    outletSide.AddPoints({{24, 34},  {19, 45},  {19, 87},  {21, 87},   {21, 132},  {19, 132},  {19, 147},
                          {77, 147}, {77, 160}, {90, 160}, {90, 167},  {x, 167},   {x, 152},   {90, 152},
                          {90, 158}, {79, 158}, {79, 147}, {144, 147}, {144, 151}, {156, 151}, {156, 133},
                          {40, 133}, {40, 132}, {37, 132}, {37, 87},   {39, 87},   {39, 45},   {34, 34}});
    KxCutViewPresReg inletSide;
    inletSide.AddPoints({{233, 34},  {228, 45},  {228, 87},  {230, 87},  {230, 132}, {227, 132}, {227, 133},
                         {187, 133}, {187, 152}, {174, 152}, {174, 153}, {170, 153}, {170, 152}, {x, 152},
                         {x, 167},   {170, 167}, {170, 166}, {174, 166}, {174, 167}, {200, 167}, {200, 147},
                         {248, 147}, {248, 132}, {246, 132}, {246, 87},  {248, 87},  {248, 45},  {243, 34}});
    outletSide.SetColor(GetPressureColor(m_outletPressure.load()));
    inletSide.SetColor(GetPressureColor(m_inletPressure.load()));
    m_pressureRegions = {outletSide, inletSide};

    const float outletFlow = m_outletFlow;
    m_paths.clear();
    // The segments are added again at every step and would pile up without this.
    m_path.ClearSegments();
    for (const KxSegment& segment : kSegments)
        m_path.AddSegment(segment);
    m_paths.push_back(&m_path);
    // kSegments runs from outlet to inlet, so oil leaving at the outlet runs against that order,
    // direction -1.
    SetPathFlow(m_path, outletFlow, outletFlow > 0 ? -1 : 1);
    for (int port = 0; port < 2; ++port)
        m_couplings[port].SetOpening(m_linked[port]);
}

void KxCutViewH441::DrawUnderPaths(QPainter* painter) {
    m_ball.DrawBack(painter);
    for (const KxCutViewCoupling& coupling : m_couplings)
        coupling.DrawBack(painter);
}

void KxCutViewH441::DrawOverPaths(QPainter* painter) {
    m_ball.Draw(painter);
    for (const KxCutViewCoupling& coupling : m_couplings)
        coupling.Draw(painter);
    DrawLabel(painter, 29, 11, IDS_LABEL_OUTLET, alignCenter);
    DrawLabel(painter, 237, 11, IDS_LABEL_INLET, alignCenter);
}

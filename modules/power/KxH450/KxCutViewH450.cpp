#include "KxCutViewH450.h"
#include "KxH450Ids.h"

#include "framework/cutview/KxFloodFill.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double kGearStep = M_PI / 30;
constexpr POINT kUpperGear{149, 114};
constexpr POINT kLowerGear{149, 240};

// The inlet at A (left), round the upper gear's outside and round the lower gear's outside, and the
// outlet at B (right).
const KxSegment kSegments[] = {
    {25, 177, 79, 177},   {79, 177, 83, 150},   {83, 150, 88, 125},   {88, 125, 95, 100},
    {95, 100, 105, 80},   {105, 80, 120, 65},   {120, 65, 149, 57},   {149, 57, 178, 65},
    {178, 65, 193, 80},   {193, 80, 203, 100},  {203, 100, 210, 125}, {210, 125, 215, 150},
    {215, 150, 219, 177}, {219, 177, 273, 177}, {79, 177, 83, 204},   {83, 204, 88, 229},
    {88, 229, 95, 254},   {95, 254, 105, 274},  {105, 274, 120, 289}, {120, 289, 149, 297},
    {149, 297, 178, 289}, {178, 289, 193, 274}, {193, 274, 203, 254}, {203, 254, 210, 229},
    {210, 229, 215, 204}, {215, 204, 219, 177}};

QRegion Ellipse(int left, int top, int right, int bottom) {
    return QRegion(KxQRect(left, top, right, bottom), QRegion::Ellipse);
}

} // namespace

KxCutViewH450::KxCutViewH450() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 299, 349});
    m_chamber = Ellipse(79, 44, 220, 184) + Ellipse(79, 171, 220, 311) + QRegion(KxQRect(79, 114, 219, 241)) +
                QRegion(KxQRect(25, 161, 79, 193)) + QRegion(KxQRect(219, 161, 273, 193));
    KxCutViewPresReg chamber;
    chamber.AddRegion(m_chamber);
    chamber.SetColor(GetPressureColor(0));
    m_pressureRegions = {chamber};
    for (KxCutViewGear& gear : m_gears) {
        gear.SetTeeth(15, 50);
        gear.SetRadii(25, 57, 70);
        gear.SetColors(KxRGB(212, 212, 212), KxRGB(0, 0, 0));
        gear.SetHubColors(KxRGB(140, 140, 140), KxRGB(0, 0, 0));
    }
    m_gears[0].SetCenter(kUpperGear);
    m_gears[1].SetCenter(kLowerGear);
    m_routes.reserve(pathCount);
    m_routes.emplace_back(0, 12).AddSegments(kSegments, {0});
    m_routes.back().SetRegion(QRegion(KxQRect(25, 161, 79, 192)));
    m_routes.emplace_back(4, 5).AddSegments(kSegments, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    m_routes.emplace_back(4, 5).AddSegments(kSegments, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
    m_routes.emplace_back(11, 0).AddSegments(kSegments, {13});
    m_routes.back().SetRegion(QRegion(KxQRect(220, 161, 273, 192)));
}

QPoint KxCutViewH450::GetOutletSeed() const {
    return m_flow > 0 ? QPoint(200, 176) : QPoint(97, 176);
}

int KxCutViewH450::GetOutletPressure() const {
    return m_flow < 0 ? m_pressureA.load() : m_pressureB.load();
}

void KxCutViewH450::Animate() {
    const float flow = m_flow;
    const float speed = m_speed;
    m_paths.clear();
    const int direction = flow < 0 ? -1 : 1;
    const double shares[pathCount] = {flow, flow / 2.0, flow / 2.0, flow};
    for (int path = 0; path < pathCount; ++path) {
        m_routes[path].SetWidth(GetFlowStep(shares[path]));
        m_routes[path].SetDirection(direction);
        m_paths.push_back(&m_routes[path]);
    }
    m_pressureRegions[0].SetColor(GetPressureColor(flow < 0 ? m_pressureB.load() : m_pressureA.load()));
    if (speed < 0) m_gearAngle += kGearStep;
    if (speed > 0) m_gearAngle -= kGearStep;
    m_gears[0].SetAngle(m_gearAngle);
    m_gears[1].SetAngle(-m_gearAngle);
}

// The gears part the chamber: the half on the far side of the flow takes the other pressure's
// colour, filled up to the gears' outlines, and each port's edge is lined in its side's colour.
void KxCutViewH450::DrawUnderPaths(QPainter* painter) {
    for (const KxCutViewGear& gear : m_gears)
        gear.Draw(painter);
    const COLORREF other = GetPressureColor(GetOutletPressure());
    const COLORREF chamber = m_pressureRegions[0].GetColor();
    if (const auto* image = dynamic_cast<const QImage*>(painter->device())) {
        // The fill works on a copy of the picture, of which only the chamber is taken back, so that
        // where the gears leave a gap to the wall it never runs into the body.
        QImage flooded = image->copy();
        KxFloodFill(flooded, GetOutletSeed(), KxQColor(other).rgb(), qRgb(0, 0, 0));
        painter->save();
        painter->setClipRegion(m_chamber, Qt::IntersectClip);
        painter->drawImage(0, 0, flooded);
        painter->restore();
    }
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(KxQColor(other), 1));
    painter->drawRect(KxQRect(273, 161, 274, 193));
    painter->setPen(QPen(KxQColor(chamber), 1));
    painter->drawRect(KxQRect(24, 161, 25, 193));
    painter->restore();
}

void KxCutViewH450::DrawOverPaths(QPainter* painter) {
    for (const KxCutViewGear& gear : m_gears)
        gear.Draw(painter);
}

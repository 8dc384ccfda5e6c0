#include "framework/valves/KxSolenoidCutView.h"

#include <QPainter>

namespace {

using View = KxSolenoidCutView;
using Use = KxSpoolSection::Use;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
// How far the spool moves from one section to the next, in pixels.
constexpr int kStep = 12;

// P comes up from below at x 150, T at x 111 into the gallery under the bore; A leaves upwards at
// x 119, B at x 181; the bore is crossed at y 110, under the spool's rod.
const KxSegment kSegments[] = {{150, 175, 150, 110}, {150, 110, 119, 110}, {119, 110, 119, 25},
                               {150, 110, 181, 110}, {181, 110, 181, 25},  {111, 175, 111, 143},
                               {111, 143, 81, 143},  {81, 143, 81, 110},   {81, 110, 119, 110},
                               {111, 143, 219, 143}, {219, 143, 219, 110}, {219, 110, 181, 110}};

std::vector<KxPath> Routes() {
    // P runs in front of the T gallery where they cross.
    const QRegion window(KxQRect(0, 0, kWidth, kHeight));
    const QRegion tankSide = window.subtracted(QRegion(KxQRect(143, 136, 157, 150)));
    const struct {
        std::vector<int> segments;
        const QRegion& clip;
    } routes[] = {
        {{0, 1, 2}, window}, {{5, 9, 10, 11, 4}, tankSide}, {{0, 3, 4}, window}, {{5, 6, 7, 8, 2}, tankSide}};
    std::vector<KxPath> paths;
    for (const auto& route : routes) {
        KxPath& path = paths.emplace_back(0, 0);
        path.AddSegments(kSegments, route.segments);
        path.SetRegion(route.clip);
    }
    return paths;
}

KxCutViewPresReg Box(int left, int top, int right, int bottom) {
    KxCutViewPresReg region;
    region.AddPoints({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    return region;
}

// The ports' chambers (P first, so that it ends on top of the T gallery it crosses), then the bore
// left of, between and right of the lands for each section.
std::vector<KxCutViewPresReg> Chambers() {
    KxCutViewPresReg gallery;
    gallery.AddPoints({{74, 120},
                       {88, 120},
                       {88, 136},
                       {212, 136},
                       {212, 120},
                       {226, 120},
                       {226, 150},
                       {118, 150},
                       {118, 160},
                       {104, 160},
                       {104, 150},
                       {74, 150}});
    std::vector<KxCutViewPresReg> chambers{Box(143, 120, 157, 160), std::move(gallery), Box(112, 40, 126, 80),
                                           Box(174, 40, 188, 80)};
    for (int section = 0; section < View::sectionCount; ++section) {
        const int dx = section * kStep;
        chambers.push_back(Box(66, 80, 97 + dx, 120));
        chambers.push_back(Box(117 + dx, 80, 159 + dx, 120));
        chambers.push_back(Box(179 + dx, 80, 234, 120));
    }
    return chambers;
}

std::vector<KxSpoolSection::Position> Positions() {
    const auto with = [](int section) {
        const int first = 4 + 3 * section;
        return std::vector<Use>{{0, View::portP},        {1, View::portT},     {2, View::portA},
                                {3, View::portB},        {first, View::portT}, {first + 1, View::portP},
                                {first + 2, View::portT}};
    };
    return {
        {with(View::shiftedLeft), {{View::pathPA, View::portP}, {View::pathBT, View::portT}}},
        {with(View::centred), {}},
        {with(View::shiftedRight), {{View::pathPB, View::portP}, {View::pathAT, View::portT}}},
    };
}

// A land with the spool shifted left, its left edge at left.
void Land(KxCutViewSpool& land, int left) {
    land.AddPoints({{left, 81}, {left + 20, 81}, {left + 20, 119}, {left, 119}});
    land.SetEndPosition(POINT{left + 2 * kStep, 81});
    land.SetColors(KxRGB(150, 150, 150), KxRGB(0, 0, 0));
}

} // namespace

KxSolenoidCutView::KxSolenoidCutView(int titleId)
    : KxCutView(kDialog, kBackground), m_spoolSection(*this, Chambers(), Routes(), Positions()) {
    SetScaleType(1);
    SetTitleId(titleId);
    SetAnimationRect(RECT{0, 0, kWidth, kHeight});
    // The rod runs on into the solenoids' armatures.
    m_spools[rod].AddPoints({{28, 97}, {248, 97}, {248, 103}, {28, 103}});
    m_spools[rod].SetEndPosition(POINT{28 + 2 * kStep, 97});
    m_spools[rod].SetColors(KxRGB(200, 200, 200), KxRGB(0, 0, 0));
    Land(m_spools[landA], 97);
    Land(m_spools[landB], 159);
    for (KxCutViewSpool& spool : m_spools)
        spool.SetPosition(50);
}

void KxSolenoidCutView::Animate() {
    const int section = m_section;
    const std::array<int, portCount> pressures{m_pressures[portT], m_pressures[portP], m_pressures[portA],
                                               m_pressures[portB]};
    const std::array<float, portCount> flows{m_flows[portT], m_flows[portP], m_flows[portA], m_flows[portB]};
    m_spoolSection.Apply(section, pressures, flows, m_paths);
    if (section < 0 || section >= sectionCount) return;
    for (KxCutViewSpool& spool : m_spools)
        spool.SetPosition(50 * section);
}

void KxSolenoidCutView::DrawRegulators(QPainter* painter) {
    m_spoolSection.Draw(painter);
}

void KxSolenoidCutView::DrawOverPaths(QPainter* painter) {
    for (const KxCutViewSpool& spool : m_spools)
        spool.Draw(painter);
    DrawLabel(painter, 150, 178, kLabelP, alignCenter);
    DrawLabel(painter, 111, 178, kLabelT, alignCenter);
    DrawLabel(painter, 119, 8, kLabelA, alignCenter);
    DrawLabel(painter, 181, 8, kLabelB, alignCenter);
}

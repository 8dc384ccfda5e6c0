/*
 * Describes a three-position spool valve in window coordinates and turns the lever position into
 * coloured chambers, flow paths and a moved spool. The constructor gives the section one layout
 * for each lever position and shapes the rod and lands. After that, Animate takes the stored lever
 * position, lets the section fill m_paths and shifts the spool parts to match. Drawing is split
 * between the section and the spool with its labels. The layouts refer to chambers and segments by
 * index, so the order of both lists is part of the data.
 */
#include "KxCutViewH417.h"
#include "KxH417Ids.h"

#include <QPainter>

namespace {

using Port = KxCutViewH417::Port;
using Use = KxSpoolSection::Use;

// P enters at the left at y 181, T at y 264; A leaves at the right at y 140, B at y 223.
const KxSegment kSegments[] = {{25, 181, 100, 181},  {25, 264, 57, 264},   {57, 264, 100, 264},
                               {57, 264, 57, 99},    {57, 99, 100, 99},    {100, 99, 100, 140},
                               {100, 181, 100, 140}, {100, 181, 100, 223}, {100, 264, 100, 223},
                               {100, 140, 155, 140}, {100, 223, 155, 223}};

// The pressure routes stay out of the T gallery that runs down the body's left.
QRegion PressureSide() {
    // The two rectangles leave out the strip between x 47 and x 68, where the T gallery's segment
    // runs down at x 57.
    QRegion side(KxQRect(32, 56, 47, 304));
    side += KxQRect(68, 0, 150, 304);
    return side;
}

// One unbroken area, since the route from A to T needs the gallery that the pressure side leaves
// out.
QRegion TankSide() {
    return QRegion(KxQRect(32, 56, 150, 304));
}

KxCutViewPresReg Chamber(std::initializer_list<POINT> points) {
    KxCutViewPresReg region;
    region.AddPoints(points);
    return region;
}

KxCutViewPresReg Box(int left, int top, int right, int bottom) {
    return Chamber({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// The ports' chambers (P on both sides of the bore, the T gallery, A and B), then the spaces between
// the lands for each lever position.
std::vector<KxCutViewPresReg> Chambers() {
    // Section uses these by index: 0 to 4 are the port chambers, 5 to 7 the bore at lever position
    // 0, 8 to 11 at position 1 and 12 to 14 at position 2. A chamber inserted in the middle shifts
    // every later index.
    return {Box(32, 172, 46, 191),
            Box(68, 172, 82, 191),
            Chamber({{32, 255},
                     {48, 255},
                     {48, 90},
                     {82, 90},
                     {82, 109},
                     {66, 109},
                     {66, 255},
                     {82, 255},
                     {82, 273},
                     {32, 273}}),
            Box(132, 131, 149, 150),
            Box(132, 214, 149, 232),
            Box(83, 70, 131, 110),
            Box(83, 130, 131, 192),
            Box(83, 211, 131, 273),
            Box(83, 70, 131, 90),
            Box(83, 108, 131, 172),
            Box(83, 190, 131, 255),
            Box(83, 270, 131, 294),
            Box(83, 90, 131, 152),
            Box(83, 172, 131, 234),
            Box(83, 255, 131, 294)};
}

KxSpoolSection::Layout Section() {
    using View = KxCutViewH417;
    // Each pair is a chamber index and the port whose pressure colours it; these five hold in
    // every lever position.
    const std::vector<Use> ports = {
        {0, Port::portP}, {1, Port::portP}, {2, Port::portT}, {3, Port::portA}, {4, Port::portB}};
    const auto with = [&](std::initializer_list<Use> bore) {
        std::vector<Use> chambers = ports;
        chambers.insert(chambers.end(), bore);
        return chambers;
    };
    const QRegion pressureSide = PressureSide();
    const QRegion tankSide = TankSide();
    // Path numbers index kSegments. At position 0, P to A takes segments 0, 6 and 9: in along y
    // 181 to x 100, up to y 140, then out to x 155. At position 2, A to T uses 5, 4 and 3 to reach
    // the gallery. The centre has no paths, and there the bore between the lands shows A and B
    // separately.
    return {
        Chambers(),
        {},
        {std::begin(kSegments), std::end(kSegments)},
        View::pathCount,
        {
            {0,
             with({{5, Port::portT}, {6, Port::portP}, {7, Port::portT}}),
             {{View::pathPA, Port::portP, {0, 6, 9}, pressureSide},
              {View::pathBT, Port::portT, {1, 2, 8, 10}, tankSide}},
             {}},
            {1, with({{8, Port::portT}, {9, Port::portA}, {10, Port::portB}, {11, Port::portT}}), {}, {}},
            {2,
             with({{12, Port::portT}, {13, Port::portP}, {14, Port::portT}}),
             {{View::pathPB, Port::portP, {0, 7, 10}, pressureSide},
              {View::pathAT, Port::portT, {1, 3, 4, 5, 9}, tankSide}},
             {}},
        },
    };
}

// Where the lever puts the spool: 100 % at position 0, half way at the centre, 0 % at position 2.
constexpr int kSpoolPercent[] = {100, 50, 0};

// The land's outline, moved down by dy.
void Land(KxCutViewSpool& land, int dy) {
    land.AddPoints({{84, 70 + dy},
                    {130, 70 + dy},
                    {131, 71 + dy},
                    {131, 92 + dy},
                    {130, 93 + dy},
                    {84, 93 + dy},
                    {83, 92 + dy},
                    {83, 71 + dy}});
    // The end lies 37 below the start, which the bore chambers must match. The upper land covers
    // about y 70 to 93 at 0 % and 107 to 130 at 100 %, so the space beneath it starts near 93
    // (chamber 12) or 130 (chamber 6).
    land.SetEndPosition(POINT{84, 107 + dy});
    land.SetColors(KxRGB(150, 150, 150), KxRGB(0, 0, 0));
}

} // namespace

KxCutViewH417::KxCutViewH417() : KxCutView(IDD_CUTAWAY, IDB_CUTAWAY), m_section(*this, Section()) {
    SetScaleType(1);
    SetTitleId(IDS_TITLE);
    SetAnimationRect(RECT{0, 0, 183, 355});
    m_spools[rod].AddPoints({{104, 11}, {110, 11}, {110, 310}, {104, 310}});
    m_spools[rod].SetEndPosition(POINT{104, 50});
    m_spools[rod].SetColors(KxRGB(200, 200, 200), KxRGB(0, 0, 0));
    Land(m_spools[upperLand], 0);
    Land(m_spools[middleLand], 82);
    Land(m_spools[lowerLand], 164);
    // Half way matches the initial lever position 1, so the spool is right before the first
    // Animate.
    for (KxCutViewSpool& spool : m_spools)
        spool.SetPosition(50);
}

void KxCutViewH417::Animate() {
    // Read once, because the worker may store a new position at any moment; the section and the
    // spool then show the same one.
    const int position = m_leverPosition;
    m_section.Apply(position, m_paths);
    // Keeps kSpoolPercent from being indexed out of range; the spool stays where it last was.
    if (position < 0 || position > 2) return;
    for (KxCutViewSpool& spool : m_spools)
        spool.SetPosition(kSpoolPercent[position]);
}

void KxCutViewH417::DrawRegulators(QPainter* painter) {
    m_section.Draw(painter);
}

void KxCutViewH417::DrawOverPaths(QPainter* painter) {
    // The rod comes first in m_spools, so the lands are painted over it.
    for (const KxCutViewSpool& spool : m_spools)
        spool.Draw(painter);
    DrawLabel(painter, 28, 175, IDS_LABEL_P, alignRight);
    DrawLabel(painter, 28, 257, IDS_LABEL_T, alignRight);
    DrawLabel(painter, 153, 216, IDS_LABEL_B, alignLeft);
    DrawLabel(painter, 153, 133, IDS_LABEL_A, alignLeft);
}

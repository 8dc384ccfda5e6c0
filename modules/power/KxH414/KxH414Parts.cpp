/*
 * Describes the power unit's body as constant tables of boxes and cylinders and hands them to the
 * part classes. A row gives kind, colour index, position and size, then, where the defaults do not
 * serve, direction, angle and face flags. A position is a corner of a box or the centre of a
 * cylinder's base, and the third size runs from there along the direction. The table parts leave
 * building and drawing to KxBodyPart, while the front panel sets up and draws its own textured
 * box. Rows are in the part's own frame, so moving a part never touches its table.
 */
#include "KxH414Parts.h"

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"

#include <GL/gl.h>

namespace {

using Kind = KxPrimitiveSpec::Kind;
constexpr Kind kBox = KxPrimitiveSpec::box;
constexpr Kind kCyl = KxPrimitiveSpec::cyl;
// Leaves only the mantle, for pipes and stubs whose ends show no face.
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr KxPrimitiveSpec kP8192[] = {
    {kBox, 6, {-17.5, -22.5, -27.5}, {377, 377, 27.5}},
};
constexpr KxPrimitiveSpec kReservoir[] = {
    {kBox, 7, {13.5, -38, 0}, {303, 303, 256}},
};
constexpr KxPrimitiveSpec kTempLevelIndicator[] = {
    {kBox, 6, {-12.75, -141, 0}, {25.5, 155, 24}},
};
constexpr KxPrimitiveSpec kCap[] = {
    {kCyl, 4, {0, 0, 0}, {80, 80, 38}, {0.0, 0.0, 1.0}, 0, KxCyl::noBottomCap},
};
// The two cylinders start at z 2.5, the top of the 2.5 thick plate, so their bottom caps would lie
// hidden on it and are left out.
constexpr KxPrimitiveSpec kP8199[] = {
    {kBox, 7, {0, 0, 0}, {298, 298, 2.5}},
    {kCyl, 7, {258, 40, 2.5}, {27, 27, 28}, {0.0, 0.0, 1.0}, 0, KxCyl::noBottomCap},
    {kCyl, 7, {60, 208, 2.5}, {27, 27, 28}, {0.0, 0.0, 1.0}, 0, KxCyl::noBottomCap},
};
// The stub points along -y. It starts at y -11.25, 1.5 inside the box's face at -12.75, so no gap
// shows at the joint, and it ends at y -27.25.
constexpr KxPrimitiveSpec kP8458[] = {
    {kBox, 2, {-12.75, -12.75, 0}, {25.5, 25.5, 33.5}},
    {kCyl, 2, {0, -11.25, 22.5}, {21.5, 21.5, 16}, {0.0, -1.0, 0.0}, 0, kNoCaps},
};
constexpr KxPrimitiveSpec kP8164[] = {
    {kCyl, 2, {0, 0, 0}, {21, 21, 250}, {0.0, 0.0, 1.0}, 0, kNoCaps},
};
constexpr KxPrimitiveSpec kP8465[] = {
    {kCyl, 2, {0, 0, 0}, {26.5, 26.5, 22.5}, {0.0, 0.0, 1.0}, 0, KxCyl::noBottomCap},
};
// The second cylinder starts at z 27, where the first one ends. Change that height and the next
// row's z has to follow.
constexpr KxPrimitiveSpec kP8437[] = {
    {kCyl, 2, {0, 0, 0}, {20, 20, 27}},
    {kCyl, 2, {0, 0, 27}, {13.5, 13.5, 14.5}, {0.0, 0.0, 1.0}, 0, kNoCaps},
};
constexpr KxPrimitiveSpec kP8451[] = {
    {kCyl, 2, {0, 0, 0}, {25, 25, 15.5}},
    {kCyl, 2, {0, 0, 15.5}, {13.5, 13.5, 14}, {0.0, 0.0, 1.0}, 0, kNoCaps},
};
constexpr KxPrimitiveSpec kP8157[] = {
    {kCyl, 2, {0, 0, 0}, {21, 21, 305}, {0.0, 0.0, 1.0}, 0, kNoCaps},
};
// The big cylinder hangs along -y from the head's face at y -24.75, centred at z 47, half of the
// head's 94. The disc of diameter 48 starts at x 30, clear of the head's radius of 19; the thin
// last cylinder, from x 0 to 30, bridges the gap.
constexpr KxPrimitiveSpec kFilter[] = {
    {kBox, 4, {-19, -24.75, 0}, {38, 24, 94}},
    {kCyl, 4, {0, 0, 0}, {38, 38, 94}},
    {kCyl, 0, {0, -24.75, 47}, {93, 93, 133}, {0.0, -1.0, 0.0}},
    {kCyl, 48, {30, 0, 35}, {48, 48, 28}, {1.0, 0.0, 0.0}, 270},
    {kCyl, 4, {0, 0, 35}, {10, 10, 30}, {1.0, 0.0, 0.0}, 270, kNoCaps},
};
constexpr KxPrimitiveSpec kElectricMotor[] = {
    {kBox, 8, {-57.5, 133.4971, 85}, {115, 135, 91}, {0.0, -1.0, 0.0}},
    {kBox, 8, {58.4011, 41.25, 132}, {68, 102, 82.5}, {0.0, -1.0, 0.0}},
    {kCyl, 8, {0, 0, 0}, {147, 147, 286}, {0.0, 0.0, 1.0}, 0, KxCyl::noBottomCap},
};
// Sheets 1.5 thick that meet at their edges. The first stands upright, its thickness running along
// -x from 12.5 to 11, where the top sheet begins. The top sheet ends at x 267 and z 334, as does
// the narrow strip below its far edge.
constexpr KxPrimitiveSpec kP8213[] = {
    {kBox, 6, {12.5, -9, 0}, {334, 294, 1.5}, {-1, 0, 0}, 360},
    {kBox, 6, {11, -9, 332.5}, {256, 294, 1.5}},
    {kBox, 6, {265.5, -9, 312.4}, {1.5, 294, 21.6}},
    {kBox, 6, {12.5, 98.5, 0}, {253, 1.5, 334}},
    {kBox, 6, {264, 98.5, 0}, {1.5, 76, 334}},
};
// Three sheets form the lower enclosure, closed at x 470.5 (469 + 1.5 and -12.5 + 483). The two
// posts and the crossbeam share their top at z 909 (4 + 905 and 880.5 + 28.5) and their outer edge
// at x 471.5, so a change to one needs the others changed too.
constexpr KxPrimitiveSpec kLiftingFrame[] = {
    {kBox, 6, {-12.5, -18.5, 0}, {1.5, 500, 247.5}},
    {kBox, 6, {-12.5, 480, 0}, {483, 1.5, 247.5}},
    {kBox, 6, {469, -18.5, 0}, {1.5, 500, 247.5}},
    {kBox, 6, {-13.5, 172.5, 880.5}, {485, 90, 28.5}},
    {kBox, 6, {-13.5, 172.5, 4}, {28.5, 90, 905}},
    {kBox, 6, {443, 172.5, 4}, {28.5, 90, 905}},
};
// The wheel's axis lies at the bracket's lower end, z -76.49, and in the middle of its width:
// -20.37 + 35 / 2 = -2.87.
constexpr KxPrimitiveSpec kP8115[] = {
    {kBox, 7, {-20.37, 2.7, -76.49}, {35, 50, 76.5}, {0.0, 0.0, 1.0}, 0, KxBox::zTop | KxBox::zBottom},
    {kCyl, 5, {-2.87, 45.2, -76.49}, {95, 95, 35}, {0.0, -1.0, 0.0}},
};
// clang-format on

// The front panel's box and where its picture lies on the box's outer face.
constexpr KxPrimitiveSpec kPanelBox{kBox, 4, {-8.625, -14.25, 0}, {22.25, 36.75, 0.5}};
// The panel's only texture. The calls that set width, face and orientation name it by this index.
constexpr int kPanelTexture = 0;
constexpr float kPanelTexCoordWidth = 0.671875f;
constexpr int kPanelOrientation = 4;

} // namespace

KxP8192::KxP8192(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8192) {}
KxReservoir::KxReservoir(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kReservoir) {}
KxTempLevelIndicator::KxTempLevelIndicator(KxGraphicObject* owner, int drawFlags)
    : KxBodyPart(owner, drawFlags, kTempLevelIndicator) {}
KxCap::KxCap(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kCap) {}
KxP8199::KxP8199(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8199) {}
KxP8458::KxP8458(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8458) {}
KxP8164::KxP8164(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8164) {}
KxP8465::KxP8465(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8465) {}
KxP8437::KxP8437(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8437) {}
KxP8451::KxP8451(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8451) {}
KxP8157::KxP8157(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8157) {}
KxFilter::KxFilter(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kFilter) {}
KxElectricMotor::KxElectricMotor(KxGraphicObject* owner, int drawFlags)
    : KxBodyPart(owner, drawFlags, kElectricMotor) {}
KxP8213::KxP8213(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8213) {}
KxLiftingFrame::KxLiftingFrame(KxGraphicObject* owner, int drawFlags)
    : KxBodyPart(owner, drawFlags, kLiftingFrame) {}
KxP8115::KxP8115(KxGraphicObject* owner, int drawFlags) : KxBodyPart(owner, drawFlags, kP8115) {}

// The box takes the panel as its owner, so it follows the panel's transform. No picture is named
// here; the constructor only settles how one lies on the box.
KxP8227::KxP8227(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner), m_box(this, drawFlags) {
    m_drawFlags = drawFlags;
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    KxPut(m_box, kPanelBox);
    // The texture is added before the calls below, which refer to it by index. GL_MODULATE
    // multiplies the picture by the box's shaded colour, so the lighting still shows on it.
    m_box.AddTexture(kPanelTexture, static_cast<float>(GL_MODULATE));
    m_box.SetTexCoordWidth(kPanelTexCoordWidth, kPanelTexture);
    m_box.SetTextureFace(KxTexturedBox::faceZs, kPanelTexture);
    m_box.SetTextureOrientation(kPanelOrientation, kPanelTexture);
    AddTexturedObject(&m_box);
}

void KxP8227::DrawGeometry(int mode) {
    m_box.Draw(mode);
}

/*
 * Builds the gauge's block and mounting plate from boxes described in constant tables, so a shape
 * is changed in its table and not in the drawing code. Both constructors turn table entries into
 * owned boxes through one helper, and drawing then only passes the mode on to those boxes.
 */
#include "KxH453Parts.h"

namespace {

struct BoxSpec {
    int color;
    std::array<double, 3> position;
    std::array<double, 3> size;
    std::array<double, 3> direction;
    double angle;
};

constexpr BoxSpec kBlock{0, {-48.75, -4.5, 0.0}, {142.5, 32.0, 32.0}, {0.0, 0.0, 1.0}, 0.0};

constexpr int kPlateColor = 6;
// The length comes from the class, which loops over boxCount entries. One entry too many fails to
// compile, but one too few still compiles and leaves a zero-sized box at the origin.
constexpr BoxSpec kPlateBoxes[KxP8733::boxCount] = {
    {kPlateColor, {60.0, 88.13, 0.01}, {10.2, 2.5, 120.0}, {-1.0, 0.0, 0.0}, 343.4},
    {kPlateColor, {-60.0, 88.13, 0.01}, {120.0, 21.5, 2.5}, {0.0, 0.0, 1.0}, 0.0},
    {kPlateColor, {-60.0, 12.38, 8.0}, {120.0, 75.2, 2.5}, {0.0, 0.0, 1.0}, 0.0},
    {kPlateColor, {-60.0, 11.8, 0.0}, {120.0, 10.2, 2.5}, {0.0, -0.95, 0.28}, 0.0},
    {kPlateColor, {-60.0, -10.0, 0.0}, {120.0, 21.8, 2.5}, {0.0, 0.0, 1.0}, 0.0},
};

std::unique_ptr<KxBox> MakeBox(KxGraphicObject* owner, int drawFlags, const BoxSpec& spec) {
    auto box = std::make_unique<KxBox>(owner, drawFlags);
    box->SetColor(spec.color);
    box->SetPositionXYZ(spec.position[0], spec.position[1], spec.position[2]);
    box->SetSizeXYZ(spec.size[0], spec.size[1], spec.size[2]);
    box->SetDirectionXYZ(spec.direction[0], spec.direction[1], spec.direction[2]);
    box->SetAngle(spec.angle);
    return box;
}

} // namespace

KxP8726::KxP8726(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_box(MakeBox(this, drawFlags, kBlock)) {}

void KxP8726::DrawGeometry(int mode) {
    m_box->Draw(mode);
}

KxP8733::KxP8733(KxGraphicObject* owner, int drawFlags) : KxPlate(owner) {
    for (size_t i = 0; i < boxCount; ++i)
        m_boxes[i] = MakeBox(this, drawFlags, kPlateBoxes[i]);
}

void KxP8733::DrawGeometry(int mode) {
    for (const auto& box : m_boxes)
        box->Draw(mode);
}

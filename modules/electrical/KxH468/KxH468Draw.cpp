// The relay's 3-D assembly: where its eleven jacks, cover, base, plate and body stand, and the
// drawing with the jacks' pick names.
#include "KxH468.h"
#include "KxH468Parts.h"

#include "framework/electrical/KxPlacement.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

struct Colored {
    int color;
    KxPlacement placement;
};

// By terminal: the commons grey, the NC jacks and the coil's "+" red, the NO jacks and the coil's
// "-" black.
// clang-format off
constexpr Colored kJacks[KxH468::jackCount] = {
    {49, {27, 0, 85.5, 0}},   {49, {-27, 0, 85.5, 0}},  {55, {-12, -32, 85.5, 0}}, {55, {-27, -16, 85.5, 0}},
    {55, {27, -16, 85.5, 0}}, {48, {12, -32, 85.5, 0}}, {48, {27, 16, 85.5, 0}},   {48, {-27, 16, 85.5, 0}},
    {49, {0, 32, 85.5, 0}},   {55, {16, 32, 85.5, 0}},  {48, {-16, 32, 85.5, 0}},
};
// clang-format on
constexpr KxPlacement kCoverPlacement{-24, 56.5, 10.49, 270};
constexpr KxPlacement kBasePlacement{21, 0, 10.49, 0};
constexpr KxPlacement kPlatePlacement{50, -55, 0, 90};
constexpr KxPlacement kBodyPlacement{-14.75, -10.5, 28.49, 0};

} // namespace

void KxH468::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJacks[i].color);
        kJacks[i].placement.Apply(*m_jacks[i]);
    }
    kCoverPlacement.Apply(*m_cover);
    kBasePlacement.Apply(*m_base);
    kPlatePlacement.Apply(*m_plate);
    kBodyPlacement.Apply(*m_body);
}

void KxH468::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    m_cover->Draw(mode);
    m_base->Draw(mode);
    m_plate->Draw(mode);
    m_body->Draw(mode);
}

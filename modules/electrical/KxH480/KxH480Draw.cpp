// The magnetic proximity switch's 3-D assembly: where its five jacks, slot terminal, sensor block,
// front panel and clamp screw stand, and the drawing with the jacks' pick names.
#include "KxH480.h"
#include "KxH480Parts.h"

#include "framework/electrical/KxPlacement.h"
#include "framework/graphics/KxPlace.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalMagnetic.h"

namespace {

struct Colored {
    int color;
    KxPlacement placement;
};

// By terminal: the supply's "-" black and "+" red, the common grey, NO black and NC red.
constexpr Colored kJacks[KxH480::jackCount] = {
    {48, {5.5, 39.01, 0, 0}}, {55, {-5.5, 39.01, 0, 0}}, {49, {0, 53, 0, 0}},
    {48, {-11, 53, 0, 0}},    {55, {11, 53, 0, 0}},
};
constexpr KxPlacement kSlotPlacement{0, -26, 57, 0};
constexpr KxPlacement kPanelPlacement{0, 55, -6, 0};

// The block and the screw lean over the cylinder's body at 45 degrees.
} // namespace

void KxH480::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJacks[i].color);
        kJacks[i].placement.Apply(*m_jacks[i]);
    }
    kSlotPlacement.Apply(*m_slot);
    KxPut(*m_block, {-17.0, 15.0, -8.0, 360.0, 0.0, 0.7, 0.7});
    kPanelPlacement.Apply(*m_panel);
    KxPut(*m_screw, {0.0, -11.33, 0.33, 0.0, 0.0, -0.7, 0.7});
}

void KxH480::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    m_block->Draw(mode);
    m_panel->Draw(mode);
    m_screw->Draw(mode);
}

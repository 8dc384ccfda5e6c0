// The time-delay relay/counter's 3-D assembly: where its ten jacks, display, housing, plate and block
// stand, and the drawing with the pick names of the jacks and the display.
#include "KxDisplay1.h"
#include "KxH471.h"
#include "KxH471Parts.h"

#include "framework/electrical/KxPlacement.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

struct Colored {
    int color;
    KxPlacement placement;
};

// By terminal: "-", Reset, Control and the NO jacks black, "+" and the NC jacks red, the commons grey.
// clang-format off
constexpr Colored kJacks[KxH471::jackCount] = {
    {48, {12, -40.01, 106.5, 90}}, {55, {-12, -40.01, 106.5, 90}}, {48, {-12, 39.99, 106.5, 90}},
    {49, {40, -2.01, 106.5, 90}},  {55, {40, -18.01, 106.5, 90}},  {55, {-40, -18.01, 106.5, 90}},
    {48, {40, 13.99, 106.5, 90}},  {48, {-40, 13.99, 106.5, 90}},  {48, {12, 39.99, 106.5, 90}},
    {49, {-40, -2.01, 106.5, 90}},
};
// clang-format on
constexpr KxPlacement kDisplayPlacement{0, -0.01, 34.94, 360};
constexpr KxPlacement kHousingPlacement{22, -53, 10.49, 90};
constexpr KxPlacement kPlatePlacement{50, -50, 0, 90};
constexpr KxPlacement kBlockPlacement{-17.5, -0.01, 10.49, 270};

// The passes that draw the static parts directly rather than from the display lists.
bool DrawsDirectly(int mode) {
    return mode >= 1 && mode <= 3;
}

} // namespace

void KxH471::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJacks[i].color);
        kJacks[i].placement.Apply(*m_jacks[i]);
    }
    kDisplayPlacement.Apply(*m_display);
    kHousingPlacement.Apply(*m_housing);
    kPlatePlacement.Apply(*m_plate);
    kBlockPlacement.Apply(*m_block);
}

// Pick names: the jacks 1 to 10, the display 11. The display is named in the passes drawn directly
// only: its picture changes as it counts, so the display lists never hold it.
void KxH471::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    if (DrawsDirectly(mode)) m_display->DrawNamed(name, mode);
    m_housing->Draw(mode);
    m_plate->Draw(mode);
    m_block->Draw(mode);
}

// Every frame, the picture uploaded afresh.
void KxH471::DrawDynamicParts(int mode) {
    if (!DrawsDirectly(mode)) m_display->Draw(mode);
}

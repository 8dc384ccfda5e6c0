// The pushbutton station's 3-D assembly: where its jacks, buttons, panel and plate stand, and the
// drawing with the pick names of the jacks and the buttons.
#include "KxH462.h"
#include "KxSwitch3.h"

#include "framework/electrical/KxP8339.h"
#include "framework/electrical/KxP8754.h"
#include "framework/electrical/KxPlacement.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

struct Colored {
    int color;
    KxPlacement placement;
};

// The NC jacks (1, 3) are red, the NO jacks (2, 4) black; the NO button sits above its jacks, the NC
// button between its jacks and the NO jacks.
constexpr Colored kJacks[KxH462::jackCount] = {{55, {-16, -30, 51.49, 0}},
                                               {48, {-16, 10, 51.49, 0}},
                                               {55, {14, -30, 51.49, 0}},
                                               {48, {14, 10, 51.49, 0}}};
constexpr Colored kButtons[KxH462::buttonCount] = {{48, {-1, 30, 51.49, 0}}, {55, {-1, -10, 51.49, 0}}};
constexpr KxPlacement kPanelPlacement{23, -43, 10.49, 90};
constexpr KxPlacement kPlatePlacement{-25, -75, 0, 0};

} // namespace

void KxH462::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJacks[i].color);
        kJacks[i].placement.Apply(*m_jacks[i]);
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->SetColor(kButtons[i].color);
        kButtons[i].placement.Apply(*m_buttons[i]);
    }
    kPanelPlacement.Apply(*m_panel);
    kPlatePlacement.Apply(*m_plate);
}

// Pick names: the jacks 1 to 4, then the NO button 5 and the NC button 6.
void KxH462::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    for (const auto& button : m_buttons)
        button->DrawNamed(name++, mode);
    m_panel->Draw(mode);
    m_plate->Draw(mode);
}

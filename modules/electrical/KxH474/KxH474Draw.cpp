// The pilot-lamp station's 3-D assembly: where its jacks, lamps, panel and plate stand, and the
// drawing with the jacks' pick names; the lamps are drawn but cannot be picked.
#include "KxH474.h"
#include "KxLamp2.h"

#include "framework/electrical/KxP8339.h"
#include "framework/electrical/KxP8754.h"
#include "framework/electrical/KxPlacement.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

constexpr int kJackColor = 54;
constexpr KxPlacement kJacks[KxH474::jackCount] = {
    {-16, 10, 51.49, 0}, {14, 10, 51.49, 0}, {-16, -30, 51.49, 0}, {14, -30, 51.49, 0}};
constexpr KxPlacement kLamps[KxH474::lampCount] = {{-1, -10, 51.49, 0}, {-1, 30, 51.49, 0}};
constexpr KxPlacement kPanelPlacement{23, -43, 10.49, 90};
constexpr KxPlacement kPlatePlacement{-25, -75, 0, 0};

} // namespace

void KxH474::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJackColor);
        kJacks[i].Apply(*m_jacks[i]);
    }
    for (size_t i = 0; i < m_lamps.size(); ++i)
        kLamps[i].Apply(*m_lamps[i]);
    kPanelPlacement.Apply(*m_panel);
    kPlatePlacement.Apply(*m_plate);
}

void KxH474::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    m_panel->Draw(mode);
    m_plate->Draw(mode);
    for (const auto& lamp : m_lamps)
        lamp->Draw(mode);
}

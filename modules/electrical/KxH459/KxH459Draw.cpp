// The DC power supply's 3-D assembly: where its jacks, switch, housing and plate stand, and the
// drawing with the pick names of the jacks and the switch.
#include "KxH459.h"
#include "KxH459Parts.h"
#include "KxSwitch1.h"

#include "framework/electrical/KxPlacement.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

constexpr int kPlusColor = 55;
constexpr int kMinusColor = 48;
constexpr KxPlacement kPlusPlacement{-20, 12, 92.5, 0};
constexpr KxPlacement kMinusPlacement{20, 12, 92.5, 0};
constexpr KxPlacement kSwitchPlacement{-7.5, 34.5, 92.5, 0};
constexpr KxPlacement kPanelPlacement{-16, 12, 91.5, 0};
constexpr KxPlacement kPlatePlacement{-50, -100, 0, 0};
constexpr unsigned kSwitchName = 3;

} // namespace

void KxH459::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    m_plus->SetColor(kPlusColor);
    m_minus->SetColor(kMinusColor);
    kPlusPlacement.Apply(*m_plus);
    kMinusPlacement.Apply(*m_minus);
    kSwitchPlacement.Apply(*m_powerSwitch);
    kPanelPlacement.Apply(*m_panel);
    kPlatePlacement.Apply(*m_plate);
}

void KxH459::DrawStaticParts(int mode) {
    m_plus->DrawNamed(plusTerminal, mode);
    m_minus->DrawNamed(minusTerminal, mode);
    m_powerSwitch->DrawNamed(kSwitchName, mode);
    m_panel->Draw(mode);
    m_plate->Draw(mode);
}

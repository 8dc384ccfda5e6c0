// The limit switch assembly's 3-D layout: where its jacks, switches, arms, plates, blocks, rail, base
// and name plate stand, each unit shifted with its arm, and the drawing with the pick names.
#include "KxH465.h"
#include "KxH465Parts.h"

#include "framework/electrical/KxPlacement.h"
#include "framework/equipment/KxTravelRoom.h"
#include "framework/fittings/KxP8612.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <algorithm>

namespace {

struct UnitPart {
    KxH465::Unit unit;
    int color;
    KxPlacement placement;
};

// By terminal: the right unit's NC, Common and NO, then the left unit's Common, NO and NC.
constexpr UnitPart kJacks[KxH465::jackCount] = {
    {KxH465::right, 55, {48.5, 39, 55, 0}}, {KxH465::right, 49, {33.5, 39, 55, 0}},
    {KxH465::right, 48, {18.5, 39, 55, 0}}, {KxH465::left, 49, {-33.5, 39, 55, 0}},
    {KxH465::left, 48, {-48.5, 39, 55, 0}}, {KxH465::left, 55, {-18.5, 39, 55, 0}},
};
constexpr KxPlacement kPanels[KxH465::unitCount] = {{-33.5, 39, 52.5, 0}, {33.5, 39, 52.5, 0}};
constexpr KxPlacement kBlocks[KxH465::unitCount] = {{-21.5, 20, 27, 90}, {21.5, 20, 27, 90}};
constexpr KxPlacement kBasePlacement{-39, -18, 10.5, 0};
// The base's back edge, its boxes reaching 47 back from its placement.
constexpr LONG kBaseBack = 29;
constexpr KxPlacement kPlatePlacement{50, 50, 0, 180};
// The switches: the right one hangs upside down.
constexpr double kSwitchY = 57.0;
constexpr double kSwitchX = 46.0;
constexpr double kSwitchAngle = 270.0;
constexpr double kArmY = -6.25;
constexpr double kArmZ = 34.5;
constexpr double kMountingX = -49.0;
constexpr double kMountingWidth = 100.0;

} // namespace

void KxH465::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i)
        m_jacks[i]->SetColor(kJacks[i].color);
    for (auto& arm : m_arms) {
        arm->SetDirectionXYZ(0.0, -1.0, 0.0);
        arm->SetAngle(0.0);
    }
    m_switches[right]->SetDirectionXYZ(0.01, 0.0, -1.0);
    m_switches[left]->SetDirectionXYZ(0.0, 0.0, 1.0);
    for (auto& unitSwitch : m_switches)
        unitSwitch->SetAngle(kSwitchAngle);
    m_rail->SetPositionXYZ(59.5, 4.0, 34.5);
    m_rail->SetDirectionXYZ(-1.0, 0.0, 0.0);
    m_rail->SetAngle(190.0);
    kBasePlacement.Apply(*m_base);
    kPlatePlacement.Apply(*m_plate);
    m_mounting->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_mounting->SetAngle(0.0);
    PlaceUnits();
}

void KxH465::PlaceUnits() {
    const double armX[unitCount] = {m_armX[left].load(), m_armX[right].load()};
    const double shift[unitCount] = {armX[left] + startX, armX[right] - startX};
    auto shifted = [&](Unit unit, KxPlacement placement) {
        placement.x += shift[unit];
        return placement;
    };
    for (size_t i = 0; i < m_jacks.size(); ++i)
        shifted(kJacks[i].unit, kJacks[i].placement).Apply(*m_jacks[i]);
    for (const Unit unit : {left, right}) {
        shifted(unit, kPanels[unit]).Apply(*m_panels[unit]);
        shifted(unit, kBlocks[unit]).Apply(*m_blocks[unit]);
        m_arms[unit]->SetPositionXYZ(armX[unit], kArmY, kArmZ);
    }
    m_switches[right]->SetPositionXYZ(kSwitchX + shift[right], kSwitchY, 51.5);
    m_switches[left]->SetPositionXYZ(-kSwitchX + shift[left], kSwitchY, 34.5);
    m_mounting->SetPositionXYZ(kMountingX + shift[left], 78.0, 38.0);
    m_mounting->SetSizeXYZ(kMountingWidth - shift[left] + shift[right], 13.0, 10.0);
    SetGraphicModified();
}

void KxH465::GetBoundingRect(int code, RECT& rect) {
    if (code != kxBodyCode) return KxModelElec::GetBoundingRect(code, rect);
    GetFootprint(rect);
    rect.top = std::min(rect.top, kBaseBack);
}

// Pick names: the jacks 1 to 6, then the switches 8 and 9 and the arms 10 and 11; the mounting
// terminal is not drawn.
void KxH465::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    name = mountingTerminal + 1;
    m_switches[right]->DrawNamed(name++, mode);
    m_switches[left]->DrawNamed(name++, mode);
    m_arms[left]->DrawNamed(name++, mode);
    m_arms[right]->DrawNamed(name++, mode);
    for (const Unit unit : {left, right}) {
        m_panels[unit]->Draw(mode);
        m_blocks[unit]->Draw(mode);
    }
    m_rail->Draw(mode);
    m_base->Draw(mode);
    m_plate->Draw(mode);
}

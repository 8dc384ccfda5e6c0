// The photoelectric switch's 3-D assembly: where its five jacks, sensing zone, housing, plate, sensor
// head and LED stand, and the drawing with the pick names of the jacks and the LED.
#include "KxH483.h"
#include "KxH483Parts.h"

#include "framework/electrical/KxPlacement.h"
#include "framework/equipment/KxTravelRoom.h"
#include "framework/graphics/KxPlace.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <algorithm>

namespace {

struct Colored {
    int color;
    KxPlacement placement;
};

// By terminal: NO black, the supply's "+" red, NC red, the common grey, the supply's "-" black.
constexpr Colored kJacks[KxH483::jackCount] = {
    {48, {-15, -8.07, 73.06, -90}}, {55, {-7.5, -24.07, 73.06, -90}}, {55, {15, -8.07, 73.06, -90}},
    {49, {0, -8.07, 73.06, -90}},   {48, {7.5, -24.07, 73.06, -90}},
};
constexpr KxPlacement kZonePlacement{-15, 40, 20, 0};
constexpr double kZoneSize[3] = {30, 140, 30};
constexpr KxPlacement kHousingPlacement{-20, 16, 10.49, -90};
constexpr KxPlacement kPlatePlacement{50, -25, 0, 90};
// The sensor head's end, tipped a little up, reaches this far back: beyond the footprint.
constexpr LONG kHeadReach = 46;

// The LED on the housing's top, in front of the supply's jacks, where the close-up and the view
// from the bench's front both see it.
constexpr KxPlace kLedPlace{0.0, -39.0, 73.06, 0.0};
} // namespace

void KxH483::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < m_jacks.size(); ++i) {
        m_jacks[i]->SetColor(kJacks[i].color);
        kJacks[i].placement.Apply(*m_jacks[i]);
    }
    kZonePlacement.Apply(*m_zone);
    m_zone->SetSizeXYZ(kZoneSize[0], kZoneSize[1], kZoneSize[2]);
    kHousingPlacement.Apply(*m_housing);
    kPlatePlacement.Apply(*m_plate);
    KxPut(*m_head, {0.0, 44.45, 30.88, 180.0, 0.0, 0.99, 0.12});
    KxPut(*m_led, kLedPlace);
}

void KxH483::GetBoundingRect(int code, RECT& rect) {
    if (code != kxBodyCode) return KxModelElec::GetBoundingRect(code, rect);
    GetFootprint(rect);
    rect.top = std::max(rect.top, kHeadReach);
}

void KxH483::DrawStaticParts(int mode) {
    unsigned name = 1;
    for (const auto& jack : m_jacks)
        jack->DrawNamed(name++, mode);
    m_housing->Draw(mode);
    m_plate->Draw(mode);
    m_head->Draw(mode);
    m_led->DrawNamed(ledPart, mode);
}

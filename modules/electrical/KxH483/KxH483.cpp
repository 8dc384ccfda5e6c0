#include "KxH483.h"
#include "KxH483Ids.h"
#include "KxH483Parts.h"

#include "framework/electrical/KxSensorRecord.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <cmath>
#include <numbers>
#include <string>

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH483",
    .commandBase = ID_PHOTOELECTRIC_SWITCH,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 35, 60, -35},
};

// By terminal: NO, the supply's "+", NC, the common, the supply's "-".
constexpr int kJackNames[KxH483::jackCount] = {IDS_NO_TERMINAL, IDS_PLUS_TERMINAL, IDS_NC_TERMINAL,
                                               IDS_COMMON_TERMINAL, IDS_MINUS_TERMINAL};
// The targets that are seen whatever their rod: the hydraulic motor under both of its names.
constexpr const char* kAlwaysSeen[] = {"KxH498", "KxH450"};
// The beam runs along the rod when the target's and the switch's headings are this close to square.
constexpr double kAlongBeam = 0.05;
// Headings within this of the bench's axes count as along them.
constexpr double kOnAxis = 0.9;
// A switching point lands half a millimetre beyond the line at which the rod is seen.
constexpr double kLanding = 0.5;

// From above and in front, tipped enough that a plug in a jack shows its length, and far enough off
// (magnified to make up for it) that the plugs rising from the front jacks stay beyond the view's
// near plane: from 150 mm above the housing they were cut away, and the jacks looked empty.
KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.2, 0.45, 0.0), KxPoint3D(0.0, -10.0, 30.0, 1.0), 450, 1.4, 250,
                            250);
}

} // namespace

KxH483::KxH483(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_zone(std::make_unique<KxTerminalVirtualM>(this, drawFlags)),
      m_housing(std::make_unique<KxP8409>(this, drawFlags)),
      m_plate(std::make_unique<KxP8719>(this, drawFlags)),
      m_head(std::make_unique<KxOpticalSensor>(this, drawFlags)),
      m_led(std::make_unique<KxMiniLed>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i)
        m_jacks[static_cast<size_t>(i)] = AddJack(i + 1, kJackNames[i], drawFlags);
    SetTerminal(zone - 1, m_zone.get());
    SetSubPart(0, m_led.get());
    m_led->SetNameId(IDS_LED);
    m_mountingTerminal = zone;
    SetFrontPanel(m_housing.get());
    LayOut();
    m_led->SetColor(ledOff);
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

KxH483::~KxH483() = default;

int KxH483::TerminalState(int terminal) {
    if (terminal == plus || terminal == minus) return kxLoadInput;
    const bool on = m_output.load();
    const Contact contacts[] = {{common, normallyClosed, !on}, {common, normallyOpen, on}};
    return ContactState(contacts, terminal);
}

// The rod's end on the bench axis, from the target's reference and heading and its piston position,
// against the switch's own place on that axis.
KxH483::Sight KxH483::Look() {
    KxCOMObject target;
    int targetTerminal = 0;
    m_zone->GetPartner(target, &targetTerminal);
    const double a = target.GetDisplayAngle() * std::numbers::pi / 180.0;
    const double b = GetAngle() * std::numbers::pi / 180.0;
    double reference = 0.0;
    double piston = 0.0;
    target.GetTerminalValue(kxSwitchingPointValue, -1, reference);
    target.GetTerminalValue(kxRodPositionValue, targetTerminal, piston);
    const double rodEnd = reference + (std::cos(a) + std::sin(a)) * piston;
    const KxPoint3D own = GetPosition();
    const double e = rodEnd - (own.x * std::fabs(std::cos(b)) + own.y * std::fabs(std::sin(b)));
    const bool reversed = std::cos(b) < -kOnAxis || std::fabs(std::sin(b)) > kOnAxis;
    const double sinA = std::fabs(std::sin(a));
    const double cosB = std::fabs(std::cos(b));
    return {reversed ? -e : e, sinA - kAlongBeam < cosB && cosB < sinA + kAlongBeam, std::cos(a - b), piston};
}

bool KxH483::Detects() {
    KxCOMObject target;
    m_zone->GetPartner(target, nullptr);
    std::string name;
    target.GetComponentName(name);
    for (const char* seen : kAlwaysSeen)
        if (name == seen) return true;
    const Sight sight = Look();
    if (sight.blocked) return false;
    return sight.alignment > 0.0 ? sight.distance > -reach : sight.distance < reach;
}

void KxH483::UpdateDevice(int& flags, bool& changed) {
    const bool powered = KxModelElec::IsPowered(plus, minus);
    m_head->SetState(powered);
    if (m_powered.exchange(powered) != powered) ChangedOnScreen(changed, true);
    const bool output = powered && m_zone->IsLinked() && Detects();
    if (m_output.exchange(output) != output) {
        m_led->SetColor(output ? ledOn : ledOff);
        // The LED shows the change at once, also where nothing else on the bench moves.
        ChangedOnScreen(changed, true);
        ChangedForOthers(flags);
    }
}

void KxH483::GetTerminalValue(int quantity, int terminal, double& value) {
    if (quantity == kxRevolutionsValue) {
        value = 0.0;
        if (!m_zone->IsLinked() || !m_output.load()) return;
        KxCOMObject target;
        int targetTerminal = 0;
        m_zone->GetPartner(target, &targetTerminal);
        target.GetTerminalValue(kxRevolutionsValue, targetTerminal, value);
        return;
    }
    if (quantity != kxSwitchingPointValue) {
        KxModelElec::GetTerminalValue(quantity, terminal, value);
        return;
    }
    // Travel towards the beam ends a step half a millimetre past the line at which the rod is seen;
    // travel away from it, half a millimetre short of that line on the far side.
    const double direction = value == 1.0 ? 1.0 : -1.0;
    value = direction * kxNoSwitchingPoint;
    if (!m_zone->IsLinked()) return;
    const Sight sight = Look();
    if (sight.blocked) return;
    const bool towards = direction > 0.0 ? sight.alignment > 0.0 : sight.alignment < 0.0;
    if (towards) {
        if (sight.distance < -reach) value = sight.piston - (sight.distance + reach - kLanding) * direction;
    } else if (sight.distance > -reach) {
        value = sight.piston + (sight.distance + reach + kLanding) * direction;
    }
}

// A restored switch shows its flags at once, not only at their next change.
void KxH483::SerializeState(KxMemoryArchive& archive, bool storing) {
    kxelec::SerializeSensor(archive, storing, m_output, m_powered);
    if (storing) return;
    m_head->SetState(m_powered.load());
    m_led->SetColor(m_output.load() ? ledOn : ledOff);
    SetGraphicModified();
}

#include "KxVoltProbe.h"
#include "KxSelector.h"
#include "KxVoltProbeIds.h"
#include "KxVoltProbeParts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxLed.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"
#include "platform/resources.h"

static_assert(IDB_JACK_FACE == KxJackMiniF::kFaceBitmap &&
              IDR_EQUIPMENT_MENU == KxModelElec::kElecEquipmentMenu &&
              IDR_CONTEXT_MENU == KxModelElec::kElecContextMenu);

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxVoltProbe",
    .commandBase = ID_VOLT_PROBE,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
};

constexpr int32_t kProbeStateVersion = 1;
constexpr int kPositions = 2;
constexpr int kRange = 90;
constexpr int kBodyTexture = 0;
constexpr int kBodyTextureVariant = 0;
// The selector's part number in pick paths: after the two jacks.
constexpr UINT kSelectorPart = 3;

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.40167, 0.398, 0.0), KxPoint3D(1.594, 5.4, 24.181, 1.0), 300,
                            1.0, 200, 250);
}

constexpr int Bit(int terminal) {
    return 1 << terminal;
}

} // namespace

KxVoltProbe::KxVoltProbe(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_jacks{AddJack(1, IDS_TERMINAL_1, drawFlags),
                                  AddJack(2, IDS_TERMINAL_2, drawFlags)},
      m_selector(std::make_unique<KxSelector>(this, drawFlags)),
      m_body(std::make_unique<KxP8108>(this, drawFlags)),
      m_led(std::make_unique<KxProbeLed>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    SetSubPart(0, m_selector.get());
    SetSubPart(1, m_led.get());
    m_selector->SetNameId(IDS_SELECTOR_V);
    m_led->SetNameId(IDS_LED);
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
    m_body->SetTextureName(m_typeName);
    m_body->SetTextureVariant(kBodyTextureVariant);
    m_body->SetTextureResource(IDB_BODY, kBodyTexture);
    m_selector->SetFaceBitmap(IDB_SELECTOR_FACE);
    m_selector->SetPositionCount(kPositions);
    m_selector->SetRange(kRange);
    m_selector->SetPosition(voltageTest);
}

KxVoltProbe::~KxVoltProbe() = default;

KxLed& KxVoltProbe::GetLed() const {
    return m_led->GetLed();
}

void KxVoltProbe::GetToolTipText(KxUIntArray path, std::string& text) {
    // The part is the path's second name, whatever the pick found inside it.
    const bool selector = path.size() >= 2 && path[1] == kSelectorPart;
    KxModelElec::GetToolTipText(path, text);
    if (selector)
        pf::LoadString(m_selector->GetPosition() == continuityTest ? IDS_SELECTOR_C : IDS_SELECTOR_V, text);
}

void KxVoltProbe::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

// The feed is answered only to the probe's own question: to every other device a supply's "+" met
// by the tester's battery would be a short across the supply.
int KxVoltProbe::TerminalState(int terminal) {
    if (m_selector->GetPosition() != continuityTest || m_tracer.load() != std::this_thread::get_id())
        return kxLoadInput;
    m_reached |= Bit(terminal);
    return kxSupplyPlus;
}

KxVoltProbe::Seen KxVoltProbe::Trace(int terminal) {
    m_reached = 0;
    m_tracer.store(std::this_thread::get_id());
    const int state = LinkState(terminal);
    m_tracer.store(std::thread::id());
    const int other = terminal == 1 ? 2 : 1;
    return {(m_reached & Bit(other)) != 0, state};
}

void KxVoltProbe::UpdateDevice(int&, bool& changed) {
    bool lit = false;
    if (m_selector->GetPosition() != continuityTest) {
        lit = IsLit(1, 2);
    } else if (IsLinked(1) && IsLinked(2)) {
        // A jack sees a live state when the feed comes round from the other jack, or when a load
        // answers there and no supply does. A supply's "+" is not the tester's feed: across an open
        // contact with the "+" on one side the LED stays dark.
        const auto live = [](const Seen& seen) { return seen.fedBack || seen.state == kxLoadInput; };
        lit = live(Trace(1)) && live(Trace(2));
    }
    if (m_lit.exchange(lit) == lit) return;
    ChangedOnScreen(changed, true);
}

// A record that cannot be read leaves the selector as it was: the selector checks all of its record
// before it applies any of it.
void KxVoltProbe::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kProbeStateVersion);
        m_selector->SerializeState(archive, true);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kProbeStateVersion) throw "Unknown file format!";
    m_selector->SerializeState(archive, false);
}

#include "KxH462.h"
#include "KxH462Ids.h"
#include "KxSwitch3.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/KxP8339.h"
#include "framework/electrical/KxP8754.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH462",
    .commandBase = ID_PUSHBUTTON_STATION,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-35, 85, 35, -85},
};

constexpr int32_t kStateVersion = 1;
constexpr int kJackNames[KxH462::jackCount] = {IDS_NC_TERMINAL, IDS_NO_TERMINAL, IDS_NC_TERMINAL,
                                               IDS_NO_TERMINAL};
constexpr int kButtonNames[KxH462::buttonCount] = {IDS_NO_PUSHBUTTON, IDS_NC_PUSHBUTTON};

// From the front, as the relay's: seen from the front right, the words on the panel stood turned
// aside in the close-up.
KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.6, 0.55, 0.0), KxPoint3D(5.0, -15.0, 21.0, 1.0), 210, 1.0, 250,
                            250);
}

} // namespace

KxH462::KxH462(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_panel(std::make_unique<KxP8339>(this, drawFlags)),
      m_plate(std::make_unique<KxP8754>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i)
        m_jacks[static_cast<size_t>(i)] = AddJack(i + 1, kJackNames[i], drawFlags);
    for (int i = 0; i < buttonCount; ++i) {
        auto& button = m_buttons[static_cast<size_t>(i)];
        button = std::make_unique<KxSwitch3>(this, drawFlags);
        button->SetNameId(kButtonNames[i]);
        SetSubPart(i, button.get());
    }
    SetFrontPanel(m_panel.get());
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

KxH462::~KxH462() = default;

int KxH462::TerminalState(int terminal) {
    const Contact contacts[] = {
        {1, 3, m_buttons[ncButton]->GetState() == 0},
        {2, 4, m_buttons[noButton]->GetState() == 1},
    };
    return ContactState(contacts, terminal);
}

void KxH462::UpdateDevice(int& flags, bool&) {
    for (const auto& button : m_buttons)
        if (button->Settle()) ChangedForOthers(flags);
}

int KxH462::JackNumber(int terminal) const {
    return terminal <= 2 ? 1 : 2;
}

// The buttons stay out of the record on purpose: a button latched with the control key comes back
// released, and a snapshot put back into a station leaves its buttons as they are.
void KxH462::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
}

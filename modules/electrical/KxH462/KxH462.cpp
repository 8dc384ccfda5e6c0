#include "KxH462.h"
#include "KxH462Ids.h"
#include "KxSwitch3.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/KxP8339.h"
#include "framework/electrical/KxP8754.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"

static_assert(IDB_PANEL == KxFrontPanel::kPictureBitmap &&
              IDB_CATALOGUE == KxModelElec::kElecCatalogueBitmap &&
              IDB_JACK_FACE == KxJackMiniF::kFaceBitmap);

namespace {

constexpr char kModelName[] = "KxH462";
constexpr int32_t kStateVersion = 1;
constexpr RECT kFootprint{-35, 85, 35, -85};
constexpr int kJackNames[KxH462::jackCount] = {IDS_NC_TERMINAL, IDS_NO_TERMINAL, IDS_NC_TERMINAL,
                                               IDS_NO_TERMINAL};
constexpr int kButtonNames[KxH462::buttonCount] = {IDS_NO_PUSHBUTTON, IDS_NC_PUSHBUTTON};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.4, -0.4, 0.5, 0.0), KxPoint3D(5.0, -15.0, 21.0, 1.0), 210, 1.0, 250,
                            250);
}

template <class Part, size_t N>
std::array<std::unique_ptr<Part>, N> MakeEach(KxGraphicObject* owner, int flags) {
    std::array<std::unique_ptr<Part>, N> parts;
    for (auto& part : parts)
        part = std::make_unique<Part>(owner, flags);
    return parts;
}

} // namespace

KxH462::KxH462(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_jacks(MakeEach<KxJackMiniF, jackCount>(this, drawFlags)),
      m_buttons(MakeEach<KxSwitch3, buttonCount>(this, drawFlags)),
      m_panel(std::make_unique<KxP8339>(this, drawFlags)),
      m_plate(std::make_unique<KxP8754>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i) {
        SetTerminal(i, m_jacks[static_cast<size_t>(i)].get());
        m_jacks[static_cast<size_t>(i)]->SetNameId(kJackNames[i]);
    }
    for (int i = 0; i < buttonCount; ++i) {
        SetSubPart(i, m_buttons[static_cast<size_t>(i)].get());
        m_buttons[static_cast<size_t>(i)]->SetNameId(kButtonNames[i]);
    }
    SetFrontPanel(m_panel.get());
    LayOut();
    SetGraphicModified();
    m_typeName = kModelName;
    m_commandBase = ID_PUSHBUTTON_STATION;
    SetMenuId(kxEquipmentMenu, IDR_EQUIPMENT_MENU);
    SetMenuId(kxContextMenu, IDR_CONTEXT_MENU);
    m_toolTipTitle = IDS_TITLE;
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

KxH462::~KxH462() = default;

void KxH462::GetFootprint(RECT& rect) {
    rect = kFootprint;
}

int KxH462::TerminalState(int terminal) {
    const Contact contacts[] = {
        {1, 3, m_buttons[ncButton]->GetState() == 0},
        {2, 4, m_buttons[noButton]->GetState() == 1},
    };
    return ContactState(contacts, terminal);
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

/*
 * Builds the power unit from its separate 3-D pieces and saves and restores its state. One array
 * owns the pieces, while plain typed pointers give the equations, the drawing and the record
 * access to the few that carry behaviour. The constructor creates the pieces, then publishes
 * ports, attachment, switch and knob as terminals and sub-parts, and places everything last. A
 * stored record holds the knob, the switch, the cut-away, the lift and the last relief setting;
 * piece heights are derived again from the lift.
 */
#include "KxH414.h"
#include "KxCutViewH414.h"
#include "KxH414Ids.h"
#include "KxH414Parts.h"
#include "KxP8206.h"
#include "KxReliefValveH414.h"
#include "KxSwitch0.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxStoredNumber.h"
#include "framework/cutview/KxCutView.h"
#include "framework/parts/KxTerminalHydM.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH414",
    .commandBase = ID_POWER_UNIT,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
};

// Written first in each record and compared for equality on reading. A change to the fields or
// their order in StoreState needs a new number, since nothing else tells two layouts apart.
constexpr int32_t kStateVersion = 1;
// Mounting heights: on top of a port, and on the lifting attachment.
constexpr double kPortMountHeight = 720.0;
constexpr double kAttachmentMountHeight = 760.0;

// The close-up looks at the front panel with the switch and the knob, which faces -y, from a little
// above it.
KxCloseParam CloseUpView() {
    KxCloseParam view;
    // The fourth component is 0 for a direction and 1 for a point. The vector is about one unit
    // long (0.8281 + 0.1764 = 1.0045) and tilts about 25 degrees from the horizontal.
    view.direction = KxPoint3D(0.0, -0.91, 0.42, 0.0);
    view.target = KxPoint3D(0.0, 0.0, 450.0, 1.0);
    view.eyeDistance = 900;
    view.param1 = 250;
    view.param2 = 250;
    return view;
}

} // namespace

// The typed pointer is taken before the move empties the argument, and stays valid while the array
// slot keeps its object. A second call for the same piece would destroy the first object and leave
// earlier pointers dangling.
template <class T> T* KxH414::Own(Piece piece, std::unique_ptr<T> object) {
    T* raw = object.get();
    m_pieces[piece] = std::move(object);
    return raw;
}

KxH414::KxH414(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH414>(); }) {
    m_drawFlags = drawFlags;
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());

    m_returnPort = Own(returnPort, std::make_unique<KxTerminalHydM>(this, drawFlags));
    m_pressurePort = Own(pressurePort, std::make_unique<KxTerminalHydM>(this, drawFlags));
    Own(p8192, std::make_unique<KxP8192>(this, drawFlags));
    Own(reservoir, std::make_unique<KxReservoir>(this, drawFlags));
    Own(tempLevelIndicator, std::make_unique<KxTempLevelIndicator>(this, drawFlags));
    Own(cap, std::make_unique<KxCap>(this, drawFlags));
    m_reliefKnob = Own(reliefKnob, std::make_unique<KxReliefValveH414>(this, drawFlags));
    Own(p8199, std::make_unique<KxP8199>(this, drawFlags));
    Own(p8458First, std::make_unique<KxP8458>(this, drawFlags));
    Own(p8458Second, std::make_unique<KxP8458>(this, drawFlags));
    Own(p8164, std::make_unique<KxP8164>(this, drawFlags));
    Own(p8465First, std::make_unique<KxP8465>(this, drawFlags));
    Own(p8465Second, std::make_unique<KxP8465>(this, drawFlags));
    Own(p8437, std::make_unique<KxP8437>(this, drawFlags));
    Own(p8451, std::make_unique<KxP8451>(this, drawFlags));
    Own(p8157, std::make_unique<KxP8157>(this, drawFlags));
    Own(filter, std::make_unique<KxFilter>(this, drawFlags));
    Own(electricMotor, std::make_unique<KxElectricMotor>(this, drawFlags));
    m_frontPanel = Own(p8227, std::make_unique<KxP8227>(this, drawFlags));
    m_liftingAttachment = Own(liftingAttachment, std::make_unique<KxP8206>(this, drawFlags));
    Own(p8213, std::make_unique<KxP8213>(this, drawFlags));
    m_powerSwitch = Own(powerSwitch, std::make_unique<KxSwitch0>(this, drawFlags));
    Own(liftingFrame, std::make_unique<KxLiftingFrame>(this, drawFlags));
    for (Piece caster : {p8115First, p8115Second, p8115Third, p8115Fourth})
        Own(caster, std::make_unique<KxP8115>(this, drawFlags));

    m_returnPort->SetNameId(IDS_RETURN_PORT);
    m_pressurePort->SetNameId(IDS_PRESSURE_PORT);
    m_liftingAttachment->SetNameId(IDS_LIFTING_ATTACHMENT);
    m_powerSwitch->SetNameId(IDS_POWER_SWITCH);
    m_reliefKnob->SetNameId(IDS_RELIEF_VALVE);
    // These indices run parallel to the pick names used in drawing: terminals 0 to 2 are drawn as
    // 1 to 3, sub-parts 0 and 1 as 4 and 5.
    SetTerminal(0, m_returnPort);
    SetTerminal(1, m_pressurePort);
    SetTerminal(2, m_liftingAttachment);
    SetSubPart(0, m_powerSwitch);
    SetSubPart(1, m_reliefKnob);

    m_liftingAttachment->SetValue(kxLoadValue, hangingLoad);
    m_reliefKnob->SetDialogTitleId(IDS_KNOB_TITLE);
    m_reliefKnob->SetCaptionId(IDS_KNOB_CAPTION, 0);
    // Starting from the knob's present setting keeps the first Integrate from taking it for a
    // change and requesting a new solution.
    m_lastSetting = GetReliefSetting();
    // Has to follow all the Own calls, because the layout dereferences the slot of every piece it
    // places.
    LayOut();
}

KxH414::~KxH414() = default;

void KxH414::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_reliefKnob->SetTitle(name);
    m_cutAway.SetInstanceName(name);
}

void KxH414::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

// Only the floor takes the unit as a whole; lines link to its ports.
int KxH414::AcceptsTerminalType(int type) {
    return type == kxFloorType ? 1 : 0;
}

// The first path entry selects the place by its pick name; an empty path or another name gives 0.
// At a lift of 20 the ports return 740, while the attachment still returns 760.
double KxH414::GetMountHeight(KxUIntArray& path) {
    if (path.empty()) return 0.0;
    switch (path[0]) {
    case 1:
    case 2:
        return kPortMountHeight + m_lift;
    case 3:
        return kAttachmentMountHeight;
    default:
        return 0.0;
    }
}

// A record that cannot be read leaves the unit as it was: the state before the read is kept aside
// and put back, so that a knob or switch read early is not left half-restored.
void KxH414::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        StoreState(archive);
        return;
    }
    // LoadState may throw halfway, so whatever it changes before that point must also be in
    // StoreState's record, or it could not be put back.
    KxLoadOrRestore(
        archive, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

// The fields carry no tags, so LoadState must read them in exactly this order.
void KxH414::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_reliefKnob->SerializeState(archive, true);
    m_powerSwitch->SerializeState(archive, true);
    m_cutAway.Store(archive);
    archive.WriteDouble(m_lift);
    archive.WriteDouble(m_lastSetting);
}

void KxH414::LoadState(KxMemoryArchive& archive) {
    int32_t version = 0;
    archive.ReadInt(version);
    // Tested before any member is touched. The thrown value is a string literal, which a handler
    // receives as const char*.
    if (version != kStateVersion) throw "Unknown file format!";
    m_reliefKnob->SerializeState(archive, false);
    m_powerSwitch->SerializeState(archive, false);
    m_cutAway.Load(archive);
    double lift = 0.0;
    double lastSetting = 0.0;
    archive.ReadDouble(lift).ReadDouble(lastSetting);
    m_lift = KxCheckedRead(lift, kxstored::kPosition);
    // Kept as stored, not recomputed from the knob: a half-turned knob gives 200 + 700 × 0.5 =
    // 550, and a stored 550 then causes no new solution at the next Integrate.
    m_lastSetting = KxCheckedSetting(lastSetting, lowestSetting, highestSetting);
    SetGraphicModified();
    // The pieces' heights belong to no record: they follow the stored lift at once.
    if (lift == m_appliedLift) return;
    // Heights are set absolutely, not added to the present ones: a lift of 30 puts the ports at 30
    // + 110 + 597.5 = 737.5 from wherever they stood.
    ApplyVerticalLayout(lift);
    // UpdateLift compares against this value at the next Draw, so it must match the heights just
    // set, or a needed move could be skipped.
    m_appliedLift = lift;
}

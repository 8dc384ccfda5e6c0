#include "KxCylinderModel.h"
#include "KxCutViewCylinder.h"
#include "KxCylinderParts.h"
#include "KxShaft.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxTravelRoom.h"
#include "framework/fittings/KxP8297.h"
#include "framework/graphics/KxPlace.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/parts/KxTerminalMagnetic.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <algorithm>
#include <cmath>

namespace {

using Triple = KxCylinderData::Triple;

constexpr int32_t kStateVersion = 2;
constexpr UINT kRotateCommand = 42002;
// The mounting terminal (the cam zone) and the part that answers for the component's coupling point.
constexpr int kMountingTerminal = KxCylinderModel::camZone + 1;
constexpr int kRodTerminal = KxCylinderModel::rod + 1;
constexpr int kOwnCouplingPoint = 0;
constexpr char kLoadDeviceName[] = "KxH486";
// Terminal types the cylinder can be linked by: the default, the load device's rod coupling and the
// power unit's lifting coupling.
constexpr int kAcceptedTypes[] = {kxNoTerminalType, kxRodCouplingType, kxLiftingCouplingType};
constexpr double kMagnetTravel = 97.0;

constexpr Triple kUp{0.0, 0.0, 1.0};
constexpr double kPortHeight = 72.0;
constexpr double kFittingHeight = 58.5;
constexpr double kPortY = 7.8;
constexpr double kPortAngle = 270.0;
constexpr double kTurnedAround = 180.0;
constexpr Triple kRodPosition{-80.35, 8.2, 42.25};
constexpr Triple kRodAxis{1.0, 0.0, 0.0};
constexpr Triple kCamPosition{66.0, -7.5, 28.5};
constexpr Triple kCamSize{141.0, 30.5, 28.5};
constexpr Triple kMagnetAxis{0.0, -0.71, 0.71};
// The body, turned around at its x, reaches this far beyond it away from the rod, and half its width
// to each side of the ports' line; the rod end reaches this far beyond the rod's bar, and half its
// width to each side of the rod's line.
constexpr double kBodyBehind = 11.0;
constexpr double kBodyHalfWidth = 25.25;
constexpr double kRodEndReach = 48.32;
constexpr double kRodEndHalfWidth = 14.25;

KxCloseParam CloseUpView() {
    KxCloseParam view;
    view.direction = KxPoint3D(0.0, -0.87, 0.5, 0.0);
    view.target = KxPoint3D(0.0, 0.0, 50.0, 0.0);
    view.eyeDistance = 400;
    view.param1 = 350;
    view.param2 = 250;
    return view;
}

// Greys every item of the command, in the pop-ups too.
void Grey(std::vector<pf::MenuItem>& items, UINT command) {
    for (pf::MenuItem& item : items) {
        if (item.id == command) item.flags |= MF_GRAYED;
        Grey(item.items, command);
    }
}

// A position read from a record is kept within the stroke (a number that is none reads as retracted).
double WithinStroke(double position) {
    return std::isnan(position) ? 0.0 : std::clamp(position, 0.0, kxcylinder::stroke);
}

} // namespace

KxCylinderModel::KxCylinderModel(KxEquipment* owner, int drawFlags, const KxCylinderData& data)
    : KxModelHyd(owner), m_data(data),
      m_cutAway([&data] { return std::make_unique<KxCutViewCylinder>(data); }) {
    m_drawFlags = drawFlags;
    m_body.reset(data.createBody(this, drawFlags));
    for (auto& port : m_ports)
        port = std::make_unique<KxTerminalHydM>(this, drawFlags);
    for (auto& fitting : m_fittings)
        fitting = std::make_unique<KxP8297>(this, drawFlags);
    m_rod = std::make_unique<KxShaft0>(this, drawFlags);
    m_plate = std::make_unique<KxP8486>(this, drawFlags);
    m_camZone = std::make_unique<KxTerminalVirtualF>(this, drawFlags);
    for (auto& slot : m_magnetSlots)
        slot = std::make_unique<KxTerminalMagnetic>(this);

    SetTerminal(rodEndPort, m_ports[rodEndPort].get());
    SetTerminal(capEndPort, m_ports[capEndPort].get());
    SetTerminal(rod, m_rod.get());
    SetTerminal(camZone, m_camZone.get());
    SetTerminal(firstMagnetSlot, m_magnetSlots[0].get());
    SetTerminal(secondMagnetSlot, m_magnetSlots[1].get());
    LayOut();

    Declare(data.declaration);
    m_mountingTerminal = kMountingTerminal;
    m_ports[rodEndPort]->SetNameId(kxcylinder::rodEndPortNameId);
    m_ports[capEndPort]->SetNameId(kxcylinder::capEndPortNameId);
    m_rod->SetNameId(data.rodNameId);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());

    for (auto& slot : m_magnetSlots)
        slot->SetHomePoint(slot->GetPosition());
    m_rod->SetHomePoint(m_rod->GetPosition());
}

KxCylinderModel::~KxCylinderModel() = default;

void KxCylinderModel::LayOut() {
    KxPut(*m_body, {m_data.bodyX, kPortY, 17.0, kTurnedAround});
    KxPut(*m_ports[rodEndPort], {m_data.rodEndPortX, kPortY, kPortHeight, kPortAngle});
    KxPut(*m_ports[capEndPort], {m_data.capEndPortX, kPortY, kPortHeight, kPortAngle});
    KxPut(*m_fittings[rodEndPort], {m_data.rodEndPortX, kPortY, kFittingHeight, kPortAngle});
    KxPut(*m_fittings[capEndPort], {m_data.capEndPortX, kPortY, kFittingHeight, kPortAngle});
    KxPut(*m_rod,
          {kRodPosition[0], kRodPosition[1], kRodPosition[2], 0.0, kRodAxis[0], kRodAxis[1], kRodAxis[2]});
    KxPut(*m_plate, {m_data.plateX, 58.0, 0.0, kTurnedAround});
    KxPut(*m_camZone, {kCamPosition[0], kCamPosition[1], kCamPosition[2], 0.0});
    m_camZone->SetSizeXYZ(kCamSize[0], kCamSize[1], kCamSize[2]);
    for (auto& slot : m_magnetSlots) {
        KxPut(*slot, {m_data.magnetHome[0], m_data.magnetHome[1], m_data.magnetHome[2], 0.0, kMagnetAxis[0],
                      kMagnetAxis[1], kMagnetAxis[2]});
        slot->SetParameter(kMagnetTravel);
    }
}

void KxCylinderModel::GetBoundingRect(int code, RECT& rect) {
    if (code == kxTravelCode) {
        // The body behind the footprint, out to its cap-end block.
        rect = RECT{static_cast<LONG>(std::floor(m_data.bodyX - kBodyBehind)),
                    static_cast<LONG>(std::ceil(kPortY + kBodyHalfWidth)), kxcylinder::footprint.left,
                    static_cast<LONG>(std::floor(kPortY - kBodyHalfWidth))};
        return;
    }
    if (code == kxSweepCode) {
        // The rod with its rod end, from the front of the footprint out to the rod fully out, as
        // wide as the rod end: the same whether the rod is in or out now.
        const double rodOut = kRodPosition[0] + KxShaft0::rodLength + kRodEndReach + m_rod->GetMaxTravel();
        rect = RECT{kxcylinder::footprint.right, static_cast<LONG>(std::ceil(kRodPosition[1] + kRodEndHalfWidth)),
                    static_cast<LONG>(std::ceil(rodOut)),
                    static_cast<LONG>(std::floor(kRodPosition[1] - kRodEndHalfWidth))};
        return;
    }
    KxModelHyd::GetBoundingRect(code, rect);
}

void KxCylinderModel::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(kxcylinder::catalogueBitmapId);
}

// While the rod is coupled the cylinder hangs on it and cannot be turned.
void KxCylinderModel::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutAway.SetInstanceName(name);
}

void KxCylinderModel::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

void KxCylinderModel::ShowInCutAway() const {
    auto* view = m_cutAway.Shown<KxCutViewCylinder>();
    if (!view) return;
    view->SetRodPosition(static_cast<int>(m_rodPosition));
    view->SetCapEndFlow(static_cast<float>(m_capEndFlow.load()));
    view->SetRodEndFlow(static_cast<float>(m_rodEndFlow.load()));
    view->SetCapEndPressure(static_cast<int>(m_heldCapEndPressure.load()));
    view->SetRodEndPressure(static_cast<int>(m_heldRodEndPressure.load()));
    view->SetDataChanged(true);
}

void KxCylinderModel::GetMenu(int kind, std::unique_ptr<pf::Menu>& menu) {
    KxModelHyd::GetMenu(kind, menu);
    if (IsChildPart(GetActivePart()) || !m_rod->IsLinked() || !menu) return;
    Grey(menu->items, kRotateCommand);
}

int KxCylinderModel::AcceptsTerminalType(int type) {
    return std::find(std::begin(kAcceptedTypes), std::end(kAcceptedTypes), type) != std::end(kAcceptedTypes);
}

int KxCylinderModel::CanRotate() {
    if (IsChildPart(GetActivePart())) return KxModelHyd::CanRotate();
    return m_rod->IsLinked() ? 0 : 1;
}

// Terminal 0 stands for the component's own coupling point: the rod.
void KxCylinderModel::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    KxModelHyd::GetTerminalWorldPosition(terminal == kOwnCouplingPoint ? kRodTerminal : terminal, position);
}

void KxCylinderModel::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    KxModelHyd::GetTerminalWorldDirection(terminal == kOwnCouplingPoint ? kRodTerminal : terminal, direction);
}

void KxCylinderModel::GetTerminalPosition(int terminal, KxPoint3D& position) {
    KxModelHyd::GetTerminalPosition(terminal == kOwnCouplingPoint ? kRodTerminal : terminal, position);
}

void KxCylinderModel::GetTerminalDirection(int terminal, KxPoint3D& direction) {
    KxModelHyd::GetTerminalDirection(terminal == kOwnCouplingPoint ? kRodTerminal : terminal, direction);
}

void KxCylinderModel::AttachToParent(int code, int parentTerminal, KxCOMObject& parent) {
    if (parentTerminal == -1) {
        KxModelHyd::AttachToParent(code, parentTerminal, parent);
        return;
    }
    std::string name;
    parent.GetComponentName(name);
    MountOnParentTerminal(parent, parentTerminal, name == kLoadDeviceName ? kxRodCouplingType : kxLiftingCouplingType,
                          kxChildLink);
}

int KxCylinderModel::SelectMountingTerminal(int code, KxCOMObject& other) {
    // The framework answers the virtual mounting code and the code of its own mounting link.
    if (code == kxMountingCode || code == kxWeakLink) return KxModelHyd::SelectMountingTerminal(code, other);
    return PartnerTerminal(*m_rod, -1);
}

// Mounted by the rod, the rod couples to the carrier's active terminal and starts retracted on the
// load device, which it then compresses, and fully extended on anything else, from which it hangs.
// The rod mounting arrives as the rod coupling's type from the load device, as the lifting coupling's
// from anything else; the parent link is a new parent without a rod coupling.
void KxCylinderModel::Notify(int code, KxCOMObject& other) {
    if (!IsChildPart(GetActivePart())) {
        if (code == kxParentLink) {
            m_rod->Disconnect();
            SetGraphicModified();
        } else if (code == kxRodCouplingType || code == kxLiftingCouplingType) {
            SetActivePart(kRodTerminal);
            m_rod->Disconnect();
            int otherTerminal = 0;
            other.GetActivePart(otherTerminal);
            m_rod->SetLink(other, otherTerminal);
            other.SetTerminalLink(Self(), kRodTerminal);
            m_rodPosition = code == kxRodCouplingType ? 0.0 : kxcylinder::stroke;
            m_rod->SetValue(kxRodPositionValue, m_rodPosition);
            SetGraphicModified();
        }
    }
    KxModelHyd::Notify(code, other);
}

// A switch dropped on the body goes onto the magnet slot that takes it.
void KxCylinderModel::AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path,
                               std::string& result) {
    ChooseDropPart(other, hit, path);
    KxModelHyd::AttachTo(other, hit, path, result);
}

// The first magnet slot, or the second when the first holds another switch.
int KxCylinderModel::CanAttachComponent(KxCOMObject& other, const KxPoint3D&, int& part) {
    const auto accepts = [&other](const KxTerminal& slot) {
        int accepted = 0;
        other.AcceptsTerminalType(slot.GetTerminalType(), accepted);
        return accepted != 0;
    };
    const auto choose = [&part](int terminal) {
        part = terminal + 1;
        return kxMagnetSlotType;
    };
    KxTerminalMagnetic& first = *m_magnetSlots[0];
    KxTerminalMagnetic& second = *m_magnetSlots[1];
    KxCOMObject firstPartner;
    first.GetPartner(firstPartner, nullptr);
    if (!firstPartner.GetUnknown()) return accepts(first) ? choose(firstMagnetSlot) : 0;
    if (firstPartner == other) {
        accepts(first);
        return choose(firstMagnetSlot);
    }
    KxCOMObject secondPartner;
    second.GetPartner(secondPartner, nullptr);
    if (secondPartner.GetUnknown()) return secondPartner == other ? choose(secondMagnetSlot) : 0;
    return accepts(second) ? choose(secondMagnetSlot) : 0;
}

// The state record is read whole before anything changes, so a record that cannot be read leaves
// the cylinder as it was.
void KxCylinderModel::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing)
        StoreState(archive);
    else
        LoadState(archive);
}

void KxCylinderModel::StoreState(KxMemoryArchive& archive) const {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    archive.WriteDouble(m_heldRodEndPressure).WriteDouble(m_heldCapEndPressure);
    archive.WriteInt(m_stopState);
    archive.WriteDouble(m_previousPosition).WriteDouble(m_rodPosition);
}

void KxCylinderModel::LoadState(KxMemoryArchive& archive) {
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
    m_cutAway.Load(archive);
    double heldRodEnd = 0.0;
    double heldCapEnd = 0.0;
    int32_t stopState = 0;
    double previous = 0.0;
    double position = 0.0;
    archive.ReadDouble(heldRodEnd).ReadDouble(heldCapEnd).ReadInt(stopState);
    archive.ReadDouble(previous).ReadDouble(position);
    m_heldRodEndPressure = heldRodEnd;
    m_heldCapEndPressure = heldCapEnd;
    if (m_stopState.exchange(stopState) != stopState) pf::CountSharedChange();
    m_previousPosition = WithinStroke(previous);
    m_rodPosition = WithinStroke(position);
    m_rod->SetValue(kxRodPositionValue, m_rodPosition);
}

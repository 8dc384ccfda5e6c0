/*
 * Assembles the four-port manifold from its parts and keeps it attached to the component it is
 * plugged onto. The constructor creates the parts, registers the ports as terminals and lays
 * everything out in the manifold's frame. Notify moves the coupling's link from the old port to a
 * new one, and Draw later follows that link to find where the manifold has to stand. The instance
 * name, the last pressure and the cut-away view come together in the command, rename and state
 * record methods.
 */
#include "KxH492.h"
#include "KxH492Ids.h"
#include "KxH492Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/fittings/KxP8297.h"
#include "framework/graphics/KxMakeEach.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydF.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxValveBodyParts.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH492",
    .commandBase = ID_FOUR_PORT_MANIFOLD,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
};

// The code of SelectMountingTerminal that always answers 0.
constexpr int kNoMountingCode = 3;
// Terminal 0 of the terminal geometry questions: the component's own coupling point.
constexpr int kOwnCouplingPoint = 0;

// Where the members sit in the manifold's frame: the side ports 1 to 3 from the top down, facing out
// to the left, the coupling at the foot and the stem from it up to the block.
constexpr KxPlace kSidePortPlaces[KxH492::sidePortCount] = {
    {-20.5, 0, 188.25, 0, -1, 0, 0}, {-20.5, 0, 141.75, 0, -1, 0, 0}, {-20.5, 0, 95.25, 0, -1, 0, 0}};
// Each fitting shares the height of its side port and lies 13.5 nearer the axis (-7 against
// -20.5), so a height changed in one table has to change in the other.
constexpr KxPlace kFittingPlaces[KxH492::sidePortCount] = {
    {-7, 0, 188.25, 0, -1, 0, 0}, {-7, 0, 141.75, 0, -1, 0, 0}, {-7, 0, 95.25, 0, -1, 0, 0}};
constexpr KxPlace kCouplingPlace{0, 0, 0, 0};
constexpr KxPlace kBodyPlace{16, -11.5, 119.25, 0, -1, 0, 0};
constexpr KxPlace kStemPlace{0, 0, 79.5, 0, 0, 0.0001, -1};

} // namespace

// Members are built in the order the class declares them, not in the order of this list.
// m_junction takes plain pointers to the ports, so it has to stay declared after them.
KxH492::KxH492(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_stem(std::make_unique<KxP8290>(this, drawFlags)),
      m_body(std::make_unique<KxP8661>(this, drawFlags)),
      m_fittings(KxMakeEach<KxP8297, sidePortCount>(this, drawFlags)),
      m_sidePorts(KxMakeEach<KxTerminalHydM, sidePortCount>(this, drawFlags)),
      m_coupling(std::make_unique<KxTerminalHydF>(this, drawFlags)),
      m_junction({m_sidePorts[0].get(), m_sidePorts[1].get(), m_sidePorts[2].get(), m_coupling.get()}) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < sidePortCount; ++i) {
        m_sidePorts[static_cast<size_t>(i)]->SetNameId(IDS_MANIFOLD_PORT);
        // Slots count from 0 and terminal numbers from 1: side port 1 goes into slot 0, and the
        // coupling, terminal 4, into slot 3.
        SetTerminal(i, m_sidePorts[static_cast<size_t>(i)].get());
    }
    m_coupling->SetNameId(IDS_MANIFOLD_PORT);
    SetTerminal(couplingTerminal - 1, m_coupling.get());
    LayOut();
    Declare(kDeclaration);
    // The network is built anew with the manifold in it at the next calculation cycle.
    m_modified.OrValue(kxRebuild);
    SetCloseUpView(kxCloseUpViewKind, KxMakeCloseParam(KxPoint3D(0.0, -0.91, 0.42, 0.0),
                                                       KxPoint3D(0.0, 0.0, 87.0, 1.0), 350, 1.0, 250, 250));
}

// Defined here because the header only declares the part classes, and a unique_ptr needs the
// complete type to delete its object.
KxH492::~KxH492() = default;

// Every part first goes back to its own frame, so that a layout made again starts from scratch.
void KxH492::LayOut() {
    m_stem->BuildGeometry();
    m_body->BuildGeometry();
    for (size_t i = 0; i < sidePortCount; ++i) {
        KxPut(*m_sidePorts[i], kSidePortPlaces[i]);
        KxPut(*m_fittings[i], kFittingPlaces[i]);
    }
    KxPut(*m_coupling, kCouplingPlace);
    KxPut(*m_body, kBodyPlace);
    KxPut(*m_stem, kStemPlace);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
}

void KxH492::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH492::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutView.Rename(name);
}

void KxH492::Draw(int mode) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    m_coupling->GetPartner(partner, &partnerTerminal);
    // Without a partner the manifold stays where it was last put.
    if (partner.GetUnknown()) {
        KxPoint3D port;
        partner.GetTerminalPosition(partnerTerminal, port);
        // The port's position is asked for at each draw, but the manifold is moved and marked as
        // modified only when it differs from the last one. Both happen before the base class
        // draws, so this same draw has the new position.
        if (port != m_mountPosition) {
            m_mountPosition = port;
            SetPosition(port);
            SetGraphicModified();
        }
    }
    KxModelHyd::Draw(mode);
}

void KxH492::AttachToParent(int, int parentTerminal, KxCOMObject& parent) {
    if (parentTerminal != -1) MountOnParentTerminal(parent, parentTerminal, kxHydraulicPortType, kxChildLink);
}

int KxH492::SelectMountingTerminal(int code, KxCOMObject&) {
    // Code 3 gets 0 even while the coupling is linked; other codes get the partner's terminal.
    return code == kNoMountingCode ? 0 : PartnerTerminal(*m_coupling, 0);
}

// The coupling leaves the port it was on and links, both ways, with the new parent's active terminal.
void KxH492::Notify(int code, KxCOMObject& other) {
    if (code != kxHydraulicPortType) {
        KxModelHyd::Notify(code, other);
        return;
    }
    // The base class gets the parent link code in place of the port type that came in.
    KxModelHyd::Notify(kxParentLink, other);
    KxCOMObject old;
    int oldTerminal = 0;
    m_coupling->GetPartner(old, &oldTerminal);
    // The old partner is looked up and released before SetLink below replaces it; otherwise the
    // old port would go on pointing at this manifold.
    if (old.GetUnknown()) old.DisconnectTerminal(oldTerminal);
    // With an empty other the old port has been released and no new link is made.
    if (!other.GetUnknown()) return;
    int terminal = 0;
    other.GetActivePart(terminal);
    // Both ends are set: Draw and the calculation look from the coupling to its partner, while the
    // partner finds its way back through terminal 4.
    m_coupling->SetLink(other, terminal);
    other.SetTerminalLink(Self(), couplingTerminal);
}

int KxH492::AcceptsTerminalType(int type) {
    // Notify mounts the coupling on this same constant, so the type accepted here is one it
    // handles itself.
    return type == kxHydraulicPortType ? 1 : 0;
}

void KxH492::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    // Terminal 0 is answered as 4, while 1 to 3 pass unchanged; the three methods below do the
    // same.
    KxModelHyd::GetTerminalWorldPosition(terminal == kOwnCouplingPoint ? couplingTerminal : terminal,
                                         position);
}

void KxH492::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    KxModelHyd::GetTerminalWorldDirection(terminal == kOwnCouplingPoint ? couplingTerminal : terminal,
                                          direction);
}

void KxH492::GetTerminalPosition(int terminal, KxPoint3D& position) {
    KxModelHyd::GetTerminalPosition(terminal == kOwnCouplingPoint ? couplingTerminal : terminal, position);
}

void KxH492::GetTerminalDirection(int terminal, KxPoint3D& direction) {
    KxModelHyd::GetTerminalDirection(terminal == kOwnCouplingPoint ? couplingTerminal : terminal, direction);
}

void KxH492::OnCommand(int command, std::string& result) {
    KxModelHyd::OnCommand(command, result);
    // Without this return the manifold would open its own view for a command meant for the active
    // child.
    if (IsChildPart(GetActivePart())) return;
    if (command == kxCutawayViewCommand) m_cutView.Show(m_instanceName);
}

void KxH492::SerializeState(KxMemoryArchive& archive, bool storing) {
    // One call both stores and loads. A loaded pressure goes back into m_lastPressure, which
    // Evaluate uses to hold the junction while nothing is connected, and the name is there for the
    // title of a restored view.
    KxSerializeJunctionState(archive, storing, m_cutView, m_lastPressure, m_instanceName);
}

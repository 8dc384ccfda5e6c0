/*
 * Builds and draws the male port, and turns a click on a free port into a new hose tied to the
 * owning equipment. The action word reports a link only after the hose exists and both sides have
 * been notified.
 */
#include "framework/parts/KxTerminalHydM.h"

#include "framework/equipment/KxEquipment.h"

namespace {

constexpr char kHoseProgId[] = "KxH495Hose";

// The body stands on the nut; the nut is a hexagon.
constexpr KxTerminalHyd::CylLayout kMaleBody{14.5, 14.0, 22.5, KxCyl::noBottomCap, 0};
// The nut fills z from 0 to 14.5, where the body starts and rises to 37.
constexpr KxTerminalHyd::CylLayout kNut{0.0, 22.0, 14.5, KxCyl::flatFacets, 6};

} // namespace

KxTerminalHydM::KxTerminalHydM(KxGraphicObject* owner, int drawFlags)
    : KxTerminalHyd(owner), m_body(std::make_unique<KxCyl>(this, drawFlags)),
      m_nut(std::make_unique<KxCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    KxTerminalHydM::BuildGeometry();
}

void KxTerminalHydM::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    LayOutCyl(*m_body, kMaleBody);
    LayOutCyl(*m_nut, kNut);
}

void KxTerminalHydM::DrawGeometry(int mode) {
    m_body->Draw(mode);
    m_nut->Draw(mode);
}

KxPoint3D KxTerminalHydM::GetWorldLinkPosition() const {
    return LocalToWorld(m_nut->GetPosition());
}

void KxTerminalHydM::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&,
                                  std::string& action, int) {
    if (IsLinked()) {
        action.clear();
        return;
    }
    // The cast gives null both for a missing owner and for one that is no equipment; the action
    // word then stays as it was.
    auto* equipment = dynamic_cast<KxEquipment*>(GetOwner());
    if (!equipment) return;
    KxCOMObject hose;
    if (!hose.Create(kHoseProgId)) return;
    // Units and language are set before the links, so the hose already matches the equipment when
    // either side is notified.
    hose.SetUnits(equipment->GetUnits());
    hose.SetLanguage(equipment->CurrentLanguage());
    // The equipment becomes the hose's parent, the hose its child.
    hose.Notify(kxParentLink, equipment->Self());
    equipment->Notify(kxChildLink, hose);
    action = kxLinkCreated;
}

#include "KxH495Flask.h"
#include "KxH495FlaskIds.h"
#include "KxH495FlaskParts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"

#include <cmath>

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH495Flask",
    .commandBase = ID_PLASTIC_FLASK,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {14, -8, -16, 19},
};

constexpr int32_t kStateVersion = 2;
// As the design gives it, in the framework's order.
constexpr int kLiquidColor = 59;

constexpr KxPlace kBodyPlace{-1.26, -44.38, 0, 180};
constexpr KxPlace kStandPlace{-0.76, 9.37, 0, 180};
constexpr KxPlace kPortPlace{0.76, -45, 162, 0};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.246, -0.237, 0.407, 0.0), KxPoint3D(-24.007, -27.584, 76.543, 1.0),
                            500, 1.0, 250, 250);
}

// Looks at the graduated wall from the side clear of the stand, a little from above, so that what
// stands behind the flask is the bench's top and nothing there reads as a level; from far enough
// for the whole wall to show, the units under the scales too.
KxCloseParam MeterView() {
    return KxMakeCloseParam(KxPoint3D(-0.689, 0.0, 0.12, 0.0), KxPoint3D(-1.26, -44.38, 68.0, 1.0), 500, 1.3,
                            250, 250);
}

} // namespace

KxH495Flask::KxH495Flask(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_body(std::make_unique<KxP8283>(this, drawFlags)),
      m_stand(std::make_unique<KxP8500>(this, drawFlags)),
      m_port(std::make_unique<KxTerminalHydM>(this, drawFlags)),
      m_liquid(std::make_unique<KxCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    m_port->SetNameId(IDS_INLET_PORT);
    SetTerminal(0, m_port.get());
    LayOut();
    Declare(kDeclaration);
    KxSetMeterViews(*this, CloseUpView(), MeterView());
}

KxH495Flask::~KxH495Flask() = default;

void KxH495Flask::LayOut() {
    KxPut(*m_body, kBodyPlace);
    KxPut(*m_stand, kStandPlace);
    KxPut(*m_port, kPortPlace);
    m_liquid->SetColor(kLiquidColor);
    KxPut(*m_liquid, kBodyPlace);
    m_liquid->SetSizeXYZ(liquidDiameter, liquidDiameter, 0.0);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
}

void KxH495Flask::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH495Flask::OnCommand(int command, std::string& result) {
    KxModelHyd::OnCommand(command, result);
    if (IsChildPart(GetActivePart()) || command != ID_EMPTY_FLASK) return;
    m_level.store(0.0);
    SetStateChanged();
}

void KxH495Flask::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion).WriteDouble(m_level.load());
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) return;
    double level = 0.0;
    archive.ReadDouble(level);
    if (!(level >= 0.0 && level <= fullLevel)) throw "Unknown file format!";
    m_level.store(level);
    SetStateChanged();
}

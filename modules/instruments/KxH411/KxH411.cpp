/*
 * Builds the work bench from a frame and a top, lays both out in the bench's own coordinates and
 * handles its saved state. The constructor creates the parts before its body runs, since LayOut
 * and the texture calls reach through their pointers. The top's picture is only assigned here;
 * Draw has it prepared at the first drawing.
 */
#include "KxH411.h"
#include "KxH411Grid.h"
#include "KxH411Ids.h"
#include "KxH411Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH411",
    .commandBase = ID_WORK_BENCH,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-420, 377, 464, -407},
};

constexpr int32_t kState = 1;
constexpr int kTopTexture = 0;
constexpr int kTopTextureVariant = 0;

constexpr double kFramePosition[] = {-359.0, -303.5, 0.0};
// The top lies on its side, turned over, so that its slab's picture faces up.
constexpr double kTopDirection[] = {1.0, 0.0, 0.0};
constexpr double kTopAngle = 180.0;

// From the front, above the table's height, at the middle of the top.
KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.87, 0.5, 0.0), KxPoint3D(0.0, 0.0, 2000.0 / 3.0, 1.0), 1000,
                            1.0, 350, 250);
}

} // namespace

KxH411::KxH411(KxEquipment* owner, int drawFlags)
    : KxWorkspace(owner), m_frame(std::make_unique<KxP8143>(this, drawFlags)),
      m_top(std::make_unique<KxP8150>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    LayOut();
    Declare(kDeclaration);
    m_top->SetTextureName(m_typeName);
    m_top->SetTextureVariant(kTopTextureVariant);
    m_top->SetTextureResource(IDB_TOP, kTopTexture);
    const int kinds[] = {kxCloseUpViewKind};
    const KxCloseParam views[] = {CloseUpView()};
    SetCloseUpViews(1, kinds, views);
}

// Defined here because the header only forward-declares the part classes, and unique_ptr needs
// them complete to delete them.
KxH411::~KxH411() = default;

void KxH411::LayOut() {
    m_frame->SetPositionXYZ(kFramePosition[0], kFramePosition[1], kFramePosition[2]);
    m_frame->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_frame->SetAngle(0.0);
    // GridOrigin starts from this same point, so moving the top moves the snapping grid with it.
    m_top->SetPosition(kxbench::TopPosition());
    m_top->SetDirectionXYZ(kTopDirection[0], kTopDirection[1], kTopDirection[2]);
    m_top->SetAngle(kTopAngle);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
}

int KxH411::AcceptsTerminalType(int type) {
    return type == kxFloorType ? 1 : 0;
}

void KxH411::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kState);
        return;
    }
    // The value is dropped, but the read must stay: it takes the archive past the int that storing
    // wrote, so a following read starts in the right place.
    int32_t unused = 0;
    archive.ReadInt(unused);
}

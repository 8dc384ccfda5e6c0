#include "KxH486.h"
#include "KxH486Ids.h"
#include "KxH486Parts.h"
#include "KxSpring.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"

#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxProtocol.h"
#include "platform/text.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH486",
    .commandBase = ID_LOAD_DEVICE,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-68, 63, 52, -57},
};

constexpr int32_t kStateVersion = 2;
constexpr int kCouplingNumber = 1;
constexpr int kSpringColor = 51;
// Textures: every picture loaded afresh, and the pass in which the modules prepare them again.
constexpr int kReloadTextures = 1;

// Where the parts sit in the device's frame.
constexpr KxPlace kBody{-57.41, 3, 49.3, 90, 1, 0, 0};
constexpr KxPlace kCoupling{10, 3, 48.7, 270, -1, 0, 0};
constexpr KxPlace kSpring{106, 3, 50, 180, 0, 0, 1};
constexpr KxPlace kScale{31.5, 33.65, 79.15, 180, 0, 0.99, -0.03};
constexpr KxPlace kTieRods[KxH486::tieRodCount] = {{-32, -21.75, 23.95, 90, 1, 0, 0},
                                                   {-32, 27.75, 23.95, 90, 1, 0, 0},
                                                   {-32, -21.75, 73.45, 90, 1, 0, 0},
                                                   {-32, 27.75, 73.45, 90, 1, 0, 0}};
constexpr KxPlace kEndBlock{134.4, 3, 48.9, 90, -1, 0, 0};
constexpr KxPlace kPlate{-58, -47, 0, 0, 0, 0, 1};
// The scale's two faces, one for each unit system: where the slab lies and the picture it shows there,
// drawn to read upright on that side; the variant names a front-panel file for each picture.
struct ScaleFace {
    KxPlace place;
    int picture;
    int variant;
};
constexpr ScaleFace kScaleAtLayout{kScale, IDB_SCALE_IN, 1};
constexpr ScaleFace kScaleForOtherUnits{{33.5, 33.65, 79.15, 180, 0, 0.99, -0.03}, IDB_SCALE_IN, 1};
constexpr ScaleFace kScaleForUnitsZero{{33.5, -27, 79.15, 0, 0, -0.99, -0.03}, IDB_SCALE_MM, 0};

// The picture is uploaded at the next draw, where a GL context is current.
void TurnScale(KxRuler0& scale, const ScaleFace& face) {
    KxPut(scale, face.place);
    scale.SetTextureVariant(face.variant);
    scale.SetTextureResource(face.picture, KxRuler0::kScaleTexture);
}

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(-0.275, 0.618, 0.729, 0.0), KxPoint3D(30.26, 3.71, 25.85, 0.0), 200,
                            1.0, 350, 250);
}

// From above, onto the spring and its scale.
KxCloseParam MeterView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.17, 0.98, 0.0), KxPoint3D(33.5, 4.93, 25.85, 0.0), 200, 1.15,
                            350, 250);
}

} // namespace

KxH486::KxH486(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_body(std::make_unique<KxP8255>(this, drawFlags)),
      m_coupling(std::make_unique<KxP8262>(this, drawFlags)),
      m_spring(std::make_unique<KxSpring>(this, drawFlags)),
      m_scale(std::make_unique<KxRuler0>(this, drawFlags)),
      m_endBlock(std::make_unique<KxP8712>(this, drawFlags)),
      m_plate(std::make_unique<KxP8705>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (auto& tieRod : m_tieRods)
        tieRod = std::make_unique<KxP8276>(this, drawFlags);
    SetTerminal(kCouplingNumber - 1, m_coupling.get());
    m_coupling->SetNameId(IDS_LOAD_DEVICE);
    Declare(kDeclaration);
    LayOut();
    m_spring->SetLength(m_spring->GetFreeLength());
    m_coupling->SetValue(kxSpringRateValue, springRate);
    KxSetMeterViews(*this, CloseUpView(), MeterView());
}

KxH486::~KxH486() = default;

// The scale's pictures are named after the device, so that only a front-panel file of the device's
// own can stand in for them.
void KxH486::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_rotation = 0.0;
    KxPut(*m_body, kBody);
    KxPut(*m_coupling, kCoupling);
    KxPut(*m_spring, kSpring);
    m_spring->SetColor(kSpringColor);
    for (size_t i = 0; i < m_tieRods.size(); ++i)
        KxPut(*m_tieRods[i], kTieRods[i]);
    KxPut(*m_endBlock, kEndBlock);
    KxPut(*m_plate, kPlate);
    m_scale->SetTextureName(m_typeName);
    TurnScale(*m_scale, kScaleAtLayout);
    m_scalePrepared = false;
}

void KxH486::PrepareScale() {
    m_scale->PrepareTextures(kReloadTextures);
    m_scalePrepared = true;
}

void KxH486::FollowRod() {
    KxCOMObject rod;
    int rodTerminal = 0;
    m_coupling->GetPartner(rod, &rodTerminal);
    double position = 0.0;
    if (rod.GetUnknown()) rod.GetTerminalValue(kxRodPositionValue, rodTerminal, position);
    // A partner that answers no number leaves the spring free.
    if (!std::isfinite(position)) position = 0.0;
    if (position == m_lastCoupledValue.load()) return;
    m_spring->SetLength(m_spring->GetFreeLength() - position);
    m_coupling->SetValue(kxRodPositionValue, position);
    m_lastCoupledValue = position;
    SetGraphicModified();
}

// Before the display lists are built, so that they hold the spring as the rod holds it and bind a
// texture that holds the scale's picture.
void KxH486::Draw(int mode) {
    FollowRod();
    if (!m_scalePrepared) PrepareScale();
    KxModelHyd::Draw(mode);
}

void KxH486::SetUnits(int units) {
    KxModelHyd::SetUnits(units);
    TurnScale(*m_scale, units != 0 ? kScaleForOtherUnits : kScaleForUnitsZero);
    m_scalePrepared = false;
    SetGraphicModified();
}

namespace {

// Whether the path names the device's body rather than one of its parts.
bool NamesBody(const KxUIntArray& path) {
    return !(path.size() >= 2 && path[1] != 0);
}

// A piece that stands on a bench's top: it accepts the type of a component without a terminal.
bool StandsOnBench(KxCOMObject& piece) {
    KxCOMObject moved = piece;
    piece.GetActiveComponent(moved);
    int accepted = 0;
    moved.AcceptsTerminalType(kxNoTerminalType, accepted);
    return accepted != 0;
}

} // namespace

int KxH486::SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) {
    const KxUIntArray asked = path;
    const int snapped = KxModelHyd::SnapToTerminal(other, path, hit);
    int part = 0;
    if (snapped || !NamesBody(asked) || CanAttachComponent(other, hit, part) || !StandsOnBench(other)) return snapped;
    KxCOMObject moved = other;
    other.GetActiveComponent(moved);
    moved.OnMouseMove(kxPlaceTakenFlag, POINT{0, 0}, hit);
    return 1;
}

void KxH486::AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) {
    int part = 0;
    if (NamesBody(path) && !CanAttachComponent(other, hit, part) && StandsOnBench(other)) {
        if (QWidget* main = KxGetMainWnd())
            KxMessageBox(main, QCoreApplication::applicationName(),
                         QString::fromStdString(pf::LoadText(IDS_CYLINDER_ONLY)), QMessageBox::Information);
        result = kxConnectionNotValid;
        return;
    }
    ChooseDropPart(other, hit, path);
    KxModelHyd::AttachTo(other, hit, path, result);
}

int KxH486::CanAttachComponent(KxCOMObject& other, const KxPoint3D&, int& part) {
    return CanAttachAtTerminal(kCouplingNumber, other, part);
}

void KxH486::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH486::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
}

void KxH486::DrawStaticParts(int mode) {
    if (mode == kTextureMode) PrepareScale();
    m_body->Draw(mode);
    m_coupling->Draw(mode);
    m_spring->Draw(mode);
    m_scale->Draw(mode);
    for (auto& tieRod : m_tieRods)
        tieRod->Draw(mode);
    m_endBlock->Draw(mode);
    m_plate->Draw(mode);
}

// The power unit's 3-D assembly: where each piece stands, how the body follows a coupled rod, and
// the drawing with the pick names of ports, attachment, switch and knob.
#include "KxH414.h"
#include "KxH414Ids.h"
#include "KxH414Parts.h"
#include "KxP8206.h"
#include "KxSwitch0.h"
#include "framework/core/KxPoint3DMath.h"

#include <GL/gl.h>

namespace {

struct Placement {
    KxH414::Piece piece;
    KxPoint3D position;
    KxPoint3D direction;
    double angle;
    // Height over the lifted body's base; the lifting frame stands on the bench and never moves.
    double zOffset;
    bool lifts = true;
};

KxPoint3D Point(double x, double y, double z) {
    return KxPoint3D(x, y, z, 1.0);
}

const KxPoint3D kFront(0.0, -1.0, 0.0, 0.0);
const KxPoint3D kBack(0.0, 1.0, 0.0, 0.0);

// clang-format off
const Placement kLayout[] = {
    {KxH414::p8192, Point(160, -160, 110), kUp3D, 90, 0},
    {KxH414::reservoir, Point(-172, -103.5, 110), kUp3D, 0, 0},
    {KxH414::tempLevelIndicator, Point(-5.5, -141.5, 304.99), kFront, 0, 194.99},
    {KxH414::cap, Point(-95, -68, 375.5), kUp3D, 90, 265.5},
    {KxH414::reliefKnob, Point(53, -73, 310.5), kUp3D, 270, 200.5},
    {KxH414::p8199, Point(-155, -138, 368), kUp3D, 0, 258},
    {KxH414::p8458First, Point(-95, -98, 682.25), KxPoint3D(0, 0.00001, -1, 0), 360, 572.25},
    {KxH414::p8458Second, Point(-95, 70, 637.25), kUp3D, 0, 527.25},
    {KxH414::p8164, Point(-95, 70, 390.5), kUp3D, 0, 280.5},
    {KxH414::p8465First, Point(-95, -56.25, 659.75), kFront, 0, 549.75},
    {KxH414::p8465Second, Point(-95, 28.25, 659.75), kBack, 360, 549.75},
    {KxH414::p8437, Point(-95, -98, 679), kUp3D, 0, 569},
    {KxH414::p8451, Point(103, -98, 690.5), kUp3D, 0, 580.5},
    {KxH414::p8157, Point(103, -98, 388.5), kUp3D, 0, 278.5},
    {KxH414::filter, Point(-95, -61, 659.75), kBack, 180, 549.75},
    {KxH414::electricMotor, Point(48, 50, 370.5), kUp3D, 270, 260.5},
    {KxH414::p8227, Point(62.75, -78.5, 551), kFront, 0, 443.5},
    {KxH414::liftingAttachment, Point(12, 14.5, 735.25), kUp3D, 0, 625.25},
    {KxH414::p8213, Point(-144, 149, 373.5), kUp3D, 270, 263.5},
    {KxH414::powerSwitch, Point(65.25, -77, 553.5), kFront, 0, 443.5},
    {KxH414::returnPort, Point(-95, -98, 707.5), kUp3D, 0, 597.5},
    {KxH414::pressurePort, Point(103, -98, 707.5), kUp3D, 0, 597.5},
    {KxH414::liftingFrame, Point(241, 231.99, -6.489999999999995), kUp3D, 180, 0, false},
    {KxH414::p8115First, Point(-105.29, 170.74, 107.5), kUp3D, 90, -2.5},
    {KxH414::p8115Second, Point(-105.29, -70.26, 107.5), kUp3D, 90, -2.5},
    {KxH414::p8115Third, Point(146.21, 170.74, 107.5), kUp3D, 90, -2.5},
    {KxH414::p8115Fourth, Point(146.21, -70.26, 107.5), kUp3D, 90, -2.5},
};
// clang-format on

// The lifted body's base stands this high when the unit is not lifted.
constexpr double kBaseHeight = 110.0;
// A rod at this position (fully extended) holds the unit at its normal height.
constexpr double kRodExtended = 101.6;

// The static pieces in drawing order, with the pick name pushed around each (0: none). The switch's
// plate (p8227) answers as the switch, 4: its tip names the whole plate, and the lever tipped down
// leaves the upper half bare.
struct NamedPiece {
    KxH414::Piece piece;
    GLuint name;
};

constexpr NamedPiece kStaticParts[] = {
    {KxH414::p8192, 0},         {KxH414::reservoir, 0},    {KxH414::tempLevelIndicator, 0},
    {KxH414::cap, 0},           {KxH414::reliefKnob, 5},   {KxH414::p8199, 0},
    {KxH414::p8458First, 0},    {KxH414::p8458Second, 0},  {KxH414::p8164, 0},
    {KxH414::p8465First, 0},    {KxH414::p8465Second, 0},  {KxH414::p8437, 0},
    {KxH414::p8451, 0},         {KxH414::p8157, 0},        {KxH414::filter, 0},
    {KxH414::electricMotor, 0}, {KxH414::p8227, 4},        {KxH414::p8213, 0},
    {KxH414::returnPort, 1},    {KxH414::pressurePort, 2}, {KxH414::liftingAttachment, 3},
    {KxH414::liftingFrame, 0},  {KxH414::p8115First, 0},   {KxH414::p8115Second, 0},
    {KxH414::p8115Third, 0},    {KxH414::p8115Fourth, 0},
};
constexpr GLuint kPowerSwitchName = 4;
// The picking pass in which the front panel's picture is loaded afresh.
constexpr int kPanelReloadMode = 3;
constexpr int kReloadTextures = 1;

} // namespace

void KxH414::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    for (const Placement& placement : kLayout) {
        KxGraphicObject& piece = *m_pieces[placement.piece];
        piece.SetPosition(placement.position);
        piece.SetDirection(placement.direction);
        piece.SetAngle(placement.angle);
    }
    m_frontPanel->SetTextureName(m_typeName);
    m_frontPanel->SetTextureVariant(0);
    m_frontPanel->SetTextureResource(IDR_FRONT_PANEL, 0);
}

void KxH414::ApplyVerticalLayout(double lift) {
    for (const Placement& placement : kLayout) {
        if (!placement.lifts) continue;
        KxGraphicObject& piece = *m_pieces[placement.piece];
        const KxPoint3D at = piece.GetPosition();
        piece.SetPositionXYZ(at.x, at.y, lift + kBaseHeight + placement.zOffset);
    }
    SetGraphicModified();
}

void KxH414::UpdateLift() {
    KxCOMObject rod;
    int rodTerminal = 0;
    m_liftingAttachment->GetPartner(rod, &rodTerminal);
    if (!rod.GetUnknown()) {
        if (m_lift == 0.0) return;
        m_lift = 0.0;
        ApplyVerticalLayout(0.0);
        m_appliedLift = 0.0;
        return;
    }
    // A partner that cannot tell its position holds the unit at its normal height.
    double position = kRodExtended;
    rod.GetTerminalValue(kxRodPositionValue, rodTerminal, position);
    m_lift = kRodExtended - position;
    if (m_lift == m_appliedLift) return;
    ApplyVerticalLayout(m_lift);
    m_appliedLift = m_lift;
}

void KxH414::PrepareFrontPanel() {
    m_frontPanel->PrepareTextures(kReloadTextures);
    m_panelPrepared = true;
}

void KxH414::Draw(int mode) {
    UpdateLift();
    if (!m_panelPrepared) PrepareFrontPanel();
    KxModelHyd::Draw(mode);
}

void KxH414::DrawStaticParts(int mode) {
    if (mode == kPanelReloadMode) PrepareFrontPanel();
    for (const NamedPiece& part : kStaticParts)
        if (part.name)
            m_pieces[part.piece]->DrawNamed(part.name, mode);
        else
            m_pieces[part.piece]->Draw(mode);
}

void KxH414::DrawDynamicParts(int mode) {
    m_powerSwitch->DrawNamed(kPowerSwitchName, mode);
}

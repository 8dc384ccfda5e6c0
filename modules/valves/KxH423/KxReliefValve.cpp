#include "KxReliefValve.h"

#include "framework/graphics/KxCyl.h"
#include "framework/knob/KxGenericAdjustKnobDlg.h"

namespace {

constexpr double kLowestSetting = 50.0;
constexpr double kSettingRange = 900.0;
constexpr int kMinAngle = 30;
constexpr int kMaxAngle = 1770;
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 11, {-38.5, -5.5, 0}, {44.5, 76.5, 28.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 4, {-16.25, 47, 28.5}, {25, 25, 56}, {0, 0, 1}, 0, kNoCaps},
    {KxPrimitiveSpec::cyl, 10, {-16.25, 47, 84.5}, {37, 37, 11}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxReliefValve::KxReliefValve(KxGraphicObject* owner, int drawFlags)
    : KxValveKnob(owner), m_primitives(this, drawFlags, kPieces) {
    m_drawFlags = drawFlags;
    KxKnobRow& row = *m_dialog->GetRow(0);
    row.m_minAngle = kMinAngle;
    row.m_maxAngle = kMaxAngle;
    m_dialog->SetValue(initialPercent, 0);
    KxReliefValve::BuildGeometry();
}

double KxReliefValve::GetSetting() const {
    return kLowestSetting + kSettingRange * GetValue(0);
}

void KxReliefValve::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_primitives.Build();
}

void KxReliefValve::DrawGeometry(int mode) {
    m_primitives.Draw(mode);
}

/*
 * Keeps the contact state apart from the look of the cap, so that a short press is not lost.
 * OnButtonDown starts a press with both marks cleared, OnButtonUp either releases through the base
 * class or only notes the release, and Settle completes a noted one. These three share
 * m_pressLock.
 */
#include "KxSwitch3.h"

#include <GL/gl.h>

namespace {

constexpr int kCapColor = 55;
constexpr int kCollarColor = 48;
constexpr double kCapX = -7.02;
constexpr double kCapY = -7.0;
constexpr double kPressedDepth = -3.0;

} // namespace

KxSwitch3::KxSwitch3(KxGraphicObject* owner, int drawFlags)
    : KxMomentarySwitch(owner), m_cap(this, drawFlags), m_collar(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxSwitch3::BuildGeometry();
}

void KxSwitch3::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_cap.SetColor(kCapColor);
    m_cap.SetPositionXYZ(kCapX, kCapY, 0.0);
    m_cap.SetSizeXYZ(14.0, 14.0, 8.0);
    m_collar.SetColor(kCollarColor);
    m_collar.SetPositionXYZ(-8.02, -8.0, 0.0);
    m_collar.SetSizeXYZ(16.0, 16.0, 4.0);
    for (KxBox* box : {&m_cap, &m_collar}) {
        box->SetDirectionXYZ(0.0, 0.0, 1.0);
        box->SetAngle(0.0);
        box->HideFaces(KxBox::zBottom);
    }
}

int KxSwitch3::SetColor(int index) {
    return m_cap.SetColor(index);
}

void KxSwitch3::DrawGeometry(int mode) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -4.0f);
    m_cap.Draw(mode);
    m_collar.Draw(mode);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void KxSwitch3::UpdateAppearance() {
    // Takes no lock, because OnButtonUp calls it with m_pressLock held and a std::mutex must not
    // be locked twice by one thread; m_releaseDue is atomic for this read.
    const bool down = GetState() == 1 && !m_releaseDue.load();
    m_cap.SetPositionXYZ(kCapX, kCapY, down ? kPressedDepth : 0.0);
}

void KxSwitch3::OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit,
                             const KxUIntArray& pickPath, std::string& action, int windowKind) {
    std::lock_guard lock(m_pressLock);
    // Both marks go before the press: a leftover m_releaseDue would draw the pressed cap raised.
    m_seen = false;
    m_releaseDue.store(false);
    KxMomentarySwitch::OnButtonDown(flags, screen, hit, pickPath, action, windowKind);
}

void KxSwitch3::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    std::lock_guard lock(m_pressLock);
    if ((flags & kxControlKeyFlag) || m_seen || GetState() != 1)
        return KxMomentarySwitch::OnButtonUp(flags, hit, action);
    // Set before the update, since the state is still 1 and only this mark lifts the cap.
    m_releaseDue.store(true);
    UpdateAppearance();
    action = kxGraphicAndValuesModified;
}

bool KxSwitch3::Settle() {
    std::lock_guard lock(m_pressLock);
    if (GetState() != 1) return false;
    if (!m_seen) {
        m_seen = true;
        return false;
    }
    // A button still held has no release due and stays pressed through any number of passes.
    if (!m_releaseDue.exchange(false)) return false;
    SetState(0);
    return true;
}

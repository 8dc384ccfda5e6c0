/*
 * Keeps the rod's extension as an atomic value, lets the mouse change it while the rod is
 * unlinked, and draws the rod slid out by it. A drag runs from button down, which stores the
 * picked point, through moves that add the travel since that point, to button up, which reports
 * the change. Dragging, SetValue and drawing all meet in the one extension value.
 */
#include "KxShaft.h"
#include "framework/core/KxPoint3DMath.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr double kLinkReach = 80.0;

} // namespace

double KxShaft::GetValue(int quantity) const {
    return quantity == kxRodPositionValue ? m_extension.load() : KxTerminalMec::GetValue(quantity);
}

// The extension is stored as given; the limits 0 and m_maxTravel are applied only while dragging,
// so a caller has to pass a position within the stroke.
void KxShaft::SetValue(int quantity, double value) {
    if (quantity == kxRodPositionValue)
        m_extension = value;
    else
        KxTerminalMec::SetValue(quantity, value);
}

void KxShaft::OnButtonDown(int, const POINT&, const KxPoint3D& hit, const KxUIntArray&, std::string& action,
                           int) {
    if (IsLinked()) return;
    action = kxMoveablePart;
    m_dragPoint = hit;
}

void KxShaft::OnMouseMove(int, const POINT&, const KxPoint3D& hit) {
    if (IsLinked()) return;
    const KxPoint3D axis = GetWorldDirection().Normalized();
    // Only the movement along the rod counts. The axis has to be of unit length, or the dot
    // product would not be a distance.
    const double moved = KxDot(hit.Minus(m_dragPoint), axis);
    m_extension = std::clamp(m_extension.load() + moved, 0.0, m_maxTravel);
    // The next move is measured from here, even if the clamp cut this one short: at 95 mm a pull
    // of 10 stops at 101.6, and 5 back gives 96.6.
    m_dragPoint = hit;
}

void KxShaft::OnButtonUp(int, const KxPoint3D&, std::string& action) {
    if (IsLinked()) return;
    action = kxValuesModified;
}

KxShaft0::KxShaft0(KxGraphicObject* owner, int drawFlags)
    : KxShaft(owner), m_bar(this, drawFlags), m_rodEnd(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_bar.SetDrawFlags(drawFlags);
    m_bar.SetColor(rodColor);
    m_bar.SetPositionXYZ(0.0, 0.0, 0.0);
    m_bar.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_bar.SetSizeXYZ(rodDiameter, rodDiameter, rodLength);
    m_bar.SetAngle(0.0);
    m_bar.AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    m_rodEnd.SetPositionXYZ(0.0, 0.0, rodLength);
    m_rodEnd.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rodEnd.SetAngle(0.0);
    // Gives (0, 0, 0) + (80, 0, 0) + (0, 0, 1) = (80, 0, 1). The extension does not enter into it.
    m_linkOffset = m_bar.GetPosition().Plus(KxPoint3D(kLinkReach, 0.0, 0.0, 0.0)).Plus(m_bar.GetDirection());
}

KxPoint3D KxShaft0::GetLinkPosition() const {
    return GetPosition().Plus(m_linkOffset);
}

KxPoint3D KxShaft0::GetWorldLinkPosition() const {
    return LocalToWorld(m_linkOffset);
}

// The parts slide along their own axes; the slide is applied as they are drawn, so that the fluid
// worker, which moves the rod, never touches what the user interface thread draws.
void KxShaft0::DrawGeometry(int mode) {
    // Read once, so that the bar and the rod end get the same slide even if the worker writes a
    // new position in between.
    const double extension = GetValue(kxRodPositionValue);
    for (KxGraphicObject* part :
         {static_cast<KxGraphicObject*>(&m_bar), static_cast<KxGraphicObject*>(&m_rodEnd)}) {
        const KxPoint3D axis = part->GetDirection().Normalized();
        // Each part needs its own matrix level; otherwise the rod end would add its slide to the
        // bar's and stand 100 mm out at an extension of 50.
        glPushMatrix();
        glTranslated(axis.x * extension, axis.y * extension, axis.z * extension);
        part->Draw(mode);
        glPopMatrix();
    }
}

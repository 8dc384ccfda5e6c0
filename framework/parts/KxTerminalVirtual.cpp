/*
 * Represents a coupling zone as a box drawn in wire frame and reports its rectangle on request.
 * The rectangle is computed from the terminal's current position and size at each query, so
 * nothing has to be refreshed after a move.
 */
#include "framework/parts/KxTerminalVirtual.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Truncation drops the fraction toward zero: -7.5 becomes -7, where rounding down would give -8.
double Truncated(double value) {
    return std::trunc(value);
}

} // namespace

KxTerminalVirtual::KxTerminalVirtual(KxGraphicObject* owner, int drawFlags)
    : KxTerminal(owner), m_zone(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxTerminalVirtual::BuildGeometry();
}

void KxTerminalVirtual::SetSize(const KxPoint3D& size) {
    // The size is kept twice: GetValue reads the terminal's, drawing uses the box's, so both must
    // change together.
    KxTerminal::SetSize(size);
    m_zone.SetSize(size);
}

void KxTerminalVirtual::SetSizeXYZ(double x, double y, double z) {
    KxTerminal::SetSizeXYZ(x, y, z);
    m_zone.SetSizeXYZ(x, y, z);
}

void KxTerminalVirtual::BuildGeometry() {
    m_zone.SetColor(zoneColor);
    m_zone.SetPositionXYZ(0.0, 0.0, 0.0);
    m_zone.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_zone.SetAngle(0.0);
}

void KxTerminalVirtual::DrawGeometry(int mode) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    m_zone.Draw(mode);
    // The polygon mode is OpenGL state that outlasts this call; left at lines, later shapes would
    // be drawn as wire frames.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

double KxTerminalVirtual::GetValue(int quantity) const {
    const KxPoint3D position = GetPosition();
    const KxPoint3D size = GetSize();
    switch (quantity) {
    case kxZoneLeftValue:
        // A size may be negative: x 10 with size -30 gives left -20 and right 10.
        return Truncated(std::min(position.x, position.x + size.x));
    case kxZoneRightValue:
        return Truncated(std::max(position.x, position.x + size.x));
    case kxZoneBottomValue:
        return Truncated(std::min(position.y, position.y + size.y));
    case kxZoneTopValue:
        return Truncated(std::max(position.y, position.y + size.y));
    case kxZoneComputedValue:
        return 0.0;
    default:
        return -1.0;
    }
}

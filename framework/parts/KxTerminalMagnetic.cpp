#include "framework/parts/KxTerminalMagnetic.h"
#include "framework/core/KxPoint3DMath.h"

#include <algorithm>

namespace {

// How near an end of its travel a switch goes right up to that end, mm.
constexpr double kEndSnap = 5.0;

KxPoint3D Rotate(const KxGraphicObject::Matrix& m, const KxPoint3D& p) {
    return KxPoint3D(m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
                     m[2] * p.x + m[6] * p.y + m[10] * p.z, 0.0);
}

} // namespace

// The home point is carried into the world through the owner's own position and orientation, the
// frame in which the slot's position is kept, so that moving the slot there keeps it consistent.
KxPoint3D KxTerminalMagnetic::GetWorldLinkPosition() const {
    KxPoint3D home = m_home;
    if (const KxGraphicObject* owner = GetOwner()) {
        Matrix ownerOrientation;
        owner->GetOrientation(ownerOrientation);
        home = owner->GetWorldPosition().Plus(Rotate(ownerOrientation, m_home));
    }
    Matrix orientation;
    GetOrientation(orientation);
    const KxPoint3D axis(orientation[0], orientation[1], orientation[2], 0.0);
    const KxPoint3D toReference = m_reference.Minus(home);
    KxPoint3D link = home;
    // Only the reference's distance along the slot counts: the drop point lies on the body, off the
    // slot's line, and that offset must not push the switch along it.
    const double along = KxDot(toReference, axis);
    if (along < 0.0) {
        double shift = std::min(-along, GetTravel());
        // A switch dropped where its outline settles on the body can stop a millimetre or two short
        // of an end block, and then never see the piston at that end of the stroke: near an end, it
        // goes right up to it.
        if (shift < kEndSnap)
            shift = 0.0;
        else if (shift > GetTravel() - kEndSnap)
            shift = GetTravel();
        link = home.Minus(axis.Scaled(shift));
    }
    // The slot follows its switch; only the user interface thread places switches.
    const_cast<KxTerminalMagnetic*>(this)->SetWorldPosition(link);
    return link;
}

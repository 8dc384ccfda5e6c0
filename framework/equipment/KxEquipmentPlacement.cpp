// Placement: the frames of a mounted equipment, taking another component on board, snapping a
// component onto a terminal, the rectangle covered on the carrier and the virtual mounting link.
#include "framework/core/KxPoint3DMath.h"
#include "framework/equipment/KxEquipment.h"
#include "framework/equipment/KxTerminal.h"
#include "framework/equipment/KxTravelRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Is a direction vertical; is a cross product zero.
constexpr double kVectorTolerance = 0.0005;
// Is an angle 0 or pi.
constexpr double kAngleTolerance = 0.0001;

using Matrix = KxGraphicObject::Matrix;

const KxPoint3D kXAxis(1.0, 0.0, 0.0, 0.0);
const KxPoint3D kZAxis(0.0, 0.0, 1.0, 0.0);

// R · v with the upper-left 3 x 3 block of a column-order matrix.
KxPoint3D Apply(const Matrix& r, const KxPoint3D& v) {
    return KxPoint3D(r[0] * v.x + r[4] * v.y + r[8] * v.z, r[1] * v.x + r[5] * v.y + r[9] * v.z,
                     r[2] * v.x + r[6] * v.y + r[10] * v.z, 0.0);
}

// Rᵀ · v.
KxPoint3D ApplyTransposed(const Matrix& r, const KxPoint3D& v) {
    return KxPoint3D(r[0] * v.x + r[1] * v.y + r[2] * v.z, r[4] * v.x + r[5] * v.y + r[6] * v.z,
                     r[8] * v.x + r[9] * v.y + r[10] * v.z, 0.0);
}

// a × b, the rotation b applied first.
void Multiply(const Matrix& a, const Matrix& b, Matrix& product) {
    std::fill_n(product, 16, 0.0f);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k)
                product[4 * column + row] += a[4 * k + row] * b[4 * column + k];
    product[15] = 1.0f;
}

KxPoint3D FirstColumn(const Matrix& r) {
    return KxPoint3D(r[0], r[1], r[2], 0.0);
}

// Dot products of directions that are not quite unit vectors must not make a NaN pose.
double ClampedAcos(double cosine) {
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

bool IsVertical(const KxPoint3D& direction) {
    return std::abs(std::abs(direction.z) - 1.0) <= kVectorTolerance;
}

// The angle between direction and the z axis.
double TiltOf(const KxPoint3D& direction) {
    return std::numbers::pi / 2.0 - std::atan2(direction.z, std::hypot(direction.x, direction.y));
}

// The x axis carried along when the z axis is tilted onto direction.
KxPoint3D TiltedXAxis(const KxPoint3D& direction, double tilt) {
    return kXAxis.Rotated(KxPoint3D(-direction.y, direction.x, 0.0, 0.0), tilt);
}

// The turn about direction, in degrees, that brings reference onto axis.
double TurnDegrees(const KxPoint3D& reference, const KxPoint3D& axis, const KxPoint3D& direction) {
    const double cosine = KxDot(reference, axis);
    if (std::abs(cosine) >= 1.0) return cosine >= 0.0 ? 0.0 : 180.0;
    const double degrees = std::acos(cosine) * 180.0 / std::numbers::pi;
    return KxDot(reference.Cross(axis), direction) < 0.0 ? -degrees : degrees;
}

// Truncated towards zero; a coordinate beyond the integer range stops at its end.
LONG Truncated(double value) {
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<LONG>::min();
    constexpr double high = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::clamp(value, low, high));
}

} // namespace

KxCOMObject KxEquipment::PlacingParent() const {
    return m_moving ? KxCOMObject() : CopyParent();
}

KxPoint3D KxEquipment::GetWorldPosition() const {
    KxCOMObject parent = PlacingParent();
    if (!parent.GetUnknown()) return KxGraphicObject::GetWorldPosition();
    Matrix rotation{};
    parent.GetOrientation(rotation);
    KxPoint3D origin;
    parent.GetWorldPosition(origin);
    return origin.Plus(Apply(rotation, m_position));
}

void KxEquipment::SetWorldPosition(const KxPoint3D& world) {
    KxCOMObject parent = PlacingParent();
    if (!parent.GetUnknown()) {
        KxGraphicObject::SetWorldPosition(world);
        return;
    }
    Matrix rotation{};
    parent.GetOrientation(rotation);
    KxPoint3D origin;
    parent.GetWorldPosition(origin);
    m_position = ApplyTransposed(rotation, world.Minus(origin));
}

KxPoint3D KxEquipment::GetWorldDirection() const {
    KxCOMObject parent = PlacingParent();
    if (!parent.GetUnknown()) return KxGraphicObject::GetWorldDirection();
    Matrix rotation{};
    parent.GetOrientation(rotation);
    return Apply(rotation, m_direction);
}

KxPoint3D KxEquipment::LocalToWorld(const KxPoint3D& local) const {
    if (!PlacingParent().GetUnknown()) return local;
    Matrix rotation{};
    GetOrientation(rotation);
    return GetWorldPosition().Plus(Apply(rotation, local));
}

void KxEquipment::GetOrientation(Matrix& matrix) const {
    KxGraphicObject::GetOrientation(matrix);
    KxCOMObject parent = PlacingParent();
    if (!parent.GetUnknown()) return;
    Matrix own;
    std::copy_n(matrix, 16, own);
    Matrix carrier{};
    parent.GetOrientation(carrier);
    Multiply(carrier, own, matrix);
}

// other keeps its place and heading in the world but is expressed in this equipment's frame.
void KxEquipment::AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    if (IsChildPart(part)) {
        KxCOMObject child = ChildOfPart(part);
        SetActivePart(part);
        child.AttachTo(other, hit, path, result);
        return;
    }
    SetActivePart(part);
    Matrix rotation{};
    GetOrientation(rotation);
    const KxPoint3D origin = GetWorldPosition();
    Matrix otherRotation{};
    other.GetOrientation(otherRotation);
    const KxPoint3D xAxis = ApplyTransposed(rotation, FirstColumn(otherRotation));

    KxPoint3D otherPosition;
    other.GetWorldPosition(otherPosition);
    other.SetPosition(ApplyTransposed(rotation, otherPosition.Minus(origin)));
    KxPoint3D otherDirection;
    other.GetWorldDirection(otherDirection);
    const KxPoint3D direction = ApplyTransposed(rotation, otherDirection);
    other.SetDirection(direction);

    const double tilt = TiltOf(direction);
    KxPoint3D reference = kXAxis;
    if (std::abs(tilt - std::numbers::pi) < kAngleTolerance)
        reference = kXAxis.Negated();
    else if (std::abs(tilt) >= kAngleTolerance)
        reference = TiltedXAxis(direction, tilt);
    const double turn = TurnDegrees(reference, xAxis, direction);
    other.Rotate(static_cast<float>(turn - other.GetAngle()));
    other.SetRotationOffset(0.0);

    int otherType = kxNoTerminalType;
    other.GetActiveTerminalType(otherType);
    const int code = IsTerminalPart(part) ? TerminalAt(part)->GetTerminalType() : kxParentLink;
    other.Notify(code, Self());
    Notify(otherType, other);
    result = kxAttached;
}

int KxEquipment::SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) {
    int part = static_cast<int>(path.NextPathIndex(TRUE));
    if (IsChildPart(part)) return ChildOfPart(part).SnapToTerminal(other, path, hit);
    // The component actually moved, and its terminal being snapped.
    KxCOMObject moved = other;
    other.GetActiveComponent(moved);
    int movedTerminal = 0;
    moved.GetActivePart(movedTerminal);
    const int attachable = part == 0 ? CanAttachComponent(moved, hit, part) : 0;
    if (!IsTerminalPart(part)) return 0;
    KxTerminal* terminal = TerminalAt(part);
    if (!attachable) {
        KxCOMObject partner;
        int partnerTerminal = 0;
        terminal->GetPartner(partner, &partnerTerminal);
        if (partner.GetUnknown() &&
            (partner != moved || (movedTerminal != 0 && movedTerminal != partnerTerminal)))
            return 0;
        int accepted = 0;
        moved.AcceptsTerminalType(terminal->GetTerminalType(), accepted);
        if (!accepted) return 0;
    }
    terminal->SetReference(hit);
    PlaceSnapped(moved, movedTerminal, terminal->GetWorldLinkPosition(), terminal->GetWorldLinkDirection());
    return 1;
}

void KxEquipment::PlaceSnapped(KxCOMObject& moved, int movedTerminal, const KxPoint3D& target,
                               const KxPoint3D& targetDirection) {
    KxPoint3D linkPosition;
    KxPoint3D linkDirection;
    moved.GetTerminalPosition(movedTerminal, linkPosition);
    moved.GetTerminalDirection(movedTerminal, linkDirection);

    KxPoint3D position;
    if (IsVertical(linkDirection)) {
        // The moved terminal points along the component's own axis: the axis takes the target's
        // direction, and the heading follows this equipment's. The terminal's offset turns with that
        // heading, so that the component stands on this equipment as it does on one lying square.
        KxPoint3D offset = linkPosition;
        if (!IsVertical(targetDirection)) {
            Matrix rotation{};
            GetOrientation(rotation);
            const KxPoint3D reference = TiltedXAxis(targetDirection, TiltOf(targetDirection));
            const double turn = TurnDegrees(reference, FirstColumn(rotation), targetDirection);
            moved.SetRotationOffset(turn - moved.GetAngle());
            const KxPoint3D heading = FirstColumn(rotation);
            offset = linkPosition.Rotated(kZAxis, std::atan2(heading.y, heading.x));
        }
        moved.SetDirection(targetDirection);
        position = target.Minus(offset);
    } else {
        // The moved terminal points sideways: turn the component about z until the terminal faces
        // the target's heading, then tilt it onto the target's direction.
        const KxPoint3D from = KxPoint3D(linkDirection.x, linkDirection.y, 0.0, 0.0).Normalized();
        const KxPoint3D to = KxPoint3D(targetDirection.x, targetDirection.y, 0.0, 0.0).Normalized();
        double turn = ClampedAcos(KxDot(from, to));
        if (!(from.x * to.y - from.y * to.x > 0.0)) turn = -turn;
        const KxPoint3D turnedPosition = linkPosition.Rotated(kZAxis, turn);
        const KxPoint3D turnedDirection = linkDirection.Rotated(kZAxis, turn);
        KxPoint3D tiltAxis = turnedDirection.Cross(targetDirection);
        KxPoint3D up = kZAxis;
        KxPoint3D tiltedPosition = turnedPosition;
        if (tiltAxis.Length() >= kVectorTolerance) {
            tiltAxis = tiltAxis.Normalized();
            const double tilt = ClampedAcos(KxDot(turnedDirection, targetDirection));
            up = kZAxis.Rotated(tiltAxis, tilt);
            tiltedPosition = turnedPosition.Rotated(tiltAxis, tilt);
        }
        moved.SetDirection(up);
        moved.SetRotationOffset(turn * 180.0 / std::numbers::pi - moved.GetAngle());
        position = target.Minus(tiltedPosition);
    }
    moved.OnMouseMove(0, POINT{0, 0}, position);
}

int KxEquipment::CanAttachComponent(KxCOMObject&, const KxPoint3D&, int&) {
    return 0;
}

void KxEquipment::ChooseDropPart(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path) {
    int part = 0;
    if ((path.size() >= 2 && path[1] != 0) || !CanAttachComponent(other, hit, part)) return;
    if (path.size() < 2) path.resize(2, 0);
    path[1] = static_cast<UINT>(part);
}

int KxEquipment::CanAttachAtTerminal(int number, KxCOMObject& other, int& part) {
    const KxTerminal& terminal = *TerminalAt(number);
    KxCOMObject partner;
    terminal.GetPartner(partner, nullptr);
    if (partner.GetUnknown() && partner != other) return 0;
    int accepted = 0;
    other.AcceptsTerminalType(terminal.GetTerminalType(), accepted);
    if (!partner.GetUnknown() && !accepted) return 0;
    part = number;
    return terminal.GetTerminalType();
}

// The child is asked as a drag asks it, by its first part: a line takes a terminal only by an end.
bool KxEquipment::CanCarry(KxCOMObject& child) {
    child.SetActivePart(1);
    const bool carried =
        std::any_of(m_terminals.begin(), m_terminals.end(), [&child](const KxTerminal* terminal) {
            int accepted = 0;
            if (terminal) child.AcceptsTerminalType(terminal->GetTerminalType(), accepted);
            return accepted != 0;
        });
    child.SetActivePart(0);
    return carried;
}

double KxEquipment::GetMountHeight(KxUIntArray&) {
    return 0.0;
}

// The codes of the rooms on a bench: nothing is taken beyond the footprint, no part moves, the body is
// the footprint. Without a mounting terminal (or for another code) the rectangle is the equipment's
// position. The mounting terminal's zone gives two corners relative to that position.
void KxEquipment::GetBoundingRect(int code, RECT& rect) {
    if (code == kxTravelCode || code == kxSweepCode || code == kxBodyCode) {
        rect = RECT{0, 0, 0, 0};
        return;
    }
    const KxPoint3D& q = m_position;
    double corners[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    if (CopyParent().GetUnknown() && code == kxMountingCode && m_mountingTerminal != 0) {
        const KxTerminal* mounting = TerminalAt(m_mountingTerminal);
        corners[0][0] = mounting->GetValue(kxZoneLeftValue);
        corners[0][1] = mounting->GetValue(kxZoneTopValue);
        corners[1][0] = mounting->GetValue(kxZoneRightValue);
        corners[1][1] = mounting->GetValue(kxZoneBottomValue);
    }
    const double angle = m_angle * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double x[2];
    double y[2];
    for (int i = 0; i < 2; ++i) {
        x[i] = q.x + corners[i][0] * c - corners[i][1] * s;
        y[i] = q.y + corners[i][0] * s + corners[i][1] * c;
    }
    rect = RECT{Truncated(std::min(x[0], x[1])), Truncated(std::min(y[0], y[1])),
                Truncated(std::max(x[0], x[1])), Truncated(std::max(y[0], y[1]))};
}

void KxEquipment::LinkMountingTerminal(int code) {
    if (code != kxParentLink || m_mountingTerminal == 0) return;
    m_moving = false;
    KxTerminal* mounting = TerminalAt(m_mountingTerminal);
    RECT rect{};
    GetBoundingRect(kxMountingCode, rect);
    const KxCOMObject self = Self();
    std::vector<KxCOMObject> found{self};
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown())
        parent.FindChildrenInRect(kxMountingCode, rect.left, rect.top, rect.right, rect.bottom, found);
    mounting->Disconnect();
    // A carrier that lists nothing new hands this equipment back, which is no neighbour.
    if (found.empty() || found.front() == self) return;
    KxCOMObject& neighbour = found.front();
    int neighbourTerminal = -1;
    neighbour.SelectMountingTerminal(kxMountingCode, neighbourTerminal, self);
    int neighbourType = kxNoTerminalType;
    neighbour.GetActiveTerminalType(neighbourType);
    if (neighbourType != mounting->GetConnectorType()) return;
    mounting->SetLink(neighbour, neighbourTerminal);
    neighbour.SetTerminalLink(self, m_mountingTerminal);
}

void KxEquipment::UpdatePlacement() {
    const int part = GetActivePart();
    if (IsChildPart(part)) {
        ChildOfPart(part).UpdatePlacement();
        return;
    }
    LinkMountingTerminal(kxParentLink);
}

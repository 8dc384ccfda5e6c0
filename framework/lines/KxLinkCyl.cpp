/*
 * Connects a line's drag and end handling to a flexible tube, which holds the shape and the
 * colour. Changes to ends, directions and bend are passed on to the tube, and Rebuild then turns
 * them into a new shape. A drag on the body lives in the tube as a separate offset until release
 * commits it to the bend. What is saved is the bend and the colour index, not the ends. SetTube
 * has to run before any of this, because all access goes through Tube, which throws without one.
 */
#include "framework/lines/KxLinkCyl.h"
#include "framework/core/KxUnknownFormat.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxTerminal.h"
#include "platform/exceptions.h"
#include "platform/resources.h"

#include <cmath>

namespace {

constexpr int32_t kStateVersion = 1;
// The tube stops this far short of the full depth of an end.
constexpr double kTubeInset = 0.5;
// Screen pixels per unit of bend.
constexpr double kPixelsPerUnit = 1.5;

const KxPoint3D kXAxis(1.0, 0.0, 0.0, 0.0);

} // namespace

KxLinkCyl::KxLinkCyl(KxGraphicObject* owner, int descriptionId, int nameId)
    : KxLink(owner), m_descriptionId(descriptionId), m_nameId(nameId) {}

KxFlexCyl& KxLinkCyl::Tube() const {
    if (!m_tube) throw pf::InvalidArgException();
    return *m_tube;
}

// The pointer is stored first because the calls below reach it through Tube, so a null tube ends
// in pf::InvalidArgException. The tube sits unturned at the origin, so the world values of the
// ends can be given to it unconverted.
void KxLinkCyl::SetTube(KxFlexCyl* tube) {
    m_tube = tube;
    Tube().SetDirection(KxPoint3D(0.0, 0.0, 1.0, 0.0));
    Tube().SetPosition(KxPoint3D());
}

int KxLinkCyl::SetColor(int index) {
    const int result = Tube().SetColor(index);
    SetGraphicModified();
    return result;
}

void KxLinkCyl::GetDescription(std::string& text) {
    pf::LoadString(static_cast<UINT>(m_descriptionId), text);
}

void KxLinkCyl::GetLineName(std::string& text) {
    if (!m_nameId) return GetDescription(text);
    pf::LoadString(static_cast<UINT>(m_nameId), text);
}

void KxLinkCyl::SetStartDirection(const KxPoint3D& direction) {
    Tube().SetStartDirection(direction);
}

void KxLinkCyl::SetEndDirection(const KxPoint3D& direction) {
    Tube().SetEndDirection(direction);
}

// With an insertion depth of 10 the tube ends 9.5 along the terminal's direction from its
// position.
KxPoint3D KxLinkCyl::TubeEndPoint(int end) const {
    const KxTerminal* terminal = End(end);
    return terminal->GetPosition().Plus(
        terminal->GetDirection().Scaled(terminal->GetInsertionDepth() - kTubeInset));
}

// Only the end point changes here; the mesh follows when ResetShape rebuilds the tube.
void KxLinkCyl::UpdateStart() {
    Tube().SetStartPoint(TubeEndPoint(0));
}

void KxLinkCyl::UpdateEnd() {
    Tube().SetEndPoint(TubeEndPoint(1));
}

void KxLinkCyl::ResetShape() {
    Tube().Rebuild();
}

void KxLinkCyl::GetMiddlePoint(KxPoint3D& out) {
    out = Tube().GetMiddlePoint();
}

void KxLinkCyl::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    // Read before the base class ends the drag, so the test below sees the part that was held
    // during it.
    const int part = GetActivePart();
    KxLink::OnButtonUp(flags, hit, action);
    if (part == 0) Tube().CommitDragOffset();
}

// The drag is taken in the plane across the mean direction of the two ends, as the user sees it.
void KxLinkCyl::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    KxLink::OnMouseMove(flags, screen, hit);
    if (GetActivePart() != 0) return;
    const double first = m_bendAngles[0];
    // Measured from the press point and not from the last move, so each move replaces the offset
    // instead of adding to it. Screen y grows downwards, hence the swapped order for z: 30 pixels
    // right and 15 up give (20, 0, 10).
    KxPoint3D drag((screen.x - m_pressed.x) / kPixelsPerUnit, 0.0, (m_pressed.y - screen.y) / kPixelsPerUnit,
                   0.0);
    drag = drag.Rotated(kXAxis, first);
    // The second turn is about an axis that itself depends on the first angle, so the two turns
    // can't be swapped.
    drag = drag.Rotated(KxPoint3D(0.0, std::sin(first), std::cos(first), 0.0), m_bendAngles[1]);
    Tube().SetDragOffset(drag);
    Tube().Rebuild();
    SetGraphicModified();
}

// The fields and their order must match ReadLineState. A drag still under way is not saved, only
// the committed bend.
void KxLinkCyl::WriteLineState(KxMemoryArchive& archive) const {
    archive.WriteInt(kStateVersion);
    WritePoint3D(archive, Tube().GetBendOffset());
    archive.WriteInt(Tube().GetColorIndex());
}

// Works on a local state and touches no member, so a throw leaves the line as it was.
KxLinkCyl::LineState KxLinkCyl::ReadLineState(KxMemoryArchive& archive) {
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw kUnknownFormat;
    LineState state;
    ReadPoint3D(archive, state.bendOffset);
    archive.ReadInt(state.color);
    return state;
}

void KxLinkCyl::ApplyLineState(const LineState& state) {
    Tube().SetBendOffset(state.bendOffset);
    SetColor(state.color);
}

void KxLinkCyl::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        WriteLineState(archive);
        return;
    }
    ApplyLineState(ReadLineState(archive));
}

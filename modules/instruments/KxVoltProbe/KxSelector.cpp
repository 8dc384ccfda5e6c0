/*
 * Turns clicks and loaded records into a detent position, and that position into the angle shared
 * by knob and face, while the plate stays still. Count and range determine the step, the step and
 * position the angle, so a change of count or range shows only once SetPosition runs again. Clicks
 * and loading both end in SetPosition.
 */
#include "KxSelector.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxPlace.h"

namespace {

constexpr int32_t kStateVersion = 1;
constexpr int kKnobColor = 6;
constexpr int kBaseColor = 11;
constexpr int kKnobSides = 6;
constexpr int kBaseSides = 4;
constexpr double kKnobSize[] = {20.0, 20.0, 12.0};
constexpr double kBaseSize[] = {24.0, 24.0, 8.0};
constexpr double kFaceRadius = 10.0;

} // namespace

KxSelector::KxSelector(KxGraphicObject* owner, int drawFlags)
    : KxSubPart(owner), m_knob(this, drawFlags), m_base(this, drawFlags), m_face(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_knob.SetColor(kKnobColor);
    m_knob.SetSides(kKnobSides);
    m_knob.SetSizeXYZ(kKnobSize[0], kKnobSize[1], kKnobSize[2]);
    KxPut(m_knob, {0.0, 0.0, 0.0, 0.0});
    m_base.SetColor(kBaseColor);
    m_base.SetSides(kBaseSides);
    m_base.SetSizeXYZ(kBaseSize[0], kBaseSize[1], kBaseSize[2]);
    m_base.AddFlags(KxCyl::noMantle);
    KxPut(m_base, {0.0, 0.0, 0.0, 0.0});
    m_face.SetColor(kKnobColor);
    m_face.SetRadius(kFaceRadius);
    KxPut(m_face, {0.0, 0.0, kKnobSize[2], 0.0});
    Recompute();
    // With the default 180 degrees over 4 detents the step is 60, so the knob starts at 90.
    SetPosition(0);
}

// The step is worked out in whole degrees, as the detents are.
void KxSelector::Recompute() {
    // Unsigned division drops the remainder: 100 degrees over 4 detents gives 33, not 33.3. A
    // single detent gets step 0, avoiding a division by zero.
    m_step = m_count > 1 ? static_cast<double>(m_range / static_cast<unsigned>(m_count - 1)) : 0.0;
}

void KxSelector::SetPositionCount(int count) {
    m_count = count;
    Recompute();
}

void KxSelector::SetRange(int degrees) {
    m_range = static_cast<unsigned>(degrees);
    Recompute();
}

double KxSelector::AngleOf(int position) const {
    // Range 90 with two detents gives 45 and -45; an odd range loses its half degree here.
    return static_cast<double>(m_range / 2) - position * m_step;
}

void KxSelector::SetPosition(int position) {
    // The position is not checked here; callers keep it within 0 to count - 1.
    m_position.store(position);
    const double angle = AngleOf(position);
    m_knob.SetAngle(angle);
    m_face.SetAngle(angle);
}

void KxSelector::OnButtonDown(int, const POINT&, const KxPoint3D& hit, const KxUIntArray&, std::string&,
                              int) {
    const int position = m_position.load();
    // Four detents run 0, 1, 2, 3, 2, 3; a lone detent stays put.
    if (position < m_count - 1)
        SetPosition(position + 1);
    else if (position > 0)
        SetPosition(position - 1);
    m_lastHit = hit;
}

void KxSelector::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion).WriteInt(m_count).WriteInt(static_cast<int32_t>(m_range));
        archive.WriteDouble(m_spare).WriteInt(m_position.load());
        return;
    }
    int32_t version = 0, count = 0, range = 0, position = 0;
    double spare = 0.0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
    archive.ReadInt(count).ReadInt(range).ReadDouble(spare).ReadInt(position);
    // Everything is read into locals and checked first, so a throw leaves the selector unchanged.
    if (count < 2 || position < 0 || position >= count) throw "Unknown file format!";
    SetPositionCount(count);
    SetRange(range);
    m_spare = spare;
    // Comes last because the angle needs the new step.
    SetPosition(position);
}

void KxSelector::LoadFaceTexture() {
    KxBitmap bitmap;
    // Without a loadable picture the face does not become prepared.
    if (m_faceBitmap == 0 || !bitmap.LoadBitmap(m_faceBitmap)) return;
    m_face.SetTexture(bitmap);
    m_facePrepared = true;
}

void KxSelector::DrawGeometry(int mode) {
    m_base.Draw(mode);
    m_knob.Draw(mode);
    m_face.Draw(mode);
}

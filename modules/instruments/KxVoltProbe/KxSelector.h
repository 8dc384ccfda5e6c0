// A detented rotary selector: a hexagonal knob on a square plate, its face showing a pointer line.
// Each click moves it one detent on, and back from the last one, so that a two-position selector
// toggles. The knob turns from range / 2 degrees at the first detent down by one step per detent.
//
// The position is clicked on the user-interface thread and read by the calculator's fluid worker:
// an atomic. Count and range change only on the user-interface thread, when a record is read.
#pragma once

#include "framework/equipment/KxSubPart.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxDisk.h"

#include <atomic>

class KxSelector : public KxSubPart {
public:
    KxSelector(KxGraphicObject* owner, int drawFlags);

    // Both recompute the step; the knob keeps its angle until the position is set again.
    void SetPositionCount(int count);
    void SetRange(int degrees);
    // Stores the position and turns knob and face to its angle.
    void SetPosition(int position);
    int GetPosition() const { return m_position.load(); }
    int GetPositionCount() const { return m_count; }
    double GetStep() const { return m_step; }
    // The angle of knob and face at a detent.
    double AngleOf(int position) const;

    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // Version 1, count, range, the spare value and the position. A count below 2 (the step would
    // divide by zero) or a position outside the count is refused with "Unknown file format!", and
    // nothing is changed.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // The face's picture; LoadFaceTexture uploads it and needs a current GL context.
    void SetFaceBitmap(int id) { m_faceBitmap = id; }
    void LoadFaceTexture();
    bool IsFacePrepared() const { return m_facePrepared; }

    void DrawGeometry(int mode) override;

    const KxCyl& GetKnob() const { return m_knob; }
    const KxDisk& GetFace() const { return m_face; }
    const KxPoint3D& GetLastHit() const { return m_lastHit; }

private:
    void Recompute();

    KxCyl m_knob;
    KxCyl m_base;
    KxDisk m_face;
    int m_faceBitmap = 0;
    bool m_facePrepared = false;
    int m_count = 4;
    unsigned m_range = 180;
    double m_step = 0.0;
    double m_spare = 2.0;
    std::atomic<int> m_position{0};
    KxPoint3D m_lastHit;
};

// The hand lever of the directional valve: a base with a rod that tilts to one of three positions.
// A drag tilts it by how far the pointer has gone along the rod's swing since the press, wherever on
// the lever the press fell; the valve reads the position while it calculates.
#pragma once

#include "framework/core/KxCriticalVariable.h"
#include "framework/equipment/KxSubPart.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"

class KxDirectionalValve : public KxSubPart {
public:
    // 0 joins P-A and B-T, 1 blocks every port, 2 joins P-B and A-T.
    static constexpr unsigned positionCount = 3;
    static constexpr unsigned centre = 1;
    // The control-key bit of the mouse flags: a release with it keeps the lever where it is.
    static constexpr int controlKey = 8;

    KxDirectionalValve(KxGraphicObject* owner, int drawFlags);

    // Any thread.
    unsigned GetPosition() const { return m_position.GetValue(); }
    // Tilts the rod to the position; a position outside 0..2 is ignored.
    void SetPosition(int position);
    // Back to the centre, unless the control key is held; the drag ends.
    void Release(int flags, const KxPoint3D& hit);
    // How far along the swing (towards the cross cylinder) the pointer goes for each position.
    static constexpr double travelPerPosition = 10.0;
    // The position a drag reaches from the one the lever stood in at the press, the pointer gone
    // that far along the swing: towards the cross cylinder counts up to 2, away from it down to 0.
    static unsigned PositionForTravel(unsigned from, double travel);

    void BuildGeometry() override;
    void DrawGeometry(int mode) override;
    // Answers "MOVEABLE_PART": the view sends the drag and the release to the valve.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;

    const KxCyl& GetRod() const { return m_rod; }
    const KxCyl& GetCross() const { return m_cross; }

private:
    KxCriticalVariable<unsigned> m_position{centre};
    // Where the press took the lever and the position it stood in; a move without a press is ignored.
    bool m_grabbed = false;
    KxPoint3D m_grab;
    unsigned m_grabPosition = centre;
    KxBox m_base;
    KxCyl m_rod;
    KxCyl m_cross;
};

// The cylinder's rod as a mechanical terminal. Its value 17 is the rod's extension in mm: the
// model writes it after every integration step, mounting and dragging write it on the user
// interface thread, and the model takes it over at the start of the next step. While the rod is
// free the user drags it along its axis with the mouse.
#pragma once

#include "KxCylinderParts.h"

#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxTerminalMec.h"

#include <atomic>

class KxShaft : public KxTerminalMec {
public:
    explicit KxShaft(KxGraphicObject* owner) : KxTerminalMec(owner) {}

    int GetConnectorType() const override { return kxRodCouplingType; }
    int GetTerminalType() const override { return kxRodCouplingType; }
    double GetValue(int quantity) const override;
    void SetValue(int quantity, double value) override;

    // A free rod answers "MOVEABLE_PART" and remembers where the pointer took it.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // A free rod follows the pointer along its axis, within the stroke.
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    // A free rod answers "VALUES_MODIFIED": the circuit is solved for the new position.
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    // 1 (draggable) while free, 0 while linked.
    int GetCursorKind() override { return IsLinked() ? 0 : 1; }

    void SetHomePoint(const KxPoint3D& home) { m_home = home; }
    const KxPoint3D& GetHomePoint() const { return m_home; }
    double GetMaxTravel() const { return m_maxTravel; }

private:
    std::atomic<double> m_extension{0.0};
    // A rod dragged beyond its stroke would stand where the model never lets it go.
    double m_maxTravel = 101.6;
    KxPoint3D m_home;
    KxPoint3D m_dragPoint;
};

// The visible rod: a bar with the rod end on it, sliding out along the rod's axis by its extension.
class KxShaft0 final : public KxShaft {
public:
    static constexpr int rodColor = 4;
    static constexpr double rodDiameter = 16.0;
    static constexpr double rodLength = 136.6;

    KxShaft0(KxGraphicObject* owner, int drawFlags);

    // Where a coupled partner meets the rod: the link offset in the owner's frame, or carried into the
    // world through the rod's own frame.
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;
    // The bar and the rod end, slid out by the extension.
    void DrawGeometry(int mode) override;

    const KxCyl& GetBar() const { return m_bar; }
    const KxP8493& GetRodEnd() const { return m_rodEnd; }
    const KxPoint3D& GetLinkOffset() const { return m_linkOffset; }

private:
    KxCyl m_bar;
    KxP8493 m_rodEnd;
    KxPoint3D m_linkOffset;
};

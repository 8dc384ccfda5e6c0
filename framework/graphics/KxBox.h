// A box from the local origin to its size (one corner at the origin, not centred), drawn as up to
// six quads.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <array>

class KxBox : public KxGraphicObject {
public:
    enum Face { zTop = 0x01, zBottom = 0x02, xFar = 0x04, xNear = 0x08, yFar = 0x10, yNear = 0x20 };
    static constexpr int kAllFaces = 0x3F;

    using Triple = std::array<double, 3>;
    enum Corner { A, B, C, D, E, F, G, H };

    KxBox(KxGraphicObject* owner, int drawFlags);

    void SetSize(const KxPoint3D& size) override;
    void SetSizeXYZ(double x, double y, double z) override;
    void DrawGeometry(int mode) override;

    void ComputeCorners();
    // Clears the face bits of the mask: those faces are no longer drawn.
    void HideFaces(int mask) { m_visibleFaces &= ~mask; }
    int GetVisibleFaces() const { return m_visibleFaces; }
    // False draws the box two-sided, with face culling disabled.
    void SetCullFaces(bool cull) { m_cullFaces = cull; }
    bool GetCullFaces() const { return m_cullFaces; }

    const Triple& GetCorner(Corner corner) const { return m_corners[corner]; }
    const Triple& GetFaceNormal(Face face) const;

protected:
    // The corners of one face, in drawing order.
    using FaceCorners = std::array<Corner, 4>;

    void EmitFace(const Triple& normal, const FaceCorners& corners) const;

    std::array<Triple, 8> m_corners{};
    std::array<Triple, 6> m_normals{};
    int m_visibleFaces = kAllFaces;
    bool m_cullFaces = true;
};

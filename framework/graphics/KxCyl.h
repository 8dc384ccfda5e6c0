// A cylinder along the local z axis from z = 0 to its height, or a truncated cone when the two
// rings differ. It tessellates lazily and draws four facets in the low-detail mode 4.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <vector>

class KxCyl : public KxGraphicObject {
public:
    enum Flags { flatFacets = 0x1, noTopCap = 0x2, noBottomCap = 0x4, noMantle = 0x8 };

    KxCyl(KxGraphicObject* owner, int drawFlags);

    // x and y are the diameters at z = 0 and at the height, z the height. The first sizing chooses
    // the facet count from the radius unless one was set.
    void SetSizeXYZ(double x, double y, double z) override;
    // The mantle and both caps take the palette entry.
    int SetColor(int index) override;
    void DrawGeometry(int mode) override;

    virtual void Tessellate(int mode);
    virtual void DrawSides(int mode);
    virtual void DrawSidesFlat(int count);
    virtual void DrawSidesSmooth(int count);

    void SetSides(int count);
    void AddFlags(int mask) { m_flags |= mask; }
    void ToggleFlags(int mask) { m_flags ^= mask; }
    // False draws the mantle two-sided, with face culling disabled.
    void SetCullFaces(bool cull) { m_cullFaces = cull; }

    int GetFlags() const { return m_flags; }
    int GetSlices() const { return m_slices; }
    double GetHeight() const { return m_height; }
    double GetRadius0() const { return m_radius0; }
    double GetRadiusH() const { return m_radiusH; }
    // Facets of the tessellation built last (4 after a low-detail draw).
    int GetTessellatedSlices() const { return static_cast<int>(m_ring0.size()); }

protected:
    void DrawCaps(bool applyMaterials) const;
    void DrawBottomCap() const;
    void DrawTopCap() const;

    double m_height = 0.0;
    double m_radius0 = 0.0;
    double m_radiusH = 0.0;
    int m_slices = 0;
    int m_flags = 0;
    KxColor m_capHColor;
    KxColor m_cap0Color;
    bool m_rebuild = true;
    std::vector<KxPoint3D> m_normals;
    std::vector<KxPoint3D> m_ring0;
    std::vector<KxPoint3D> m_ringH;
    bool m_cullFaces = true;
    int m_lastMode = 0;
};

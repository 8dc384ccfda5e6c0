// A sphere, or its upper half, about the local origin, drawn as bands of latitude. It tessellates
// lazily and draws 4 x 4 facets in the low-detail mode 4.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <vector>

class KxSphere : public KxGraphicObject {
public:
    enum Flags { hemisphere = 0x2 };

    KxSphere(KxGraphicObject* owner, int drawFlags);

    // x is the diameter; y and z are not read.
    void SetSizeXYZ(double x, double y, double z) override;
    void DrawGeometry(int mode) override;

    void Tessellate(int mode);
    void SetStacks(int stacks);
    void AddFlags(int mask);

    double GetRadius() const { return m_radius; }
    int GetStacks() const { return m_stacks; }
    int GetSlices() const { return m_slices; }
    int GetFlags() const { return m_flags; }

private:
    bool IsHemisphere() const { return (m_flags & hemisphere) != 0; }

    double m_radius = 100.0;
    int m_stacks = 10;
    int m_slices = 10;
    std::vector<KxPoint3D> m_vertices;
    std::vector<KxPoint3D> m_normals;
    int m_flags = 0;
    bool m_rebuild = true;
    int m_lastMode = 0;
};

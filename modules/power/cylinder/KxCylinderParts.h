// The fixed 3-D parts of the cylinders: the body of each bore, the rod end and the mounting and name
// plate. Each part owns a few primitives laid out from its table and draws them in table order under
// its own transform; the model places the parts.
#pragma once

#include "framework/fittings/KxPlate.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

// One primitive of a part: a box from its corner, or a cylinder along its direction.
struct KxPrimitiveSpec {
    enum Kind { box, cylinder };
    using Triple = std::array<double, 3>;

    Kind kind;
    int color;
    Triple position;
    // Box: x, y, z extents; cylinder: the two diameters and the length.
    Triple size;
    Triple direction = {0.0, 0.0, 1.0};
    double angle = 0.0;
    // Cylinder: the KxCyl flags.
    int flags = 0;
};

// The primitives of one part, built from a table and drawn in its order.
class KxPrimitiveSet {
public:
    KxPrimitiveSet(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs);

    void Draw(int mode) const;
    const KxGraphicObject& At(size_t index) const { return *m_primitives.at(index); }
    size_t Size() const { return m_primitives.size(); }

private:
    std::vector<std::unique_ptr<KxGraphicObject>> m_primitives;
};

// The base of the cylinder bodies: two heads, the cap disk and the barrel.
class KxCylinder : public KxGraphicObject {
public:
    void DrawGeometry(int mode) override { m_parts.Draw(mode); }
    const KxPrimitiveSet& GetParts() const { return m_parts; }

protected:
    KxCylinder(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs);

private:
    KxPrimitiveSet m_parts;
};

class KxCylinderH447 final : public KxCylinder {
public:
    KxCylinderH447(KxGraphicObject* owner, int drawFlags);
};

class KxCylinderH444 final : public KxCylinder {
public:
    KxCylinderH444(KxGraphicObject* owner, int drawFlags);
};

// The rod end.
class KxP8493 final : public KxGraphicObject {
public:
    KxP8493(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override { m_parts.Draw(mode); }
    const KxPrimitiveSet& GetParts() const { return m_parts; }

private:
    KxPrimitiveSet m_parts;
};

// The cylinders' mounting and name plate.
class KxP8486 final : public KxPlate {
public:
    KxP8486(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override { m_parts.Draw(mode); }
    const KxPrimitiveSet& GetParts() const { return m_parts; }

private:
    KxPrimitiveSet m_parts;
};

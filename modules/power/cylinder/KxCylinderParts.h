// The fixed 3-D parts of the cylinders: the body of each bore, the rod end and the mounting and name
// plate. Each part is a table of the framework's primitives, drawn in table order under its own
// transform; the model places the parts.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

// The base of the cylinder bodies: two heads, the cap disk and the barrel.
class KxCylinder : public KxTablePart<KxGraphicObject> {
protected:
    using KxTablePart::KxTablePart;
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
class KxP8493 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8493(KxGraphicObject* owner, int drawFlags);
};

// The cylinders' mounting and name plate.
class KxP8486 final : public KxTablePart<KxPlate> {
public:
    KxP8486(KxGraphicObject* owner, int drawFlags);
};

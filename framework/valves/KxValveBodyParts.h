// The fixed 3-D pieces the directional valves are assembled from, also used by the hydraulic motor
// and the four-port manifold. Each is one table of boxes and cylinders; the owner places it.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

// Body block.
class KxP8185 : public KxTablePart<KxGraphicObject> {
public:
    KxP8185(KxGraphicObject* owner, int drawFlags);
};

// Port boss.
class KxP8220 : public KxTablePart<KxGraphicObject> {
public:
    KxP8220(KxGraphicObject* owner, int drawFlags);
};

// Low port boss.
class KxP8602 : public KxTablePart<KxGraphicObject> {
public:
    KxP8602(KxGraphicObject* owner, int drawFlags);
};

// Two-cylinder port fitting.
class KxP8290 : public KxTablePart<KxGraphicObject> {
public:
    KxP8290(KxGraphicObject* owner, int drawFlags);
};

// Mounting plate 130 wide.
class KxPlate0 : public KxTablePart<KxPlate> {
public:
    KxPlate0(KxGraphicObject* owner, int drawFlags);
};

// Body of the 3-position solenoid valve.
class KxDirectionalValve4 : public KxTablePart<KxGraphicObject> {
public:
    KxDirectionalValve4(KxGraphicObject* owner, int drawFlags);
};

// Body of the 2-position solenoid valve.
class KxDirectionalValve5 : public KxTablePart<KxGraphicObject> {
public:
    KxDirectionalValve5(KxGraphicObject* owner, int drawFlags);
};

// The label plate on top of the 3-position solenoid valve: two sides and a top that shows the
// module's label picture, which the valve names.
class KxP8318 : public KxFrontPanel {
public:
    KxP8318(KxGraphicObject* owner, int drawFlags);
};

// The 2-position solenoid valve's label plate, the same as the 3-position valve's.
class KxP8325 final : public KxP8318 {
public:
    using KxP8318::KxP8318;
};

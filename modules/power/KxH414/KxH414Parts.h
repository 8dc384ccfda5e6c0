// The fixed 3-D parts of the power unit's body. Each part owns a few primitives, laid out from its
// table in KxH414Parts.cpp, and draws them in table order under its own transform; the unit places
// the parts.
#pragma once

#include "framework/graphics/KxGraphicObject.h"
#include "framework/graphics/KxPrimitives.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

// A part that is nothing but its table of primitives.
using KxBodyPart = KxTablePart<KxGraphicObject>;

// Base plate.
class KxP8192 final : public KxBodyPart {
public:
    KxP8192(KxGraphicObject* owner, int drawFlags);
};

class KxReservoir final : public KxBodyPart {
public:
    KxReservoir(KxGraphicObject* owner, int drawFlags);
};

class KxTempLevelIndicator final : public KxBodyPart {
public:
    KxTempLevelIndicator(KxGraphicObject* owner, int drawFlags);
};

class KxCap final : public KxBodyPart {
public:
    KxCap(KxGraphicObject* owner, int drawFlags);
};

// Reservoir cover.
class KxP8199 final : public KxBodyPart {
public:
    KxP8199(KxGraphicObject* owner, int drawFlags);
};

// Angled fitting.
class KxP8458 final : public KxBodyPart {
public:
    KxP8458(KxGraphicObject* owner, int drawFlags);
};

// Pipe.
class KxP8164 final : public KxBodyPart {
public:
    KxP8164(KxGraphicObject* owner, int drawFlags);
};

// Fitting.
class KxP8465 final : public KxBodyPart {
public:
    KxP8465(KxGraphicObject* owner, int drawFlags);
};

// Fitting.
class KxP8437 final : public KxBodyPart {
public:
    KxP8437(KxGraphicObject* owner, int drawFlags);
};

// Fitting.
class KxP8451 final : public KxBodyPart {
public:
    KxP8451(KxGraphicObject* owner, int drawFlags);
};

// Pipe.
class KxP8157 final : public KxBodyPart {
public:
    KxP8157(KxGraphicObject* owner, int drawFlags);
};

class KxFilter final : public KxBodyPart {
public:
    KxFilter(KxGraphicObject* owner, int drawFlags);
};

class KxElectricMotor final : public KxBodyPart {
public:
    KxElectricMotor(KxGraphicObject* owner, int drawFlags);
};

// Housing.
class KxP8213 final : public KxBodyPart {
public:
    KxP8213(KxGraphicObject* owner, int drawFlags);
};

// The frame that stands on the bench over the unit.
class KxLiftingFrame final : public KxBodyPart {
public:
    KxLiftingFrame(KxGraphicObject* owner, int drawFlags);
};

// Caster: bracket and wheel.
class KxP8115 final : public KxBodyPart {
public:
    KxP8115(KxGraphicObject* owner, int drawFlags);
};

// The front panel: a thin box that shows the module's front-panel picture on its outer face.
class KxP8227 final : public KxGraphicObject, public KxTexturedSubPart {
public:
    KxP8227(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    KxTexturedBox& GetBox() { return m_box; }

private:
    KxTexturedBox m_box;
};

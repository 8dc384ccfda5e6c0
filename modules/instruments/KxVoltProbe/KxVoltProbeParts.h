// The tester's body: a flat slab whose front shows the printed letters of the two functions, and a
// block behind it. The picture is the slab's only texture, id 0.
#pragma once

#include "framework/equipment/KxSubPart.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxLed.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"

class KxP8108 final : public KxGraphicObject, public KxTexturedSubPart {
public:
    KxP8108(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    const KxTexturedBox& GetFace() const { return m_face; }

private:
    KxTexturedBox m_face;
    KxBox m_block;
};

// The LED as a part of the probe of its own, so that pointing at it gives its tip.
class KxProbeLed final : public KxSubPart {
public:
    KxProbeLed(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override { m_led.Draw(mode); }

    KxLed& GetLed() { return m_led; }

private:
    KxLed m_led;
};

// The flowmeter's fixed parts: the brackets that carry the tube, the mounting plate, and the display,
// a transparent tube with its scale and a cap at its far end. The port fittings and the valve bodies
// at the ends are the shared ones.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"
#include "framework/meter/KxTexturedCyl.h"

#include <memory>

// A bracket under one end of the tube.
class KxP8248 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8248(KxGraphicObject* owner, int drawFlags);
};

// The mounting plate: a flat foot, a bent web and the upright.
class KxP8747 final : public KxTablePart<KxPlate> {
public:
    KxP8747(KxGraphicObject* owner, int drawFlags);
};

class KxFlowMeter : public KxGraphicObject {
public:
    explicit KxFlowMeter(KxGraphicObject* owner) : KxGraphicObject(owner) {}
};

// The display: the tube along the local z axis, 105 long, and the cap beyond it.
class KxFlowMeter0 final : public KxFlowMeter {
public:
    static constexpr double tubeLength = 105.0;

    KxFlowMeter0(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    void SetBitmapId(int id) { m_bitmapId = id; }
    // Uploads the scale picture as the tube's texture; needs a current GL context.
    void LoadScaleTexture();

    const KxTexturedCyl& GetTube() const { return *m_tube; }
    const KxCyl& GetCap() const { return *m_cap; }

private:
    std::unique_ptr<KxTexturedCyl> m_tube;
    std::unique_ptr<KxCyl> m_cap;
    int m_bitmapId = 0;
};

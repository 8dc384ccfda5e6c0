// The measuring flask's parts: the flask body, a short top with the see-through graduated wall
// under it, and the stand it sits in.
#pragma once

#include "framework/graphics/KxPrimitives.h"
#include "framework/meter/KxTexturedCyl.h"

#include <memory>

class KxP8283 final : public KxGraphicObject {
public:
    // The wall's height: a full flask.
    static constexpr double wallHeight = 142.0;

    KxP8283(KxGraphicObject* owner, int drawFlags);

    // The top, then the wall blended over what lies behind it.
    void DrawGeometry(int mode) override;

    KxTexturedCyl& GetWall() const { return *m_wall; }
    const KxCyl& GetTop() const { return *m_top; }

private:
    std::unique_ptr<KxCyl> m_top;
    std::unique_ptr<KxTexturedCyl> m_wall;
};

// The stand: an upright plate on a foot.
class KxP8500 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8500(KxGraphicObject* owner, int drawFlags);
};

// The boxes and cylinders of a fixed 3-D part, laid out from a table. The valve parts own one set
// each and only say which table they are built from.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <memory>
#include <span>
#include <vector>

struct KxPrimitiveSpec {
    enum Kind { box, cyl };
    Kind kind;
    int color;
    double position[3];
    double size[3];
    double direction[3] = {0.0, 0.0, 1.0};
    double angle = 0.0;
    // KxCyl::AddFlags for a cylinder's left-out caps; KxBox::HideFaces for a box's hidden faces.
    int capFlags = 0;
};

// Colour, position, size, direction and angle of the spec's row (not its caps or faces).
void KxPut(KxGraphicObject& part, const KxPrimitiveSpec& spec);

class KxPrimitives {
public:
    // The primitives belong to owner and draw with drawFlags.
    KxPrimitives(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs);

    // Puts every primitive where its table row says.
    void Build();
    // Puts part, the part that owns them, back in its own upright frame, then builds.
    void BuildUpright(KxGraphicObject& part);
    // In table order.
    void Draw(int mode);

    size_t GetCount() const { return m_primitives.size(); }
    KxGraphicObject& Get(size_t index) const { return *m_primitives.at(index); }

private:
    std::span<const KxPrimitiveSpec> m_specs;
    std::vector<std::unique_ptr<KxGraphicObject>> m_primitives;
};

// A part that is nothing but its table of primitives, on the graphic base Base (a plain graphic
// object or a plate).
template <class Base> class KxTablePart : public Base {
public:
    KxTablePart(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs)
        : Base(owner), m_primitives(this, drawFlags, specs) {
        this->m_drawFlags = drawFlags;
        BuildGeometry();
    }

    // Back to the part's own upright frame and its primitives' places; modules may call it again
    // before they place the part.
    void BuildGeometry() { m_primitives.BuildUpright(*this); }
    void DrawGeometry(int mode) override { m_primitives.Draw(mode); }

    const KxPrimitives& GetPrimitives() const { return m_primitives; }

private:
    KxPrimitives m_primitives;
};

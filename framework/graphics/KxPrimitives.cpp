/*
 * Makes one box or cylinder for each table row and keeps the objects in the same order as the
 * rows, so Build can put them back at any time by index. The table is viewed, not copied, and must
 * outlive the set.
 */
#include "framework/graphics/KxPrimitives.h"

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"

void KxPut(KxGraphicObject& part, const KxPrimitiveSpec& spec) {
    part.SetColor(spec.color);
    part.SetPositionXYZ(spec.position[0], spec.position[1], spec.position[2]);
    part.SetSizeXYZ(spec.size[0], spec.size[1], spec.size[2]);
    part.SetDirectionXYZ(spec.direction[0], spec.direction[1], spec.direction[2]);
    part.SetAngle(spec.angle);
}

KxPrimitives::KxPrimitives(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs)
    : m_specs(specs) {
    for (const KxPrimitiveSpec& spec : specs) {
        if (spec.kind == KxPrimitiveSpec::box)
            m_primitives.push_back(std::make_unique<KxBox>(owner, drawFlags));
        else
            m_primitives.push_back(std::make_unique<KxCyl>(owner, drawFlags));
        m_primitives.back()->SetDrawFlags(drawFlags);
    }
    Build();
}

void KxPrimitives::Build() {
    for (size_t i = 0; i < m_specs.size(); ++i) {
        const KxPrimitiveSpec& spec = m_specs[i];
        KxGraphicObject& primitive = *m_primitives[i];
        KxPut(primitive, spec);
        // The casts hold because the constructor chose each object's class from the same row's
        // kind.
        if (spec.kind == KxPrimitiveSpec::cyl)
            static_cast<KxCyl&>(primitive).AddFlags(spec.capFlags);
        else
            static_cast<KxBox&>(primitive).HideFaces(spec.capFlags);
    }
}

// Resets only the part's direction and angle; its position stays, and the primitives are laid out
// relative to it.
void KxPrimitives::BuildUpright(KxGraphicObject& part) {
    part.SetDirectionXYZ(0.0, 0.0, 1.0);
    part.SetAngle(0.0);
    Build();
}

void KxPrimitives::Draw(int mode) {
    for (const auto& primitive : m_primitives)
        primitive->Draw(mode);
}

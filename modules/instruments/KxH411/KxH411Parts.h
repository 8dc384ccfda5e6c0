// The work bench's two parts: the frame of four legs and the table top, a slab that shows the
// picture of its mounting holes on its upper face.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"

#include <array>
#include <memory>

// The frame: four legs.
class KxP8143 final : public KxGraphicObject {
public:
    static constexpr size_t legCount = 4;

    KxP8143(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    const KxBox& GetLeg(size_t index) const { return *m_legs.at(index); }

private:
    std::array<std::unique_ptr<KxBox>, legCount> m_legs;
};

// The table top. Its texture is the slab's only one, id 0.
class KxP8150 final : public KxGraphicObject, public KxTexturedSubPart {
public:
    KxP8150(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    KxTexturedBox& GetSlab() { return m_slab; }

private:
    KxTexturedBox m_slab;
};

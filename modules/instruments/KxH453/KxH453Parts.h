// The pressure gauge's fixed parts: the block the dial screws into and the mounting plate. The
// fittings under the ports are the shared port fitting.
#pragma once

#include "framework/fittings/KxP8297.h"
#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxBox.h"

#include <array>
#include <memory>

// The gauge block.
class KxP8726 final : public KxGraphicObject {
public:
    KxP8726(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    const KxBox& GetBox() const { return *m_box; }

private:
    std::unique_ptr<KxBox> m_box;
};

// The mounting plate: a flat foot, a bent web and the upright that carries the dial.
class KxP8733 final : public KxPlate {
public:
    static constexpr size_t boxCount = 5;

    KxP8733(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    const KxBox& GetBox(size_t index) const { return *m_boxes.at(index); }

private:
    std::array<std::unique_ptr<KxBox>, boxCount> m_boxes;
};

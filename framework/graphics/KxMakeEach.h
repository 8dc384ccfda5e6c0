// N parts of one kind, each owned by the equipment that draws them and drawn with its flags: the
// ports, fittings and brackets a module keeps in arrays.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <array>
#include <memory>

template <class Part, size_t N>
std::array<std::unique_ptr<Part>, N> KxMakeEach(KxGraphicObject* owner, int drawFlags) {
    std::array<std::unique_ptr<Part>, N> parts;
    for (auto& part : parts)
        part = std::make_unique<Part>(owner, drawFlags);
    return parts;
}

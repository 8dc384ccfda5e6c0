// The maker of a part class for the valves' design tables (KxSolenoidValveDesign,
// KxSingleStageValveDesign), answering the part as a Base.
#pragma once

#include <memory>

class KxGraphicObject;

template <class Part, class Base = KxGraphicObject>
std::unique_ptr<Base> KxMakePart(KxGraphicObject* owner, int drawFlags) {
    return std::make_unique<Part>(owner, drawFlags);
}

// The ProgIDs of the equipment the workbench itself treats apart: the wires, and the links that keep
// a state of their own. One list, so that the undo tasks, Delete All Wires and the deletion rules
// agree on what a wire is.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The banana-plug wire of the family's older products, its electromechanical mini form, and the mini
// banana-plug wire of this program. A wire's anchor is the component its first end is plugged into.
inline constexpr std::array<std::string_view, 3> kWireProgIds = {"KxWireBanana", "KxWireMiniEMS",
                                                                 "KxWireMini"};
// A link with a state of its own, like a wire, though no wire.
inline constexpr std::string_view kTimingBeltProgId = "KxTimingBelt";

inline bool IsWireProgId(std::string_view progId) {
    return std::find(kWireProgIds.begin(), kWireProgIds.end(), progId) != kWireProgIds.end();
}

// The links whose state the calculator must be asked about before a deletion and after a drop.
inline bool IsLinkWithState(std::string_view progId) {
    return IsWireProgId(progId) || progId == kTimingBeltProgId;
}

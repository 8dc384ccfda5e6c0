// What a highlighted node's lines and terminals look like: drawn unlit in one bright colour that no
// equipment wears, so that a trainee following a connection sees it at a glance.
#pragma once

#include <functional>

namespace kxlit {

// The highlight colour, 0xRRGGBB.
inline constexpr unsigned kLitColor = 0xFF00FF;

// A component led over a place it may not be dropped on shows in this colour until it moves on.
inline constexpr unsigned kTakenPlaceColor = 0xFF0000;

// Runs draw with lighting and textures off and the current colour the one given (0xRRGGBB); the
// state is as it was afterwards. Every part takes its colour from its material, so all of it shows
// in that one colour.
void DrawInColor(unsigned color, const std::function<void()>& draw);
// DrawInColor in the highlight colour.
void DrawLit(const std::function<void()>& draw);

} // namespace kxlit

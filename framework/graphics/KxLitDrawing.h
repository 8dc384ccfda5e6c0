// What a highlighted node's lines and terminals look like: drawn unlit in one bright colour that no
// equipment wears, so that a trainee following a connection sees it at a glance.
#pragma once

#include <functional>

namespace kxlit {

// The highlight colour, 0xRRGGBB.
inline constexpr unsigned kLitColor = 0xFF00FF;

// Runs draw with lighting and textures off and the current colour the highlight colour; the state
// is as it was afterwards.
void DrawLit(const std::function<void()>& draw);

} // namespace kxlit

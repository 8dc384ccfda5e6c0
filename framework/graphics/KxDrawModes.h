// Draw modes that the parts tell apart.
#pragma once

// The pass in which the parts' textures are (re)loaded, with a GL context current.
inline constexpr int kTextureMode = 3;
// The coarse pass (the second display list), in which curved shapes take few slices.
inline constexpr int kLowDetailMode = 4;
inline constexpr int kLowDetailSlices = 4;

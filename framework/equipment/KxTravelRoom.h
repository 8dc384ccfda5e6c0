// The room a component's moving part sweeps above a bench's top beyond its footprint (a cylinder's
// rod fully out): GetBoundingRect answers it for this code, in the component's own frame as a
// footprint is, all zero for none. Nothing else may stand there.
#pragma once

inline constexpr int kxTravelCode = 17;

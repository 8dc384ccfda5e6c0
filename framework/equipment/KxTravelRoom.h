// The room a component takes above a bench's top beyond its footprint (a cylinder's body overhanging
// it out to its cap-end block): GetBoundingRect answers it for this code, in the component's own
// frame as a footprint is, all zero for none. Nothing else may stand there.
#pragma once

inline constexpr int kxTravelCode = 17;

// The rooms a component takes above a bench's top besides its footprint. GetBoundingRect answers each
// for its code, in the component's own frame as a footprint is, all zero for none.
#pragma once

// The room its body takes beyond its footprint (a cylinder's body overhanging it out to its cap-end
// block). Nothing else may stand there.
inline constexpr int kxTravelCode = 17;

// The room its moving part sweeps over its whole travel beyond the footprint (a cylinder's rod with
// its rod end, from the body out to the rod fully out), wherever the part stands now. No other's body
// may stand there; what is meant to be struck by the part, or to stand beside it, may.
inline constexpr int kxSweepCode = 18;

// Of what it stands on, the room its body takes: what another's moving part may not run through. None
// is the whole footprint. A piece whose levers reach out to be struck by a rod answers less than its
// footprint (a limit switch assembly: its base, not the switch units over the rod's path); one whose
// body overhangs its footprint answers that too (a photoelectric switch's head).
inline constexpr int kxBodyCode = 19;

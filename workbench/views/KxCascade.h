// Cascading the windows of an MDI area as the platform's MDI cascade does. Qt's own cascade sizes
// each window from its size hint, and a 3-D view has no size of its own to hint: the windows would
// shrink to bare title bars.
#pragma once

class QMdiArea;

// The windows that are shown and not minimised, in their stacking order (the topmost last, in
// front), stacked from the area's top-left corner, each one title bar further right and down than
// the one behind, above the row of minimised windows along the bottom. They all get one size, the
// one that lets the deepest fit the area, so that each window behind keeps its title bar and a
// strip along its left side in sight, and none covers another of its stack whole when brought to
// the front. A maximised window is restored first. A stack holds as many windows as keep two
// thirds of the area; the next window starts a new stack at the corner.
void KxCascadeWindows(QMdiArea& area);

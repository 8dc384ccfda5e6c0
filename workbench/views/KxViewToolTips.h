// The delays of the 3-D windows' tooltips, the same in the views and the view dialogs.
#pragma once

#include "workbench/views/KxToolTipCtrl.h"

// Shown soon, and up for as long as a delay can be.
inline void KxSetViewToolTipDelays(KxToolTipCtrl& toolTip) {
    toolTip.SetDelayTime(KxToolTipCtrl::TTDT_AUTOPOP, 32767);
    toolTip.SetDelayTime(KxToolTipCtrl::TTDT_INITIAL, 200);
    toolTip.SetDelayTime(KxToolTipCtrl::TTDT_RESHOW, 200);
}

// The front panel of the pushbutton and pilot-lamp stations: one box whose top carries the
// station's picture around its buttons or lamps and its jacks.
#pragma once

#include "framework/electrical/KxFrontPanel.h"

class KxP8339 : public KxFrontPanel {
public:
    KxP8339(KxGraphicObject* owner, int drawFlags);
};

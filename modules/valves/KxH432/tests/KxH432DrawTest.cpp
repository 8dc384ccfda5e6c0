// The valve drawn in a headless OpenGL context, seen from above: its jacks and ports picked by their
// numbers, and the label plate showing the model code from the first draw.
#include "KxH432.h"
#include "SolenoidValveDrawing.h"

namespace {

using Drawing = valvetest::SolenoidValveDrawing<KxH432>;

TEST_F(Drawing, EachJackAndPortIsPickedByItsNumber) {
    ExpectTerminalsPicked();
}

TEST_F(Drawing, TheLabelShowsTheModelCodeFromTheFirstDraw) {
    ExpectLabelShowsTheModelCode();
}

} // namespace

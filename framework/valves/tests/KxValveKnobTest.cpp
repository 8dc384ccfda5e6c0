// The shared valve-knob record on the framework's knob itself.
#include "testsupport/valves/ValveKnobRecordTest.h"

namespace valveknobtest {

// The record does not depend on how a knob looks.
class FrameworkValveKnob : public KxValveKnob {
public:
    static constexpr double initialPercent = 40.0;

    FrameworkValveKnob(KxGraphicObject* owner, int) : KxValveKnob(owner) { SetValue(initialPercent, 0); }
    void DrawGeometry(int) override {}
};

INSTANTIATE_TYPED_TEST_SUITE_P(FrameworkKnob, ValveKnobRecord, FrameworkValveKnob);

} // namespace valveknobtest

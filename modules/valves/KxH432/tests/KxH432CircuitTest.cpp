// The 2-position solenoid valve driving a cylinder through the real calculator, switched by a
// pushbutton station on a DC supply: at rest the spring holds the rod retracted, held the button
// extends it, and let go the spring returns the spool and the rod retracts again.
#include "SolenoidCircuit.h"
#include "testsupport/EquipmentParts.h"

namespace {

using hydraulic::kStroke;

class TwoPositionCircuit : public valvetest::SolenoidCircuit {
protected:
    TwoPositionCircuit() : SolenoidCircuit("KxH432", 1) {}
};

TEST_F(TwoPositionCircuit, TheSolenoidExtendsTheRodAndTheSpringRetractsIt) {
    BuildAndStart();
    EXPECT_EQ(Position(), 1);
    EXPECT_TRUE(RodStays()) << "at rest the rod stays retracted at " << Rod();
    EXPECT_EQ(Rod(), 0.0);

    Hold(0);
    ASSERT_TRUE(PauseWhen([&] { return Rod() > 0.5 * kStroke; })) << "energised, it extends: " << Rod();
    EXPECT_EQ(Position(), 0);
    Resume();
    Let(0);
    ASSERT_TRUE(PauseWhen([&] { return Position() == 1; })) << "let go, the spring returns the spool";
    const double released = Rod();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return Rod() == 0.0; }, kLongBoundMs)) << "and the rod retracts: " << Rod();
    EXPECT_LT(Rod(), released);
    Resume();
}

} // namespace

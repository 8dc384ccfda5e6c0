// The 3-position solenoid valve driving a cylinder through the real calculator, switched by two
// pushbutton stations on a DC supply: solenoid 1 extends the rod, solenoid 2 retracts it, and with
// neither energised the tandem centre holds it where it is.
#include "SolenoidCircuit.h"
#include "testsupport/EquipmentParts.h"

namespace {

using hydraulic::kStroke;

class ThreePositionCircuit : public valvetest::SolenoidCircuit {
protected:
    ThreePositionCircuit() : SolenoidCircuit("KxH429", 2) {}
};

TEST_F(ThreePositionCircuit, SolenoidOneExtendsSolenoidTwoRetractsAndNeitherHoldsTheRod) {
    BuildAndStart();
    EXPECT_EQ(Position(), 1);
    EXPECT_TRUE(RodStays()) << "centred, the rod stays at " << Rod();

    Hold(0);
    ASSERT_TRUE(PauseWhen([&] { return Rod() > 0.5 * kStroke; })) << "solenoid 1 extends: " << Rod();
    EXPECT_EQ(Position(), 0);
    Resume();
    Let(0);
    ASSERT_TRUE(PauseWhen([&] { return Position() == 1; }));
    Resume();
    EXPECT_TRUE(RodStays()) << "let go, the spool centres and the rod stops at " << Rod();
    const double stopped = Rod();
    EXPECT_LT(stopped, kStroke);

    Hold(1);
    ASSERT_TRUE(PauseWhen([&] { return Rod() < 0.5 * stopped; })) << "solenoid 2 retracts: " << Rod();
    EXPECT_EQ(Position(), 2);
    Resume();
    Let(1);
    ASSERT_TRUE(PauseWhen([&] { return Position() == 1; }));
    Resume();
    EXPECT_TRUE(RodStays()) << "centred again at " << Rod();
    EXPECT_GT(Rod(), 0.0) << "stopped before the end of the stroke";
}

// Both buttons held: both solenoids energised centre the spool as neither does.
TEST_F(ThreePositionCircuit, BothSolenoidsTogetherCentreTheSpool) {
    BuildAndStart();
    Hold(0);
    ASSERT_TRUE(PauseWhen([&] { return Rod() > 0.2 * kStroke; }));
    Resume();
    Hold(1);
    ASSERT_TRUE(PauseWhen([&] { return Position() == 1; }));
    Resume();
    EXPECT_TRUE(RodStays()) << Rod();
    Let(0);
    Let(1);
}

} // namespace

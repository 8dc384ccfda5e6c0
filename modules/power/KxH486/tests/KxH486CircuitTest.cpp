// A 3.81-cm cylinder on the load device, driven by a power unit through two hoses, end to end: the
// built modules KxH414, KxH495Hose, KxH447 and KxH486, registered by the real quor-regsvr into a
// private registry and created by ProgID, put together as a user does it (the cylinder dropped on
// the device's body, the hoses made at the unit's ports and dropped on the cylinder's) and run by the
// calculator's fluid worker on a clock the test moves. At the relief setting of 700 psi the rod
// settles where the device's spring balances the piston: 61.18 mm. Drawn, the device follows the
// rod; saved and opened again, the cylinder comes back coupled to it.
#include "platform/glheadless.h"
#include "testsupport/FluidCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kReturnPort = 1;
constexpr int kPressurePort = 2;
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr int kCoupling = 1;
constexpr UINT kPowerSwitch = 4;
constexpr double kReliefSetting = 700.0;
// Where 700 psi on the 3.81-cm piston, (11.4009 cm² × 700 / 1.45) N, meets the spring's progressive
// part 18.83 x² - 1959.44 x + 54901.476 N; the rod stops within the limit's 0.1 mm of it.
constexpr double kBalance = 61.1812;
constexpr double kSpringRate = 74.074;

using circuittest::Child;
using circuittest::Hose;
using circuittest::Path;

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH486_circuit_test"));

class LoadCircuit : public circuittest::FluidCircuit {
protected:
    void SetUp() override {
        Use({"KxH414.so", "KxH495Hose.so", "KxH447.so", "KxH486.so"});
        m_unit = &Add("KxH414");
        m_device = &Add("KxH486");
        m_cylinder = &Add("KxH447");
    }

    // As the view drops it: snapped to the coupling while it follows the mouse, attached where it is
    // let go.
    void DropCylinderOnDevice() {
        const KxPoint3D hit(0.0, 0.0, 50.0, 1.0);
        ASSERT_EQ(m_device->SnapToTerminal(*m_cylinder, Path({0, 0}), hit), 1);
        std::string result;
        m_device->AttachTo(*m_cylinder, hit, Path({0, 0}), result);
        ASSERT_EQ(result, kxAttached);
        m_cylinder->OnMoveEnd();
    }
    double Rod() {
        double position = -1.0;
        m_cylinder->GetTerminalValue(kxRodPositionValue, kRod, position);
        return position;
    }
    // Cycles, a bounded number of times, until the rod has stood still for a while; its position.
    double SettledRod() {
        double last = Rod();
        for (int still = 0, i = 0; i < 2000 && still < 50; ++i) {
            Cycle();
            still = Rod() == last ? still + 1 : 0;
            last = Rod();
        }
        return last;
    }

    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_device = nullptr;
    KxCOMObject* m_cylinder = nullptr;
};

TEST_F(LoadCircuit, At700PsiTheRodSettlesWhereTheSpringBalancesItAndTheDeviceFollowsIt) {
    DropCylinderOnDevice();
    double rate = 0.0;
    m_device->GetTerminalValue(kxSpringRateValue, kCoupling, rate);
    EXPECT_EQ(rate, kSpringRate);
    Hose(*m_unit, kPressurePort, *m_cylinder, kCapEndPort);
    Hose(*m_unit, kReturnPort, *m_cylinder, kRodEndPort);
    Start({*m_unit, *m_device});
    EXPECT_EQ(SettledRod(), 0.0) << "the unit starts switched off";

    std::string action;
    m_unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
    const double settled = SettledRod();
    EXPECT_NEAR(settled, kBalance, 0.1) << settled;
    EXPECT_NEAR(Solved(*m_cylinder, kxPressureNode, kCapEndPort), kReliefSetting, 1e-3)
        << "the pump's flow over the relief";

    // Drawn, the device reads the rod back and pushes its coupling in by as much.
    {
        pf::HeadlessGL gl(64, 64);
        m_device->Draw(0);
    }
    double shown = -1.0;
    m_device->GetTerminalValue(kxRodPositionValue, kCoupling, shown);
    EXPECT_EQ(shown, settled);
}

// The device's stream holds the cylinder on it: opened again, the cylinder is the device's child,
// its rod coupled to the device's coupling, starting retracted as a rod put on the device does.
TEST_F(LoadCircuit, SavedAndOpenedAgainTheCylinderIsCoupledToTheDevice) {
    DropCylinderOnDevice();
    KxCOMObject& reopened = Add("KxH486");
    ASSERT_NO_FATAL_FAILURE(circuittest::StoreAndLoad(*m_device, reopened));

    KxCOMObject cylinder = Child(reopened, 0);
    ASSERT_TRUE(cylinder.GetUnknown());
    m_components.push_back(cylinder);
    std::string name;
    cylinder.GetComponentName(name);
    EXPECT_EQ(name, "KxH447");
    reopened.SetActivePart(kCoupling);
    KxCOMObject partner;
    int partnerTerminal = -1;
    int kind = 0;
    reopened.GetTerminalLink(partner, partnerTerminal, kind);
    reopened.SetActivePart(0);
    EXPECT_EQ(partner, cylinder);
    EXPECT_EQ(partnerTerminal, kRod);
    double position = -1.0;
    cylinder.GetTerminalValue(kxRodPositionValue, kRod, position);
    EXPECT_EQ(position, 0.0);
}

} // namespace

// The tachometer on the hydraulic motor's flywheel, end to end: the power unit, hoses and motor built
// as modules, registered into a private registry and created by ProgID, run by the calculator's fluid
// worker on a clock the test moves; the tachometer dropped on the motor as the view drops it, drawn
// in a headless OpenGL context as the view draws it, reading the speed the motor solved. Its module
// is a class of its own that the calculator never sees, and a motor stored with the tachometer on it
// comes back with the coupling linked again.
#include "KxP8101.h"
#include "KxTachometer.h"
#include "KxTerminalTachF.h"

#include "framework/module/tests/InProcess.h"
#include "platform/glheadless.h"
#include "testsupport/FluidCircuit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kReturnPort = 1;
constexpr int kPressurePort = 2;
constexpr int kPortA = 1;
constexpr int kPortB = 2;
constexpr int kFlywheel = 4;
constexpr UINT kPowerSwitch = 4;

using circuittest::Hose;
using circuittest::Path;

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxTachometer_circuit_test"));

class TachometerCircuit : public circuittest::FluidCircuit {
protected:
    void SetUp() override {
        Use({"KxH414.so", "KxH495Hose.so", "KxH450.so", "KxTachometer.so"});
        m_unit = &Add("KxH414");
        m_motor = &Add("KxH450");
        Hose(*m_unit, kPressurePort, *m_motor, kPortB);
        Hose(*m_motor, kPortA, *m_unit, kReturnPort);
        // Dropped on the motor's body, it goes onto the flywheel.
        std::string result;
        m_motor->AttachTo(m_tachometer.component, KxPoint3D(), Path({0, 0}), result);
        ASSERT_EQ(result, kxAttached);
        Start({*m_unit, *m_motor});
    }
    void TearDown() override {
        m_tachometer.component.DisconnectAll();
        m_tachometer.component.DetachFromParent();
        FluidCircuit::TearDown();
    }

    double Speed() {
        double speed = 0.0;
        m_motor->GetTerminalValue(kxShaftSpeedValue, kFlywheel, speed);
        return speed;
    }
    void Press(KxCOMObject& component, UINT part) {
        std::string action;
        component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, part}), action, 0);
    }
    // The tachometer drawn as the view draws it; the image its display then shows.
    KxP8101::Image Shown() {
        m_tachometer.component.Draw(0);
        return m_tachometer.model->GetReadout().GetImage();
    }
    static KxP8101::Image ImageOf(double speed) {
        KxP8101 readout(nullptr, 1);
        readout.RenderReading(speed);
        return readout.GetImage();
    }

    pf::HeadlessGL m_gl{64, 64};
    comtest::InProcess<KxTachometer> m_tachometer = comtest::Make<KxTachometer>(nullptr, 1);
    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_motor = nullptr;
};

// Switched off, the motor stands and the display shows 0.0; on, it shows the speed the motor turns
// at; held, the wheel stops and the display follows.
TEST_F(TachometerCircuit, OnTheFlywheelItShowsTheSpeedTheMotorTurnsAt) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    m_tachometer.model->GetCoupling().GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, *m_motor);
    EXPECT_EQ(partnerTerminal, kFlywheel);
    Cycle(20);
    EXPECT_EQ(Shown(), ImageOf(0.0));

    Press(*m_unit, kPowerSwitch);
    Cycle(20);
    const double speed = Speed();
    ASSERT_NEAR(speed, 1933.0, 10.0);
    EXPECT_EQ(m_tachometer.model->Reading(), speed);
    EXPECT_EQ(Shown(), ImageOf(speed));

    Press(*m_motor, kFlywheel);
    Cycle(20);
    ASSERT_EQ(Speed(), 0.0);
    EXPECT_EQ(Shown(), ImageOf(0.0));
    std::string action;
    m_motor->OnButtonUp(0, KxPoint3D(), action);
}

// By ProgID the module's own class, with every equipment interface but ICalcul.
TEST_F(TachometerCircuit, TheModuleIsItsOwnClassWhichTheCalculatorNeverSees) {
    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID("KxTachometer", &found), S_OK);
    EXPECT_EQ(found, pf::MakeGuid("{9F27A4C1-2EDA-11D3-B1A6-000021665D87}"));
    KxCOMObject& tachometer = Add("KxTachometer");
    for (const auto& [iid, answered] : {std::pair{IID_ICalcul, false}, std::pair{IID_IComponent7, true},
                                        std::pair{IID_IConnection2, true}, std::pair{IID_ISerialize, true}}) {
        IUnknown* part = nullptr;
        EXPECT_EQ(SUCCEEDED(tachometer.GetUnknown()->QueryInterface(iid, reinterpret_cast<void**>(&part))),
                  answered);
        if (part) part->Release();
    }
}

// The motor stored through its stream with the tachometer on it: the motor made afresh from it holds
// a tachometer whose coupling is on its flywheel.
TEST_F(TachometerCircuit, AMotorStoredWithItComesBackWithTheTachometerOnItsFlywheel) {
    KxCOMObject& reopened = Add("KxH450");
    ASSERT_NO_FATAL_FAILURE(circuittest::StoreAndLoad(*m_motor, reopened));
    KxCOMObject tachometer;
    for (int i = 0; !tachometer.GetUnknown(); ++i) {
        KxCOMObject child = circuittest::Child(reopened, i);
        ASSERT_TRUE(child.GetUnknown()) << "no tachometer among the motor's children";
        if (child.GetName() == "KxTachometer") tachometer = child;
    }
    int terminal = 0;
    tachometer.SelectMountingTerminal(kxParentLink, terminal, reopened);
    EXPECT_EQ(terminal, kFlywheel) << "the coupling is linked again";
    reopened.SetActivePart(kFlywheel);
    KxCOMObject partner;
    int partnerTerminal = 0, kind = 0;
    reopened.GetTerminalLink(partner, partnerTerminal, kind);
    reopened.SetActivePart(0);
    EXPECT_EQ(partner, tachometer) << "and the flywheel to it";
    EXPECT_EQ(partnerTerminal, 1);
}

} // namespace

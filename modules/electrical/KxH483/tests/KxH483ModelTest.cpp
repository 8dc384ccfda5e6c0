// The photoelectric switch's model: what it declares of itself, its contact, the supply rule, what it
// sees of a cylinder's rod and of the hydraulic motor, the turns it passes on, the switching points
// it offers the cylinder, what its head window and LED show, and its state record.
#include "KxH483.h"
#include "KxH483Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <gtest/gtest.h>

namespace {

using electest::Plug;
using Plugs = std::vector<electest::InProcess<electest::TestPlug>>;

constexpr int kTargetZone = 4;

// A target as the switch reads it through its zone: a cylinder's rod reference on the bench axis and
// piston position, or a motor's turns, under the name the target's module has.
class FakeTarget : public KxEquipment {
public:
    explicit FakeTarget(const char* name) : KxEquipment(nullptr) { m_typeName = name; }
    void GetTerminalValue(int quantity, int terminal, double& value) override {
        if (quantity == kxSwitchingPointValue && terminal == -1) value = reference;
        if (quantity == kxRodPositionValue && terminal == kTargetZone) value = piston;
        if (quantity == kxRevolutionsValue && terminal == kTargetZone) value = turns;
    }

    double reference = 0.0;
    double piston = 0.0;
    double turns = 0.0;
};

int State(KxH483& sensor, int terminal) {
    int state = 7;
    sensor.GetTerminalState(kxElectricalDomain, state, terminal);
    return state;
}

int Pass(KxH483& sensor) {
    int flags = 0;
    bool changed = false;
    sensor.UpdateStates(kxStateUpdateCode, flags, changed);
    return flags;
}

double Value(KxH483& sensor, int quantity, double preset = 0.0) {
    sensor.GetTerminalValue(quantity, KxH483::zone, preset);
    return preset;
}

// A switch at (x, 0) turned by angle, its zone on a target of that name turned by targetAngle, its
// supply plugged in as given.
struct Aimed {
    Aimed(const char* name, double x, double angle, double targetAngle, int plus = kxSupplyPlus,
          int minus = kxSupplyMinus)
        : target(comtest::Make<FakeTarget>(name)) {
        sensor.model->SetPositionXYZ(x, 0.0, 0.0);
        sensor.model->SetAngle(angle);
        target.model->SetAngle(targetAngle);
        sensor.model->GetZone().SetLink(target.component, kTargetZone);
        plugs.push_back(Plug(*sensor.model, KxH483::plus, plus));
        plugs.push_back(Plug(*sensor.model, KxH483::minus, minus));
    }
    KxH483& model() { return *sensor.model; }

    electest::InProcess<KxH483> sensor = comtest::Make<KxH483>(nullptr, 1);
    electest::InProcess<FakeTarget> target;
    Plugs plugs;
};

TEST(KxH483, DeclaresItselfAsThePhotoelectricSwitch) {
    KxH483 sensor(nullptr, 1);
    electest::ExpectIdentity(
        sensor, {"KxH483",
                 40027,
                 "Photoelectric Switch - H483",
                 {-60, 35, 60, -35},
                 {"Terminal (NO)", "Terminal (+)", "Terminal (NC)", "Terminal (Common)", "Terminal (-)"},
                 {{40027, "&Photoelectric Switch - H483"}, {40027, "&Photoelectric Switch - H483"}}});
    EXPECT_EQ(sensor.GetZone().GetConnectorType(), kxZoneMSideType);
    EXPECT_EQ(sensor.GetLed().GetLedColor(), KxH483::ledOff);
    EXPECT_EQ(sensor.GetSensorHead().GetWindowColor(), KxOpticalSensor::windowDark);
}

// Each jack's plug answers a hundred and its number; the supply's jacks answer as a load. The motor
// is seen at once once the switch is powered: the common goes over from NC to NO, the window and
// the LED light.
TEST(KxH483, OnTheMotorThePoweredSwitchSeesItAtOnceAndSwapsItsContact) {
    Aimed aimed("KxH450", 0.0, 0.0, 0.0);
    KxH483& sensor = aimed.model();
    for (int jack : {KxH483::normallyOpen, KxH483::normallyClosed, KxH483::common})
        aimed.plugs.push_back(Plug(sensor, jack, 100 + jack));
    // Terminals 1 to 6: the jack each reads, 0 for none, -1 for the load.
    const std::array<int, 6> off = {0, -1, 4, 3, -1, 0};
    const std::array<int, 6> on = {4, -1, 0, 1, -1, 0};
    for (int terminal = 1; terminal <= 6; ++terminal) {
        const int read = off[static_cast<size_t>(terminal - 1)];
        EXPECT_EQ(State(sensor, terminal), read < 0 ? kxLoadInput : read == 0 ? kxNoSupply : 100 + read);
    }
    int flags = 0;
    bool changed = false;
    sensor.UpdateStates(kxStateUpdateCode, flags, changed);
    EXPECT_EQ(flags, kxStatePass);
    EXPECT_TRUE(changed) << "the head's window lights";
    ASSERT_TRUE(sensor.IsOn());
    for (int terminal = 1; terminal <= 6; ++terminal) {
        const int read = on[static_cast<size_t>(terminal - 1)];
        EXPECT_EQ(State(sensor, terminal), read < 0 ? kxLoadInput : read == 0 ? kxNoSupply : 100 + read);
    }
    EXPECT_EQ(sensor.GetLed().GetLedColor(), KxH483::ledOn);
    EXPECT_EQ(sensor.GetSensorHead().GetWindowColor(), KxOpticalSensor::windowLit);
    EXPECT_EQ(Pass(sensor), 0) << "no change, no pass more";
}

TEST(KxH483, PassesTheMotorsTurnsOnlyWhileItSeesIt) {
    Aimed aimed("KxH450", 0.0, 0.0, 0.0);
    aimed.target.model->turns = 2.5;
    EXPECT_EQ(Value(aimed.model(), kxRevolutionsValue), 0.0) << "not yet switched";
    Pass(aimed.model());
    EXPECT_EQ(Value(aimed.model(), kxRevolutionsValue), 2.5);

    Aimed unpowered("KxH450", 0.0, 0.0, 0.0, kxSupplyMinus, kxSupplyPlus);
    unpowered.target.model->turns = 2.5;
    Pass(unpowered.model());
    EXPECT_FALSE(unpowered.model().IsPowered()) << "supply reversed";
    EXPECT_FALSE(unpowered.model().IsOn());
    EXPECT_EQ(Value(unpowered.model(), kxRevolutionsValue), 0.0);
    unpowered.plugs.push_back(Plug(unpowered.model(), KxH483::normallyClosed, 103));
    EXPECT_EQ(State(unpowered.model(), KxH483::common), 103) << "the common stays on NC";
}

// Powered, a switch whose zone is on nothing (or was taken off its target) sees nothing.
TEST(KxH483, APoweredSwitchWithoutATargetSeesNothing) {
    Aimed aimed("KxH450", 0.0, 0.0, 0.0);
    Pass(aimed.model());
    ASSERT_TRUE(aimed.model().IsOn());
    aimed.model().GetZone().Disconnect();
    EXPECT_EQ(Pass(aimed.model()), kxStatePass);
    EXPECT_FALSE(aimed.model().IsOn());
    EXPECT_TRUE(aimed.model().IsPowered());
    EXPECT_EQ(aimed.model().GetLed().GetLedColor(), KxH483::ledOff);
    EXPECT_EQ(Value(aimed.model(), kxSwitchingPointValue, 1.0), 999.0);
}

// Cylinder and switch both at angle 0: the rod end is the reference plus the piston position, and d
// its distance past the switch's x: with the reference at 20 and the switch at 100, d = piston - 80,
// and the rod is seen while d > -10, from piston 70 on.
TEST(KxH483, SeesARodWhoseEndIsLessThanTenShortOfItsBeam) {
    struct Case {
        double piston;
        bool on;
    };
    for (const Case c : {Case{69.99, false}, Case{70.0, false}, Case{70.01, true}, Case{100.0, true}}) {
        Aimed aimed("KxH447", 100.0, 0.0, 0.0);
        aimed.target.model->reference = 20.0;
        aimed.target.model->piston = c.piston;
        Pass(aimed.model());
        EXPECT_EQ(aimed.model().IsOn(), c.on) << c.piston;
    }
}

// The same rod and switch: moving out from short of that line, the cylinder ends a step at d = -9.5
// (piston 70.5); moving back from beyond it, at d = -10.5 (piston 69.5).
TEST(KxH483, OffersTheCylinderAPointJustPastTheLineWhereTheRodIsSeen) {
    struct Case {
        double piston;
        double preset;
        double point;
    };
    const Case cases[] = {
        {0.0, 1.0, 70.5},   {69.9, 1.0, 70.5},  {70.0, 1.0, 999.0},   {95.0, 1.0, 999.0},
        {95.0, -1.0, 69.5}, {70.1, -1.0, 69.5}, {70.0, -1.0, -999.0}, {10.0, -1.0, -999.0},
    };
    Aimed aimed("KxH447", 100.0, 0.0, 0.0);
    aimed.target.model->reference = 20.0;
    for (const Case& c : cases) {
        aimed.target.model->piston = c.piston;
        EXPECT_NEAR(Value(aimed.model(), kxSwitchingPointValue, c.preset), c.point, 1e-9)
            << c.piston << " " << c.preset;
    }
}

// Square to the rod the beam would run along it: nothing is seen and no point is offered.
TEST(KxH483, ASwitchTurnedSquareToTheRodSeesNothing) {
    Aimed aimed("KxH447", 0.0, 90.0, 0.0);
    aimed.target.model->reference = 50.0;
    aimed.target.model->piston = 50.0;
    Pass(aimed.model());
    EXPECT_FALSE(aimed.model().IsOn());
    EXPECT_EQ(Value(aimed.model(), kxSwitchingPointValue, 1.0), 999.0);
    EXPECT_EQ(Value(aimed.model(), kxSwitchingPointValue, -1.0), -999.0);
}

TEST(KxH483, TheRecordHoldsOutputThenPoweredAsOneOrMinusOne) {
    Aimed aimed("KxH450", 0.0, 0.0, 0.0);
    Pass(aimed.model());
    KxMemoryArchive stored(16);
    aimed.model().SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, output = 0, powered = 0;
    stored.ReadInt(version).ReadInt(output).ReadInt(powered);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(output, 1);
    EXPECT_EQ(powered, 1);

    KxH483 read(nullptr, 1);
    KxMemoryArchive record(16);
    record.WriteInt(1).WriteInt(1).WriteInt(-1);
    record.SetMode(KxMemoryArchive::loading);
    read.SerializeState(record, false);
    EXPECT_TRUE(read.IsOn());
    EXPECT_FALSE(read.IsPowered());
    EXPECT_EQ(read.GetLed().GetLedColor(), KxH483::ledOn) << "the LED shows the restored output";
    EXPECT_EQ(read.GetSensorHead().GetWindowColor(), KxOpticalSensor::windowDark);

    KxMemoryArchive bad(16);
    bad.WriteInt(0).WriteInt(-1).WriteInt(-1);
    bad.SetMode(KxMemoryArchive::loading);
    electest::ExpectRefused([&] { aimed.model().SerializeState(bad, false); });
    EXPECT_TRUE(aimed.model().IsOn());
}

} // namespace

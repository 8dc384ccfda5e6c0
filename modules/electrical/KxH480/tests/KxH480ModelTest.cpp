// The magnetic proximity switch's model: what it declares of itself, its contact, the supply rule,
// the window in which it sees the piston, the switching points it offers the cylinder, the mounting
// handshake and its state record.
#include "KxH480.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxTerminalMagnetic.h"

#include <gtest/gtest.h>

namespace {

using electest::Plug;
using Plugs = std::vector<electest::InProcess<electest::TestPlug>>;

constexpr int kCylinderSlot = 5;
constexpr double kMagnetReference = 130.0;

// A cylinder as the switch reads it: the piston position and the magnet reference, asked for the
// slot the switch sits on; it remembers the switch that linked itself to it.
class FakeCylinder : public KxEquipment {
public:
    FakeCylinder() : KxEquipment(nullptr), m_slot(this) {
        m_typeName = "FakeCylinder";
        for (int i = 0; i < kCylinderSlot; ++i)
            SetTerminal(i, &m_slot);
    }
    void GetTerminalValue(int quantity, int terminal, double& value) override {
        if (terminal != kCylinderSlot) return;
        if (quantity == kxRodPositionValue) value = piston;
        if (quantity == kxMagnetReferenceValue) value = kMagnetReference;
    }
    void SetTerminalLink(KxCOMObject& partner, int partnerTerminal) override {
        linkedBy = partner;
        linkedTerminal = partnerTerminal;
    }
    // The switch's slot, disconnecting, ends the link here too: the two would hold each other.
    void DisconnectTerminal(int) override {
        linkedBy = KxCOMObject();
        linkedTerminal = 0;
    }

    double piston = 0.0;
    KxCOMObject linkedBy;
    int linkedTerminal = 0;

private:
    KxTerminalMagnetic m_slot;
};

int State(KxH480& sensor, int terminal) {
    int state = 7;
    sensor.GetTerminalState(kxElectricalDomain, state, terminal);
    return state;
}

int Pass(KxH480& sensor) {
    int flags = 0;
    bool changed = false;
    sensor.UpdateStates(kxStateUpdateCode, flags, changed);
    EXPECT_FALSE(changed) << "nothing of the switch is drawn differently";
    return flags;
}

double SwitchingPoint(KxH480& sensor, double preset) {
    sensor.GetTerminalValue(kxSwitchingPointValue, kCylinderSlot, preset);
    return preset;
}

// A switch at x along its cylinder, its slot terminal on the cylinder's slot, its supply plugged in.
struct Mounted {
    explicit Mounted(double x, int plus = kxSupplyPlus, int minus = kxSupplyMinus) {
        sensor.model->SetPositionXYZ(x, 0.0, 0.0);
        sensor.model->GetSlotTerminal().SetLink(cylinder.component, kCylinderSlot);
        plugs.push_back(Plug(*sensor.model, KxH480::plus, plus));
        plugs.push_back(Plug(*sensor.model, KxH480::minus, minus));
    }
    KxH480& model() { return *sensor.model; }

    electest::InProcess<KxH480> sensor = comtest::Make<KxH480>(nullptr, 1);
    electest::InProcess<FakeCylinder> cylinder = comtest::Make<FakeCylinder>();
    Plugs plugs;
};

TEST(KxH480, DeclaresItselfAsTheMagneticProximitySwitch) {
    KxH480 sensor(nullptr, 1);
    electest::ExpectIdentity(
        sensor, {"KxH480",
                 40026,
                 "Magnetic Proximity Switch - H480",
                 {0, 0, 0, 0},
                 {"Terminal (-)", "Terminal (+)", "Terminal (Common)", "Terminal (NO)", "Terminal (NC)"},
                 {{40026, "&Magnetic Proximity Switch - H480"}, {40026, "&Magnetic Proximity Switch - H480"}},
                 {{42001, "Delete"}, {42003, "Close-up View"}}});
    EXPECT_EQ(sensor.AcceptsTerminalType(kxMagnetSlotType), 1);
    EXPECT_EQ(sensor.AcceptsTerminalType(kxZoneFSideType), 0);
    EXPECT_EQ(sensor.GetActiveTerminalType(), kxMagnetSlotType);
    EXPECT_EQ(sensor.CanRotate(), 0);
}

// Each jack's plug answers a hundred and its number, so an answer tells which jack was read; the
// supply's jacks answer as a load.
TEST(KxH480, TheCommonIsOnNcUntilThePistonIsSeenThenOnNo) {
    Mounted mounted(-80.0);
    KxH480& sensor = mounted.model();
    for (int jack : {KxH480::common, KxH480::normallyOpen, KxH480::normallyClosed})
        mounted.plugs.push_back(Plug(sensor, jack, 100 + jack));
    // Terminals 1 to 6: the jack each reads, 0 for none, -1 for the load.
    const std::array<int, 6> off = {-1, -1, 5, 0, 3, 0};
    const std::array<int, 6> on = {-1, -1, 4, 3, 0, 0};
    for (const auto& [table, piston] : {std::pair{off, 0.0}, std::pair{on, 50.0}}) {
        mounted.cylinder.model->piston = piston;
        Pass(sensor);
        ASSERT_EQ(sensor.IsOn(), piston == 50.0);
        for (int terminal = 1; terminal <= 6; ++terminal) {
            const int read = table[static_cast<size_t>(terminal - 1)];
            const int expected = read < 0 ? kxLoadInput : read == 0 ? kxNoSupply : 100 + read;
            EXPECT_EQ(State(sensor, terminal), expected) << "piston " << piston << ", terminal " << terminal;
        }
    }
    int untouched = 7;
    sensor.GetTerminalState(kxFluidDomain, untouched, KxH480::common);
    EXPECT_EQ(untouched, 7) << "the fluid network is not the switch's";
}

// The window centre is the switch's x plus the magnet reference: 50 for a switch at -80.
TEST(KxH480, SeesThePistonWithinFiveOfItsPlaceAndOnlyWhilePoweredAndMounted) {
    struct Case {
        double piston;
        int plus;
        int minus;
        bool on;
    };
    const Case cases[] = {
        {45.0, kxSupplyPlus, kxSupplyMinus, true},   {55.0, kxSupplyPlus, kxSupplyMinus, true},
        {44.99, kxSupplyPlus, kxSupplyMinus, false}, {55.01, kxSupplyPlus, kxSupplyMinus, false},
        {50.0, kxSupplyMinus, kxSupplyPlus, false},  {50.0, kxSupplyPlus, kxLoadInput, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.piston << " " << c.plus << " " << c.minus);
        Mounted mounted(-80.0, c.plus, c.minus);
        mounted.cylinder.model->piston = c.piston;
        EXPECT_EQ(Pass(mounted.model()), c.on ? kxStatePass : 0);
        EXPECT_EQ(mounted.model().IsOn(), c.on);
        EXPECT_EQ(mounted.model().IsPowered(), c.plus == kxSupplyPlus && c.minus == kxSupplyMinus);
        EXPECT_EQ(Pass(mounted.model()), 0) << "no change, no pass more";
    }
}

TEST(KxH480, APoweredSwitchTakenOffItsCylinderStopsSeeing) {
    Mounted mounted(-80.0);
    mounted.cylinder.model->piston = 50.0;
    Pass(mounted.model());
    ASSERT_TRUE(mounted.model().IsOn());
    mounted.model().GetSlotTerminal().Disconnect();
    EXPECT_EQ(Pass(mounted.model()), kxStatePass);
    EXPECT_FALSE(mounted.model().IsOn());
    EXPECT_TRUE(mounted.model().IsPowered());
    EXPECT_EQ(State(mounted.model(), KxH480::normallyOpen), kxNoSupply);
}

// Window centre 50: a piston ahead lands 0.5 inside the near edge, one inside lands 0.5 beyond the
// far edge, one past it is offered nothing.
TEST(KxH480, OffersTheCylinderTheEdgesOfItsWindowAhead) {
    struct Case {
        double piston;
        double preset;
        double point;
    };
    const Case cases[] = {
        {0.0, 1.0, 45.5},    {44.99, 1.0, 45.5},   {45.0, 1.0, 55.5},   {54.99, 1.0, 55.5},
        {55.0, 1.0, 999.0},  {100.0, -1.0, 54.5},  {55.01, -1.0, 54.5}, {55.0, -1.0, 44.5},
        {45.01, -1.0, 44.5}, {45.0, -1.0, -999.0}, {0.0, -1.0, -999.0},
    };
    Mounted mounted(-80.0);
    for (const Case& c : cases) {
        mounted.cylinder.model->piston = c.piston;
        EXPECT_DOUBLE_EQ(SwitchingPoint(mounted.model(), c.preset), c.point) << c.piston << " " << c.preset;
    }
    KxH480 loose(nullptr, 1);
    EXPECT_EQ(SwitchingPoint(loose, 1.0), 999.0);
    EXPECT_EQ(SwitchingPoint(loose, -1.0), -999.0);
}

// Dropped on a slot, the switch becomes the cylinder's child and the two slots link to each other.
TEST(KxH480, ADropLinksItsSlotTerminalAndTheCylindersBothWays) {
    auto sensor = comtest::Make<KxH480>(nullptr, 1);
    auto cylinder = comtest::Make<FakeCylinder>();
    cylinder.model->SetActivePart(kCylinderSlot);
    sensor.model->Notify(kxMagnetSlotType, cylinder.component);
    KxCOMObject partner;
    int partnerTerminal = 0;
    sensor.model->GetSlotTerminal().GetPartner(partner, &partnerTerminal);
    EXPECT_TRUE(partner == cylinder.component);
    EXPECT_EQ(partnerTerminal, kCylinderSlot);
    EXPECT_TRUE(cylinder.model->linkedBy == sensor.component);
    EXPECT_EQ(cylinder.model->linkedTerminal, KxH480::slot);
    KxCOMObject parent;
    sensor.component.GetParent(parent);
    EXPECT_TRUE(parent == cylinder.component);
    EXPECT_EQ(sensor.model->SelectMountingTerminal(0, cylinder.component), kCylinderSlot);
    sensor.model->GetSlotTerminal().Disconnect();
    EXPECT_EQ(sensor.model->SelectMountingTerminal(0, cylinder.component), -1);
    EXPECT_FALSE(cylinder.model->linkedBy.GetUnknown());
    sensor.component.DetachFromParent();
}

TEST(KxH480, TheRecordHoldsOutputThenPoweredAsOneOrMinusOne) {
    Mounted mounted(-80.0);
    mounted.cylinder.model->piston = 50.0;
    Pass(mounted.model());
    KxMemoryArchive stored(16);
    mounted.model().SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, output = 0, powered = 0;
    stored.ReadInt(version).ReadInt(output).ReadInt(powered);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(output, 1);
    EXPECT_EQ(powered, 1);

    KxH480 read(nullptr, 1);
    KxMemoryArchive record(16);
    record.WriteInt(1).WriteInt(-1).WriteInt(1);
    record.SetMode(KxMemoryArchive::loading);
    read.SerializeState(record, false);
    EXPECT_FALSE(read.IsOn());
    EXPECT_TRUE(read.IsPowered());

    KxMemoryArchive bad(16);
    bad.WriteInt(2).WriteInt(-1).WriteInt(-1);
    bad.SetMode(KxMemoryArchive::loading);
    electest::ExpectRefused([&] { mounted.model().SerializeState(bad, false); });
    EXPECT_TRUE(mounted.model().IsOn());
}

} // namespace

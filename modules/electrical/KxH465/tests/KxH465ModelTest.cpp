// The limit switch assembly's model: what it declares of itself, its contacts as a stand-in cylinder's
// cam passes the rollers, the switching points it tells the cylinder, the switches pressed by hand,
// the arms dragged and clamped with their units, and its state record.
#include "KxH465.h"
#include "KxH465Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalVirtual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using electest::Plug;

constexpr UINT kRightSwitchPart = 8;
constexpr UINT kLeftSwitchPart = 9;
constexpr UINT kLeftArmPart = 10;
constexpr UINT kRightArmPart = 11;
constexpr int kCamTerminal = 4;

// The cylinder as the assembly reads it: its cam reference (quantity 1), its rod travel (17) and its
// angle on the bench.
class StandInCylinder : public KxEquipment {
public:
    StandInCylinder() : KxEquipment(nullptr) { m_typeName = "StandInCylinder"; }

    void GetTerminalValue(int quantity, int, double& value) override {
        if (quantity == kxSwitchingPointValue) value = reference;
        if (quantity == kxRodPositionValue) value = travel;
    }

    double reference = 0.0;
    double travel = 0.0;
};

struct Mounted {
    Mounted() {
        assembly.GetTerminal(KxH465::mountingTerminal - 1)->SetLink(cylinder.component, kCamTerminal);
    }
    // The cam at f along the assembly's x axis, the rod travel at travel.
    void CamAt(double f, double travel = 0.0) {
        cylinder.model->reference = f - travel;
        cylinder.model->travel = travel;
        Integrate();
    }
    void Integrate() {
        int flags = 0;
        bool changed = false;
        assembly.Integrate(kxFluidDomain, KxVector(), 1.0, flags, changed);
    }
    double SwitchingPoint(double direction) {
        double value = direction;
        assembly.GetTerminalValue(kxSwitchingPointValue, KxH465::mountingTerminal, value);
        return value;
    }

    KxH465 assembly{nullptr, 1};
    comtest::InProcess<StandInCylinder> cylinder = comtest::Make<StandInCylinder>();
};

std::string Press(KxH465& assembly, UINT part, const KxPoint3D& hit = KxPoint3D()) {
    KxUIntArray path;
    path.assign({0, part});
    std::string action;
    assembly.OnButtonDown(0, POINT{0, 0}, hit, path, action, kxWorkbenchWindow);
    return action;
}

void Release(KxH465& assembly, int flags = 0) {
    std::string action;
    assembly.OnButtonUp(flags, KxPoint3D(), action);
}

int State(KxH465& assembly, int terminal) {
    int state = 7;
    assembly.GetTerminalState(kxElectricalDomain, state, terminal);
    return state;
}

TEST(KxH465, DeclaresItselfAsTheLimitSwitchAssembly) {
    KxH465 assembly(nullptr, 1);
    // The mounting terminal and the arms have no name of their own: they show the title.
    const std::string title = "Limit Switch Assembly - H465\n";
    electest::ExpectIdentity(
        assembly,
        {"KxH465",
         40022,
         "Limit Switch Assembly - H465",
         {-60, 60, 60, -60},
         {"Terminal (NC) 2", "Terminal (Common) 2", "Terminal (NO) 2", "Terminal (Common) 1", "Terminal (NO) 1",
          "Terminal (NC) 1", title, "Roller Actuator", "Roller Actuator", title, title},
         {{40022, "&Limit Switch Assembly - H465"}, {40022, "&Limit Switch Assembly - H465"}}});
    EXPECT_FALSE(assembly.IsContactA());
    EXPECT_TRUE(assembly.IsContactB());
}

// Each jack's plug answers a hundred and its number, so an answer tells which jack was read; the
// mounting terminal answers nothing.
TEST(KxH465, EachCommonIsOnItsNcJackUntilItsRollerIsPressed) {
    Mounted mounted;
    std::vector<comtest::InProcess<electest::TestPlug>> plugs;
    for (int jack = 1; jack <= KxH465::jackCount; ++jack)
        plugs.push_back(Plug(mounted.assembly, jack, 100 + jack));
    struct Case {
        double cam;
        std::array<int, 7> states;
    };
    const Case cases[] = {
        {0.0, {102, 101, kxNoSupply, 106, kxNoSupply, 104, kxNoSupply}},
        {-45.0, {102, 101, kxNoSupply, 105, 104, kxNoSupply, kxNoSupply}},
        {45.0, {kxNoSupply, 103, 102, 106, kxNoSupply, 104, kxNoSupply}},
    };
    for (const Case& c : cases) {
        mounted.CamAt(c.cam);
        for (int terminal = 1; terminal <= 7; ++terminal)
            EXPECT_EQ(State(mounted.assembly, terminal), c.states[static_cast<size_t>(terminal - 1)])
                << "cam " << c.cam << ", terminal " << terminal;
    }
}

// The rollers sit at -45 and 45; a contact is made strictly within 10 units of its roller, and the
// switch's lever shows it.
TEST(KxH465, TheCamMakesAContactWithinTenUnitsOfItsRoller) {
    struct Case {
        double cam;
        bool a;
        bool b;
    };
    const Case cases[] = {{-55.0, false, false}, {-54.9, true, false}, {-35.1, true, false},
                          {-35.0, false, false}, {35.0, false, false}, {35.1, false, true},
                          {54.9, false, true},   {55.0, false, false}, {0.0, false, false}};
    Mounted mounted;
    for (const Case& c : cases) {
        mounted.CamAt(c.cam, 30.0);
        EXPECT_EQ(mounted.assembly.IsContactA(), c.a) << c.cam;
        EXPECT_EQ(mounted.assembly.IsContactB(), c.b) << c.cam;
        EXPECT_EQ(mounted.assembly.GetSwitch(KxH465::left).GetState(), c.a ? 1 : 0) << c.cam;
        EXPECT_EQ(mounted.assembly.GetSwitch(KxH465::right).GetState(), c.b ? 1 : 0) << c.cam;
    }
}

// The answer, in the rod travel, lies half a unit inside the band the cam enters next and half a unit
// outside the band it leaves next; without a band ahead, 999 the way it runs.
TEST(KxH465, TellsTheCylinderTheNextSwitchingPointInItsRodTravel) {
    struct Case {
        double cam;
        double direction;
        double expected;
    };
    const Case cases[] = {
        {-70.0, 1.0, 35.5}, {-70.0, -1.0, -999.0}, {-45.0, 1.0, 30.5}, {-45.0, -1.0, 9.5},
        {0.0, 1.0, 55.5},   {0.0, -1.0, -15.5},    {45.0, 1.0, 30.5},  {45.0, -1.0, 9.5},
        {70.0, 1.0, 999.0}, {70.0, -1.0, 4.5},     {0.0, 0.5, 499.5},
    };
    Mounted mounted;
    for (const Case& c : cases) {
        mounted.CamAt(c.cam, 20.0);
        EXPECT_DOUBLE_EQ(mounted.SwitchingPoint(c.direction), c.expected)
            << "cam " << c.cam << ", direction " << c.direction;
    }
}

TEST(KxH465, WithoutAnAlignedCylinderThereIsNoSwitchingPoint) {
    KxH465 loose(nullptr, 1);
    double value = -1.0;
    loose.GetTerminalValue(kxSwitchingPointValue, KxH465::mountingTerminal, value);
    EXPECT_EQ(value, -999.0);

    Mounted across;
    across.cylinder.model->SetAngle(90.0);
    across.CamAt(-70.0);
    EXPECT_EQ(across.SwitchingPoint(1.0), 999.0);
}

// A switch held with the control key stays pressed until the next step reads the cam; unmounted,
// the step opens both contacts.
TEST(KxH465, AHandPressedSwitchLastsUntilTheNextStep) {
    KxH465 assembly(nullptr, 1);
    EXPECT_EQ(Press(assembly, kLeftSwitchPart), kxPushingPart);
    EXPECT_TRUE(assembly.IsContactA());
    Release(assembly, kxControlKeyFlag);
    EXPECT_TRUE(assembly.IsContactA());
    EXPECT_EQ(assembly.GetSwitch(KxH465::left).GetState(), 1);

    Press(assembly, kRightSwitchPart);
    Release(assembly);
    EXPECT_FALSE(assembly.IsContactB());

    Press(assembly, kRightSwitchPart);
    int flags = 0;
    bool changed = false;
    assembly.Integrate(kxFluidDomain, KxVector(), 1.0, flags, changed);
    EXPECT_FALSE(assembly.IsContactA());
    EXPECT_FALSE(assembly.IsContactB());
    EXPECT_EQ(assembly.GetSwitch(KxH465::left).GetState(), 0);
    EXPECT_TRUE(flags & kxSolve);
}

// Where each unit's parts stand relative to its arm, and the mounting terminal spanning both.
void ExpectUnitsAt(const KxH465& assembly, double leftX, double rightX) {
    EXPECT_DOUBLE_EQ(assembly.GetArm(KxH465::left).GetPosition().x, leftX);
    EXPECT_DOUBLE_EQ(assembly.GetArm(KxH465::right).GetPosition().x, rightX);
    EXPECT_DOUBLE_EQ(assembly.GetJack(5).GetPosition().x, leftX - 27.0);
    EXPECT_DOUBLE_EQ(assembly.GetJack(1).GetPosition().x, rightX + 27.0);
    EXPECT_DOUBLE_EQ(assembly.GetSwitch(KxH465::left).GetPosition().x, leftX - 24.5);
    EXPECT_DOUBLE_EQ(assembly.GetSwitch(KxH465::right).GetPosition().x, rightX + 24.5);
    const KxTerminalVirtualM& mounting = assembly.GetMountingTerminal();
    EXPECT_DOUBLE_EQ(mounting.GetPosition().x, leftX - 27.5);
    EXPECT_DOUBLE_EQ(mounting.GetPosition().x + mounting.GetSize().x, rightX + 29.5);
}

// The drag moves the arm by the mouse's travel along the assembly's x axis; the arms stop 25 apart
// and at 52 from the middle.
TEST(KxH465, ADraggedArmTakesItsUnitAlongAndStopsAtTheOtherArmAndTheEnds) {
    KxH465 assembly(nullptr, 1);
    ExpectUnitsAt(assembly, -21.5, 21.5);
    EXPECT_EQ(Press(assembly, kLeftArmPart, KxPoint3D(0.0, 0.0, 0.0, 1.0)), kxMoveablePart);
    assembly.OnMouseMove(0, POINT{0, 0}, KxPoint3D(-10.0, 5.0, 0.0, 1.0));
    ExpectUnitsAt(assembly, -31.5, 21.5);
    assembly.OnMouseMove(0, POINT{0, 0}, KxPoint3D(-50.0, 5.0, 0.0, 1.0));
    ExpectUnitsAt(assembly, -52.0, 21.5);
    assembly.OnMouseMove(0, POINT{0, 0}, KxPoint3D(100.0, 5.0, 0.0, 1.0));
    ExpectUnitsAt(assembly, -3.5, 21.5);
    Release(assembly);

    Press(assembly, kRightArmPart, KxPoint3D(0.0, 0.0, 0.0, 1.0));
    assembly.OnMouseMove(0, POINT{0, 0}, KxPoint3D(100.0, 0.0, 0.0, 1.0));
    ExpectUnitsAt(assembly, -3.5, 52.0);
    assembly.OnMouseMove(0, POINT{0, 0}, KxPoint3D(-100.0, 0.0, 0.0, 1.0));
    ExpectUnitsAt(assembly, -3.5, 21.5);
}

// A moved arm moves its roller: the cam then makes the contact about the new roller.
TEST(KxH465, AMovedArmMovesItsSwitchingPoint) {
    Mounted mounted;
    Press(mounted.assembly, kLeftArmPart, KxPoint3D(0.0, 0.0, 0.0, 1.0));
    mounted.assembly.OnMouseMove(0, POINT{0, 0}, KxPoint3D(20.0, 0.0, 0.0, 1.0));
    mounted.CamAt(-45.0);
    EXPECT_FALSE(mounted.assembly.IsContactA());
    mounted.CamAt(-25.0);
    EXPECT_TRUE(mounted.assembly.IsContactA());
}

TEST(KxH465, ItsRecordKeepsTheContactsAndTheArmsWithTheirUnits) {
    KxH465 saved(nullptr, 1);
    Press(saved, kLeftArmPart, KxPoint3D(0.0, 0.0, 0.0, 1.0));
    saved.OnMouseMove(0, POINT{0, 0}, KxPoint3D(-12.0, 0.0, 0.0, 1.0));
    Release(saved);
    Press(saved, kRightArmPart, KxPoint3D(0.0, 0.0, 0.0, 1.0));
    saved.OnMouseMove(0, POINT{0, 0}, KxPoint3D(7.0, 0.0, 0.0, 1.0));
    Release(saved);
    Press(saved, kLeftSwitchPart);
    Release(saved, kxControlKeyFlag);
    Press(saved, kRightSwitchPart);
    Release(saved);
    KxMemoryArchive record(16);
    saved.SerializeState(record, true);

    KxH465 loaded(nullptr, 1);
    record.SetMode(KxMemoryArchive::loading);
    loaded.SerializeState(record, false);
    EXPECT_TRUE(loaded.IsContactA());
    EXPECT_FALSE(loaded.IsContactB());
    EXPECT_EQ(loaded.GetSwitch(KxH465::left).GetState(), 1);
    ExpectUnitsAt(loaded, -33.5, 28.5);

    KxMemoryArchive wrong(16);
    wrong.WriteInt(2).WriteInt(-1).WriteInt(-1);
    wrong.SetMode(KxMemoryArchive::loading);
    electest::ExpectRefused([&] { loaded.SerializeState(wrong, false); });
    EXPECT_TRUE(loaded.IsContactA());
    ExpectUnitsAt(loaded, -33.5, 28.5);
}

} // namespace

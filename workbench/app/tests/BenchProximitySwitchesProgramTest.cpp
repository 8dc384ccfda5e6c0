// The proximity switches on the running bench: the magnetic switch placed from the Equipment menu
// onto the body of a cylinder on a work bench, or the photoelectric switch onto the bench in front of
// the cylinder's rod; the switch's supply wired with the mouse to the DC supply beside it and a pilot
// lamp through its Common and NO, as the help page has the trainee do; the cylinder extended by the
// power unit until the switch sees it and the lamp lights; saved, reopened and seeing it again.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "testsupport/CircuitTestSupport.h"
#include "testsupport/EquipmentParts.h"
#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace benchtest::bench_proximity_switches {
namespace {

constexpr UINT kMagneticSwitchCommand = 40026;
constexpr UINT kPhotoelectricSwitchCommand = 40027;
constexpr UINT kRotateCommand = 42002;
// The photoelectric switch's supply and output jacks, and how far ahead of the rod's end at home it
// is set: it sees the rod from 40 mm of the stroke on.
constexpr int kPhotoPlus = 2;
constexpr int kPhotoMinus = 5;
constexpr int kPhotoCommon = 4;
constexpr int kPhotoNo = 1;
constexpr double kPhotoAhead = 50.0;
constexpr double kPhotoAside = -120.0;
// A point within the round top of the photoelectric switch's LED, in its frame.
const KxPoint3D kPhotoLedTop(0.0, -39.0, 78.0, 0.0);
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;
// The magnetic switch's supply and output jacks.
constexpr int kSwitchMinus = 1;
constexpr int kSwitchPlus = 2;
constexpr int kSwitchCommon = 3;
constexpr int kSwitchNo = 4;
// Just ahead of the front end of the cylinder's magnet slot, in its frame, and the cylinder's offset
// between its frame and its piston coordinate: a switch dropped there stays at the slot's front, 30 mm
// behind the origin, and sees the piston from 95 mm of its stroke on.
const KxPoint3D kSlotFront(-20.0, -40.0, 121.0, 0.0);
// The top of the 3.81-cm cylinder's tube and the middle of its length, in its frame; and where a
// switch right up against the rod end's block stands on a cylinder lying square.
const KxPoint3D kTubeTop(0.0, 7.8, 62.5, 0.0);
const KxPoint3D kTubeMiddle(-80.0, 0.0, 0.0, 0.0);
const KxPoint3D kSquareSwitch(-30.0, -14.0, 64.0, 0.0);
constexpr double kMagnetReference = 130.0;
// In the 3.81-cm cylinder's frame, on its rod's line beyond the rod's end with the rod in, short of
// it with the rod fully out: a photoelectric switch dropped there stands with its body (125 to 245
// along the rod) where the rod runs out.
const KxPoint3D kInTheRodsPath(170.0, 0.0, 0.0, 0.0);
const KxPoint3D kSupplySwitchTop(-1.5, 44.5, 100.0, 0.0);
constexpr double kSupplyX = 150.0;
constexpr double kSupplyY = 5950.0;
// The pilot-lamp station, in front of the supply.
constexpr double kLampsY = 5720.0;

class BenchProximitySwitches : public BenchProgram {
protected:
    BenchProximitySwitches()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH447.so", "KxWireMini.so", "KxH459.so",
                        "KxH480.so", "KxH483.so", "KxH474.so"}) {}

    void TearDown() override {
        for (KxCOMObject* component : {&m_unit, &m_table, &m_cylinder, &m_supply, &m_lamps, &m_switch})
            *component = KxCOMObject();
        BenchProgram::TearDown();
    }

    void SetUpBench() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kSupplyY);
        m_lamps = PlaceOnTable(kLampsCommand, m_table, kSupplyX, kLampsY);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_cylinder.GetUnknown() &&
                    m_supply.GetUnknown() && m_lamps.GetUnknown());
    }

    // The switch fed from the supply, and the upper lamp lit through its Common and NO.
    void WireSwitchAndLamp(int plus, int minus, int common, int no) {
        Wire(m_switch, plus, m_supply, electrical::kPlus);
        Wire(m_switch, minus, m_supply, electrical::kMinus);
        Wire(m_switch, common, m_supply, electrical::kPlus);
        Wire(m_switch, no, m_lamps, electrical::kUpperA);
        Wire(m_lamps, electrical::kUpperB, m_supply, electrical::kMinus);
    }

    // Over the cylinder and the supply, close enough for the jacks to show a dozen pixels wide.
    void LookClose() {
        const KxPoint3D slot = World(m_cylinder, kSlotFront);
        const KxPoint3D target((slot.x + kSupplyX) / 2.0, (slot.y + kSupplyY) / 2.0, slot.z, 1.0);
        Look(KxPoint3D(target.x + 60.0, target.y - 520.0, target.z + 560.0, 1.0), target, 1.0);
    }

    // The switch dropped on the cylinder's body over the front of the magnet slot.
    void ClampSwitch() {
        const auto body = FindNear(m_cylinder, {}, Project(World(m_cylinder, kSlotFront)), 30);
        ASSERT_TRUE(body) << "the cylinder's body does not show";
        m_switch = PlaceOn(kMagneticSwitchCommand, m_cylinder, {}, *body);
        ASSERT_TRUE(m_switch.GetUnknown());
    }

    // The bench with the cylinder's ports on the unit, then turned.
    void SetUpTurnedBench(const std::function<void()>& turn) {
        SetUpBench();
        ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kCapEndPort).GetUnknown());
        ASSERT_TRUE(ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort).GetUnknown());
        turn();
    }

    // The cylinder's frame in the world, all turns carried: its origin and its axes.
    KxPoint3D InCylinder(const KxPoint3D& local) {
        float turn[16] = {};
        m_cylinder.GetOrientation(turn);
        KxPoint3D origin;
        m_cylinder.GetWorldPosition(origin);
        return KxPoint3D(origin.x + turn[0] * local.x + turn[4] * local.y + turn[8] * local.z,
                         origin.y + turn[1] * local.x + turn[5] * local.y + turn[9] * local.z,
                         origin.z + turn[2] * local.x + turn[6] * local.y + turn[10] * local.z, 1.0);
    }
    KxPoint3D Heading() {
        float turn[16] = {};
        m_cylinder.GetOrientation(turn);
        return KxPoint3D(turn[0], turn[1], turn[2], 0.0);
    }

    // The switch dropped on the tube's top 3 mm behind the slot's front, within the end's snap: it
    // stands where it does on a cylinder lying square. Then, with a lamp through its Common and NO,
    // the lamp lights as the piston reaches the end of its stroke.
    void DropAtRodEnd() {
        LookClose();
        const KxPoint3D drop = InCylinder(KxPoint3D(kSlotFront.x - 13.0, kTubeTop.y, kTubeTop.z, 0.0));
        const auto body = FindNear(m_cylinder, {}, Project(drop), 4);
        ASSERT_TRUE(body) << "the cylinder's body does not show";
        m_switch = PlaceOn(kMagneticSwitchCommand, m_cylinder, {}, *body);
        ASSERT_TRUE(m_switch.GetUnknown());
        KxPoint3D placed;
        KxCOMObject(m_switch).GetPosition(placed);
        EXPECT_NEAR(placed.x, kSquareSwitch.x, 0.01) << "right up against the rod end's block";
        EXPECT_NEAR(placed.y, kSquareSwitch.y, 0.01) << "on the body";
        EXPECT_NEAR(placed.z, kSquareSwitch.z, 0.01) << "on the body";
    }

    void ExtendUntilSeen() {
        WireSwitchAndLamp(kSwitchPlus, kSwitchMinus, kSwitchCommon, kSwitchNo);
        ClickSupplySwitch();
        EXPECT_TRUE(WaitFor([&] { return Powered(); })) << "the supply feeds the switch";
        EXPECT_TRUE(Keeps([&] { return !On() && !LampLit(); })) << "the piston is home, far from the window";
        ToggleSwitch(m_unit);
        EXPECT_TRUE(WaitFor([&] { return Rod() == kStroke; })) << "rod " << Rod();
        EXPECT_TRUE(WaitFor([&] { return On() && LampLit(); }))
            << "the switch sees the piston at full stroke";
    }

    void ClickSupplySwitch() {
        const auto rocker = PartNear(m_supply, electrical::kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    // The components of the reopened bench: the unit, the table with the cylinder and the supply on
    // it, and the switch among the cylinder's children.
    void FindReopened(QuorDoc& document) {
        FindReopenedBench(document);
        m_switch = KxCOMObject();
        for (int index = 0;; ++index) {
            KxCOMObject child;
            m_cylinder.GetChild(index, child);
            if (!child.GetUnknown()) break;
            std::string name;
            child.GetComponentName(name);
            if (name == "KxH480") m_switch = child;
        }
        ASSERT_TRUE(m_switch.GetUnknown()) << "the switch is back on the cylinder";
    }

    // The unit, the table and the cylinder, the supply and (when it stands on the table) the
    // photoelectric switch on it.
    void FindReopenedBench(QuorDoc& document) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        for (KxCOMObject* component : {&m_cylinder, &m_supply, &m_switch})
            *component = KxCOMObject();
        m_table.GetChild(0, m_cylinder);
        m_table.GetChild(1, m_supply);
        m_table.GetChild(2, m_lamps);
        m_table.GetChild(3, m_switch);
        ASSERT_TRUE(m_cylinder.GetUnknown() && m_supply.GetUnknown() && m_lamps.GetUnknown());
    }

    // The photoelectric switch set on the bench a little beyond the rod's end at home, in front of
    // the rod, with the cylinder's ports on the unit.
    void SetPhotoSwitchBeforeTheRod() {
        ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kCapEndPort).GetUnknown());
        ASSERT_TRUE(ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort).GetUnknown());
        // The rod's end on the bench axis with the rod home, in the table's frame.
        double rodHome = 0.0;
        m_cylinder.GetTerminalValue(kxSwitchingPointValue, -1, rodHome);
        KxPoint3D table;
        m_table.GetWorldPosition(table);
        KxPoint3D cylinder;
        m_cylinder.GetWorldPosition(cylinder);
        m_switch = PlaceOnTable(kPhotoelectricSwitchCommand, m_table, table.x + rodHome + kPhotoAhead,
                                cylinder.y + kPhotoAside);
        ASSERT_TRUE(m_switch.GetUnknown());
    }

    // The bench with the photoelectric switch before the rod, fed, and the upper lamp through its
    // Common and NO; the supply switched on, the rod home.
    void SetUpPhotoSwitchCircuit() {
        SetUpBench();
        ASSERT_NO_FATAL_FAILURE(SetPhotoSwitchBeforeTheRod());
        LookAtPhotoSwitch();
        WireSwitchAndLamp(kPhotoPlus, kPhotoMinus, kPhotoCommon, kPhotoNo);
        ClickSupplySwitch();
        EXPECT_TRUE(WaitFor([&] { return Powered(); })) << "the supply feeds the switch";
        EXPECT_TRUE(Keeps([&] { return !On() && !LampLit(); })) << "the rod is home, short of the beam";
    }

    // Over the photoelectric switch and the supply.
    void LookAtPhotoSwitch() {
        KxPoint3D at;
        KxCOMObject(m_switch).GetWorldPosition(at);
        const KxPoint3D target((at.x + kSupplyX) / 2.0, (at.y + kSupplyY) / 2.0, at.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 60.0, target.y - 520.0, target.z + 560.0, 1.0), target, 1.0);
    }

    // The window centre along the cylinder's stroke: the switch's place in the cylinder's frame plus
    // the cylinder's magnet offset.
    double WindowCentre() const {
        KxCOMObject shown = m_switch;
        KxPoint3D position;
        shown.GetPosition(position);
        return position.x + kMagnetReference;
    }
    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }
    bool On() const {
        KxCOMObject shown = m_switch;
        return circuittest::RecordValue(shown, 0) == 1;
    }
    // The reddest pixel of the region, and whether a pixel is a lit LED's red.
    static QRgb Brightest(const QImage& image, QRect region) {
        QRgb brightest = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                if (image.rect().contains(x, y) && qRed(image.pixel(x, y)) > qRed(brightest))
                    brightest = image.pixel(x, y);
        return brightest;
    }
    static bool LitRed(QRgb pixel) { return qRed(pixel) >= 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110; }
    bool Powered() const {
        KxCOMObject shown = m_switch;
        return circuittest::RecordValue(shown, 1) == 1;
    }
    // The lamp station's record: version, lower lamp, upper lamp.
    bool LampLit() const {
        KxCOMObject shown = m_lamps;
        return circuittest::RecordValue(shown, electrical::kUpperLamp) == 1;
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_cylinder;
    KxCOMObject m_supply;
    KxCOMObject m_lamps;
    KxCOMObject m_switch;
};

// Clamped on the body at the rod end, dragged back along it and forward again, the switch with a lamp
// through its Common and NO lights the lamp as the piston reaches the end of its stroke.
TEST_F(BenchProximitySwitches, TheMagneticSwitchClampedOnACylinderSeesItsPistonAndComesBackFromAFile) {
    SetUpBench();
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kCapEndPort).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort).GetUnknown());
    LookClose();
    ClampSwitch();
    KxCOMObject parent;
    m_switch.GetParent(parent);
    ASSERT_EQ(parent, m_cylinder) << "clamped on the cylinder";
    const double centre = WindowCentre();
    ASSERT_GE(centre, kStroke - 5.0) << "the switch sits at the slot's front";
    ASSERT_LE(centre, kStroke + 5.0);

    // Dragged back along the body, it sees the piston earlier in the stroke; dragged forward past the
    // slot's front, it stops there again.
    const auto grip = [&] { return FindNear(m_switch, {}, Foot(m_switch), 30); };
    const auto back = grip();
    ASSERT_TRUE(back) << "the switch does not show";
    Drag(*back, *back + QPoint(-60, 0));
    m_switch.GetParent(parent);
    EXPECT_EQ(parent, m_cylinder) << "still on the cylinder";
    EXPECT_LT(WindowCentre(), centre - 20.0) << "set earlier in the stroke";
    const auto forward = grip();
    ASSERT_TRUE(forward) << "the switch does not show";
    Drag(*forward, *forward + QPoint(120, 0));
    EXPECT_DOUBLE_EQ(WindowCentre(), centre) << "back at the slot's front";

    WireSwitchAndLamp(kSwitchPlus, kSwitchMinus, kSwitchCommon, kSwitchNo);
    ClickSupplySwitch();
    EXPECT_TRUE(WaitFor([&] { return Powered(); })) << "the supply feeds the switch";
    EXPECT_TRUE(Keeps([&] { return !On() && !LampLit(); })) << "the piston is home, far from the window";

    ToggleSwitch(m_unit);
    EXPECT_TRUE(WaitFor([&] { return Rod() == kStroke && On() && LampLit(); })) << "rod " << Rod();

    Save("magnetic-switch.qrf");
    FindReopened(Reopen());
    EXPECT_DOUBLE_EQ(WindowCentre(), centre);
    EXPECT_TRUE(WaitFor([&] { return Powered() && On() && LampLit(); })) << "rod " << Rod();
}

// Set on the bench in front of the rod, the switch links to the cylinder and sees the rod once it has
// come within 10 mm of its beam: its LED and the lamp through its Common and NO light.
TEST_F(BenchProximitySwitches, ThePhotoelectricSwitchInFrontOfARodSeesItExtendAndComesBackFromAFile) {
    ASSERT_NO_FATAL_FAILURE(SetUpPhotoSwitchCircuit());

    ToggleSwitch(m_unit);
    EXPECT_TRUE(WaitFor([&] { return Rod() == kStroke && On() && LampLit(); })) << "rod " << Rod();

    Save("photoelectric-switch.qrf");
    FindReopenedBench(Reopen());
    ASSERT_TRUE(m_switch.GetUnknown()) << "the switch is back on the table";
    EXPECT_TRUE(WaitFor([&] { return Powered() && On() && LampLit(); })) << "rod " << Rod();
}

// The switch's LED, pointed at in the close-up, is tipped "LED". On the screen it shows dark while the
// switch does not see the rod and lit red while it does, in the close-up and from where the view
// starts, and dark again once the switch loses its supply.
TEST_F(BenchProximitySwitches, ThePhotoelectricSwitchsLedIsTippedAndShowsLitWhileTheSwitchSeesTheRod) {
    ASSERT_NO_FATAL_FAILURE(SetUpPhotoSwitchCircuit());

    // From where the view starts, then in the close-up: where the LED shows and what colour it has.
    struct Sight {
        const char* name;
        std::function<void()> look;
    };
    const Sight sights[] = {
        {"close-up", [&] { AimAt(m_switch); }},
        {"default view", [&] { ASSERT_TRUE(ClickToolBar(ID_DEFAULT_VIEW)); }},
    };
    const auto ledAt = [&] { return Project(World(m_switch, kPhotoLedTop)); };
    // The LED as the X server shows it, where the user sees it.
    const auto ledShows = [&](QPoint led) {
        ViewWidget().repaint();
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return Brightest(screen, Around(ViewWidget().mapToGlobal(led), 1));
    };
    std::vector<QRgb> dark;
    for (const Sight& sight : sights) {
        sight.look();
        const QPoint led = ledAt();
        // Three pixels across from where the view starts, the LED is pointed at in the close-up.
        if (&sight == &sights[0]) {
            // The supply switch's tip, still up from its click, is not the one asked for.
            QToolTip::hideText();
            ASSERT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
            EXPECT_EQ(TipAt(led).toStdString(), "LED");
        }
        dark.push_back(ledShows(led));
        Shoot(std::string("photoelectric-led-dark-") + sight.name);
    }
    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return On(); })) << "the switch sees the rod, at " << Rod();
    for (size_t i = 0; i < std::size(sights); ++i) {
        sights[i].look();
        const QRgb lit = ledShows(ledAt());
        Shoot(std::string("photoelectric-led-lit-") + sights[i].name);
        EXPECT_TRUE(LitRed(lit) && !LitRed(dark[i]))
            << sights[i].name << ": dark " << std::hex << dark[i] << ", lit " << lit;
    }
    LookAtPhotoSwitch();
    ClickSupplySwitch();
    ASSERT_TRUE(WaitFor([&] { return !Powered() && !On(); })) << "the supply is cut";
    for (size_t i = 0; i < std::size(sights); ++i) {
        sights[i].look();
        EXPECT_FALSE(LitRed(ledShows(ledAt()))) << sights[i].name;
    }
}

// Dropped on the rod's line where the rod, home or fully out, would run through its body, the
// photoelectric switch is refused with the bench's reason, that the rod would run into it, and the
// bench is left as it was; set in front of the rod as the help page says, it is taken.
TEST_F(BenchProximitySwitches, APhotoelectricSwitchInTheRodsWayIsRefusedWhetherTheRodIsInOrOut) {
    SetUpBench();
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kCapEndPort).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort).GetUnknown());
    LookAtFront(kCylinderSpot, kOverviewDistance / 2.0);
    const auto onTable = [&] {
        std::vector<KxCOMObject> children;
        for (int index = 0;; ++index) {
            KxCOMObject child;
            m_table.GetChild(index, child);
            if (!child.GetUnknown()) return children;
            children.push_back(child);
        }
    };
    const std::vector<KxCOMObject> bench = onTable();
    const size_t components = Document().GetComponents().size();
    for (const bool out : {false, true}) {
        SCOPED_TRACE(out ? "the rod out" : "the rod in");
        if (out) {
            ToggleSwitch(m_unit);
            ASSERT_TRUE(WaitFor([&] { return Rod() == kStroke; })) << "rod " << Rod();
        }
        const std::string told =
            RefusedDrop(kPhotoelectricSwitchCommand, Project(World(m_cylinder, kInTheRodsPath)));
        EXPECT_NE(told.find("no room"), std::string::npos) << told;
        EXPECT_NE(told.find("a cylinder's rod would run into"), std::string::npos) << "not told why: " << told;
        Shoot(out ? "photoelectric-refused-rod-out" : "photoelectric-refused-rod-in");
        EXPECT_EQ(onTable(), bench) << "the bench is as it was";
        EXPECT_EQ(Document().GetComponents().size(), components);
    }

    LookAtFront(kOverview, kOverviewDistance);
    double rodHome = 0.0;
    m_cylinder.GetTerminalValue(kxSwitchingPointValue, -1, rodHome);
    KxPoint3D table, cylinder;
    m_table.GetWorldPosition(table);
    m_cylinder.GetWorldPosition(cylinder);
    m_switch = PlaceOnTable(kPhotoelectricSwitchCommand, m_table, table.x + rodHome + kPhotoAhead,
                            cylinder.y + kPhotoAside);
    EXPECT_TRUE(m_switch.GetUnknown()) << "in front of the rod, the switch is taken";
}

// On a work bench turned on the floor by a turn that is no quarter, the switch dropped just behind
// the rod end's slot front goes up against the block and sees the piston at full stroke.
TEST_F(BenchProximitySwitches, TheMagneticSwitchOnACylinderOnATurnedBenchSeesFullStroke) {
    SetUpTurnedBench([this] {
        KxPoint3D base;
        m_table.GetWorldPosition(base);
        const QPoint middle = Project(KxPoint3D(base.x, base.y, TableTop(m_table), 1.0));
        const auto top = FindNear(m_table, {}, middle, 40);
        ASSERT_TRUE(top) << "the bench's top does not show";
        ASSERT_TRUE(ChooseFromContextMenu(*top, kRotateCommand));
        FocusView();
        Drag(middle + QPoint(250, 0), middle + QPoint(250, 120));
    });
    const KxPoint3D heading = Heading();
    ASSERT_TRUE(std::abs(heading.x) > 0.1 && std::abs(heading.y) > 0.1) << "turned by no quarter";
    DropAtRodEnd();
    ExtendUntilSeen();
}

// On a cylinder turned round on its bench, the rod to the left, the switch dropped the same way sits
// on the body, not across it.
TEST_F(BenchProximitySwitches, TheMagneticSwitchOnACylinderTurnedRoundSitsOnItsBody) {
    SetUpTurnedBench([this] {
        KxPoint3D base;
        m_cylinder.GetWorldPosition(base);
        const auto body =
            FindNear(m_cylinder, {}, Project(World(m_cylinder, kTubeTop.Plus(kTubeMiddle))), 30);
        ASSERT_TRUE(body) << "the cylinder's body does not show";
        ASSERT_TRUE(ChooseFromContextMenu(*body, kRotateCommand));
        FocusView();
        const QPoint middle = Project(base);
        const QPoint right = middle + QPoint(150, 0), below = middle + QPoint(0, 150),
                     left = middle + QPoint(-150, 0);
        Move(right);
        Press(right);
        Glide(right, below);
        Glide(below, left);
        Release(left);
    });
    ASSERT_NEAR(Heading().x, -1.0, 1e-3) << "turned round";
    DropAtRodEnd();
}

} // namespace
} // namespace benchtest::bench_proximity_switches

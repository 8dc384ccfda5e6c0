// The solenoid valves on the running bench: the power unit on the floor, a work bench with the valve,
// a cylinder, a DC power supply and a pushbutton station for each solenoid, all placed from the
// Equipment menu; hoses and wires made with the mouse, the switches clicked and the buttons held
// down, the calculator running on the real clock; saved, reopened and run again. The 3-position
// valve's "Cutaway View" window shows the route its solenoid opens.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "testsupport/EquipmentParts.h"
#include "testsupport/XWindowSupport.h"
#include "testsupport/valves/SpoolRecord.h"
#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace benchtest::bench_solenoid_valves {
namespace {

constexpr UINT kThreePositionCommand = 40035;
constexpr UINT kTwoPositionCommand = 40036;
const QString kThreePositionTitle = "Directional Valve, 4-Way, 3-Pos., Solen.-Oper. - H429";
// The valves' ports after their jacks, in the order T, P, A, B.
constexpr int kT = 0;
constexpr int kP = 1;
constexpr int kA = 2;
constexpr int kB = 3;
// The 3.81-cm cylinder's ports and rod.
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;
// The supply, the valve and the stations in a row along the front of the table, the cylinder behind.
constexpr double kRowY = 5850.0;
constexpr double kSupplyX = 170.0;
constexpr double kStationX[] = {530.0, 620.0};
const KxPoint3D kCloseTarget(390.0, kRowY, 0.0, 1.0);
// In the 3-position valve's cut-away window, T's passage from its coupling to the bore and A's.
const QRect kPassageT(160, 38, 50, 13);
const QRect kPassageA(140, 203, 55, 11);
// The bench's grid in the bench's own frame: the crossing at the front left corner of its top, and
// the size of a cell.
constexpr double kGridX = -412.0;
constexpr double kGridY = -397.53458;
constexpr double kCell = 50.0;

// How far a length lies from the nearest whole number of steps.
double OffStep(double length, double step) {
    return std::abs(length - step * std::round(length / step));
}

class BenchSolenoidValves : public BenchProgram {
protected:
    BenchSolenoidValves()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH447.so", "KxWireMini.so", "KxH459.so",
                        "KxH462.so", "KxH429.so", "KxH432.so"}) {}

    // The unit on the floor, the table and everything on it, seen from the front.
    void SetUpBench(UINT valveCommand, int solenoids) {
        m_solenoids = solenoids;
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_valve = PlaceOnTable(valveCommand, m_table, kValveSpot.x, kRowY);
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kRowY);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_valve.GetUnknown() &&
                    m_cylinder.GetUnknown() && m_supply.GetUnknown());
        m_stations.clear();
        for (int solenoid = 0; solenoid < solenoids; ++solenoid) {
            m_stations.push_back(PlaceOnTable(kStationCommand, m_table, kStationX[solenoid], kRowY));
            ASSERT_TRUE(m_stations.back().GetUnknown());
        }
    }

    int Port(int k) const { return 2 * m_solenoids + 1 + k; }

    // Unit P -> valve P, valve T -> unit T, valve A -> cap end, valve B -> rod end; then, close over
    // the row, each solenoid's station between the supply's "+" and the solenoid's "+" jack, its "-"
    // jack back to the supply's "-".
    void Connect() {
        LookFromAbove();
        for (const auto& [from, fromPort, to, toPort] :
             {std::tuple{&m_unit, kUnitPressurePort, &m_valve, Port(kP)},
              std::tuple{&m_valve, Port(kT), &m_unit, kUnitReturnPort},
              std::tuple{&m_valve, Port(kA), &m_cylinder, kCapEndPort},
              std::tuple{&m_valve, Port(kB), &m_cylinder, kRodEndPort}})
            ASSERT_TRUE(ConnectHose(*from, fromPort, *to, toPort).GetUnknown())
                << fromPort << " -> " << toPort;
        LookClose();
        for (int solenoid = 0; solenoid < m_solenoids; ++solenoid) {
            const KxCOMObject& station = m_stations[static_cast<size_t>(solenoid)];
            Wire(station, electrical::kNoA, m_supply, electrical::kPlus);
            Wire(station, electrical::kNoB, m_valve, 2 * solenoid + 1);
            Wire(m_valve, 2 * solenoid + 2, m_supply, electrical::kMinus);
        }
    }

    // Over the row of devices, close enough for the jacks to show a dozen pixels wide.
    void LookClose() {
        KxPoint3D base;
        m_supply.GetWorldPosition(base);
        const KxPoint3D target(kCloseTarget.x, kCloseTarget.y, base.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 60.0, target.y - 460.0, target.z + 560.0, 1.0), target, 1.0);
    }

    // The unit's switch, then the supply's, which needs the close view.
    void SwitchOn() {
        ToggleSwitch(m_unit);
        LookClose();
        const auto rocker = PartNear(m_supply, electrical::kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    // A solenoid's NO button pressed with the mouse and held; let go with Release at the point.
    QPoint Hold(int solenoid) {
        const auto button =
            PartNear(m_stations[static_cast<size_t>(solenoid)], electrical::kNoButton, kButtonTop);
        EXPECT_TRUE(button) << "the NO button of solenoid " << solenoid + 1 << " does not show";
        if (!button) return {};
        Move(*button);
        Press(*button);
        return *button;
    }

    // The unit, the table and the table's children in the order they were put on it.
    void FindReopened(QuorDoc& document) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        std::vector<KxCOMObject*> onTable{&m_valve, &m_cylinder, &m_supply};
        for (KxCOMObject& station : m_stations)
            onTable.push_back(&station);
        int index = 0;
        for (KxCOMObject* component : onTable) {
            *component = KxCOMObject();
            m_table.GetChild(index++, *component);
            ASSERT_TRUE(component->GetUnknown()) << "child " << index - 1 << " of the table";
        }
        LookClose();
    }

    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }
    int Position() const { return valvetest::SpoolPosition(m_valve); }
    // The rod stays where it is over some fifteen calculation cycles, counted as the calculator takes
    // them: a stretch of the clock may hold none on a loaded machine.
    bool RodStays() {
        const double stopped = Rod();
        return Keeps([&] { return std::fabs(Rod() - stopped) <= 1e-6; });
    }

    // A solenoid's button held until the rod passed the mark and the spool stood in the position,
    // then let go: the 3-position spool centres, the 2-position one springs back.
    void Drive(int solenoid, int position, const std::function<bool()>& reached) {
        const QPoint button = Hold(solenoid);
        EXPECT_TRUE(WaitFor([&] { return Position() == position && reached(); }))
            << "solenoid " << solenoid + 1 << ": position " << Position() << ", rod " << Rod();
        Release(button);
        EXPECT_TRUE(WaitFor([&] { return Position() == 1; })) << "let go, position " << Position();
    }

    // Retracts fully, extends some way and stops, then retracts some way and stops. The rod keeps
    // moving from the moment the mark is seen until the let-go reaches the calculation, longer on a
    // loaded machine, so each mark leaves about half the stroke before the end it moves towards.
    void RunThreePosition() {
        Drive(1, 2, [&] { return Rod() == 0.0; });
        EXPECT_TRUE(RodStays()) << "neither energised, the rod stays at " << Rod();
        Drive(0, 0, [&] { return Rod() > 0.45 * kStroke; });
        EXPECT_TRUE(RodStays()) << "centred, the rod stays at " << Rod();
        const double stopped = Rod();
        EXPECT_LT(stopped, kStroke);
        Drive(1, 2, [&] { return Rod() < stopped - 0.05 * kStroke; });
        EXPECT_TRUE(RodStays()) << "centred again, the rod stays at " << Rod();
        EXPECT_GT(Rod(), 0.0);
    }

    // At rest the rod retracts; held, the solenoid extends it; let go, the spring retracts it.
    void RunTwoPosition() {
        EXPECT_TRUE(WaitFor([&] { return Position() == 1 && Rod() == 0.0; })) << "at rest: " << Rod();
        Drive(0, 0, [&] { return Rod() > 0.5 * kStroke; });
        EXPECT_TRUE(WaitFor([&] { return Rod() == 0.0; })) << "the spring returns it: " << Rod();
    }

    // The valve's cut-away window, opened with the spool centred under pressure, shows the tandem
    // centre's P-to-T route, and P to A while solenoid 1 holds the spool shifted.
    void CutAwayFollowsTheSolenoid() {
        QWidget* window = OpenCutAway(m_valve, kThreePositionTitle);
        ASSERT_NE(window, nullptr) << "no cut-away window for the valve";
        ASSERT_TRUE(WaitFor([&] { return HasPixel(window->grab().toImage(), Pressurised); }))
            << "no pressure in the valve's window";
        // Centred, the tandem centre returns the pump's oil from P to T, and A is blocked. Shifted by
        // solenoid 1, the oil from P leaves by A.
        const auto arrowsIn = [](const QImage& image, const QRect& passage) {
            return HasPixel(image.copy(passage), [](QRgb pixel) { return pixel == cutAwayArrow; });
        };
        const auto arrowsInA = [&](const QImage& image) { return arrowsIn(image, kPassageA); };
        EXPECT_TRUE(WaitFor([&] { return arrowsIn(window->grab().toImage(), kPassageT); }))
            << "no oil runs from P to T through the centred spool";
        EXPECT_FALSE(arrowsInA(window->grab().toImage()));
        LookClose();
        const QPoint button = Hold(0);
        EXPECT_TRUE(WaitFor([&] { return Position() == 0 && arrowsInA(window->grab().toImage()); }))
            << "the window shows no oil leaving by A with the spool in position " << Position();
        KeepShot(*window, "solenoid-energised");
        window->close();
        Release(button);
        EXPECT_TRUE(WaitFor([&] { return Position() == 1; })) << "let go, position " << Position();
    }

    // The left button pressed or let go through the X server, as the user's mouse does it, once the
    // program has taken it.
    void ServerButton(bool down) {
        apptest::Output(down ? "xdotool mousedown 1" : "xdotool mouseup 1");
        EXPECT_TRUE(WaitFor([&] { return (QGuiApplication::mouseButtons() == Qt::LeftButton) == down; }))
            << "the button's " << (down ? "press" : "release") << " did not reach the program";
    }

    // A drag in Rotate mode round the centre, through the X server: from the right of it the pointer
    // goes round by the degrees, counter-clockwise as seen on the screen (clockwise when negative).
    void TurnAbout(QPoint centre, double degrees) {
        constexpr double kRadius = 100.0;
        constexpr double kStep = 5.0;
        const auto round = [&](double angle) {
            const double a = angle * M_PI / 180.0;
            return centre +
                   QPoint(int(std::lround(kRadius * std::cos(a))), -int(std::lround(kRadius * std::sin(a))));
        };
        PointerTo(ViewWidget(), round(0.0));
        ServerButton(true);
        const int steps = static_cast<int>(std::ceil(std::abs(degrees) / kStep));
        for (int step = 1; step <= steps; ++step)
            PointerTo(ViewWidget(), round(degrees * step / steps));
        ServerButton(false);
    }

    // A component on the bench turned with the mouse: Rotate chosen from the context menu on its body
    // or, the body clicked, from the menu bar; then a drag by the degrees round it.
    void Turn(const KxCOMObject& component, double degrees, bool contextMenu) {
        KxCOMObject turned = component;
        KxPoint3D base;
        turned.GetWorldPosition(base);
        const QPoint centre = Project(base);
        const auto body = FindNear(component, {}, Project(base.Plus(KxPoint3D(0.0, 0.0, 40.0, 0.0))), 30);
        ASSERT_TRUE(body) << "the body does not show";
        if (contextMenu) {
            ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_ROTATE));
        } else {
            Click(*body);
            ASSERT_TRUE(ChooseFromMenuBar(ID_ROTATE));
        }
        ASSERT_EQ(Frame().GetMode(), KX_MODE_ROTATE);
        TurnAbout(centre, degrees);
        EXPECT_EQ(Frame().GetMode(), KX_MODE_SELECT) << "the turn did not end with the release";
    }

    // From above the component, so that a turn on the screen is about as large as on the bench.
    void LookDownOn(const KxCOMObject& component) {
        KxCOMObject seen = component;
        KxPoint3D base;
        seen.GetWorldPosition(base);
        Look(KxPoint3D(base.x, base.y - 150.0, base.z + 900.0, 1.0), base, 1.0);
    }

    // The valve's front left footprint corner in the bench's frame, its footprint turned by the angle
    // it shows.
    QPointF FootprintCorner() const {
        KxCOMObject valve = m_valve;
        RECT4 footprint{0, 0, 0, 0};
        valve.GetFootprint(footprint);
        KxPoint3D at;
        valve.GetPosition(at);
        const double a = valve.GetDisplayAngle() * M_PI / 180.0;
        double left = 1e9, bottom = 1e9;
        for (const double x : {double(footprint.left), double(footprint.right)})
            for (const double y : {double(footprint.bottom), double(footprint.top)}) {
                left = std::min(left, x * std::cos(a) - y * std::sin(a));
                bottom = std::min(bottom, x * std::sin(a) + y * std::cos(a));
            }
        return QPointF(at.x + left, at.y + bottom);
    }

    int m_solenoids = 0;
    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_valve;
    KxCOMObject m_cylinder;
    KxCOMObject m_supply;
    std::vector<KxCOMObject> m_stations;
};

TEST_F(BenchSolenoidValves, TheThreePositionValveExtendsRetractsAndHoldsTheCylinderAlsoAfterReopening) {
    SetUpBench(kThreePositionCommand, 2);
    Connect();
    SwitchOn();
    EXPECT_EQ(Position(), 1);
    CutAwayFollowsTheSolenoid();
    RunThreePosition();
    Shoot("solenoid-three-position");

    Save("solenoid3.qrf");
    FindReopened(Reopen());
    EXPECT_EQ(Position(), 1);
    RunThreePosition();
}

TEST_F(BenchSolenoidValves, TheTwoPositionValveExtendsTheCylinderAndItsSpringRetractsItAlsoAfterReopening) {
    SetUpBench(kTwoPositionCommand, 1);
    Connect();
    SwitchOn();
    RunTwoPosition();
    Shoot("solenoid-two-position");

    Save("solenoid2.qrf");
    FindReopened(Reopen());
    RunTwoPosition();
}

// Rotate chosen from the valve's context menu, or from the menu bar after a click on the valve: a drag
// of about 45 degrees, then one of about 100, turns the valve that far, and the bench shows it at the
// nearest quarter turn (45 itself gives the lower) with its footprint's corner on a crossing of the
// 50 mm grid.
TEST_F(BenchSolenoidValves, RotateTurnsAValveOnTheBenchInQuarterTurnsOnItsGrid) {
    LookAtFront(kOverview, kOverviewDistance);
    m_table = PlaceTable(kTableSpot);
    m_valve = PlaceOnTable(kThreePositionCommand, m_table, kValveSpot.x, kRowY);
    ASSERT_TRUE(m_table.GetUnknown() && m_valve.GetUnknown());
    KxCOMObject valve = m_valve;
    LookDownOn(m_valve);
    struct Case {
        bool contextMenu;
        double degrees;
    };
    for (const Case& c : {Case{true, 45.0}, Case{true, 100.0}, Case{false, 45.0}, Case{false, 100.0}}) {
        SCOPED_TRACE(testing::Message() << (c.contextMenu ? "context menu, " : "menu bar, ") << c.degrees);
        const double before = valve.GetAngle();
        Turn(m_valve, c.degrees, c.contextMenu);
        if (HasFatalFailure()) return;
        // The turn ends on the quarter turn nearest to the drag's angle, which the drag measures
        // within a few degrees.
        const double turned = valve.GetAngle() - before;
        EXPECT_NEAR(std::abs(turned), c.degrees, 45.0 + 12.0) << "the drag turned the valve by " << turned;
        const double shown = valve.GetDisplayAngle();
        EXPECT_LT(OffStep(shown, 90.0), 1e-3) << "shown at " << shown;
        EXPECT_EQ(shown, valve.GetAngle()) << "the valve keeps the quarter turn it shows";
        const QPointF corner = FootprintCorner();
        EXPECT_LT(OffStep(corner.x() - kGridX, kCell), 1e-3) << "x " << corner.x();
        EXPECT_LT(OffStep(corner.y() - kGridY, kCell), 1e-3) << "y " << corner.y();
        KxCOMObject parent;
        valve.GetParent(parent);
        EXPECT_EQ(parent, m_table) << "the valve left the bench";
    }
    Shoot("solenoid-valve-turned");
}

// Each turn of a pushbutton station on the bench starts from the quarter turn it shows, as the user
// sees it: two drags of about 30 degrees leave it as it stood, one of 50 turns it a quarter turn and
// one of 100 back brings it back where it started. A bench saved with the station's angle beyond
// the quarter turn it showed, as a turn once left it, opens showing that quarter turn, which the
// station keeps: a drag of 20 degrees the same way leaves it there.
TEST_F(BenchSolenoidValves, EachTurnOfAStationOnTheBenchStartsFromTheQuarterTurnItShows) {
    LookAtFront(kOverview, kOverviewDistance);
    m_table = PlaceTable(kTableSpot);
    KxCOMObject station = PlaceOnTable(kStationCommand, m_table, kStationX[0], kRowY);
    ASSERT_TRUE(m_table.GetUnknown() && station.GetUnknown());
    LookDownOn(station);
    KxPoint3D stood;
    station.GetPosition(stood);
    struct Case {
        double degrees;
        double shown;
    };
    const auto turnAndCheck = [&](const Case& c) {
        SCOPED_TRACE(testing::Message() << "turned by " << c.degrees);
        Turn(station, c.degrees, false);
        if (HasFatalFailure()) return;
        EXPECT_NEAR(station.GetDisplayAngle(), c.shown, 1e-3);
        EXPECT_EQ(station.GetAngle(), station.GetDisplayAngle()) << "no angle is kept besides the one shown";
    };
    for (const Case& c : {Case{30.0, 0.0}, Case{30.0, 0.0}}) {
        turnAndCheck(c);
        KxPoint3D at;
        station.GetPosition(at);
        EXPECT_NEAR(at.x, stood.x, 1e-3);
        EXPECT_NEAR(at.y, stood.y, 1e-3);
    }
    for (const Case& c : {Case{50.0, 90.0}, Case{-100.0, 0.0}, Case{50.0, 90.0}})
        turnAndCheck(c);
    if (HasFailure()) return;
    Shoot("station-turned");

    // As a turn of 120 degrees once left it: its angle 30 degrees beyond the quarter turn it shows.
    station.Rotate(30.0f);
    station.SetRotationOffset(-30.0);
    ASSERT_NEAR(station.GetDisplayAngle(), 90.0, 1e-3);
    ASSERT_TRUE(Save("turned.qrf"));
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 1u);
    m_table = reopened.GetComponents()[0];
    station = KxCOMObject();
    m_table.GetChild(0, station);
    ASSERT_TRUE(station.GetUnknown());
    EXPECT_NEAR(station.GetDisplayAngle(), 90.0, 1e-3) << "opens as it showed";
    EXPECT_EQ(station.GetAngle(), station.GetDisplayAngle());
    LookDownOn(station);
    turnAndCheck(Case{20.0, 90.0});
    Shoot("station-reopened-turned");
}

} // namespace
} // namespace benchtest::bench_solenoid_valves

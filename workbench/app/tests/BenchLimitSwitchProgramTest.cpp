// The limit switch assembly on the running bench: the power unit on the floor, a work bench with a
// single-solenoid valve, a cylinder with the assembly beside it, a DC power supply and a relay, all
// placed from the Equipment menu; hoses and wires made with the mouse, the switches clicked, the
// calculator running on the real clock. The assembly's switches and the self-holding relay make the
// cylinder reciprocate on its own; saved, reopened, it does so again. A second bench follows the
// help page's steps: the assembly dropped where the page says, seen mounted, its right arm dragged as
// the page says, and a start button, a relay and a time-delay relay make one timed cycle.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "modules/electrical/tests/TimerTestSupport.h"
#include "platform/taskmem.h"
#include "testsupport/EquipmentParts.h"
#include "workbench/document/QuorDoc.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <regex>
#include <tuple>
#include <vector>

namespace benchtest::bench_limit_switch {
namespace {

constexpr UINT kTwoPositionCommand = 40036;
constexpr UINT kLimitSwitchCommand = 40022;
// The single-solenoid valve's jacks and ports.
constexpr int kSolenoidPlus = 1;
constexpr int kSolenoidMinus = 2;
constexpr int kValveT = 3;
constexpr int kValveP = 4;
constexpr int kValveA = 5;
constexpr int kValveB = 6;
// The 3.81-cm cylinder's ports and rod, and where its cam stands along the bench with the rod in,
// from its origin.
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;
constexpr double kCamReference = 98.0;
// The assembly's jacks: contact B (right) NC and Common, contact A (left) Common and NO.
constexpr int kBNc = 1;
constexpr int kBCommon = 2;
constexpr int kACommon = 4;
constexpr int kANo = 5;
// The assembly stands in front of the cylinder with the retracted cam at its left roller (-45 from
// its middle): its mounting zone then lies over the cylinder's cam zone.
constexpr double kRetractedCam = -45.0;
constexpr double kInFrontOfCylinder = 80.0;
// The right roller arm and a point of it in the assembly's frame, where it reaches out in front.
constexpr UINT kRightArm = 11;
const KxPoint3D kRightArmFront(21.5, -13.0, 34.5, 0.0);
constexpr double kArmDrag = 15.0;
// How near a turn the calculator made comes to the switching point.
constexpr double kTurnTolerance = 3.0;
// The supply, the valve and the relay in a row along the front of the table, the cylinder behind.
constexpr double kRowY = 5850.0;
constexpr double kSupplyX = 170.0;
constexpr double kRelayX = 560.0;

// The bench the help page builds. Across the cylinder, from its origin: the front of its end blocks,
// the side towards the user. In the assembly as it comes: its left roller left of its middle, its back
// behind its middle.
constexpr UINT kTimerCommand = 40024;
constexpr int kBNo = 3;
constexpr double kEndBlocksFront = -17.45;
constexpr double kFootPlateFront = -51.63;
constexpr double kLeftRoller = -45.0;
constexpr double kBack = 60.0;
constexpr double kMmPerCm = 10.0;
// The rows of the work bench's grid, and where the assembly's base shows in its frame.
constexpr double kRow = 50.0;
const KxPoint3D kAssemblyBase(0.0, 0.0, 10.0, 0.0);
// How close the arm comes to where the mouse led it.
constexpr double kDragTolerance = 5.0;
// The pushbutton station and the time-delay relay at the right of the table.
constexpr double kTimerX = 700.0;
constexpr double kStationX = 700.0;
constexpr double kStationY = 6050.0;
const KxPoint3D kDisplayTop(0.0, 0.0, 107.9, 0.0);

class BenchLimitSwitch : public BenchProgram {
protected:
    BenchLimitSwitch()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH447.so", "KxWireMini.so", "KxH459.so",
                        "KxH468.so", "KxH432.so", "KxH465.so", "KxH462.so", "KxH471.so"}) {}

    void SetUpBench() {
        ASSERT_NO_FATAL_FAILURE(PlaceCircuit());
        KxPoint3D cylinder;
        m_cylinder.GetWorldPosition(cylinder);
        m_assembly = PlaceOnTable(kLimitSwitchCommand, m_table, cylinder.x + kCamReference - kRetractedCam,
                                  cylinder.y - kInFrontOfCylinder);
        ASSERT_TRUE(m_assembly.GetUnknown());
    }

    // The unit on the floor, the table, the valve, the cylinder, the supply and the relay.
    void PlaceCircuit() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_valve = PlaceOnTable(kTwoPositionCommand, m_table, kValveSpot.x, kRowY);
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kRowY);
        m_relay = PlaceOnTable(kRelayCommand, m_table, kRelayX, kRowY);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_valve.GetUnknown() &&
                    m_cylinder.GetUnknown() && m_supply.GetUnknown() && m_relay.GetUnknown());
    }

    // Unit P -> valve P, valve T -> unit T, valve A -> cap end, valve B -> rod end: the energised
    // solenoid extends the rod. Then the relay's coil fed through contact B's NC, and from there through
    // contact A's NO or the relay's own first NO contact, which holds it; its second NO contact feeds
    // the solenoid.
    void Connect() {
        ASSERT_NO_FATAL_FAILURE(ConnectHoses());
        LookClose();
        for (const auto& [from, fromJack, to, toJack] :
             {std::tuple{&m_supply, electrical::kPlus, &m_assembly, kBCommon},
              std::tuple{&m_assembly, kBNc, &m_assembly, kACommon},
              std::tuple{&m_assembly, kANo, &m_relay, electrical::kCoilPlus},
              std::tuple{&m_relay, electrical::kCommon1, &m_assembly, kBNc},
              std::tuple{&m_relay, electrical::kNo1, &m_relay, electrical::kCoilPlus},
              std::tuple{&m_relay, electrical::kCoilMinus, &m_supply, electrical::kMinus},
              std::tuple{&m_relay, electrical::kCommon2, &m_supply, electrical::kPlus},
              std::tuple{&m_relay, electrical::kNo2, &m_valve, kSolenoidPlus},
              std::tuple{&m_valve, kSolenoidMinus, &m_supply, electrical::kMinus}})
            ASSERT_NO_FATAL_FAILURE(Wire(*from, fromJack, *to, toJack)) << fromJack << " -> " << toJack;
    }

    void ConnectHoses() {
        LookFromAbove();
        for (const auto& [from, fromPort, to, toPort] :
             {std::tuple{&m_unit, kUnitPressurePort, &m_valve, kValveP},
              std::tuple{&m_valve, kValveT, &m_unit, kUnitReturnPort},
              std::tuple{&m_valve, kValveA, &m_cylinder, kCapEndPort},
              std::tuple{&m_valve, kValveB, &m_cylinder, kRodEndPort}})
            ASSERT_TRUE(ConnectHose(*from, fromPort, *to, toPort).GetUnknown())
                << fromPort << " -> " << toPort;
    }

    // Over the table from its front, close enough for the jacks to show several pixels wide; farther
    // back and higher, it takes in more of the table.
    void LookClose(double x = 400.0, double back = 520.0, double up = 640.0) {
        KxPoint3D base;
        m_supply.GetWorldPosition(base);
        const KxPoint3D target(x, 5950.0, base.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 40.0, target.y - back, target.z + up, 1.0), target, 1.0);
    }

    // The unit's switch, then the supply's.
    void SwitchOn() {
        ToggleSwitch(m_unit);
        LookClose();
        const auto rocker = PartNear(m_supply, electrical::kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }

    // Where the rod turned, as the calculator moved it: read at every fluid step on the calculator's
    // thread, so that a starved user-interface thread misses no extreme. The rod's way is known once
    // it has moved some way from where the watch began; a turn is its farthest point before it has
    // come back some way.
    class Turns {
    public:
        void Step(double rod) {
            std::lock_guard lock(m_mutex);
            if (std::isnan(m_far)) {
                m_far = rod;
                return;
            }
            if (m_direction == 0.0) {
                if (std::abs(rod - m_far) > kTurnBack) m_direction = rod > m_far ? 1.0 : -1.0;
                if (m_direction != 0.0) m_far = rod;
                return;
            }
            if ((rod - m_far) * m_direction > 0.0) m_far = rod;
            if ((m_far - rod) * m_direction <= kTurnBack) return;
            m_turns.push_back({m_far, m_direction});
            m_direction = -m_direction;
            m_far = rod;
        }
        // The next turn after moving the way direction says, NaN when none has come yet.
        double Take(double direction) {
            std::lock_guard lock(m_mutex);
            for (; m_taken < m_turns.size(); ++m_taken)
                if (m_turns[m_taken].direction == direction) return m_turns[m_taken++].at;
            return std::numeric_limits<double>::quiet_NaN();
        }

    private:
        static constexpr double kTurnBack = 2.0;
        struct Turn {
            double at;
            double direction;
        };
        std::mutex m_mutex;
        double m_far = std::numeric_limits<double>::quiet_NaN();
        double m_direction = 0.0;
        std::vector<Turn> m_turns;
        size_t m_taken = 0;
    };

    // The cylinder's rod watched at every calculator step from now on.
    std::shared_ptr<Turns> WatchTurns() {
        auto turns = std::make_shared<Turns>();
        m_steps.Watch(
            [turns, cylinder = m_cylinder] { turns->Step(Value(cylinder, kxRodPositionValue, kRod)); });
        return turns;
    }

    // Waits for the rod's next turn after moving the way direction says; where it turned, NaN when it
    // did not.
    double NextTurn(Turns& turns, double direction) {
        double turn = std::numeric_limits<double>::quiet_NaN();
        WaitFor([&] { return !std::isnan(turn = turns.Take(direction)); });
        return turn;
    }

    // Where the cam stands from the assembly's middle with the rod in, as they were placed.
    double RetractedCam() const {
        KxPoint3D cylinder, assembly;
        KxCOMObject(m_cylinder).GetWorldPosition(cylinder);
        KxCOMObject(m_assembly).GetWorldPosition(assembly);
        return cylinder.x + kCamReference - assembly.x;
    }

    // The assembly's state record: version, the two contacts (1 made, -1 open), each arm's point as a
    // tag and four doubles.
    struct AssemblyRecord {
        bool contactA = false;
        bool contactB = false;
        double rightArmX = std::numeric_limits<double>::quiet_NaN();
    };
    AssemblyRecord ReadAssembly() const {
        KxCOMObject asked = m_assembly;
        BYTE* block = nullptr;
        AssemblyRecord record;
        if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return record;
        int32_t version = 0, a = 0, b = 0, tag = 0;
        double x = 0.0;
        {
            // The archive writes its header back into the block when it goes.
            KxMemoryArchive archive(block, 0);
            archive.ReadInt(version).ReadInt(a).ReadInt(b).ReadInt(tag);
            for (int i = 0; i < 4; ++i)
                archive.ReadDouble(x);
            archive.ReadInt(tag).ReadDouble(x);
        }
        CoTaskMemFree(block);
        record.contactA = a == 1;
        record.contactB = b == 1;
        record.rightArmX = x;
        return record;
    }
    double RightArmX() const { return ReadAssembly().rightArmX; }

    // The right arm dragged with the mouse along the cylinder, by a distance to the right (negative:
    // to the left, towards the left arm).
    void DragRightArm(double by) {
        const auto at = PartNear(m_assembly, kRightArm, kRightArmFront);
        ASSERT_TRUE(at) << "the right roller arm does not show";
        const KxPoint3D to(kRightArmFront.x + by, kRightArmFront.y, kRightArmFront.z, 0.0);
        Drag(*at, Project(World(m_assembly, to)));
        EXPECT_EQ(Document().GetOperationFlags(), 0);
    }

    // Two strokes out and in, each turned where the cam enters the far roller's band (10 units from
    // the roller, which stands 23.5 outside its arm), well before the end of the stroke.
    void ExpectReciprocation() {
        const double cam = RetractedCam();
        ASSERT_GT(cam, -55.0) << "the assembly stands where the retracted cam presses its left roller";
        ASSERT_LT(cam, -35.0);
        const double outward = RightArmX() + 23.5 - 9.5 - cam;
        const double inward = -35.5 - cam;
        const std::shared_ptr<Turns> turns = WatchTurns();
        // The watch holds the cylinder: it goes before the bench is closed or the test ends.
        struct Unwatch {
            CalculatorSteps& steps;
            ~Unwatch() { steps.Watch({}); }
        } unwatch{m_steps};
        for (int stroke = 0; stroke < 2; ++stroke) {
            const double out = NextTurn(*turns, 1.0);
            ASSERT_FALSE(std::isnan(out))
                << "stroke " << stroke << ": the rod did not turn back, at " << Rod();
            EXPECT_NEAR(out, outward, kTurnTolerance) << "the right switch turns it back, stroke " << stroke;
            const double in = NextTurn(*turns, -1.0);
            ASSERT_FALSE(std::isnan(in)) << "stroke " << stroke << ": the rod did not turn out, at " << Rod();
            EXPECT_NEAR(in, inward, kTurnTolerance) << "the left switch turns it out, stroke " << stroke;
        }
    }

    void FindReopened(QuorDoc& document) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        int index = 0;
        for (KxCOMObject* component : {&m_valve, &m_cylinder, &m_supply, &m_relay, &m_assembly}) {
            *component = KxCOMObject();
            m_table.GetChild(index++, *component);
            ASSERT_TRUE(component->GetUnknown()) << "child " << index - 1 << " of the table";
        }
        LookClose();
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_valve;
    KxCOMObject m_cylinder;
    KxCOMObject m_supply;
    KxCOMObject m_relay;
    KxCOMObject m_assembly;
};

TEST_F(BenchLimitSwitch, TheSwitchesMakeTheCylinderReciprocateWhereTheArmsAreSetAlsoAfterReopening) {
    ASSERT_NO_FATAL_FAILURE(SetUpBench());
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(SwitchOn());
    ExpectReciprocation();
    Shoot("limit-switch");
    const double cam = RetractedCam();

    // The right switch set nearer: the rod turns back sooner.
    ASSERT_NO_FATAL_FAILURE(DragRightArm(-kArmDrag));
    const double arm = RightArmX();
    EXPECT_LT(arm, 21.5 - 0.5 * kArmDrag) << "the arm moved along with the mouse";
    EXPECT_GE(arm, -21.5 + 25.0);
    ExpectReciprocation();

    Save("limitswitch.qrf");
    ASSERT_NO_FATAL_FAILURE(FindReopened(Reopen()));
    EXPECT_DOUBLE_EQ(RetractedCam(), cam) << "the assembly stands where it stood";
    EXPECT_DOUBLE_EQ(RightArmX(), arm) << "and its right arm where it was";
    ExpectReciprocation();
}

// The help page's steps on a bench of its own, with the distances and settings the page gives: the
// assembly dropped to the right of the cylinder's body with its left roller in front of the rod's end
// and its back a little in front of the cylinder's end blocks; the right arm dragged to the right, so
// that its switch holds the rod's end at full stroke. A start button pulls in a self-holding relay through
// the time-delay relay's NC contact; the relay feeds the valve's solenoid; the right switch's NO contact
// makes the time-delay relay's Control input active, and at the end of its on-delay its NC contact drops the
// relay and the rod comes back. The left switch's NO contact resets the time-delay relay with the rod back
// in, so that the start button runs the cycle again.
class BenchLimitSwitchPage : public BenchLimitSwitch {
protected:
    // What the steps take from the page: how far in front of the cylinder's end blocks the assembly's
    // back goes and how far the right knob is dragged (mm), and the on-delay's settings.
    struct PageSteps {
        double gap = std::numeric_limits<double>::quiet_NaN();
        // Where the pointer drops it: right of the rod's end, in front of the foot plate's edge (mm).
        double right = std::numeric_limits<double>::quiet_NaN();
        double front = std::numeric_limits<double>::quiet_NaN();
        double drag = std::numeric_limits<double>::quiet_NaN();
        char function = 0;
        std::string range;
        int preset = -1;
        bool resetByLeftSwitch = false;
    };

    // The assembly's section of the installed help page, its line breaks read as spaces.
    static std::string PageSection() {
        std::ifstream in(apptest::BinFolder() / ".." / "share" / "quor" / "help" / "RIDodoVuzezez0.html");
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t start = page.find("id=\"105558\"");
        if (start == std::string::npos) return {};
        return std::regex_replace(page.substr(start, page.find("<h2", start) - start), std::regex("\\s+"),
                                  " ");
    }

    static void ReadSteps(PageSteps& steps) {
        const std::string section = PageSection();
        std::smatch found;
        if (std::regex_search(
                section, found,
                std::regex("its back about ([0-9.]+) cm in front of the front of the cylinder's "
                           "end blocks")))
            steps.gap = std::stod(found[1]) * kMmPerCm;
        if (std::regex_search(section, found,
                              std::regex("drop it with the pointer on the bench top about ([0-9.]+) cm to the right "
                                         "of the rod's end \\(anything from [0-9.]+ to [0-9.]+ cm does\\) and about "
                                         "([0-9.]+) cm in front of the front edge of the cylinder's foot plate"))) {
            steps.right = std::stod(found[1]) * kMmPerCm;
            steps.front = std::stod(found[2]) * kMmPerCm;
        }
        if (std::regex_search(section, found, std::regex("drag its knob about ([0-9.]+) cm to the right")))
            steps.drag = std::stod(found[1]) * kMmPerCm;
        if (std::regex_search(
                section, found,
                std::regex("on-delay \\(function ([A-J]), range ([A-Z0-9-]+), preset ([0-9]{3})\\)"))) {
            steps.function = found.str(1)[0];
            steps.range = found[2];
            steps.preset = std::stoi(found[3]);
        }
        steps.resetByLeftSwitch = std::regex_search(
            section,
            std::regex("wire the left switch's Common to the supply's - and its NO to the time-delay "
                       "relay's Reset"));
        ASSERT_FALSE(std::isnan(steps.gap)) << "the page says where the assembly's back goes";
        ASSERT_FALSE(std::isnan(steps.right) || std::isnan(steps.front)) << "the page says where the pointer drops it";
        ASSERT_FALSE(std::isnan(steps.drag)) << "the page says how far the right knob is dragged";
        ASSERT_GT(steps.preset, 0) << "the page says how the time-delay relay is set";
        ASSERT_TRUE(steps.resetByLeftSwitch) << "the page says how the time-delay relay is reset";
    }

    // Its tip over its base, where the pointer rests on it.
    QString AssemblyTip() {
        const auto base = FindNear(m_assembly, {}, Project(World(m_assembly, kAssemblyBase)), 40);
        if (!base) {
            ADD_FAILURE() << "the assembly's base does not show";
            return {};
        }
        return TipAt(*base);
    }

    // rowsBack: rows of the bench's grid behind the place the page gives.
    void PlaceAsThePageSays(int rowsBack = 0) {
        ASSERT_NO_FATAL_FAILURE(PlaceCircuit());
        LookAtFront(kTableSpot, kOverviewDistance);
        // The station behind first, so that the time-delay relay does not hide its place.
        m_station = PlaceOnTable(kStationCommand, m_table, kStationX, kStationY);
        m_timer = PlaceOnTable(kTimerCommand, m_table, kTimerX, kRowY);
        // From high above, where the valve hides no part of the place in front of the cylinder.
        LookFromAbove();
        const KxPoint3D spot = rowsBack == 0 ? PointerSpot() : PageSpot(rowsBack);
        m_assembly = PlaceOnTable(kLimitSwitchCommand, m_table, spot.x, spot.y);
        ASSERT_TRUE(m_timer.GetUnknown() && m_station.GetUnknown() && m_assembly.GetUnknown());
    }

    // Where the page has the assembly's middle dropped, rowsBack rows of the grid behind, on the top.
    KxPoint3D PageSpot(int rowsBack) const {
        KxPoint3D cylinder;
        KxCOMObject(m_cylinder).GetWorldPosition(cylinder);
        return KxPoint3D(cylinder.x + kCamReference - kLeftRoller,
                         cylinder.y + kEndBlocksFront - m_steps.gap - kBack + rowsBack * kRow, TableTop(m_table),
                         1.0);
    }
    // Where the page has the pointer drop it: measured on the bench top from the rod's end and from the
    // front edge of the cylinder's foot plate.
    KxPoint3D PointerSpot() const {
        KxPoint3D cylinder;
        KxCOMObject(m_cylinder).GetWorldPosition(cylinder);
        return KxPoint3D(cylinder.x + kCamReference + m_steps.right, cylinder.y + kFootPlateFront - m_steps.front,
                         TableTop(m_table), 1.0);
    }

    void ConnectTimedCycle() {
        using namespace electrical;
        ASSERT_NO_FATAL_FAILURE(ConnectHoses());
        // The time-delay relay and the station at the table's right in sight too.
        LookClose(450.0, 620.0, 760.0);
        for (const auto& [from, fromJack, to, toJack] :
             {std::tuple{&m_timer, kTimerPlus, &m_supply, kPlus},
              std::tuple{&m_timer, kTimerMinus, &m_supply, kMinus},
              std::tuple{&m_timer, kTimerCommon, &m_supply, kPlus},
              std::tuple{&m_timer, kTimerNc, &m_station, kNoA},
              std::tuple{&m_station, kNoB, &m_relay, kCoilPlus},
              std::tuple{&m_relay, kCommon1, &m_timer, kTimerNc},
              std::tuple{&m_relay, kNo1, &m_relay, kCoilPlus},
              std::tuple{&m_relay, kCoilMinus, &m_supply, kMinus},
              std::tuple{&m_relay, kCommon2, &m_supply, kPlus},
              std::tuple{&m_relay, kNo2, &m_valve, kSolenoidPlus},
              std::tuple{&m_valve, kSolenoidMinus, &m_relay, kCoilMinus},
              std::tuple{&m_assembly, kBCommon, &m_timer, kTimerMinus},
              std::tuple{&m_assembly, kBNo, &m_timer, kTimerControl},
              std::tuple{&m_assembly, kACommon, &m_supply, kMinus},
              std::tuple{&m_assembly, kANo, &m_timer, kTimerReset}})
            ASSERT_NO_FATAL_FAILURE(Wire(*from, fromJack, *to, toJack)) << fromJack << " -> " << toJack;
    }

    // A click on the display opens the settings, set to the page's on-delay.
    void SetOnDelay() {
        const auto display = PartNear(m_timer, electrical::kTimerDisplay, kDisplayTop);
        ASSERT_TRUE(display) << "the time-delay relay's display does not show";
        Click(*display);
        ASSERT_TRUE(WaitFor([] { return electrical::TimerDialog() != nullptr; }))
            << "no settings dialog came up";
        ASSERT_TRUE(electrical::SetTimer(m_steps.function, m_steps.range, m_steps.preset));
        electrical::TimerDialog()->close();
    }

    // The start button held until the relay has pulled in, then let go.
    void Start() {
        const auto button = PartNear(m_station, electrical::kNoButton, kButtonTop);
        ASSERT_TRUE(button) << "the start button does not show";
        Move(*button);
        Press(*button);
        const bool pulledIn = WaitFor([&] { return Energised(); });
        Release(*button);
        ASSERT_TRUE(pulledIn) << "the start button pulls the relay in";
    }

    // The relay's energised flag, the first int32 after the version of its state record.
    bool Energised() const {
        KxCOMObject asked = m_relay;
        BYTE* block = nullptr;
        if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return false;
        int32_t version = 0, energised = 0;
        {
            KxMemoryArchive archive(block, 0);
            archive.ReadInt(version).ReadInt(energised);
        }
        CoTaskMemFree(block);
        return energised == 1;
    }

    PageSteps m_steps;
    KxCOMObject m_timer;
    KxCOMObject m_station;
};

TEST_F(BenchLimitSwitchPage, MountedAndSetAsThePageSaysTheRightSwitchHoldsTheRodOutForTheOnDelay) {
    ASSERT_NO_FATAL_FAILURE(ReadSteps(m_steps));
    ASSERT_NO_FATAL_FAILURE(PlaceAsThePageSays());
    AimAt(m_assembly);
    Shoot("limit-switch-mounted");
    // Mounted, with the rod in the left lever stands pressed and the right one out.
    EXPECT_TRUE(WaitFor([&] { return ReadAssembly().contactA; }))
        << "the left switch does not feel the rod's end: the assembly is not mounted";
    EXPECT_FALSE(ReadAssembly().contactB);
    EXPECT_FALSE(AssemblyTip().contains("not mounted")) << AssemblyTip().toStdString();
    ASSERT_NO_FATAL_FAILURE(DragRightArm(m_steps.drag));
    const double arm = RightArmX();
    EXPECT_NEAR(arm, 21.5 + m_steps.drag, kDragTolerance) << "the arm moved along with the mouse";
    Shoot("limit-switch-page");
    ASSERT_NO_FATAL_FAILURE(ConnectTimedCycle());
    ASSERT_NO_FATAL_FAILURE(SetOnDelay());
    ASSERT_NO_FATAL_FAILURE(SwitchOn());
    ASSERT_NO_FATAL_FAILURE(Start());

    // The right switch changes over where the rod's end comes within 10 of its roller, 23.5 right of
    // the arm.
    const double entry = arm + 23.5 - 10.0 - RetractedCam();
    bool openBefore = false;
    double madeAt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(WaitFor([&] {
        double rod = 0.0;
        bool made = false;
        Paused([&] {
            rod = Rod();
            made = ReadAssembly().contactB;
        });
        if (!made && rod < entry - 1.0) openBefore = true;
        if (made) madeAt = rod;
        return made;
    })) << "the right switch never changed over, the rod at "
        << Rod();
    EXPECT_TRUE(openBefore) << "open on the way out";
    EXPECT_GE(madeAt, entry - 0.5) << "made only where the rod's end reaches the roller";

    // The rod waits at its stop, the switch made, while the on-delay runs; then it comes back.
    bool waited = false;
    const bool back = WaitFor([&] {
        const electrical::TimerRecord timer = electrical::ReadTimer(m_timer);
        const double rod = Rod();
        if (timer.running && timer.value > 0.0 && timer.value < m_steps.preset && rod > kStroke - 0.5 &&
            ReadAssembly().contactB)
            waited = true;
        return rod < 1.0;
    });
    EXPECT_TRUE(waited) << "the rod waited out at its stop while the delay ran";
    EXPECT_TRUE(back) << "the rod came back at the end of the delay, at " << Rod();
    EXPECT_FALSE(Energised()) << "the delay's NC contact dropped the relay";
    Shoot("limit-switch-timed");

    // The rod back in has reset the delay through the left switch: the start button runs the cycle again.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(WaitFor([&] { return Rod() > kStroke - 0.5; })) << "out again, the rod at " << Rod();
    EXPECT_TRUE(WaitFor([&] { return Rod() < 1.0; })) << "and back again, the rod at " << Rod();
}

// Dropped a row of the bench's grid behind the place the page gives, its back reaching under the rod,
// the assembly couples to no cylinder: no lamp and no contact shows it with the rod in, so its tip
// says that it is not mounted.
TEST_F(BenchLimitSwitchPage, DroppedARowTooFarBackItsTipSaysItIsNotMounted) {
    ASSERT_NO_FATAL_FAILURE(ReadSteps(m_steps));
    ASSERT_NO_FATAL_FAILURE(PlaceAsThePageSays(1));
    KxCOMObject parent;
    m_assembly.GetParent(parent);
    ASSERT_EQ(parent, m_table) << "the drop was taken";
    EXPECT_TRUE(Keeps([&] { return !ReadAssembly().contactA; })) << "the rod's end does not press it";
    AimAt(m_assembly);
    const QString tip = AssemblyTip();
    EXPECT_TRUE(tip.startsWith("Limit Switch Assembly - H465 (not mounted")) << tip.toStdString();
    // Whole, and whole on the screen: it was once cut mid-word.
    EXPECT_TRUE(QString(tip).replace('\n', ' ').contains("just in front of a cylinder's rod)")) << tip.toStdString();
    for (const QWidget* label : QApplication::topLevelWidgets()) {
        if (label->inherits("QTipLabel") && label->isVisible()) {
            EXPECT_TRUE(label->screen()->availableGeometry().contains(label->frameGeometry()))
                << "the tip runs off the screen at (" << label->x() << ", " << label->y() << ") " << label->width()
                << " x " << label->height();
        }
    }
}

// Two rows behind the page's place the assembly's base, not only its switches, would stand where the
// rod runs: the drop is refused with the bench's reason, as one on another's place is.
TEST_F(BenchLimitSwitchPage, DroppedWithItsBaseWhereTheRodRunsItIsRefused) {
    ASSERT_NO_FATAL_FAILURE(ReadSteps(m_steps));
    ASSERT_NO_FATAL_FAILURE(PlaceCircuit());
    LookFromAbove();
    const std::string told = RefusedDrop(kLimitSwitchCommand, Project(PageSpot(2)));
    EXPECT_NE(told.find("no room"), std::string::npos) << told;
}

} // namespace
} // namespace benchtest::bench_limit_switch

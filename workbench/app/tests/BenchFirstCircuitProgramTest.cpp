// A trainee's first electro-hydraulic circuit, made as a new user makes it: Quor started on a
// 1280 x 1024 screen with the camera it starts with, the equipment placed from the Equipment menu,
// every hose and wire led with the pointer alone to points where the tooltip names the wanted port
// or jack, found by hovering. Then the circuit runs, Highlight Nodes follows a hose, Set Color
// recolours a wire, and the bench saved and reopened does the same. The self-holding relay circuit
// is wired the same way.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/graphics/KxLitDrawing.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/EquipmentParts.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/frames/QuorToolBar.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/QuorUserWndActionRules.h"
#include "workbench/views/QuorView.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace benchtest::bench_first_circuit {
namespace {

constexpr UINT kThreePositionCommand = 40035;
// The 3-position valve's jacks (solenoid 1 "+" and "-", solenoid 2 "+" and "-"), then its ports.
constexpr int kSolenoids = 2;
constexpr int kT = 2 * kSolenoids + 1;
constexpr int kP = kT + 1;
constexpr int kA = kT + 2;
constexpr int kB = kT + 3;
// The 2.54-cm cylinder.
constexpr UINT kSmallCylinderCommand = 40010;
// How far from where a terminal projects the pointer looks for its tip, and in what steps.
constexpr int kHoverRadius = 60;
constexpr int kHoverStep = 3;
// How far around where a jack shows a wire in front of it is looked for, and how far a hand shakes
// the pointer in a click.
constexpr int kAcrossRadius = 12;
constexpr int kShake = 3;

// The tips of the parts the circuit joins, as the program names them.
const QString kUnitPressureTip = "Pressure (P) Line Port";
const QString kUnitReturnTip = "Return (R) Line Port";
const QString kGaugeTip = "Gauge Port";
const QString kTankTip = "Tank (T) Port";
const QString kPressureTip = "Pressure (P) Port";
const QString kPortATip = "Port A";
const QString kPortBTip = "Port B";
const QString kCapTip = "Cap End Port";
const QString kRodTip = "Rod End Port";
const QString kPlusTip = "Terminal (+)";
const QString kMinusTip = "Terminal (-)";
// The 3-position valve's jacks name their solenoid, numbered from 0 here.
QString SolenoidTip(const QString& jack, int solenoid) {
    return jack + " SOL " + QString::number(solenoid + 1);
}
// The station's two jacks of a contact: 1 on the left of its face, 2 on the right.
const QString kNoATip = "Terminal (NO) 1";
const QString kNoBTip = "Terminal (NO) 2";
const QString kNcATip = "Terminal (NC) 1";
const QString kNcBTip = "Terminal (NC) 2";
// The relay's contact jacks name their contact set.
const QString kRelayCommon1Tip = "Terminal (Common) 1";
const QString kRelayNo1Tip = "Terminal (NO) 1";
const QString kRelayCommon2Tip = "Terminal (Common) 2";
const QString kRelayNo2Tip = "Terminal (NO) 2";
const QString kCoilPlusTip = "Coil Terminal (+)";
const QString kCoilMinusTip = "Coil Terminal (-)";
// The upper lamp's jacks are named after it.
const QString kLampTip = "Terminal (Lamp 2)";

// Where the equipment stands: the unit on the floor left of the bench, the gauge, valve, supply and
// stations along the front of the bench's top, the cylinder behind the valve. The top's 50-mm grid
// sets each piece at the place nearest its spot, so a spot lies well inside one place: midway between
// two, a pixel's rounding would choose, and that changes with the width of the view.
const KxPoint3D kSupplySpot(195.0, 5850.0, 0.0, 1.0);
constexpr double kStationX[] = {530.0, 620.0};
// The stations and the pilot lamps stand a row nearer the front than the supply and the relay.
constexpr double kStationY = 5825.0;
// A station in front of the valve, from which a wire to the valve hangs over its jacks.
constexpr double kFrontStationY = 5690.0;
// The self-holding relay circuit's row: the supply at its spot, then the station, the relay and the
// pilot lamps.
constexpr double kRelayRowX[] = {330.0, 495.0, 630.0};
// How far from its spot a piece may stand on the grid: within a place, less than half a cell.
constexpr double kOnGrid = 20.0;
// Where the trainee zooms in, and how much, to work on the bench and on its row of devices.
const KxPoint3D kBenchView(50.0, 5950.0, 700.0, 1.0);
constexpr double kBenchZoom = 2.2;
const KxPoint3D kRowView(400.0, 5850.0, 850.0, 1.0);
constexpr double kRowZoom = 5.0;
constexpr double kCloseZoom = 6.0;
// How far from a line's end its body is looked for.
constexpr int kNearEnd = 40;
// A line's end where it was led from.
constexpr UINT kFirstPlug = 1;

class BenchFirstCircuit : public BenchProgram {
protected:
    BenchFirstCircuit()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH444.so", "KxH453.so", "KxWireMini.so",
                        "KxH459.so", "KxH462.so", "KxH429.so", "KxH417.so", "KxH468.so", "KxH474.so"}) {}

    void SetUp() override {
        BenchProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The screen the trainee has: the program fills it.
        QWidget* main = App().GetMainWnd();
        main->setGeometry(QRect(0, 0, 1280, 1024));
        ViewWidget().repaint();
        const KxCamera& camera = View().GetCamera();
        m_startEye = camera.GetEye();
        m_startTarget = camera.GetTarget();
        m_startZoom = camera.GetZoom();
    }

    // The starting view panned and zoomed in, as the Pan and Zoom modes do: the camera keeps the
    // direction it starts with (no orbiting), its target moved to the point, magnified.
    void ZoomTowards(const KxPoint3D& onto, double factor) {
        Look(m_startEye.Plus(onto.Minus(m_startTarget)), onto, m_startZoom * factor);
    }
    // The height of the bench's top: found down the vertical through its middle, which a low view
    // sees from the side.
    double Top() {
        if (m_top) return *m_top;
        KxPoint3D base;
        m_table.GetWorldPosition(base);
        const auto at = FindAlong(m_table, {}, Project(KxPoint3D(base.x, base.y, 1500.0, 1.0)),
                                  Project(KxPoint3D(base.x, base.y, 0.0, 1.0)));
        const auto world = at ? WorldAt(*at) : std::nullopt;
        EXPECT_TRUE(world) << "the bench's top does not show";
        if (world) m_top = world->z;
        return world ? world->z : 0.0;
    }
    // A catalogue entry dropped on the bench's top at the world point (x, y).
    KxCOMObject OnBench(UINT command, double x, double y) {
        const KxCOMObject placed = PlaceOn(command, m_table, {}, Project(KxPoint3D(x, y, Top(), 1.0)));
        KxCOMObject parent;
        KxCOMObject(placed).GetParent(parent);
        EXPECT_EQ(parent, m_table) << "it stands on the bench";
        KxPoint3D at;
        KxCOMObject(placed).GetWorldPosition(at);
        EXPECT_TRUE(std::abs(at.x - x) < kOnGrid && std::abs(at.y - y) < kOnGrid)
            << "the grid set the piece at (" << at.x << ", " << at.y << ") for its spot (" << x << ", " << y
            << "): a spot between two places leaves the place to a pixel's rounding";
        return placed;
    }

    // Close to where a terminal shows, as a trainee zooms in on a port or jack to reach it.
    void LookAtTerminal(const KxCOMObject& component, int terminal) {
        KxPoint3D at;
        KxCOMObject(component).GetTerminalWorldPosition(terminal, at);
        ZoomTowards(at, kCloseZoom);
    }
    // Over the bench's top and the power unit beside it.
    void LookAtBench() { ZoomTowards(kBenchView, kBenchZoom); }
    // Over the row of electrical devices at the front of the bench's top.
    void LookAtRow() { ZoomTowards(kRowView, kRowZoom); }

    // As a user looks for a port: around where the terminal shows, nearest first, the pointer goes
    // where the port seems to be, and rests there until the tip names it.
    std::optional<QPoint> HoverFor(const KxCOMObject& component, int terminal, const QString& tip) {
        const QPoint centre = TerminalPoint(component, terminal);
        std::set<std::string> seen;
        for (int ring = 0; ring <= kHoverRadius; ring += kHoverStep)
            for (int dy = -ring; dy <= ring; dy += kHoverStep)
                for (int dx = -ring; dx <= ring; dx += kHoverStep) {
                    if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                    const QPoint at = centre + QPoint(dx, dy);
                    if (!ViewWidget().rect().contains(at)) continue;
                    const std::string text = TipTextAt(at);
                    seen.insert(text);
                    if (text == tip.toStdString() && TipAt(at) == tip) return at;
                }
        std::string names;
        for (const std::string& text : seen)
            names += " [" + text + "]";
        ADD_FAILURE() << "looking for " << tip.toStdString() << " near (" << centre.x() << ", " << centre.y()
                      << "), the tips were" << names;
        return std::nullopt;
    }

    // Whether one end of the line sits, at the bottom of its stack, in the terminal.
    static bool EndsAt(const KxCOMObject& line, const KxCOMObject& component, int terminal) {
        for (int end : {1, 2}) {
            KxCOMObject asked = line;
            KxCOMObject bottom;
            int at = -1;
            asked.GetEndConnection(end, bottom, at);
            if (bottom == component && at == terminal) return true;
        }
        // A hose answers no stack: its ends' partners are the terminals.
        return LinkAt(component, terminal) == line;
    }

    // A hose or wire from the first terminal to the second, led by the pointer alone: a click where
    // the tip names the first, the free end led over, a click where the tip names the second.
    KxCOMObject Lead(const KxCOMObject& from, int fromTerminal, const QString& fromTip, const KxCOMObject& to,
                     int toTerminal, const QString& toTip) {
        SCOPED_TRACE(fromTip.toStdString() + " -> " + toTip.toStdString());
        LookAtTerminal(from, fromTerminal);
        const auto start = HoverFor(from, fromTerminal, fromTip);
        EXPECT_TRUE(start) << "no point shows the tip of terminal " << fromTerminal;
        if (!start) return Shoot("first-circuit-no-" + fromTip.toStdString()), KxCOMObject();
        Click(*start);
        EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no line came out";
        // The line led is the selection's active component: a new hose or wire, or one stacked on a
        // plug that already sat in the jack.
        KxCOMObject line;
        KxCOMObject selection = Document().GetSelection();
        selection.GetActiveComponent(line);
        LookAtTerminal(to, toTerminal);
        Glide(*start, TerminalPoint(to, toTerminal), 10);
        const auto end = HoverFor(to, toTerminal, toTip);
        EXPECT_TRUE(end) << "no point shows the tip of terminal " << toTerminal << " while the line is led";
        if (!end) return Shoot("first-circuit-no-" + toTip.toStdString()), KxCOMObject();
        Click(*end);
        EXPECT_EQ(Document().GetOperationFlags(), 0) << "the line's end was not taken";
        EXPECT_TRUE(line.GetUnknown() && EndsAt(line, from, fromTerminal) && EndsAt(line, to, toTerminal))
            << "the line does not join terminal " << fromTerminal << " to terminal " << toTerminal;
        return line;
    }

    void PlaceCircuit() {
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        ASSERT_TRUE(m_unit.GetUnknown());
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        Shoot("first-circuit-start");
        LookAtBench();
        m_gauge = OnBench(kGaugeCommand, kGaugeSpot.x, kGaugeSpot.y);
        // The cylinder at the back first: from the low view, the valve in front would hide its spot.
        m_cylinder = OnBench(kSmallCylinderCommand, kCylinderSpot.x, kCylinderSpot.y);
        m_valve = OnBench(kThreePositionCommand, kValveSpot.x, kValveSpot.y);
        m_supply = OnBench(kSupplyCommand, kSupplySpot.x, kSupplySpot.y);
        for (double x : kStationX)
            m_stations.push_back(OnBench(kStationCommand, x, kStationY));
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_gauge.GetUnknown() &&
                    m_valve.GetUnknown() && m_cylinder.GetUnknown() && m_supply.GetUnknown() &&
                    m_stations[0].GetUnknown() && m_stations[1].GetUnknown());
        Shoot("first-circuit-placed");
    }

    // The unit on the floor, the bench, the cylinder and the lever valve on it; the valve placed.
    KxCOMObject PlaceLeverValveBench() {
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        m_table = PlaceTable(kTableSpot);
        LookAtBench();
        m_cylinder = OnBench(kSmallCylinderCommand, kCylinderSpot.x, kCylinderSpot.y);
        return OnBench(kLeverValveCommand, kValveSpot.x, kValveSpot.y);
    }

    // A line to lead: its first terminal, then its second, with the tips that name them.
    struct Joint {
        const KxCOMObject* from;
        int fromTerminal;
        QString fromTip;
        const KxCOMObject* to;
        int toTerminal;
        QString toTip;
    };

    // The hoses, each led from a free port to one whose neighbour may have a hose already.
    std::vector<Joint> CircuitHoses() const {
        return {{&m_unit, kUnitPressurePort, kUnitPressureTip, &m_gauge, kGaugePort1, kGaugeTip},
                {&m_gauge, kGaugePort2, kGaugeTip, &m_valve, kP, kPressureTip},
                {&m_unit, kUnitReturnPort, kUnitReturnTip, &m_valve, kT, kTankTip},
                {&m_cylinder, kCapEndPort, kCapTip, &m_valve, kA, kPortATip},
                {&m_cylinder, kRodEndPort, kRodTip, &m_valve, kB, kPortBTip}};
    }

    KxCOMObject Lead(const Joint& joint) {
        return Lead(*joint.from, joint.fromTerminal, joint.fromTip, *joint.to, joint.toTerminal, joint.toTip);
    }

    void LeadHoses(const std::vector<Joint>& joints) {
        m_joints = joints;
        m_hoses.clear();
        for (const Joint& joint : m_joints) {
            m_hoses.push_back(Lead(joint));
            ASSERT_TRUE(m_hoses.back().GetUnknown());
        }
    }

    // Each station's NO contact between the supply's "+" and its solenoid's "+", the solenoid's "-"
    // back to the supply's "-".
    void LeadWires() {
        LookAtRow();
        m_wires.clear();
        for (int solenoid = 0; solenoid < kSolenoids; ++solenoid) {
            const KxCOMObject* station = &m_stations[static_cast<size_t>(solenoid)];
            const KxCOMObject* supply = &m_supply;
            const KxCOMObject* valve = &m_valve;
            for (const auto& [from, fromJack, fromTip, to, toJack, toTip] :
                 {std::tuple{supply, electrical::kPlus, kPlusTip, station, electrical::kNoA, kNoATip},
                  std::tuple{station, electrical::kNoB, kNoBTip, valve, 2 * solenoid + 1,
                             SolenoidTip(kPlusTip, solenoid)},
                  std::tuple{valve, 2 * solenoid + 2, SolenoidTip(kMinusTip, solenoid), supply,
                             electrical::kMinus, kMinusTip}}) {
                m_wires.push_back(Lead(*from, fromJack, fromTip, *to, toJack, toTip));
                ASSERT_TRUE(m_wires.back().GetUnknown());
            }
        }
        Shoot("first-circuit-joined");
    }

    void SwitchOn() {
        ToggleSwitch(m_unit);
        SwitchSupplyOn();
    }
    void SwitchSupplyOn() {
        LookAtRow();
        const auto rocker = PartNear(m_supply, electrical::kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }
    double Reading() const { return Pressure(m_gauge, kGaugePort1); }

    // A station's button, its NO one unless told, held until the condition holds, then let go.
    void HoldUntil(int station, const std::function<bool()>& reached, const std::string& what,
                   UINT part = electrical::kNoButton, const KxPoint3D& top = kButtonTop) {
        const auto button = PartNear(m_stations[static_cast<size_t>(station)], part, top);
        ASSERT_TRUE(button) << "button " << part << " of station " << station + 1 << " does not show";
        Move(*button);
        Press(*button);
        EXPECT_TRUE(WaitFor(reached)) << what << ": rod " << Rod() << ", gauge " << Reading();
        Release(*button);
    }

    // Pushbutton 1 extends the rod to its stop, where the gauge reads the relief setting; pushbutton 2
    // brings it back.
    void Run() {
        LookAtRow();
        HoldUntil(
            0, [&] { return Rod() > 0.0 && std::fabs(Reading() - kDefaultSetting) < 10.0; },
            "pushbutton 1 held");
        HoldUntil(
            1, [&] { return Rod() <= 1e-6; }, "pushbutton 2 held");
    }

    // The pixels of the highlight colour near a point.
    int LitNear(const QImage& image, QPoint at) const {
        const QRect region = Around(at, 4).intersected(image.rect());
        int lit = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == kxlit::kLitColor) ++lit;
        return lit;
    }

    // Where a line's body shows near the end it has in the joint's first terminal.
    std::optional<QPoint> OnLine(const KxCOMObject& line, const Joint& joint) const {
        return FindNear(line, {}, TerminalPoint(*joint.from, joint.fromTerminal), kNearEnd);
    }

    // Where each hose shows: its plug in the port it was led from, which a zoomed-in view shows
    // larger than its tube.
    std::vector<QPoint> HosePoints() const {
        std::vector<QPoint> points;
        for (size_t i = 0; i < m_hoses.size(); ++i) {
            const Joint& joint = m_joints[i];
            const auto middle = FindNear(m_hoses[i], Names({kFirstPlug}),
                                         TerminalPoint(*joint.from, joint.fromTerminal), kNearEnd);
            EXPECT_TRUE(middle) << "hose " << i << " does not show";
            points.push_back(middle.value_or(QPoint()));
        }
        return points;
    }

    // Highlight Nodes, pressed on the hose at A: that hose, the cylinder's cap-end hose, lights up,
    // and no other hose does. Esc leaves the mode.
    void HighlightTheHoseAtA() {
        LookAtBench();
        const std::vector<QPoint> points = HosePoints();
        ASSERT_EQ(points.size(), m_hoses.size());
        ASSERT_TRUE(ChooseFromMenuBar(ID_HIGHLIGHT_NODES));
        const size_t atA = 3;
        Click(points[atA]);
        ViewWidget().repaint();
        const QImage lit = Grab();
        for (size_t i = 0; i < points.size(); ++i) {
            if (i == atA)
                EXPECT_GT(LitNear(lit, points[i]), 3) << "the hose at A is not lit";
            else
                EXPECT_EQ(LitNear(lit, points[i]), 0) << "hose " << i << " is lit too";
        }
        Shoot("first-circuit-highlight");
        Key(Qt::Key_Escape);
        ViewWidget().repaint();
        EXPECT_EQ(LitNear(Grab(), points[atA]), 0) << "Esc left the hose lit";
    }

    // Set Color with the colour tool set: a press exactly on the first wire's line gives it the
    // tool's colour.
    void RecolourAWire() {
        LookAtRow();
        const KxCOMObject& wire = m_wires[1];
        const auto onLine =
            OnLine(wire, {&m_stations[0], electrical::kNoB, kNoBTip, &m_valve, 1, SolenoidTip(kPlusTip, 0)});
        ASSERT_TRUE(onLine) << "the wire's line does not show";
        QuorToolBar& bar = dynamic_cast<QuorToolBar&>(*Frame().GetStandardToolBar());
        ASSERT_NO_FATAL_FAILURE(PickColor(*bar.GetColorTool(), kToolCell));
        const int before = WireColor(wire);
        ASSERT_TRUE(ChooseFromMenuBar(ID_SET_COLOR));
        Click(*onLine);
        m_wireColor = WireColor(wire);
        EXPECT_NE(m_wireColor, before) << "the wire pressed on its line kept its colour";
        Key(Qt::Key_Escape);
    }

    // The reopened bench's components, in the order they were placed.
    void FindReopened(QuorDoc& document) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        // The table's children, as they were put on it.
        std::vector<KxCOMObject*> onTable{&m_gauge,  &m_cylinder,    &m_valve,
                                          &m_supply, &m_stations[0], &m_stations[1]};
        int index = 0;
        for (KxCOMObject* component : onTable) {
            *component = KxCOMObject();
            m_table.GetChild(index++, *component);
            ASSERT_TRUE(component->GetUnknown()) << "child " << index - 1 << " of the table";
        }
        m_hoses.clear();
        for (const Joint& joint : m_joints) {
            m_hoses.push_back(LinkAt(*joint.to, joint.toTerminal));
            ASSERT_TRUE(m_hoses.back().GetUnknown());
        }
    }

    // The self-holding relay circuit of the examples: the supply on the bench's top from the
    // starting view, then the station, the relay and the pilot lamps beside it.
    void PlaceRelayCircuit() {
        m_table = PlaceTable(kTableSpot);
        ASSERT_TRUE(m_table.GetUnknown());
        LookAtBench();
        m_supply = OnBench(kSupplyCommand, kSupplySpot.x, kSupplySpot.y);
        m_stations = {OnBench(kStationCommand, kRelayRowX[0], kStationY)};
        m_relay = OnBench(kRelayCommand, kRelayRowX[1], kSupplySpot.y);
        m_lamps = OnBench(kLampsCommand, kRelayRowX[2], kStationY);
        ASSERT_TRUE(m_supply.GetUnknown() && m_stations[0].GetUnknown() && m_relay.GetUnknown() &&
                    m_lamps.GetUnknown());
    }

    // Supply "+" -> the station's NC (stop) button -> its NO (start) button -> the relay's coil ->
    // supply "-"; the relay's NO contact 1 across the start button holds it in, its NO contact 2
    // feeds the upper lamp. Four jacks take a second plug on the first.
    std::vector<Joint> RelayWires() const {
        using namespace electrical;
        const KxCOMObject* supply = &m_supply;
        const KxCOMObject* station = &m_stations[0];
        const KxCOMObject* relay = &m_relay;
        const KxCOMObject* lamps = &m_lamps;
        return {{station, kNcA, kNcATip, supply, kPlus, kPlusTip},
                {station, kNcB, kNcBTip, station, kNoA, kNoATip},
                {station, kNoB, kNoBTip, relay, kCoilPlus, kCoilPlusTip},
                {relay, kCoilMinus, kCoilMinusTip, supply, kMinus, kMinusTip},
                {relay, kCommon1, kRelayCommon1Tip, station, kNoA, kNoATip},
                {relay, kNo1, kRelayNo1Tip, relay, kCoilPlus, kCoilPlusTip},
                {relay, kCommon2, kRelayCommon2Tip, supply, kPlus, kPlusTip},
                {relay, kNo2, kRelayNo2Tip, lamps, kUpperA, kLampTip},
                {lamps, kUpperB, kLampTip, supply, kMinus, kMinusTip}};
    }

    // Every line that starts at one of the devices: a wire is its first device's child.
    static std::vector<KxCOMObject> LinesOf(const std::vector<KxCOMObject>& devices) {
        std::vector<KxCOMObject> lines;
        for (const KxCOMObject& device : devices)
            for (int i = 0;; ++i) {
                KxCOMObject asked = device;
                KxCOMObject child;
                asked.GetChild(i, child);
                if (!child.GetUnknown()) break;
                lines.push_back(child);
            }
        return lines;
    }
    std::vector<KxCOMObject> RelayDevices() const { return {m_supply, m_stations[0], m_relay, m_lamps}; }

    // The wiring as it stands: as many lines as joints, and for each joint a line between its jacks.
    void ExpectWired(const std::vector<Joint>& joints) const {
        const std::vector<KxCOMObject> lines = LinesOf(RelayDevices());
        EXPECT_EQ(lines.size(), joints.size()) << "lines on the devices";
        for (const Joint& joint : joints)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const KxCOMObject& line) {
                                        return EndsAt(line, *joint.from, joint.fromTerminal) &&
                                               EndsAt(line, *joint.to, joint.toTerminal);
                                    }))
                << "no wire joins " << joint.fromTip.toStdString() << " " << joint.fromTerminal << " to "
                << joint.toTip.toStdString() << " " << joint.toTerminal;
    }

    bool Energised() const {
        KxCOMObject relay = m_relay;
        return circuittest::RecordValue(relay, 0) == 1;
    }
    bool Lit() const {
        KxCOMObject lamps = m_lamps;
        return circuittest::RecordValue(lamps, electrical::kUpperLamp) == 1;
    }
    // Start pressed and let go: the lamp lights, shows lit and stays lit, the relay holding itself
    // in. Stop pressed: it goes out and stays out once stop is let go.
    void StartAndStop(const std::string& shot) {
        LookAtRow();
        EXPECT_TRUE(Keeps([&] { return !Energised() && !Lit(); }))
            << "nothing pulls the relay in before start";
        const QRect lens = Around(Project(World(m_lamps, kLampTop)), 3);
        const QImage dark = Grab();
        HoldUntil(
            0, [&] { return Energised() && Lit(); }, "start held");
        EXPECT_TRUE(Keeps([&] { return Energised() && Lit(); })) << "start let go, the relay holds itself in";
        ViewWidget().repaint();
        EXPECT_GT(ChangedPixels(dark, Grab(), lens), 10) << "the lamp shows lit";
        Shoot(shot);
        HoldUntil(
            0, [&] { return !Energised() && !Lit(); }, "stop held", electrical::kNcButton, kNcButtonTop);
        EXPECT_TRUE(Keeps([&] { return !Energised() && !Lit(); })) << "stop let go, the lamp stays out";
    }

    static constexpr int kToolCell = 10;
    KxPoint3D m_startEye;
    KxPoint3D m_startTarget;
    double m_startZoom = 1.0;
    std::optional<double> m_top;
    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_gauge;
    KxCOMObject m_valve;
    KxCOMObject m_cylinder;
    KxCOMObject m_supply;
    KxCOMObject m_relay;
    KxCOMObject m_lamps;
    std::vector<KxCOMObject> m_stations;
    std::vector<Joint> m_joints;
    std::vector<KxCOMObject> m_hoses;
    std::vector<KxCOMObject> m_wires;
    int m_wireColor = -1;
};

TEST_F(BenchFirstCircuit, ATraineeJoinsRunsFollowsAndColoursTheSolenoidCircuitFromTheStartingView) {
    ASSERT_NO_FATAL_FAILURE(PlaceCircuit());
    ASSERT_NO_FATAL_FAILURE(LeadHoses(CircuitHoses()));
    ASSERT_NO_FATAL_FAILURE(LeadWires());
    ASSERT_NO_FATAL_FAILURE(SwitchOn());
    Run();
    HighlightTheHoseAtA();
    RecolourAWire();
    Shoot("first-circuit-done");

    ASSERT_TRUE(Save("first-circuit.qrf"));
    ASSERT_NO_FATAL_FAILURE(FindReopened(Reopen()));
    EXPECT_EQ(WireColor(LinkAt(m_stations[0], electrical::kNoB)), m_wireColor)
        << "the wire's colour came back";
    // The pump and the supply come back switched on.
    Run();
    HighlightTheHoseAtA();
}

// The self-holding relay circuit of the examples, placed from the starting view and wired as the
// solenoid circuit is, by hovering until the tip names each jack: start lights the lamp, which stays
// lit until stop; saved and reopened, the same wires join the same jacks and the circuit does the same.
TEST_F(BenchFirstCircuit, ATraineeWiresTheSelfHoldingRelayWhichHoldsTheLampLitFromStartUntilStop) {
    ASSERT_NO_FATAL_FAILURE(PlaceRelayCircuit());
    m_joints = RelayWires();
    for (const Joint& joint : m_joints) {
        m_wires.push_back(Lead(joint));
        ASSERT_TRUE(m_wires.back().GetUnknown());
    }
    ExpectWired(m_joints);
    LookAtRow();
    Shoot("relay-circuit-wired");
    LookAtTerminal(m_relay, electrical::kCoilPlus);
    Shoot("relay-circuit-relay-close");
    ASSERT_NO_FATAL_FAILURE(SwitchSupplyOn());
    StartAndStop("relay-circuit-held");

    ASSERT_TRUE(Save("relay-circuit.qrf"));
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 1u);
    m_table = reopened.GetComponents()[0];
    int index = 0;
    for (KxCOMObject* device : {&m_supply, &m_stations[0], &m_relay, &m_lamps}) {
        *device = KxCOMObject();
        m_table.GetChild(index++, *device);
        ASSERT_TRUE(device->GetUnknown()) << "child " << index - 1 << " of the table";
    }
    ExpectWired(RelayWires());
    // The supply comes back switched on.
    StartAndStop("relay-circuit-reopened");
}

// The lever valve's ports stand in pairs, one behind the other from the starting view: each stays
// within reach of a hose led to it once its neighbour has one, and a press where the tip names it
// ends the hose there. On the stopped bench, Highlight Nodes on a hose lights that hose alone.
TEST_F(BenchFirstCircuit, EveryPortOfTheLeverValveTakesTheHoseLedToItNextToAHosedOneOnAStoppedBench) {
    const KxCOMObject valve = PlaceLeverValveBench();
    ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && valve.GetUnknown() && m_cylinder.GetUnknown());
    ASSERT_NO_FATAL_FAILURE(
        LeadHoses({{&m_cylinder, kCapEndPort, kCapTip, &valve, kLeverA, kPortATip},
                   {&m_cylinder, kRodEndPort, kRodTip, &valve, kLeverB, kPortBTip},
                   {&m_unit, kUnitPressurePort, kUnitPressureTip, &valve, kLeverP, kPressureTip},
                   {&m_unit, kUnitReturnPort, kUnitReturnTip, &valve, kLeverT, kTankTip}}));
    Shoot("lever-valve-hosed");

    const std::vector<QPoint> points = HosePoints();
    ASSERT_TRUE(ChooseFromMenuBar(ID_HIGHLIGHT_NODES));
    Click(points[1]);
    ViewWidget().repaint();
    const QImage lit = Grab();
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(LitNear(lit, points[i]) > 3, i == 1) << "hose " << i;
    Shoot("lever-valve-highlight");
}

// From the starting view the lever valve's ports stand in pairs, one behind the other. With a hose in
// the front one of a pair and nothing led, the port behind it still starts a hose: hovered until the
// tip names it, a press there leads a new hose out of it. The plug in front stays within reach: where
// the tip names its port, a press takes that hose's end to drag it.
TEST_F(BenchFirstCircuit, APortBehindAHosedNeighbourStartsAHoseWhereTheTipNamesIt) {
    const KxCOMObject valve = PlaceLeverValveBench();
    ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && valve.GetUnknown() && m_cylinder.GetUnknown());

    // The pair whose ports show nearest together from the starting view; the one nearer the eye is
    // in front.
    const std::vector<std::pair<int, QString>> ports = {
        {kLeverP, kPressureTip}, {kLeverT, kTankTip}, {kLeverA, kPortATip}, {kLeverB, kPortBTip}};
    Look(m_startEye, m_startTarget, m_startZoom);
    const auto world = [&](int port) {
        KxPoint3D at;
        KxCOMObject(valve).GetTerminalWorldPosition(port, at);
        return at;
    };
    size_t front = 0, back = 1;
    int apart = std::numeric_limits<int>::max();
    for (size_t i = 0; i < ports.size(); ++i)
        for (size_t j = i + 1; j < ports.size(); ++j) {
            const int d = (Project(world(ports[i].first)) - Project(world(ports[j].first))).manhattanLength();
            if (d < apart) apart = d, front = i, back = j;
        }
    const auto eyeTo = [&](size_t i) { return world(ports[i].first).Minus(m_startEye).Length(); };
    if (eyeTo(back) < eyeTo(front)) std::swap(front, back);
    SCOPED_TRACE(ports[back].second.toStdString() + " behind " + ports[front].second.toStdString());
    EXPECT_LE(apart, 3) << "from the starting view the pair's ports stand apart";

    const KxCOMObject frontHose =
        Lead(m_cylinder, kCapEndPort, kCapTip, valve, ports[front].first, ports[front].second);
    ASSERT_TRUE(frontHose.GetUnknown());
    Shoot("port-behind-front-hosed");
    // Nothing is led now: the press where the tip names the port behind starts a hose there.
    const KxCOMObject backHose =
        Lead(valve, ports[back].first, ports[back].second, m_cylinder, kRodEndPort, kRodTip);
    ASSERT_TRUE(backHose.GetUnknown());
    EXPECT_NE(backHose, frontHose);
    EXPECT_TRUE(EndsAt(frontHose, valve, ports[front].first)) << "the hose in front lost its port";
    Shoot("port-behind-hosed");

    // The front hose's plug in the valve: a point where the tip names its port and the pick is that
    // plug; the press there takes the hose's end.
    LookAtTerminal(valve, ports[front].first);
    const QPoint centre = TerminalPoint(valve, ports[front].first);
    std::optional<QPoint> plug;
    for (int dy = -kHoverRadius; dy <= kHoverRadius && !plug; dy += kHoverStep)
        for (int dx = -kHoverRadius; dx <= kHoverRadius && !plug; dx += kHoverStep) {
            const QPoint at = centre + QPoint(dx, dy);
            if (Shows(at, frontHose, Names({2})) && TipAt(at) == ports[front].second) plug = at;
        }
    ASSERT_TRUE(plug) << "no point shows the plug in front with its port's tip";
    Press(*plug);
    KxCOMObject grabbed;
    KxCOMObject(Document().GetSelection()).GetActiveComponent(grabbed);
    EXPECT_EQ(grabbed, frontHose) << "the press on the plug did not take its hose";
    Release(*plug);
    EXPECT_TRUE(EndsAt(frontHose, valve, ports[front].first));
}

// A wire led from the supply's "+" to a jack of the pushbutton station ends in that jack, whichever
// of the station's four it is, the jacks of one contact standing side by side under one name.
TEST_F(BenchFirstCircuit, AWireLedToAJackOfTheStationEndsInTheJackUnderThePointer) {
    m_table = PlaceTable(kTableSpot);
    LookAtRow();
    m_supply = OnBench(kSupplyCommand, kSupplySpot.x, kSupplySpot.y);
    m_stations.push_back(OnBench(kStationCommand, kStationX[0], kStationY));
    ASSERT_TRUE(m_supply.GetUnknown() && m_stations[0].GetUnknown());
    for (const auto& [jack, tip] :
         {std::pair{electrical::kNoB, kNoBTip}, std::pair{electrical::kNoA, kNoATip},
          std::pair{electrical::kNcA, kNcATip}, std::pair{electrical::kNcB, kNcBTip}})
        EXPECT_TRUE(Lead(m_supply, electrical::kPlus, kPlusTip, m_stations[0], jack, tip).GetUnknown());
    Shoot("station-jacks-wired");
}

// The "+" wire of solenoid 1, led to its jack from a station in front of the valve, hangs across the
// "-" jack beside it. A wire led from the supply's "-" is clicked where the tip names the "-" jack
// over the "+" wire, the hand shaking the pointer a little towards the "+" plug before it lets go: the
// wire ends in the "-" jack. Ended on the "+" wire instead, it would join "+" to "-".
TEST_F(BenchFirstCircuit, AWireClickedWhereTheTipNamesTheMinusJackUnderTheHangingPlusWireEndsThere) {
    m_table = PlaceTable(kTableSpot);
    LookAtRow();
    m_valve = OnBench(kThreePositionCommand, kValveSpot.x, kValveSpot.y);
    m_supply = OnBench(kSupplyCommand, kSupplySpot.x, kSupplySpot.y);
    m_stations.push_back(OnBench(kStationCommand, kValveSpot.x - 80.0, kFrontStationY));
    ASSERT_TRUE(m_valve.GetUnknown() && m_supply.GetUnknown() && m_stations[0].GetUnknown());
    const KxCOMObject plus =
        Lead(m_stations[0], electrical::kNoA, kNoATip, m_valve, 1, SolenoidTip(kPlusTip, 0));
    ASSERT_TRUE(plus.GetUnknown());

    // From the starting view's distance, turned onto the "-" jack: the points round it where the "+"
    // wire is the nearest thing, as a pick that prefers no part sees it (the Camera mode's).
    constexpr int kMinusJack = 2;
    const auto lookAtJack = [&] {
        KxPoint3D at;
        KxCOMObject(m_valve).GetTerminalWorldPosition(kMinusJack, at);
        ZoomTowards(at, 1.0);
    };
    lookAtJack();
    const QPoint jack = TerminalPoint(m_valve, kMinusJack);
    std::vector<QPoint> across;
    Frame().SetInteractionMode(KX_MODE_CAMERA);
    for (int dy = -kAcrossRadius; dy <= kAcrossRadius; ++dy)
        for (int dx = -kAcrossRadius; dx <= kAcrossRadius; ++dx) {
            const QPoint at = jack + QPoint(dx, dy);
            if (Shows(at, plus, {}) || Shows(at, plus, Names({1})) || Shows(at, plus, Names({2})))
                across.push_back(at);
        }
    Frame().SetInteractionMode(KX_MODE_SELECT);
    ASSERT_FALSE(across.empty()) << "the \"+\" wire does not lie across the \"-\" jack";
    std::sort(across.begin(), across.end(), [&](QPoint a, QPoint b) {
        return (a - jack).manhattanLength() < (b - jack).manhattanLength();
    });

    LookAtTerminal(m_supply, electrical::kMinus);
    const auto start = HoverFor(m_supply, electrical::kMinus, kMinusTip);
    ASSERT_TRUE(start);
    Click(*start);
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no wire came out";
    KxCOMObject minus;
    KxCOMObject(Document().GetSelection()).GetActiveComponent(minus);
    lookAtJack();
    Glide(*start, jack, 10);
    const QString minusJackTip = SolenoidTip(kMinusTip, 0);
    const auto named = std::find_if(across.begin(), across.end(), [&](QPoint at) {
        return TipTextAt(at) == minusJackTip.toStdString() && TipAt(at) == minusJackTip;
    });
    ASSERT_NE(named, across.end()) << "over the \"+\" wire no tip names the \"-\" jack";
    Shoot("minus-jack-named");

    // The click through the X server, the pointer shaken by up to kShake pixels towards the "+"
    // plug before the button is let go.
    const QPoint towardsPlus = TerminalPoint(m_valve, 1) - *named;
    const QPoint shake = towardsPlus.y() < 0 ? QPoint(0, -1) : QPoint(0, 1);
    ServerDrag(*named, *named + shake * kShake, kShake);
    EXPECT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    EXPECT_TRUE(EndsAt(minus, m_valve, kMinusJack)) << "the wire does not end in the \"-\" jack";
    EXPECT_FALSE(EndsAt(minus, m_valve, 1)) << "the wire joins the \"+\" jack";
    EXPECT_TRUE(EndsAt(plus, m_valve, 1));
    Shoot("minus-jack-wired");
}

// A second wire between two jacks that one wire joins already: the trainee starts it where the tip
// names the supply's "+" and clicks where the tip names the station's NC jack, on the jack's face
// beside the first wire's plug. A jack takes one plug: the new plug stacks on the plug in it, and
// the two wires join the same jacks. A wire's end dragged onto that face from another jack stacks
// there too. Undone and redone, saved and reopened, the wiring is what was shown.
TEST_F(BenchFirstCircuit, ASecondWireLedToTheFaceOfAJackThatHoldsAPlugStacksOnThatPlug) {
    using electrical::kMinus;
    using electrical::kNcA;
    using electrical::kNcB;
    using electrical::kPlus;
    m_table = PlaceTable(kTableSpot);
    LookAtRow();
    m_supply = OnBench(kSupplyCommand, kSupplySpot.x, kSupplySpot.y);
    m_stations.push_back(OnBench(kStationCommand, kStationX[0], kStationY));
    ASSERT_TRUE(m_supply.GetUnknown() && m_stations[0].GetUnknown());
    const KxCOMObject& station = m_stations[0];
    const KxCOMObject first = Lead(m_supply, kPlus, kPlusTip, station, kNcA, kNcATip);
    ASSERT_TRUE(first.GetUnknown());
    const std::vector<KxCOMObject> devices = {m_supply, station};

    // Where the NC jack's face shows beside the plug in it, nothing being led, and the tip names it.
    const auto faceOfJack = [&] {
        LookAtTerminal(station, kNcA);
        const QPoint centre = TerminalPoint(station, kNcA);
        for (int ring = 0; ring <= kHoverRadius; ++ring)
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx) {
                    const QPoint at = centre + QPoint(dx, dy);
                    if (std::max(std::abs(dx), std::abs(dy)) == ring && Shows(at, station, Names({kNcA})) &&
                        TipTextAt(at) == kNcATip.toStdString())
                        return std::optional<QPoint>(at);
                }
        return std::optional<QPoint>();
    };
    const auto face = faceOfJack();
    ASSERT_TRUE(face) << "the NC jack's face does not show beside the plug in it";

    LookAtTerminal(m_supply, kPlus);
    const auto plus = HoverFor(m_supply, kPlus, kPlusTip);
    ASSERT_TRUE(plus);
    ServerDrag(*plus, *plus);
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no wire came out of \"+\"";
    KxCOMObject second;
    KxCOMObject(Document().GetSelection()).GetActiveComponent(second);
    ASSERT_TRUE(second.GetUnknown() && second != first);
    LookAtTerminal(station, kNcA);
    Glide(*plus, *face, 10);
    EXPECT_EQ(TipAt(*face), kNcATip) << "while the wire is led, the face still names the jack";
    Shoot("second-wire-led");
    ServerDrag(*face, *face);
    EXPECT_EQ(Document().GetOperationFlags(), 0) << "the wire's end was not taken";
    for (const KxCOMObject& wire : {first, second})
        EXPECT_TRUE(EndsAt(wire, m_supply, kPlus) && EndsAt(wire, station, kNcA))
            << "a wire left the two jacks";
    EXPECT_EQ(LinkAt(station, kNcA), first) << "the jack keeps the one plug it held";
    EXPECT_EQ(LinesOf(devices).size(), 2u);
    EXPECT_EQ(Document().GetComponents().size(), 1u) << "the wire stays no component of its own";
    Shoot("second-wire-stacked");

    // Undone, the second wire goes and the first stays as it was; redone, it is back.
    ASSERT_TRUE(ChooseFromMenuBar(ID_EDIT_UNDO));
    EXPECT_EQ(LinesOf(devices).size(), 1u) << "the undone wire stayed";
    EXPECT_TRUE(EndsAt(first, m_supply, kPlus) && EndsAt(first, station, kNcA));
    EXPECT_FALSE(LinkAt(first, 3).GetUnknown() || LinkAt(first, 4).GetUnknown()) << "a plug stayed stacked";
    ASSERT_TRUE(ChooseFromMenuBar(ID_EDIT_REDO));
    const std::vector<KxCOMObject> redone = LinesOf(devices);
    ASSERT_EQ(redone.size(), 2u);
    for (const KxCOMObject& wire : redone)
        EXPECT_TRUE(EndsAt(wire, m_supply, kPlus) && EndsAt(wire, station, kNcA));

    // A wire from "-" to the other NC jack, its end then dragged from there onto the face: it stacks
    // on the plugs there instead of going back.
    const KxCOMObject third = Lead(m_supply, kMinus, kMinusTip, station, kNcB, kNcBTip);
    ASSERT_TRUE(third.GetUnknown());
    const auto faceAgain = faceOfJack();
    ASSERT_TRUE(faceAgain);
    const auto end = FindNear(third, Names({2}), TerminalPoint(station, kNcB), kNearEnd);
    ASSERT_TRUE(end) << "the third wire's plug does not show";
    ServerDrag(*end, *faceAgain);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_TRUE(EndsAt(third, m_supply, kMinus) && EndsAt(third, station, kNcA)) << "the end went back";
    EXPECT_FALSE(LinkAt(station, kNcB).GetUnknown());
    Shoot("third-wire-stacked");

    ASSERT_TRUE(Save("second-wire.qrf"));
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 1u);
    m_table = reopened.GetComponents()[0];
    m_supply = KxCOMObject();
    m_stations[0] = KxCOMObject();
    m_table.GetChild(0, m_supply);
    m_table.GetChild(1, m_stations[0]);
    ASSERT_TRUE(m_supply.GetUnknown() && m_stations[0].GetUnknown());
    const std::vector<KxCOMObject> lines = LinesOf({m_supply, m_stations[0]});
    ASSERT_EQ(lines.size(), 3u) << "lines on the reopened devices";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const KxCOMObject& line) {
                                return EndsAt(line, m_supply, kPlus) && EndsAt(line, m_stations[0], kNcA);
                            }),
              2);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const KxCOMObject& line) {
                                return EndsAt(line, m_supply, kMinus) && EndsAt(line, m_stations[0], kNcA);
                            }),
              1);
    Shoot("second-wire-reopened");
}

} // namespace
} // namespace benchtest::bench_first_circuit

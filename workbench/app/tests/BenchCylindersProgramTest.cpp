// The cylinder and the pressure gauge on the running bench: standing on a work bench, linked with
// the mouse to a power unit on the floor, run by the real calculator on the real clock. The rod is
// dragged by hand within its stroke and driven by oil both ways; the gauge's needle shows the
// pressure of its node in the bench view and in its meter view.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorViewDlg.h"

#include <QImage>
#include <QMessageBox>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace benchtest::bench_cylinders {
namespace {

// The 3.81-cm cylinder's stroke.
constexpr double kStroke = 101.6;
// The gauge's scale: 0 to 1000 psi over 30 to 330 degrees.
constexpr double kScaleStart = 30.0;
constexpr double kDegreesPerPsi = 0.3;
constexpr double kAngleTolerance = 2.0;
constexpr double kPi = 3.14159265358979323846;
// The hose's context menu.
constexpr UINT kHoseDelete = 42001;

double ScaleAngle(double psi) {
    return kScaleStart + kDegreesPerPsi * psi;
}

// A line through a cloud of window points: its middle and its main direction.
struct Line {
    QPointF middle;
    QPointF direction;
};

Line FitAll(const std::vector<QPointF>& points) {
    QPointF middle;
    for (const QPointF& point : points)
        middle += point;
    middle /= static_cast<double>(points.size());
    double xx = 0.0, xy = 0.0, yy = 0.0;
    for (const QPointF& point : points) {
        const QPointF d = point - middle;
        xx += d.x() * d.x();
        xy += d.x() * d.y();
        yy += d.y() * d.y();
    }
    const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
    return Line{middle, QPointF(std::cos(angle), std::sin(angle))};
}

// The line fitted again without the points that lie off the first fit: dial marks that the needle
// uncovered, lighter where its highlight lay, must not tilt it.
Line Fit(const std::vector<QPointF>& points) {
    constexpr double kOffLine = 10.0;
    const Line first = FitAll(points);
    std::vector<QPointF> near;
    for (const QPointF& point : points) {
        const QPointF d = point - first.middle;
        if (std::fabs(d.x() * first.direction.y() - d.y() * first.direction.x()) <= kOffLine)
            near.push_back(point);
    }
    return near.size() < 2 ? first : FitAll(near);
}

bool Dark(QRgb pixel) {
    constexpr int kDark = 100;
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < kDark;
}

// The needle's angle on the dial in two pictures of it, in degrees from straight down, clockwise as
// the viewer sees the face: the pixels that turned dark from one picture to the other are the
// needle's in the second, those that turned light its place in the first. Both needles pass through
// the pivot, where their lines meet.
struct Needles {
    double before = 0.0;
    double after = 0.0;
};

std::optional<Needles> NeedleAngles(const QImage& before, const QImage& after) {
    constexpr size_t kEnough = 20;
    // The dial stands in the middle of the picture: what changes around it is not the needle.
    constexpr double kDialReach = 0.42;
    if (before.size() != after.size()) return std::nullopt;
    const QPointF centre(before.width() / 2.0, before.height() / 2.0);
    const double reach = kDialReach * std::min(before.width(), before.height());
    std::vector<QPointF> left, arrived;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (std::hypot(x - centre.x(), y - centre.y()) > reach) continue;
            const bool was = Dark(before.pixel(x, y));
            const bool is = Dark(after.pixel(x, y));
            if (was && !is) left.emplace_back(x, y);
            if (is && !was) arrived.emplace_back(x, y);
        }
    }
    if (left.size() < kEnough || arrived.size() < kEnough) return std::nullopt;
    const Line a = Fit(left);
    const Line b = Fit(arrived);
    const double cross = a.direction.x() * b.direction.y() - a.direction.y() * b.direction.x();
    if (std::fabs(cross) < 1e-3) return std::nullopt;
    const QPointF gap = b.middle - a.middle;
    const double t = (gap.x() * b.direction.y() - gap.y() * b.direction.x()) / cross;
    const QPointF pivot = a.middle + a.direction * t;
    // The needle's direction is its line's, turned to point from the pivot to the needle's middle.
    const auto angle = [&](const Line& line) {
        const QPointF out = line.middle - pivot;
        const double sign = QPointF::dotProduct(out, line.direction) < 0.0 ? -1.0 : 1.0;
        const QPointF towards = line.direction * sign;
        const double degrees = std::atan2(-towards.x(), towards.y()) * 180.0 / kPi;
        return degrees < 0.0 ? degrees + 360.0 : degrees;
    };
    return Needles{angle(a), angle(b)};
}

class BenchCylinders : public BenchProgram {
protected:
    BenchCylinders()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH447.so", "KxH453.so", "KxH471.so",
                        "KxH489.so"}) {}

    // The unit on the floor, the work bench and the 3.81-cm cylinder on it, seen from the front.
    void SetUpBench() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_cylinder.GetUnknown());
    }

    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }

    // The rod's extension direction in the world: from the cap end's port towards the rod end's.
    KxPoint3D RodAxis() const {
        KxCOMObject cylinder = m_cylinder;
        KxPoint3D rodEnd, capEnd;
        cylinder.GetTerminalWorldPosition(kRodEndPort, rodEnd);
        cylinder.GetTerminalWorldPosition(kCapEndPort, capEnd);
        const KxPoint3D axis(rodEnd.x - capEnd.x, rodEnd.y - capEnd.y, 0.0, 0.0);
        return axis.Normalized();
    }

    // A point of the rod in the world, found where the rod shows beyond the rod end's port.
    std::optional<KxPoint3D> FindRod() const {
        constexpr int kMargin = 40;
        KxCOMObject cylinder = m_cylinder;
        KxPoint3D rodEnd;
        cylinder.GetTerminalWorldPosition(kRodEndPort, rodEnd);
        const QRect region = QRect(TerminalPoint(m_cylinder, kCapEndPort),
                                   Project(rodEnd.Plus(RodAxis().Scaled(2.0 * kStroke))))
                                 .normalized()
                                 .adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const std::map<KxUIntArray, QPoint> parts = PartsShown(m_cylinder, region, 3);
        const auto rod = parts.find(Names({kRod}));
        if (rod == parts.end()) return std::nullopt;
        return WorldAt(rod->second);
    }

    // Drags the rod by hand along its axis by the world length given, from a point of it; the point
    // moves with the rod.
    void DragRod(KxPoint3D& grab, double length) {
        const double before = Rod();
        const auto at = FindNear(m_cylinder, Names({kRod}), Project(grab));
        ASSERT_TRUE(at) << "the rod does not show";
        Drag(*at, Project(grab.Plus(RodAxis().Scaled(length))));
        EXPECT_EQ(Document().GetOperationFlags(), 0);
        grab = grab.Plus(RodAxis().Scaled(Rod() - before));
    }

    // A hose between two window points, deleted from its context menu.
    void DeleteHose(const KxCOMObject& hose, QPoint from, QPoint to) {
        const auto middle = HoseMiddle(hose, from, to);
        ASSERT_TRUE(middle) << "the hose does not show";
        ASSERT_TRUE(ChooseFromContextMenu(*middle, kHoseDelete));
    }

    // A quarter turn of the cylinder, anticlockwise on the screen for way 1, held where it points the
    // rod at equipment and let go: a message says the rod would run into equipment, and the cylinder
    // stands as it stood.
    void ExpectQuarterTurnRefused(double way, const std::string& shot) {
        KxPoint3D stood;
        m_cylinder.GetWorldPosition(stood);
        const double angle = m_cylinder.GetDisplayAngle();
        const auto held = HoldQuarterTurn(m_cylinder, way);
        ASSERT_TRUE(held);
        // The turn's end tells why it was refused.
        std::string told;
        WhenModal([&](QWidget& modal) {
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) told = box->text().toStdString();
            QTest::keyClick(&modal, Qt::Key_Return);
        });
        EXPECT_NEAR(std::remainder(m_cylinder.GetDisplayAngle() - angle, 360.0), 90.0 * way, 1e-3)
            << "while the mouse is held the rod points at the equipment";
        Shoot(shot);
        Release(*held);
        ASSERT_TRUE(WaitFor([&] { return !told.empty(); })) << "the turn was taken: no message told why not";
        EXPECT_NE(told.find("no room to turn"), std::string::npos) << told;
        EXPECT_NE(told.find("rod would run into equipment"), std::string::npos) << told;
        EXPECT_NEAR(m_cylinder.GetDisplayAngle(), angle, 1e-3) << "the cylinder turned onto the rod's path";
        KxPoint3D after;
        m_cylinder.GetWorldPosition(after);
        EXPECT_NEAR(after.x, stood.x, 1e-6);
        EXPECT_NEAR(after.y, stood.y, 1e-6);
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_cylinder;
};

TEST_F(BenchCylinders, TheRodIsDraggedWithinItsStrokeAndOilExtendsItOrRetractsItWithTheHosesSwapped) {
    SetUpBench();
    std::optional<KxPoint3D> rod = FindRod();
    ASSERT_TRUE(rod) << "the rod does not show";
    DragRod(*rod, 250.0);
    EXPECT_DOUBLE_EQ(Rod(), kStroke) << "held at the end of the stroke";
    DragRod(*rod, -400.0);
    EXPECT_DOUBLE_EQ(Rod(), 0.0) << "held at the start of the stroke";

    const KxCOMObject supply = ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kCapEndPort);
    const KxCOMObject back = ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort);
    ASSERT_TRUE(supply.GetUnknown() && back.GetUnknown());
    ToggleSwitch(m_unit);
    EXPECT_TRUE(WaitFor([&] { return Rod() > 0.0 && Rod() < kStroke; })) << "the rod gets under way";
    EXPECT_TRUE(WaitFor([&] { return Rod() == kStroke; })) << "extended to its stop: " << Rod();
    Shoot("cylinder-extended");

    // The hoses the other way round: the rod goes back in.
    DeleteHose(supply, TerminalPoint(m_unit, kUnitPressurePort), TerminalPoint(m_cylinder, kCapEndPort));
    DeleteHose(back, TerminalPoint(m_cylinder, kRodEndPort), TerminalPoint(m_unit, kUnitReturnPort));
    EXPECT_FALSE(LinkAt(m_cylinder, kCapEndPort).GetUnknown() ||
                 LinkAt(m_cylinder, kRodEndPort).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kRodEndPort).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_cylinder, kCapEndPort, m_unit, kUnitReturnPort).GetUnknown());
    EXPECT_TRUE(WaitFor([&] { return Rod() == 0.0; })) << "retracted to its stop: " << Rod();
}

// The gauge in the line from the unit to the cap end: while the rod extends it reads the pressure
// solved for its node, between the unit's and the cylinder's; stalled at the end of the stroke, the
// unit's setting. The needle shows it on the dial in the bench view and in the meter view.
TEST_F(BenchCylinders, TheGaugeInTheExtendingLineReadsItsNodeAndItsNeedleShowsItInBothViews) {
    SetUpBench();
    KxCOMObject gauge = PlaceOnTable(kGaugeCommand, m_table, kGaugeSpot.x, kGaugeSpot.y);
    ASSERT_TRUE(gauge.GetUnknown());
    const KxCOMObject toGauge = ConnectHose(m_unit, kUnitPressurePort, gauge, kGaugePort1);
    const KxCOMObject toCylinder = ConnectHose(gauge, kGaugePort2, m_cylinder, kCapEndPort);
    ASSERT_TRUE(toGauge.GetUnknown() && toCylinder.GetUnknown());
    ASSERT_TRUE(ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort).GetUnknown());
    const auto reading = [&] { return Pressure(gauge, kGaugePort1); };

    // The meter view, opened from the gauge's context menu; the bench view turned to the dial as
    // the meter view looks at it. The unit is off: the needle rests at the start of the scale.
    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    QuorViewDlg* meter = OpenMeterView(*body, gauge);
    ASSERT_NE(meter, nullptr) << "no meter view";
    ASSERT_TRUE(WaitFor([&] { return reading() < 0.0; })) << "solved with the unit off: " << reading();
    const auto meterPicture = [&] { return meter->GetSurface()->grabFramebuffer(); };
    const auto dialPicture = [&] {
        AimAt(gauge, quorui::kKindMeter);
        return Grab();
    };
    const QImage meterAtRest = meterPicture();
    const QImage dialAtRest = dialPicture();
    LookAtFront(kOverview, kOverviewDistance);

    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return Rod() > 0.1 * kStroke && Rod() < 0.9 * kStroke; }))
        << "the rod never got under way";
    Paused([&] {
        const HoseState in = ReadHose(toGauge);
        const HoseState out = ReadHose(toCylinder);
        EXPECT_DOUBLE_EQ(reading(), in.pressures[1]) << "the gauge reads its node";
        EXPECT_DOUBLE_EQ(reading(), out.pressures[0]);
        EXPECT_GT(in.pressures[0], reading()) << "the oil flows from the unit";
        EXPECT_GT(reading(), out.pressures[1]) << "on to the cylinder";
        EXPECT_NEAR(in.pressures[0] - reading(), reading() - out.pressures[1], 1e-6)
            << "through both hoses alike";
    });
    EXPECT_TRUE(WaitFor([&] { return Rod() == kStroke && std::fabs(reading() - kDefaultSetting) < 1e-3; }))
        << "stalled: rod " << Rod() << ", gauge " << reading();

    const auto bench = NeedleAngles(dialAtRest, dialPicture());
    ASSERT_TRUE(bench) << "no needle moved in the bench view";
    EXPECT_NEAR(bench->before, ScaleAngle(0.0), kAngleTolerance);
    EXPECT_NEAR(bench->after, ScaleAngle(kDefaultSetting), kAngleTolerance);
    const auto inMeter = NeedleAngles(meterAtRest, meterPicture());
    ASSERT_TRUE(inMeter) << "no needle moved in the meter view";
    EXPECT_NEAR(inMeter->before, ScaleAngle(0.0), kAngleTolerance);
    EXPECT_NEAR(inMeter->after, ScaleAngle(kDefaultSetting), kAngleTolerance);
    LookAtFront(kOverview, kOverviewDistance);
    Shoot("gauge-circuit");
}

// The cylinder's spot in front of the relay, and the relay's beyond it: the rod's end stands 105 beyond
// the cylinder's origin, its path reaches 207; the relay's footprint reaches 60 from its middle.
constexpr UINT kTimerCommand = 40024;
constexpr double kRelayCylinderX = 400.0;
constexpr double kRelayCylinderY = 5975.0;
constexpr double kCylinderToRelay = 175.0;

// A cylinder stands on the bench in front of a time-delay relay, its rod to the right, free of it. A
// quarter turn in Rotate mode would point its rod at the relay, whose body stands a centimetre or two
// beyond the rod's end and well inside the rod's path out to full stroke. As a drop there is refused,
// so is the turn: on release a message says the rod would run into equipment, and the cylinder stands
// as it stood.
TEST_F(BenchCylinders, AQuarterTurnThatPointsTheRodAtEquipmentIsRefusedAsADropIs) {
    LookAtFront(kOverview, kOverviewDistance);
    m_table = PlaceTable(kTableSpot);
    // The cylinder first; the relay first is the next test's.
    m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kRelayCylinderX, kRelayCylinderY);
    const KxCOMObject timer =
        PlaceOnTable(kTimerCommand, m_table, kRelayCylinderX, kRelayCylinderY + kCylinderToRelay);
    ASSERT_TRUE(m_table.GetUnknown() && m_cylinder.GetUnknown() && timer.GetUnknown());

    // Anticlockwise on the screen: the rod turns away from the viewer, to the relay.
    ExpectQuarterTurnRefused(1.0, "cylinder-turned-to-relay");
}

// The time-delay relay stands on the bench first, and the cylinder is led to a spot in front of it,
// clear of its footprint: the cylinder lands where the pointer shows it, on the grid cell of that spot,
// not further back on the relay, where it would be refused; a quarter turn that points its rod at the
// relay is then refused as when the cylinder came first.
TEST_F(BenchCylinders, ACylinderLedInFrontOfARelayPlacedFirstLandsWhereThePointerShowsIt) {
    LookAtFront(kOverview, kOverviewDistance);
    m_table = PlaceTable(kTableSpot);
    // The bench's top sets a piece on its 50-mm grid: the foot lands within half a cell of the spot.
    constexpr double kLanding = 25.0;
    const KxCOMObject timer =
        PlaceOnTable(kTimerCommand, m_table, kRelayCylinderX, kRelayCylinderY + kCylinderToRelay);
    ASSERT_TRUE(m_table.GetUnknown() && timer.GetUnknown());
    m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kRelayCylinderX, kRelayCylinderY);
    ASSERT_TRUE(m_cylinder.GetUnknown());
    KxPoint3D foot;
    m_cylinder.GetWorldPosition(foot);
    EXPECT_NEAR(foot.x, kRelayCylinderX, kLanding);
    EXPECT_NEAR(foot.y, kRelayCylinderY, kLanding) << "the cylinder landed off the spot the pointer showed";
    Shoot("cylinder-in-front-of-relay");

    ExpectQuarterTurnRefused(1.0, "cylinder-in-front-of-relay-turned");
}

// A five-port manifold stands right behind the gauge, its front top port under the overhang of the
// gauge's dial, and a hose goes into that port: the hose's coupling rises above the dial's face. The
// gauge's meter view looks down at its dial from above it, and shows the whole dial as before: the
// coupling and its hose under the dial do not cover the marks round 600 psi.
TEST_F(BenchCylinders, TheGaugesMeterViewShowsItsWholeDialOverACouplingBehindIt) {
    LookAtFront(kOverview, kOverviewDistance);
    m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    m_table = PlaceTable(kTableSpot);
    constexpr UINT kFivePortCommand = 40013;
    constexpr int kFrontTopPort = 5;
    // The gauge's footprint reaches 60 behind its middle and its dial 103; the manifold's front top
    // port stands 66.5 in front of its middle, its footprint 57.
    constexpr double kX = 250.0;
    constexpr double kBehind = 147.0;
    // The manifold first: the gauge's dial would hide its place from the camera in front.
    KxCOMObject manifold = PlaceOnTable(kFivePortCommand, m_table, kX, kGaugeSpot.y + kBehind);
    KxCOMObject gauge = PlaceOnTable(kGaugeCommand, m_table, kX, kGaugeSpot.y);
    ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && gauge.GetUnknown() && manifold.GetUnknown());
    KxPoint3D at, port;
    gauge.GetWorldPosition(at);
    manifold.GetTerminalWorldPosition(kFrontTopPort, port);
    // The dial's middle and radius in the gauge's frame.
    const KxPoint3D dial(-3.0, 52.5, 0.0, 0.0);
    constexpr double kDialRadius = 50.5;
    ASSERT_LT(std::hypot(port.x - at.x - dial.x, port.y - at.y - dial.y), kDialRadius - 10.0)
        << "the port behind does not stand under the dial: no test";

    const auto body = FindNear(gauge, {}, TerminalPoint(gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    QuorViewDlg* meter = OpenMeterView(*body, gauge);
    ASSERT_NE(meter, nullptr) << "no meter view";
    const auto picture = [&] {
        meter->GetSurface()->update();
        QTest::qWait(200);
        return meter->GetSurface()->grabFramebuffer();
    };
    const QImage bare = picture();
    LookAtFront(kOverview, kOverviewDistance);
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, manifold, kFrontTopPort).GetUnknown());
    const QImage coupled = picture();
    coupled.save(QString::fromStdString(apptest::ShotPath("gauge-meter-coupling-behind").string()));
    // The dial fills the middle of the window.
    const int side = std::min(bare.width(), bare.height());
    const QPoint middle(bare.width() / 2, bare.height() / 2);
    int changed = 0;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (std::hypot(x - middle.x(), y - middle.y()) < 0.4 * side &&
                bare.pixel(x, y) != coupled.pixel(x, y))
                ++changed;
    EXPECT_EQ(changed, 0) << "the coupling behind shows over the dial";
}

} // namespace
} // namespace benchtest::bench_cylinders

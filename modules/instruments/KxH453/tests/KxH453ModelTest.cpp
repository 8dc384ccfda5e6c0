// The pressure gauge as a model: its identity, its state record, and the needle over a pressure that
// a partner sets in the calculator's fluid worker.
#include "GaugeTestSupport.h"
#include "KxH453Ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace gaugetest {
namespace {

KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

TEST(KxH453Identity, ThreePortsNamedGaugePortOneMountingHeightAndTheFootprint) {
    Gauge gauge;
    std::string tip;
    // The path starts with 0 for the gauge itself, followed by the port number from 1, while the
    // model's GetPort counts from 0.
    for (UINT port = 1; port <= 3; ++port) {
        gauge.component.GetToolTipText(Path({0, port}), tip);
        EXPECT_EQ(tip, "Gauge Port") << port;
    }
    gauge.component.SetName("G1");
    gauge.component.GetToolTipText(Path({0}), tip);
    EXPECT_EQ(tip, "Pressure Gauge - H453\nG1");
    // Only indices 1 to 3 are ports and stand at 45. Index 0 and the first index past the last
    // port must both give 0, which pins the two ends of the range.
    for (const auto& [index, height] : {std::pair{0u, 0.0}, {1u, 45.0}, {2u, 45.0}, {3u, 45.0}, {4u, 0.0}}) {
        KxUIntArray path = Path({index});
        EXPECT_EQ(gauge.model->GetMountHeight(path), height) << index;
    }
    // Top is greater than bottom because y grows upwards here. The rectangle is 120 by 120 and
    // centred on x = -3, not on the gauge's origin.
    RECT4 rect{};
    gauge.component.GetFootprint(rect);
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<LONG>({-63, 60, 57, -60}));
    std::string name;
    gauge.component.GetComponentName(name);
    EXPECT_EQ(name, "KxH453");
}

TEST(KxH453Identity, TheContextMenuOffersMeterViewRightAfterCloseUpView) {
    Gauge gauge;
    std::unique_ptr<pf::Menu> menu;
    gauge.component.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    std::vector<UINT> ids;
    for (const pf::MenuItem& item : menu->items.front().items)
        ids.push_back(item.id);
    // The vectors are compared in order, so moving an entry in the menu resource fails here even
    // when the same commands are still offered.
    EXPECT_EQ(ids, (std::vector<UINT>{ID_DELETE, ID_ROTATE, kxCloseUpViewCommand, kxMeterViewCommand}));
    int base = 0;
    gauge.model->GetCommandBase(base);
    EXPECT_EQ(base, ID_PRESSURE_GAUGE);
}

TEST(KxH453Identity, TheMeterViewLooksStraightDownAtTheDialFace) {
    Gauge gauge;
    // The gauge is moved off the origin so that the view must follow its position: the target's y
    // of 350 is the gauge's 300 plus 50.
    gauge.component.SetPosition(KxPoint3D(400, 300, 0, 1));
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 0;
    int width = 0;
    int height = 0;
    gauge.component.GetCloseUpViewByKind(kxMeterViewKind, eye, target, factor, width, height);
    EXPECT_NEAR(target.x, 400.0, 1e-9);
    EXPECT_NEAR(target.y, 350.0, 1e-9);
    EXPECT_NEAR(eye.z - target.z, 300.0, 1e-3);
    // The eye sits slightly off the vertical. With +z as the view's up, an exactly vertical line
    // of sight would leave the picture's rotation undefined.
    EXPECT_NEAR(eye.y - target.y, -0.03, 1e-9);
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(width, 250);
    EXPECT_EQ(height, 250);
    // The same gauge answers both kinds of view, and the factor tells them apart: 1.5 here against
    // 1.0 for the meter view.
    gauge.component.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, width, height);
    EXPECT_EQ(factor, 1.5);
}

TEST(KxH453Identity, TheCataloguePictureIsItsOwn) {
    Gauge gauge;
    KxBitmap bitmap;
    gauge.model->GetBitmap(bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(bitmap.GetHeight(), 24);
}

// The state record through the memory archive: what a block holds, and what reading it leaves.
KxMemoryArchive& Block(KxMemoryArchive& archive, const std::vector<int32_t>& ints,
                       const std::vector<double>& doubles = {}) {
    for (int32_t value : ints)
        archive.WriteInt(value);
    for (double value : doubles)
        archive.WriteDouble(value);
    // A known number follows the record. If the model reads too little or too much, the next read
    // does not return 1234, so a wrong record length shows up even when the pressure comes out
    // right.
    archive.WriteInt(1234);
    archive.SetMode(KxMemoryArchive::loading);
    return archive;
}

// Call this straight after SerializeState, since it reads whatever comes next in the archive. The
// value starts at 0, so it cannot match by accident.
int32_t Sentinel(KxMemoryArchive& archive) {
    int32_t value = 0;
    archive.ReadInt(value);
    return value;
}

TEST(KxH453State, WritesVersionTwoWithTheLastPressureAndReadsItBack) {
    Gauge gauge;
    KxMemoryArchive archive(16);
    Block(archive, {2}, {612.5});
    gauge.model->SerializeState(archive, false);
    EXPECT_EQ(gauge.model->GetLastPressure(), 612.5);
    EXPECT_EQ(Sentinel(archive), 1234);

    // Writing goes to a fresh archive and is read back field by field, not through the model, so a
    // mistake made alike in saving and loading cannot cancel itself out.
    KxMemoryArchive written(16);
    gauge.model->SerializeState(written, true);
    written.SetMode(KxMemoryArchive::loading);
    int32_t version = 0;
    double pressure = 0.0;
    written.ReadInt(version).ReadDouble(pressure);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(pressure, 612.5);
}

struct OlderCase {
    std::string name;
    std::vector<int32_t> block;
};

// A new gauge starts at pressure 0, so a final 0.0 shows that nothing in the block was taken for a
// pressure.
class KxH453OlderState : public testing::TestWithParam<OlderCase> {};

// Older blocks end where the version says, whatever follows, and change nothing.
TEST_P(KxH453OlderState, ReadsWhatTheVersionHoldsAndNoMore) {
    Gauge gauge;
    KxMemoryArchive archive(16);
    Block(archive, GetParam().block);
    gauge.model->SerializeState(archive, false);
    EXPECT_EQ(Sentinel(archive), 1234);
    EXPECT_EQ(gauge.model->GetLastPressure(), 0.0);
}

// In version 1 the second int tells whether a placement follows: with 0 the reader stops after two
// ints, with 1 it must also step over the eleven after it. Versions 0 and 3 stop right after the
// version.
INSTANTIATE_TEST_SUITE_P(Versions, KxH453OlderState,
                         testing::Values(OlderCase{"VersionOneWithoutPlacement", {1, 0}},
                                         OlderCase{"VersionOneWithItsPlacementBlock",
                                                   {1, 1, 44, 0, 1, -1, -1, -1, -1, 10, 300, 200, 20}},
                                         OlderCase{"VersionThreeReadsNothingFurther", {3}},
                                         OlderCase{"VersionZeroReadsNothingFurther", {0}}),
                         [](const testing::TestParamInfo<OlderCase>& info) { return info.param.name; });

TEST(KxH453State, AShortBlockFailsAndLeavesThePressure) {
    Gauge gauge;
    KxMemoryArchive first(16);
    // A pressure other than the initial 0 is loaded first, otherwise a failed read that reset the
    // value would go unnoticed.
    Block(first, {2}, {300.0});
    gauge.model->SerializeState(first, false);
    KxMemoryArchive shortBlock(16);
    // Version 2 promises a double of eight bytes, but only a four-byte int follows. The read has
    // to throw before the stored pressure is touched.
    shortBlock.WriteInt(2).WriteInt(7);
    shortBlock.SetMode(KxMemoryArchive::loading);
    EXPECT_THROW(gauge.model->SerializeState(shortBlock, false), pf::ArchiveException);
    EXPECT_EQ(gauge.model->GetLastPressure(), 300.0);
}

// A source line at port 1 holds its end at the pressure; the gauge is the dead end of that line.
class KxH453Reading : public testing::Test {
protected:
    KxH453Reading() : m_line(Make<TestLine>()) {
        m_line.model->source = true;
        m_line.model->state = kxFedState;
        Link(m_gauge, 1, m_line);
    }
    // The gauge and its line hold each other until the link ends.
    void TearDown() override { m_gauge.component.DisconnectAll(); }

    // The pressure must be set before the cycles run, because the worker takes it from the line
    // while solving. Marking the circuit for a rebuild makes it renumber the nodes as well.
    void Solve(double pressure) {
        m_line.model->pressure = pressure;
        m_worker.RunAfterChange();
    }

    Gauge m_gauge;
    InProcess<TestLine> m_line;
    // Declared last because its initialiser copies the gauge's and the line's component handles,
    // which must exist by then.
    FluidWorker m_worker{{m_gauge.component, m_line.component}};
};

struct NeedleCase {
    std::string name;
    double pressure;
    double angle;
};

class KxH453Needle : public KxH453Reading, public testing::WithParamInterface<NeedleCase> {};

TEST_P(KxH453Needle, TurnsOverThirtyToThreeHundredThirtyDegreesForZeroToOneThousandPsi) {
    Solve(GetParam().pressure);
    // An assertion and not an expectation, since the next line indexes the second variable.
    ASSERT_EQ(m_worker.Variables().size(), 2u) << "the gauge's node and the line's flow";
    EXPECT_NEAR(m_worker.Variables()[1], 0.0, 1e-12) << "nothing flows into the dead end";
    EXPECT_DOUBLE_EQ(m_gauge.model->GetLastPressure(), GetParam().pressure);
    EXPECT_NEAR(m_gauge.model->GetDial().GetNeedleAngle(), GetParam().angle, 1e-9);
    double portPressure = 0.0;
    m_gauge.component.GetTerminalValue(kxPressureValue, 1, portPressure);
    EXPECT_DOUBLE_EQ(portPressure, GetParam().pressure);
}

// The angle is 30 + 0.3 x pressure, with the pressure held to 0 to 1000: 700 gives 240, while 1250
// stays at 330. Only the needle is limited; the stored pressure stays 1250. At 0.0005 the formula
// would give 30.00015, outside the tolerance, so readings this near zero must count as zero.
INSTANTIATE_TEST_SUITE_P(
    Pressures, KxH453Needle,
    testing::Values(NeedleCase{"Zero", 0.0, 30.0}, NeedleCase{"WithinTheZeroBand", 0.0005, 30.0},
                    NeedleCase{"BelowZero", -40.0, 30.0}, NeedleCase{"Quarter", 250.0, 105.0},
                    NeedleCase{"Half", 500.0, 180.0}, NeedleCase{"Setting", 700.0, 240.0},
                    NeedleCase{"FullScale", 1000.0, 330.0}, NeedleCase{"BeyondFullScale", 1250.0, 330.0}),
    [](const testing::TestParamInfo<NeedleCase>& info) { return info.param.name; });

TEST_F(KxH453Reading, TheLineAtTheDeadEndReadsItClosed) {
    Solve(400.0);
    int state = -1;
    m_gauge.component.GetTerminalState(kxFluidDomain, state, 1);
    EXPECT_EQ(state, kxClosedState);
}

TEST_F(KxH453Reading, AChangedPressureIsReportedOnceAndTheNeedleFollows) {
    Solve(400.0);
    int flags = 0;
    bool changed = false;
    // Integrate is called directly with the solution already taken over, so the change flag has to
    // stay false.
    m_gauge.model->Integrate(kxFluidDomain, m_worker.Variables(), 10.0, flags, changed);
    EXPECT_FALSE(changed) << "the same pressure again";
    // Same size as the solved vector, because the gauge still uses the node number from the last
    // solve. Index 0 is its pressure and the flow at index 1 stays 0.
    KxVector moved(2);
    moved[0] = 450.0;
    m_gauge.model->Integrate(kxFluidDomain, moved, 10.0, flags, changed);
    EXPECT_TRUE(changed);
    EXPECT_NEAR(m_gauge.model->GetDial().GetNeedleAngle(), 30.0 + 0.3 * 450.0, 1e-9);
}

TEST_F(KxH453Reading, AGaugeNoSourceReachesKeepsItsLastPressureOnTheNeedle) {
    Solve(800.0);
    // All three are cleared together: the line no longer feeds, gives no node numbers and holds no
    // pressure, so the rebuild leaves the gauge's port without a node.
    m_line.model->source = false;
    m_line.model->numbers = false;
    m_line.model->pressure.reset();
    m_worker.RunAfterChange();
    EXPECT_EQ(m_gauge.model->GetPort(0).GetNode(0), -1) << "no node";
    EXPECT_EQ(m_gauge.model->GetLastPressure(), 800.0);
    EXPECT_NEAR(m_gauge.model->GetDial().GetNeedleAngle(), 270.0, 1e-9);
    // Without a node the gauge must add no equation either, or the solver would get a row with no
    // unknown to match it.
    EXPECT_TRUE(junctiontest::EvaluateAt(m_gauge.component, m_worker.Variables()).residual.empty());
}

TEST_F(KxH453Reading, ARestoredPressureReachesTheNeedleAtTheNextIntegration) {
    KxMemoryArchive archive(16);
    Block(archive, {2}, {120.0});
    m_gauge.model->SerializeState(archive, false);
    int flags = 0;
    bool changed = false;
    // No cycle has run, so there is no solution to hand over and the vector is empty. The needle
    // must take the restored pressure: 30 + 0.3 x 120 = 66.
    m_gauge.model->Integrate(kxFluidDomain, KxVector(), 10.0, flags, changed);
    EXPECT_NEAR(m_gauge.model->GetDial().GetNeedleAngle(), 66.0, 1e-9);
}

// Where the needle lies on the face: value 0 to the lower left, 500 straight up, 1000 to the lower
// right, its root 5 units behind the centre.
TEST(KxH453NeedlePlacement, LiesOnTheFaceAtItsAngle) {
    KxGauge0 dial(nullptr, 1);
    const double s = std::sqrt(3.0) / 2.0;
    struct Expected {
        double value, dx, dy;
    };
    // The angle is measured from straight down towards -x, so the direction is (-sin a, -cos a).
    // Value 0 gives a = 30 and (-0.5, -0.866); value 1000 gives a = 330 and (0.5, -0.866).
    for (const Expected& e :
         {Expected{0.0, -0.5, -s}, Expected{500.0, 0.0, 1.0}, Expected{1000.0, 0.5, -s}}) {
        dial.SetValue(e.value);
        // Nothing is drawn here, so the needle has to be placed explicitly before its direction
        // and root are read.
        dial.UpdateNeedle();
        const KxPoint3D direction = dial.GetNeedle().GetDirection();
        const KxPoint3D root = dial.GetNeedle().GetPosition();
        EXPECT_NEAR(direction.x, e.dx, 1e-9) << e.value;
        EXPECT_NEAR(direction.y, e.dy, 1e-9) << e.value;
        EXPECT_NEAR(direction.z, 0.0, 1e-9) << e.value;
        EXPECT_NEAR(root.x, -5.0 * e.dx, 1e-9) << e.value;
        EXPECT_NEAR(root.y, -5.0 * e.dy, 1e-9) << e.value;
        EXPECT_NEAR(root.z, 35.0, 1e-9) << "on the face at the housing's open end";
    }
    // With the root 5 behind the centre, a length of 50 puts the tip 45 units out.
    EXPECT_EQ(dial.GetNeedle().GetHeight(), 50.0);
}

TEST(KxH453NeedlePlacement, FollowsAFaceTurnedOutOfItsPlane) {
    KxGauge0 dial(nullptr, 1);
    dial.SetValue(500.0);
    // The fourth component is 0 because this is a direction and not a point. At 500 the needle
    // lies along the face's own up, so its direction shows directly where that axis went.
    dial.SetDialDirection(KxPoint3D(0.0, -1.0, 0.0, 0.0));
    dial.UpdateNeedle();
    const KxPoint3D direction = dial.GetNeedle().GetDirection();
    // The face tilted a quarter turn about x: its up (+y) now points along +z.
    EXPECT_NEAR(direction.x, 0.0, 1e-9);
    EXPECT_NEAR(direction.y, 0.0, 1e-9);
    EXPECT_NEAR(direction.z, 1.0, 1e-9);
}

} // namespace
} // namespace gaugetest

// The work bench's grid as tables of cases: the quarter-turn snap, turned footprints, and where a
// component stands on the grid, in the table's frame and in the world of a turned table.
#include "BenchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace benchtest {
namespace {

using kxbench::PlaceInTableFrame;
using kxbench::PlaceInWorld;
using kxbench::TableTransform;

// Flattens the sides in the order the expected tables use (left, top, right, bottom), so that two
// rectangles compare element by element and a mismatch prints all four numbers.
std::vector<LONG> Values(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The fourth coordinate is not compared. The name in what is the only clue to which table row
// failed.
void ExpectNear(const KxPoint3D& actual, const KxPoint3D& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

TEST(KxH411Grid, TheOriginLiesOnTheTopNearItsFrontLeftCorner) {
    ExpectNear(kOrigin, KxPoint3D(-412.0, -397.53458, 792.5, 1.0), "origin");
}

// The tie rule holds on both sides of zero: 45 goes down to 0, and -45 goes down to -90 rather
// than up to 0. The result is not reduced to one turn, so 359 gives 360.
TEST(KxH411Grid, AnglesSnapToTheNearestQuarterTurnATieToTheLowerOne) {
    const std::pair<float, float> cases[] = {{44.0f, 0.0f},      {45.0f, 0.0f},     {46.0f, 90.0f},
                                             {-45.0f, -90.0f},   {-44.0f, 0.0f},    {135.0f, 90.0f},
                                             {-135.0f, -180.0f}, {30.0f, 0.0f},     {60.0f, 90.0f},
                                             {359.0f, 360.0f},   {-225.0f, -270.0f}};
    // Exact comparison is sound here because multiples of 90 of this size have exact float values.
    for (const auto& [angle, snapped] : cases)
        EXPECT_EQ(kxbench::SnappedAngle(angle), snapped) << angle;
}

TEST(KxH411Grid, AFootprintTurnsAboutTheComponentsOriginByWholeQuarterTurns) {
    struct Case {
        RECT footprint;
        float angle;
        std::vector<LONG> turned;
    };
    // A quarter turn takes (x, y) to (-y, x). The gauge spans x -63 to 57 and y -60 to 60, so at
    // 90 degrees it spans x -60 to 60 and y -63 to 57. In the last case the new right side would
    // be the negated minimum, one more than LONG can hold, and the maximum is expected instead.
    const Case cases[] = {
        {kGaugeFootprint, 0.0f, {-63, 60, 57, -60}},
        {kGaugeFootprint, 90.0f, {-60, 57, 60, -63}},
        {kGaugeFootprint, 180.0f, {-57, 60, 63, -60}},
        {kGaugeFootprint, -90.0f, {-60, 63, 60, -57}},
        {kGaugeFootprint, 270.0f, {-60, 63, 60, -57}},
        {kGaugeFootprint, 450.0f, {-60, 57, 60, -63}},
        {{-75, 68, 45, -52}, 90.0f, {-68, 45, 52, -75}},
        {{-75, 68, 45, -52}, -180.0f, {-45, 52, 75, -68}},
        // The extremes of a component's answer stay within the integer range.
        {{std::numeric_limits<LONG>::min(), 0, 0, -1}, 180.0f, {0, 1, std::numeric_limits<LONG>::max(), 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Values(kxbench::TurnedFootprint(c.footprint, c.angle)), c.turned)
            << Values(c.footprint)[0] << " by " << c.angle;
}

TEST(KxH411Grid, NoFootprintIsFourZeros) {
    EXPECT_FALSE(kxbench::HasFootprint(RECT{0, 0, 0, 0}));
    // One side other than zero is enough, even where the rectangle encloses no area.
    for (const RECT& footprint : {RECT{1, 0, 0, 0}, RECT{0, 1, 0, 0}, RECT{0, 0, 1, 0}, RECT{0, 0, 0, -1}})
        EXPECT_TRUE(kxbench::HasFootprint(footprint)) << Values(footprint)[0];
}

// The point given is the component's origin; the footprint's left and front edges are what lands
// on the grid lines, so the expectations name the cell of that corner.
struct Placement {
    const char* what;
    // Top is the back edge and bottom the front one, since y grows towards the back.
    RECT footprint;
    double x, y;     // the origin, from the grid's origin
    int column, row; // the cell of the footprint's front left corner
};

// In the first case the corner is at 173 - 63 = 110 and 290 - 60 = 230, that is 2.2 and 4.6 cells,
// hence column 2, row 5. At the far end the 120 mm gauge counts as two cells, so it stops at
// column 17 - 2 = 15 and row 15 - 2 = 13. For a footprint 18 cells wide the far limit wins over
// the near one: 17 - 18 = -1.
const Placement kPlacements[] = {
    {"near a crossing", kGaugeFootprint, 63 + 110, 60 + 230, 2, 5},
    {"past the middle of a cell", kGaugeFootprint, 63 + 130, 60 + 226, 3, 5},
    {"a tie goes to the lower line", {-50, 50, 50, -50}, 50 + 125, 50 + 60, 2, 1},
    {"left of and in front of the origin", kGaugeFootprint, -200, -300, 0, 0},
    {"just left of the origin", kGaugeFootprint, 63 - 20, 60 + 60, 0, 1},
    {"beyond the last column and row", kGaugeFootprint, 2000, 2000, 15, 13},
    {"two cells wide, ends on the 17th line", {-50, 50, 50, -50}, 2000, 100, 15, 1},
    {"the last whole fit stays", kGaugeFootprint, 63 + 14 * 50, 60 + 12 * 50, 14, 12},
    {"wider than 17 cells: right edge on the 17th line", {-450, 50, 450, -50}, 300, 100, -1, 1},
    {"deeper than 15 cells: back edge on the 15th line", {-50, 400, 50, -400}, 100, 100, 1, -1},
};

TEST(KxH411Grid, InTheTablesFrameTheFrontLeftCornerLandsOnACrossingWithinTheGrid) {
    for (const Placement& p : kPlacements) {
        const KxPoint3D placed = PlaceInTableFrame(AtGrid(p.x, p.y, 37.0), p.footprint);
        // Going back from cell to origin subtracts the edge: column 2 gives 100 + 63 = 163. The 37
        // passed in is left out of the expected point, so the height must not follow the hit.
        ExpectNear(placed, AtGrid(p.column * 50.0 - p.footprint.left, p.row * 50.0 - p.footprint.bottom),
                   p.what);
    }
}

// A table at (1000, -400, 250), turned about its upright by angle.
TableTransform Table(double angle) {
    const double radians = angle * std::acos(-1.0) / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    // The matrix holds floats, which is why the world tests allow 1e-3 where the table's frame
    // allows 1e-6.
    TableTransform table{{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, KxPoint3D(1000, -400, 250, 1)};
    return table;
}

TEST(KxH411Grid, InTheWorldATurnedTablePlacesInItsOwnRowsAndColumns) {
    // At 30 degrees the rows and columns are not parallel to the world's axes, so snapping along
    // those axes would fail.
    for (double angle : {0.0, 90.0, 180.0, -90.0, 30.0}) {
        const TableTransform table = Table(angle);
        for (const Placement& p : kPlacements) {
            const KxPoint3D hit = table.ToWorld(AtGrid(p.x, p.y, 3.0));
            const KxPoint3D expected =
                table.ToWorld(AtGrid(p.column * 50.0 - p.footprint.left, p.row * 50.0 - p.footprint.bottom));
            const KxPoint3D placed = PlaceInWorld(hit, p.footprint, table);
            EXPECT_NEAR(placed.x, expected.x, 1e-3) << p.what << " at " << angle;
            EXPECT_NEAR(placed.y, expected.y, 1e-3) << p.what << " at " << angle;
            EXPECT_NEAR(placed.z, expected.z, 1e-3) << p.what << " at " << angle;
        }
    }
}

TEST(KxH411Grid, ATableSeenEdgeOnPlacesAtItsFirstCell) {
    // This matrix exchanges y and z apart from a sign, which leaves the table's upright horizontal
    // in the world and its top standing vertically.
    TableTransform onItsSide{{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}, KxPoint3D(0, 0, 0, 1)};
    const KxPoint3D placed = PlaceInWorld(KxPoint3D(100, 0, 100, 1), kGaugeFootprint, onItsSide);
    // Column 0, row 0 puts the gauge's origin at 63, 60, whatever the hit was.
    const KxPoint3D expected = onItsSide.ToWorld(AtGrid(63, 60));
    EXPECT_NEAR(placed.x, expected.x, 1e-3);
    EXPECT_NEAR(placed.y, expected.y, 1e-3);
    EXPECT_NEAR(placed.z, expected.z, 1e-3);
}

} // namespace
} // namespace benchtest

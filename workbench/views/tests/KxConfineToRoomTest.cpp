#include "workbench/views/KxLocal.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// 200 wide along x, 100 deep along y, centred on its position.
constexpr RECT kBox{-100, 50, 100, -50};
constexpr RECT kSquare{-100, 100, 100, -100};

struct ConfineCase {
    const char* name;
    RECT footprint;
    float angle;
    double x, y;
    double expectedX, expectedY;
};

void PrintTo(const ConfineCase& c, std::ostream* out) {
    *out << c.name;
}

class ConfineToRoom : public testing::TestWithParam<ConfineCase> {};

TEST_P(ConfineToRoom, KeepsTheFootprintOnTheFloor) {
    const ConfineCase& c = GetParam();
    const KxLocal room;
    KxPoint3D position(c.x, c.y, 123.0, 1.0);
    room.ConfineToRoom(c.footprint, c.angle, position);
    EXPECT_NEAR(position.x, c.expectedX, 1e-3);
    EXPECT_NEAR(position.y, c.expectedY, 1e-3);
    EXPECT_EQ(position.z, 123.0);
}

const ConfineCase kCases[] = {
    {"MiddleOfTheRoom", kBox, 0, 0, 4000, 0, 4000},
    // The bounding circle reaches past the wall but the box itself does not.
    {"BoxFitsThoughItsCircleDoesNot", kBox, 0, 2400, 4000, 2400, 4000},
    {"RightWall", kBox, 0, 2450, 4000, 2400, 4000},
    {"LeftWall", kBox, 0, -2450, 4000, -2400, 4000},
    {"NearWall", kBox, 0, 0, 20, 0, 50},
    {"FarWall", kBox, 0, 0, 7990, 0, 7950},
    {"Corner", kBox, 0, 2490, 7990, 2400, 7950},
    // Turned by 90 degrees the box is 100 wide along x: pushed back by its rotated extent.
    {"TurnedNearTheRightWall", kBox, 90, 2480, 4000, 2450, 4000},
    {"TurnedByMinus90", kBox, -90, -2480, 4000, -2450, 4000},
    {"TurnedAlongTheFarWall", kBox, 90, 0, 7950, 0, 7900},
    // A square turned by 45 degrees reaches out by half its diagonal.
    {"DiagonalSquare", kSquare, 45, 2450, 4000, 2500 - 141.4214, 4000},
    {"OffCentreFootprint", RECT{0, 300, 400, 0}, 0, 2300, 50, 2100, 50},
};

INSTANTIATE_TEST_SUITE_P(Table, ConfineToRoom, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConfineCase>& info) { return info.param.name; });

} // namespace

// Placement between test components: frames through the parent, taking a component on board,
// snapping onto a terminal, the rectangle on the carrier and the virtual mounting link.
#include "TestEquipment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// This is an absolute tolerance, applied alike to coordinates, to components of a direction and,
// in some tests, to angles in degrees.
constexpr double kTolerance = 1e-4;
// The orientation matrices are single precision, and an angle near 180 degrees read back through acos
// keeps only the square root of that precision.
constexpr double kAngleTolerance = 0.05;

::testing::AssertionResult IsNear(const KxPoint3D& actual, double x, double y, double z) {
    // Each axis is compared on its own and w is ignored. A NaN coordinate makes its comparison
    // false, so it ends in the failure below and can't pass unnoticed.
    if (std::abs(actual.x - x) <= kTolerance && std::abs(actual.y - y) <= kTolerance &&
        std::abs(actual.z - z) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << x << ", " << y << ", " << z << ")";
}

// As a macro, this makes a failure report the line of the test that used it. EXPECT_TRUE comes
// last in the expansion, so a test can still stream a message after it with <<.
#define EXPECT_POINT_NEAR(actual, x, y, z) EXPECT_TRUE(IsNear(actual, x, y, z))

// The tests build directions with this too, so those carry w = 1 as well as the positions.
KxPoint3D Point(double x, double y, double z) {
    return KxPoint3D(x, y, z, 1.0);
}

bool IsFinite(const KxPoint3D& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Makes components and keeps them until the test ends. A test holds references into m_components,
// sets up placements through -> and calls the component's own interface through proxy.
class KxEquipmentPlacementTest : public ::testing::Test {
protected:
    // Unlinking runs over the whole list while every component still exists. The list itself is
    // destroyed only afterwards, with the fixture, so no component is unlinked from one that is
    // already gone.
    void TearDown() override {
        for (TestComponent& component : m_components)
            component->Unlink();
    }

    TestComponent& Make(const TestConfig& config = {}) {
        m_components.push_back(MakeComponent(config));
        return m_components.back();
    }

    // A top-level component at position, turned by angle about its direction.
    TestComponent& Place(const KxPoint3D& position, double angle, const KxPoint3D& direction = Point(0, 0, 1),
                         const TestConfig& config = {}) {
        // The new component has no parent yet, so these values are world values. If a test
        // attaches it later, AttachTo converts them into the carrier's frame, while AttachToParent
        // leaves the numbers as they are and they then count in the parent's frame.
        TestComponent& component = Make(config);
        component->SetPosition(position);
        component->SetDirection(direction);
        component->SetRotation(angle);
        return component;
    }

    // A deque, because push_back leaves references to its elements valid. Tests keep the
    // TestComponent& of one component while making more; in a vector a reallocation would leave
    // those references dangling.
    std::deque<TestComponent> m_components;
};

// The carrier isn't turned, so only the offset changes: 130 - 100 = 30 along x and 50 - 50 = 0
// along y. The heading of 30 stays, and reading the world position back must give the starting
// point again.
TEST_F(KxEquipmentPlacementTest, AttachingKeepsTheWorldPlacementInTheCarriersFrame) {
    TestComponent& carrier = Place(Point(100, 50, 0), 0);
    TestComponent& valve = Place(Point(130, 50, 0), 30);
    std::string result;
    carrier.proxy.AttachTo(valve.proxy, Point(0, 0, 0), PathOf({0}), result);

    EXPECT_EQ(result, std::string(1, '\x04'));
    EXPECT_POINT_NEAR(valve->GetPosition(), 30, 0, 0);
    EXPECT_POINT_NEAR(valve->GetDirection(), 0, 0, 1);
    EXPECT_NEAR(valve->GetRotation(), 30, kTolerance);
    EXPECT_NEAR(valve->GetAngle(), 30, kTolerance);
    EXPECT_EQ(valve->CopyParent(), carrier.proxy);
    KxCOMObject child;
    carrier.proxy.GetChild(0, child);
    EXPECT_EQ(child, valve.proxy);
    EXPECT_POINT_NEAR(valve->GetWorldPosition(), 130, 50, 0);
}

// The expected heading is the component's angle minus the carrier's: 120 - 90 = 30, 0 - 90 = -90,
// 150 - (-30) = 180. Each case makes its own pair, so no earlier attachment has an influence.
TEST_F(KxEquipmentPlacementTest, TheHeadingOnTheCarrierIsTheDifferenceOfTheWorldHeadings) {
    struct Case {
        double carrierAngle;
        double angle;
        double expected;
    };
    const Case cases[] = {{0, 180, 180}, {0, -45, -45}, {90, 120, 30}, {90, 0, -90}, {-30, 150, 180}};
    for (const Case& c : cases) {
        TestComponent& carrier = Place(Point(0, 0, 0), c.carrierAngle);
        TestComponent& valve = Place(Point(10, 20, 0), c.angle);
        std::string result;
        carrier.proxy.AttachTo(valve.proxy, Point(0, 0, 0), PathOf({0}), result);
        // The remainder folds the difference into -180 to 180, so headings a full turn apart count
        // as equal: -180 read back where 180 is expected differs by -360, which folds to 0. The
        // wider tolerance is needed for the cases at 180.
        EXPECT_NEAR(std::remainder(valve->GetRotation() - c.expected, 360.0), 0.0, kAngleTolerance)
            << c.angle;
        EXPECT_POINT_NEAR(valve->GetWorldPosition(), 10, 20, 0);
    }
}

// The carrier's axis lies along world x and is also turned by 20, so local values would be hard to
// read. The test checks the round trip instead: into the carrier's frame on attaching and back out
// through the world getters.
TEST_F(KxEquipmentPlacementTest, AComponentOnATiltedCarrierKeepsItsWorldPlaceAndDirection) {
    TestComponent& carrier = Place(Point(0, 0, 100), 20, Point(1, 0, 0));
    TestComponent& valve = Place(Point(50, 30, 10), 0, Point(0, 1, 0));
    std::string result;
    carrier.proxy.AttachTo(valve.proxy, Point(0, 0, 0), PathOf({0}), result);
    EXPECT_POINT_NEAR(valve->GetWorldPosition(), 50, 30, 10);
    EXPECT_POINT_NEAR(valve->GetWorldDirection(), 0, 1, 0);
}

TEST_F(KxEquipmentPlacementTest, AMountedComponentIsPlacedThroughItsParentUnlessItIsDragged) {
    TestComponent& carrier = Place(Point(100, 50, 0), 90);
    TestComponent& valve = Make();
    // AttachToParent is used so that the position and direction set next are taken in the
    // carrier's frame. With the carrier at (100, 50, 0) turned by 90, local x runs along world y,
    // so (10, 0, 0) lands at (100, 60, 0).
    valve.proxy.AttachToParent(0, 0, carrier.proxy);
    valve->SetPosition(Point(10, 0, 0));
    valve->SetDirection(Point(1, 0, 0));

    EXPECT_POINT_NEAR(valve->GetWorldPosition(), 100, 60, 0);
    EXPECT_POINT_NEAR(valve->GetWorldDirection(), 0, 1, 0);
    EXPECT_POINT_NEAR(valve->LocalToWorld(Point(0, 0, 5)), 100, 65, 0) << "local z lies along world y";
    // The inverse way: (100, 70, 5) less the carrier's (100, 50, 0) is (0, 20, 5), and turning
    // that back by 90 gives (20, 0, 5) in the carrier's frame.
    valve->SetWorldPosition(Point(100, 70, 5));
    EXPECT_POINT_NEAR(valve->GetPosition(), 20, 0, 5);

    // Elements 8 and 9 are the x and y parts of the local z axis as seen in the world.
    KxGraphicObject::Matrix orientation;
    valve->GetOrientation(orientation);
    EXPECT_NEAR(orientation[8], 0.0, kTolerance);
    EXPECT_NEAR(orientation[9], 1.0, kTolerance) << "the local z axis points along world y";

    // While the component is moving, its parent is left out although it is still attached: the
    // stored (20, 0, 5) is itself the world position, and LocalToWorld returns its argument
    // unchanged.
    valve.proxy.SetMoving(1);
    EXPECT_POINT_NEAR(valve->GetWorldPosition(), 20, 0, 5);
    EXPECT_POINT_NEAR(valve->LocalToWorld(Point(1, 2, 3)), 1, 2, 3);
    EXPECT_POINT_NEAR(carrier->LocalToWorld(Point(1, 2, 3)), 1, 2, 3) << "at top level: unchanged";
}

// In the carrier's frame the terminal is at (10, 0, 0) + (0, 5, 2) = (10, 5, 2). The half turn
// makes that (-10, -5, 2), and the carrier's height of 50 gives (-10, -5, 52). GetTerminalPosition
// stays in the component's own frame.
TEST_F(KxEquipmentPlacementTest, ATerminalOfAMountedComponentIsFoundInTheWorld) {
    TestConfig config;
    config.terminals = 1;
    TestComponent& carrier = Place(Point(0, 0, 50), 180);
    TestComponent& valve = Make(config);
    valve.proxy.AttachToParent(0, 0, carrier.proxy);
    valve->SetPosition(Point(10, 0, 0));
    valve->Port(1).SetPosition(Point(0, 5, 2));
    KxPoint3D position;
    valve.proxy.GetTerminalWorldPosition(1, position);
    EXPECT_POINT_NEAR(position, -10, -5, 52);
    valve.proxy.GetTerminalPosition(1, position);
    EXPECT_POINT_NEAR(position, 0, 5, 2);
}

TEST_F(KxEquipmentPlacementTest, TheRectangleOnTheCarrierComesFromTheMountingTerminal) {
    // With no parent and no mounting terminal the rectangle shrinks to the component's position.
    // Coordinates are cut toward zero: -3.2 becomes -3, where rounding down would give -4.
    TestComponent& lone = Place(Point(12.7, -3.2, 5), 0);
    RECT4 rect{};
    lone.proxy.GetBoundingRect(kxMountingCode, rect, 0);
    EXPECT_EQ(rect.left, 12);
    EXPECT_EQ(rect.top, -3);
    EXPECT_EQ(rect.right, 12);
    EXPECT_EQ(rect.bottom, -3);

    struct Case {
        double angle;
        int code;
        double corners[4];
        RECT4 expected;
    };
    // The corners are offsets from (100, 100). The second case swaps them and must still give left
    // < right and top < bottom. The quarter turn makes the 20 by 10 plate 10 by 20. Code 2 yields
    // only the point, though the plate has a mounting terminal.
    const Case cases[] = {
        {0, 16, {-10, -5, 10, 5}, {90, 95, 110, 105}},
        {0, 16, {10, 5, -10, -5}, {90, 95, 110, 105}},
        {90, 16, {-10, -5, 10, 5}, {95, 90, 105, 110}},
        {0, 2, {-10, -5, 10, 5}, {100, 100, 100, 100}},
    };
    TestConfig config;
    config.terminals = 1;
    for (const Case& c : cases) {
        TestComponent& carrier = Place(Point(0, 0, 0), 0);
        TestComponent& plate = Make(config);
        plate.proxy.AttachToParent(0, 0, carrier.proxy);
        plate->SetPosition(Point(100, 100, 0));
        plate->SetRotation(c.angle);
        plate->SetMountingTerminal(1);
        plate->Port(1).SetCorners(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
        plate.proxy.GetBoundingRect(c.code, rect, 0);
        EXPECT_EQ(rect.left, c.expected.left) << c.angle << " " << c.code;
        EXPECT_EQ(rect.top, c.expected.top) << c.angle << " " << c.code;
        EXPECT_EQ(rect.right, c.expected.right) << c.angle << " " << c.code;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.angle << " " << c.code;
    }
}

// The bench stands unturned at (100, 0, 0), so a terminal's world position is its own plus 100 in
// x. The hose accepts the type of the bench's terminals, and its active part 1 is the end that
// gets snapped.
class KxEquipmentSnapTest : public KxEquipmentPlacementTest {
protected:
    void SetUp() override {
        TestConfig bench;
        bench.terminals = 2;
        bench.terminalType = 6;
        m_bench = &Place(Point(100, 0, 0), 0, Point(0, 0, 1), bench);
        TestConfig hose;
        hose.terminals = 1;
        hose.accepted = {6};
        m_hose = &Place(Point(0, 0, 0), 0, Point(0, 0, 1), hose);
        (*m_hose)->SetActivePart(1);
    }

    // The bench's terminal 1 at position, pointing along direction; the hose's terminal at its own
    // position and direction.
    void Arrange(const KxPoint3D& target, const KxPoint3D& targetDirection, const KxPoint3D& end,
                 const KxPoint3D& endDirection) {
        (*m_bench)->Port(1).SetPosition(target);
        (*m_bench)->Port(1).SetDirection(targetDirection);
        (*m_hose)->Port(1).SetPosition(end);
        (*m_hose)->Port(1).SetDirection(endDirection);
    }

    // The path's second element picks the part of the bench. The hit point is an arbitrary value
    // that doesn't affect where the hose lands; one test reads it back from the terminal.
    int Snap(int terminal) {
        return m_bench->proxy.SnapToTerminal(m_hose->proxy, PathOf({0, static_cast<UINT>(terminal)}),
                                             Point(1, 2, 3));
    }

    KxPoint3D HoseEnd() {
        KxPoint3D position;
        m_hose->proxy.GetTerminalWorldPosition(1, position);
        return position;
    }
    KxPoint3D HoseEndDirection() {
        KxPoint3D direction;
        m_hose->proxy.GetTerminalWorldDirection(1, direction);
        return direction;
    }

    TestComponent* m_bench = nullptr;
    TestComponent* m_hose = nullptr;
};

// The target is at (150, 0, 20) in the world. The hose's own axis, not its end, takes the target's
// direction; its end lies 10 below the origin along that axis, so the origin must go to (150, 0,
// 30) for the two to meet.
TEST_F(KxEquipmentSnapTest, AnEndAlongItsOwnAxisTakesTheTargetsDirection) {
    Arrange(Point(50, 0, 20), Point(0, 0, 1), Point(0, 0, -10), Point(0, 0, -1));
    EXPECT_EQ(Snap(1), 1);
    EXPECT_EQ((*m_hose)->moves, 1);
    EXPECT_POINT_NEAR((*m_hose)->lastMove, 150, 0, 30);
    EXPECT_POINT_NEAR((*m_hose)->GetDirection(), 0, 0, 1);
    EXPECT_POINT_NEAR((*m_bench)->Port(1).reference, 1, 2, 3) << "the terminal was told the hit point";
    EXPECT_FALSE((*m_bench)->Port(1).IsLinked()) << "the caller links afterwards";
}

TEST_F(KxEquipmentSnapTest, AnEndAlongItsOwnAxisFollowsTheHeadingOfATiltedTarget) {
    (*m_bench)->SetRotation(30);
    Arrange(Point(0, 0, 20), Point(1, 0, 0), Point(0, 0, 0), Point(0, 0, 1));
    EXPECT_EQ(Snap(1), 1);
    // The terminal points along the bench's x axis, and the bench is turned by 30 degrees, so the
    // world direction is (cos 30, sin 30, 0).
    EXPECT_POINT_NEAR(HoseEndDirection(), std::cos(M_PI / 6), std::sin(M_PI / 6), 0);
    EXPECT_TRUE(std::isfinite((*m_hose)->GetAngle()));
}

TEST_F(KxEquipmentSnapTest, ASidewaysEndIsTurnedAndTiltedOntoTheTarget) {
    struct Case {
        KxPoint3D target;
        KxPoint3D targetDirection;
        KxPoint3D end;
        KxPoint3D endDirection;
    };
    const Case cases[] = {
        {Point(50, 0, 20), Point(0, 1, 0), Point(10, 0, 0), Point(1, 0, 0)},
        {Point(-20, 40, 5), Point(-1, 0, 0), Point(10, 3, 1), Point(0, 1, 0)},
        {Point(50, 0, 20), Point(0, 0.6, -0.8), Point(10, 0, 0), Point(1, 0, 0)},
        {Point(0, 10, 0), Point(0.6, 0, 0.8), Point(0, -7, 2), Point(0, -0.8, 0.6)},
    };
    // The hose isn't put back between cases: each snap starts from the pose the last one left, so
    // the result must not depend on the starting pose. The bench is unturned, which is why its
    // terminal's direction can be compared directly with a world direction.
    for (const Case& c : cases) {
        Arrange(c.target, c.targetDirection, c.end, c.endDirection);
        ASSERT_EQ(Snap(1), 1);
        KxPoint3D target;
        m_bench->proxy.GetTerminalWorldPosition(1, target);
        const KxPoint3D end = HoseEnd();
        EXPECT_POINT_NEAR(end, target.x, target.y, target.z);
        EXPECT_POINT_NEAR(HoseEndDirection(), c.targetDirection.x, c.targetDirection.y, c.targetDirection.z);
    }
}

// Directions that are not quite unit vectors put dot products just beyond 1.
TEST_F(KxEquipmentSnapTest, DirectionsThatAreNotUnitVectorsNeverGiveANaNPose) {
    struct Case {
        KxPoint3D targetDirection;
        KxPoint3D endDirection;
    };
    // The first and third pairs are parallel and opposed, with raw dot products of 0.02 + 2 = 2.02
    // and -2.02; acos outside -1 to 1 gives NaN. The second pair is perpendicular with a target of
    // length 2. Only finite results are required here, not an exact pose.
    const Case cases[] = {
        {Point(0.2, 2.0, 0), Point(0.1, 1.0, 0)},
        {Point(0, 1.2, -1.6), Point(1, 0, 0)},
        {Point(-0.2, -2.0, 0), Point(0.1, 1.0, 0)},
    };
    for (const Case& c : cases) {
        Arrange(Point(50, 0, 20), c.targetDirection, Point(10, 0, 0), c.endDirection);
        ASSERT_EQ(Snap(1), 1);
        EXPECT_TRUE(IsFinite((*m_hose)->lastMove));
        EXPECT_TRUE(IsFinite((*m_hose)->GetDirection()));
        EXPECT_TRUE(std::isfinite((*m_hose)->GetAngle()));
    }
}

TEST_F(KxEquipmentSnapTest, ATerminalThatIsTakenOrNotAcceptedIsRefusedWithoutMoving) {
    Arrange(Point(50, 0, 20), Point(0, 0, 1), Point(0, 0, 0), Point(0, 0, 1));
    TestComponent& other = Make();
    (*m_bench)->Port(1).SetLink(other.proxy, 1);
    EXPECT_EQ(Snap(1), 0) << "linked to another component";
    (*m_bench)->Port(1).SetLink(m_hose->proxy, 2);
    EXPECT_EQ(Snap(1), 0) << "linked to another terminal of the same component";
    (*m_bench)->Port(1).SetLink(m_hose->proxy, 1);
    EXPECT_EQ(Snap(1), 1) << "linked to this very end";
    // The count covers all three attempts, so the two refusals before the accepted snap didn't
    // move the hose.
    EXPECT_EQ((*m_hose)->moves, 1);

    TestConfig stranger;
    stranger.terminals = 1;
    TestComponent& wire = Make(stranger);
    wire->SetActivePart(1);
    // Terminal 2 is used because terminal 1 is linked by now. Being free, it can only be refused
    // for its type, which this component's configuration doesn't list as accepted.
    EXPECT_EQ(m_bench->proxy.SnapToTerminal(wire.proxy, PathOf({0, 2}), Point(0, 0, 0)), 0)
        << "type 6 refused";
    EXPECT_EQ(Snap(0), 0) << "the bench itself is no terminal";
    EXPECT_EQ(Snap(3), 0) << "there is no part 3";
    EXPECT_EQ(wire->moves, 0);
}

TEST_F(KxEquipmentSnapTest, AChildPartHandsTheSnapToTheChild) {
    TestConfig plate;
    plate.terminals = 1;
    plate.terminalType = 6;
    TestComponent& child = Place(Point(0, 0, 0), 0, Point(0, 0, 1), plate);
    child.proxy.AttachToParent(0, 0, m_bench->proxy);
    child->Port(1).SetPosition(Point(0, 0, 10));
    (*m_hose)->Port(1).SetDirection(Point(0, 0, 1));
    // Children are numbered after the terminals: the bench has two, so part 3 is its first child,
    // and the last 1 is that child's terminal. The child sits at the bench's origin, which puts
    // the target at (100, 0, 10).
    EXPECT_EQ(m_bench->proxy.SnapToTerminal(m_hose->proxy, PathOf({0, 3, 1}), Point(0, 0, 0)), 1);
    EXPECT_POINT_NEAR((*m_hose)->lastMove, 100, 0, 10);
}

// The carrier's neighbour is set by hand in these tests, and the components aren't attached to it.
// Notify hands them the carrier, and that is what starts the search for a partner.
class KxEquipmentMountingTest : public KxEquipmentPlacementTest {
protected:
    // A component mounted by a virtual terminal of the given terminal and connector types.
    TestComponent& Mounted(int type, int connector) {
        TestConfig config;
        config.terminals = 1;
        config.terminalType = type;
        config.connectorType = connector;
        TestComponent& component = Make(config);
        component->SetMountingTerminal(1);
        return component;
    }
};

// The connectors fit because each side's connector type equals the other's terminal type: 18 with
// 17 against 17 with 18.
TEST_F(KxEquipmentMountingTest, NeighboursOnOneCarrierLinkWhenTheirConnectorsFit) {
    TestComponent& bench = Make();
    TestComponent& valve = Mounted(18, 17);
    TestComponent& block = Mounted(17, 18);
    bench->neighbour = block.proxy;
    // Set beforehand so that the check after Notify shows that mounting ends the move.
    valve->SetMoving(true);
    valve.proxy.Notify(kxParentLink, bench.proxy);

    EXPECT_FALSE(valve->IsMoving());
    KxCOMObject partner;
    int partnerTerminal = 0;
    valve->Port(1).GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, block.proxy);
    EXPECT_EQ(partnerTerminal, 1);
    block->Port(1).GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, valve.proxy);
    EXPECT_EQ(partnerTerminal, 1);
    EXPECT_EQ(block->GetActivePart(), 1) << "the neighbour's mounting terminal was selected";

    // An empty neighbour means nothing is beside the component any more. UpdatePlacement must then
    // clear the link on the neighbour's terminal too, or the block would still name a partner that
    // has left.
    bench->neighbour = KxCOMObject();
    valve.proxy.UpdatePlacement();
    EXPECT_FALSE(valve->Port(1).IsLinked()) << "moved away: the link ends";
    EXPECT_FALSE(block->Port(1).IsLinked()) << "on both sides";
}

// Both components have type 18 and connector 17, so neither connector matches the other's type,
// and the neighbour is left unlinked.
TEST_F(KxEquipmentMountingTest, NeighboursWhoseConnectorsDoNotFitStayApart) {
    TestComponent& bench = Make();
    TestComponent& valve = Mounted(18, 17);
    TestComponent& block = Mounted(18, 17);
    bench->neighbour = block.proxy;
    valve.proxy.Notify(kxParentLink, bench.proxy);
    EXPECT_FALSE(valve->Port(1).IsLinked());
    EXPECT_FALSE(block->Port(1).IsLinked());

    // Terminal 0 stands for no mounting terminal. The moving flag is the witness here:
    // UpdatePlacement must leave it set.
    valve->SetMountingTerminal(0);
    bench->neighbour = KxCOMObject();
    valve->SetMoving(true);
    valve.proxy.UpdatePlacement();
    EXPECT_TRUE(valve->IsMoving()) << "without a mounting terminal nothing happens";
}

} // namespace

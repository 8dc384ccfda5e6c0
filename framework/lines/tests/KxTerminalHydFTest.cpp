// The female quick-connect port: its two parts, the kinds it answers, its depth and where it links.
#include "framework/parts/KxTerminalHydF.h"

#include <gtest/gtest.h>

namespace {

TEST(KxTerminalHydFTest, ABodyWithAHexagonSleeveOnIt) {
    KxTerminalHydF port(nullptr, 3);
    EXPECT_EQ(port.GetDrawFlags(), 3);
    EXPECT_EQ(port.GetConnectorType(), 6);
    EXPECT_EQ(port.GetTerminalType(), 6);
    struct Case {
        const KxCyl* cyl;
        double z;
        double radius;
        double height;
        int flags;
    };
    // The sleeve starts at 17.5, where the body ends. It has no bottom cap, as that face would lie
    // on the top of the body.
    const Case cases[] = {{&port.GetBody(), 0.0, 14.5, 17.5, 0},
                          {&port.GetSleeve(), 17.5, 11.0, 40.0, KxCyl::flatFacets | KxCyl::noBottomCap}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.cyl->GetPosition().z, c.z);
        EXPECT_EQ(c.cyl->GetRadius0(), c.radius);
        // The same radius at both ends makes each part a straight cylinder, not a cone.
        EXPECT_EQ(c.cyl->GetRadiusH(), c.radius);
        EXPECT_EQ(c.cyl->GetHeight(), c.height);
        EXPECT_EQ(c.cyl->GetFlags(), c.flags);
        EXPECT_EQ(c.cyl->GetColor().GetIndex(), 2);
        EXPECT_EQ(c.cyl->GetOwner(), &port);
    }
    EXPECT_EQ(port.GetSleeve().GetSlices(), 6) << "a hexagon";
}

TEST(KxTerminalHydFTest, AnswersTheHydraulicKindsAndThatOfAFemalePort) {
    const KxTerminalHydF port(nullptr, 1);
    // The range goes one past the answered kinds on both sides and includes 6, the port's
    // connector type, which is not a kind it answers to.
    for (int kind = -1; kind <= 6; ++kind)
        EXPECT_EQ(port.IsOfType(kind), kind == 0 || kind == 1 || kind == 3) << kind;
}

TEST(KxTerminalHydFTest, ItsDepthIsBodyAndSleeveTogether) {
    // 17.5 for the body plus 40 for the sleeve.
    EXPECT_EQ(KxTerminalHydF(nullptr, 1).GetInsertionDepth(), 57.5);
}

// The link point lies 17.5, the height of the body, along the port's direction. A port at (5, 5,
// 5) pointing along y links at y 5 + 17.5 = 22.5. In the second case the owner points along x,
// which turns the port's own z into the world's x: 100 + 17.5 = 117.5.
TEST(KxTerminalHydFTest, ItLinksWhereTheSleeveBeginsAlongItsDirection) {
    struct Case {
        KxPoint3D ownerPosition;
        KxPoint3D ownerDirection;
        KxPoint3D portPosition;
        KxPoint3D portDirection;
        KxPoint3D link;
    };
    const Case cases[] = {
        {KxPoint3D(), KxPoint3D(0, 0, 1, 0), KxPoint3D(5, 5, 5, 0), KxPoint3D(0, 1, 0, 0),
         KxPoint3D(5, 22.5, 5, 0)},
        {KxPoint3D(100, 0, 0, 0), KxPoint3D(1, 0, 0, 0), KxPoint3D(), KxPoint3D(0, 0, 1, 0),
         KxPoint3D(117.5, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Declared before the port, which keeps a pointer to it, so that it is destroyed after the
        // port.
        KxCyl owner(nullptr, 1);
        owner.SetPosition(c.ownerPosition);
        owner.SetDirection(c.ownerDirection);
        KxTerminalHydF port(&owner, 1);
        port.SetPosition(c.portPosition);
        port.SetDirection(c.portDirection);
        const KxPoint3D link = port.GetWorldLinkPosition();
        EXPECT_NEAR(link.x, c.link.x, 1e-9);
        EXPECT_NEAR(link.y, c.link.y, 1e-9);
        EXPECT_NEAR(link.z, c.link.z, 1e-9);
    }
}

} // namespace

/*
 * Checks the values that sizing, colouring and face hiding leave in the shapes, read back through
 * their getters with no drawing. The order of calls matters for the cylinder, whose facet count is
 * fixed by the first sizing or by an explicit count. SetSize and SetSizeXYZ are not
 * interchangeable there, while the box updates its corners and normals with either.
 */
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxLed.h"
#include "framework/graphics/KxSphere.h"
#include "framework/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KxCylTest, FacetCountFollowsTheFirstSizing) {
    struct Case {
        double x, y;
        int slices;
    };
    // The counts follow the larger of x and y divided by 10, kept between 10 and 40: 20 gives 10,
    // 300 gives 30, 2000 gives 40.
    const Case cases[] = {{20, 20, 10},   {100, 100, 10}, {300, 100, 30}, {100, 300, 30},
                          {400, 100, 40}, {250, 250, 25}, {2000, 0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        KxCyl cylinder(nullptr, 1);
        cylinder.SetSizeXYZ(c.x, c.y, 5);
        EXPECT_EQ(cylinder.GetSlices(), c.slices);
        // For a cylinder x and y are the diameters of its two ends, not a width and a depth: 300
        // by 100 tapers from radius 150 to 50.
        EXPECT_EQ(cylinder.GetRadius0(), c.x / 2);
        EXPECT_EQ(cylinder.GetRadiusH(), c.y / 2);
        EXPECT_EQ(cylinder.GetHeight(), 5);
    }
}

TEST(KxCylTest, LaterSizingOrAGivenCountKeepsTheFacets) {
    KxCyl sized(nullptr, 1);
    sized.SetSizeXYZ(250, 250, 5);
    // A first sizing to 400 would give 40 facets; as a second one it leaves the 25 in place.
    sized.SetSizeXYZ(400, 400, 5);
    EXPECT_EQ(sized.GetSlices(), 25);

    KxCyl hexagon(nullptr, 1);
    hexagon.SetSides(6);
    hexagon.SetSizeXYZ(1000, 1000, 5);
    EXPECT_EQ(hexagon.GetSlices(), 6);
}

TEST(KxCylTest, SetSizeStoresTheSizeWithoutReshaping) {
    KxCyl cylinder(nullptr, 1);
    cylinder.SetSizeXYZ(20, 20, 5);
    // SetSize changes the stored size alone, so radius and facets still belong to the earlier 20
    // by 20.
    cylinder.SetSize(KxPoint3D(500, 500, 50, 0));
    EXPECT_EQ(cylinder.GetSize().x, 500);
    EXPECT_EQ(cylinder.GetRadius0(), 10);
    EXPECT_EQ(cylinder.GetSlices(), 10);
}

TEST(KxBoxTest, CornersSpanFromTheOriginAndNormalsFollowTheSigns) {
    KxBox box(nullptr, 1);
    box.SetSizeXYZ(10, -5, 2);
    EXPECT_EQ(box.GetCorner(KxBox::B), (KxBox::Triple{10, -5, 2}));
    EXPECT_EQ(box.GetCorner(KxBox::G), (KxBox::Triple{0, 0, 0}));
    EXPECT_EQ(box.GetCorner(KxBox::H), (KxBox::Triple{10, 0, 0}));
    // Normals take the sign of the matching edge. As y is -5, the far face looks towards -y and
    // the near one towards +y.
    EXPECT_EQ(box.GetFaceNormal(KxBox::yFar), (KxBox::Triple{0, -1, 0}));
    EXPECT_EQ(box.GetFaceNormal(KxBox::yNear), (KxBox::Triple{0, 1, 0}));
    EXPECT_EQ(box.GetFaceNormal(KxBox::zBottom), (KxBox::Triple{0, 0, -1}));

    box.SetSize(KxPoint3D(0, 3, 4, 0));
    // An edge of length zero has no sign, so its normal is the zero vector.
    EXPECT_EQ(box.GetFaceNormal(KxBox::xFar), (KxBox::Triple{0, 0, 0}));
    EXPECT_EQ(box.GetCorner(KxBox::A), (KxBox::Triple{0, 3, 4}));
}

TEST(KxBoxTest, HideFacesClearsOnlyTheGivenBits) {
    KxBox box(nullptr, 1);
    box.HideFaces(0x03);
    EXPECT_EQ(box.GetVisibleFaces(), 0x3C);
    // Hiding adds up over calls: 0x3C without bit 0x04 leaves 0x38.
    box.HideFaces(0x04);
    EXPECT_EQ(box.GetVisibleFaces(), 0x38);
}

TEST(KxSphereTest, SizingTakesTheDiameterFromX) {
    KxSphere sphere(nullptr, 1);
    EXPECT_EQ(sphere.GetRadius(), 100.0);
    // y and z are ignored: 30 gives radius 15.
    sphere.SetSizeXYZ(30, 90, 90);
    EXPECT_EQ(sphere.GetRadius(), 15.0);
}

TEST(KxLedTest, BodyAndDomeAreBuiltAndColouredTogether) {
    KxLed led(nullptr, 3);
    EXPECT_EQ(led.GetDrawFlags(), 3);
    // The body does not inherit the LED's draw flags of 3.
    EXPECT_EQ(led.GetBody().GetDrawFlags(), 1);
    EXPECT_EQ(led.GetBody().GetOwner(), &led);
    EXPECT_EQ(led.GetBody().GetColor().GetIndex(), 52);
    EXPECT_EQ(led.GetBody().GetFlags(), KxCyl::noTopCap | KxCyl::noBottomCap);
    EXPECT_EQ(led.GetBody().GetAngle(), 18.0);
    EXPECT_EQ(led.GetBody().GetHeight(), 7.0);
    // The body of height 7 is centred on the LED's origin, from -3.5 to 3.5, and the dome sits at
    // its upper end.
    EXPECT_EQ(led.GetBody().GetPosition().z, -3.5);
    EXPECT_EQ(led.GetDome().GetPosition().z, 3.5);
    EXPECT_EQ(led.GetDome().GetRadius(), 2.5);
    EXPECT_EQ(led.GetDome().GetStacks(), 6);
    EXPECT_EQ(led.GetDome().GetFlags(), KxSphere::hemisphere);

    led.SetColor(61);
    EXPECT_EQ(led.GetBody().GetColor().GetIndex(), 61);
    EXPECT_EQ(led.GetDome().GetColor().GetIndex(), 61);

    // The diameter in x reaches both parts, while the zero z leaves the body height at 7.
    led.SetLedSizeXYZ(12.0, 0.0, 0.0);
    EXPECT_EQ(led.GetBody().GetRadius0(), 6.0);
    EXPECT_EQ(led.GetBody().GetHeight(), 7.0);
    EXPECT_EQ(led.GetDome().GetRadius(), 6.0);
}

} // namespace

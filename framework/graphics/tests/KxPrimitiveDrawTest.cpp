/*
 * Draws boxes, cylinders, spheres and LEDs with OpenGL and judges the result by single pixels,
 * picked names, facet counts and the modelview matrix. Table-driven tests build a new object per
 * case through a factory function, then pass a mode number to Draw: 4 is the low-detail pass, 1
 * and 2 are used for picking, and 0, 3 and 5 for full detail. The tests share the fixture's frame
 * buffer and GL state, so Clear stands between drawings that are compared.
 */
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxLed.h"
#include "framework/graphics/KxSphere.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("graphics").On(quortest::Platform::None));

// The factories centre their shapes on this x and y. The probes at the centre, on the diagonal and
// at (5, 5) depend on that, so a change of size or position here must keep all three valid.
constexpr int kCentre = 100;
// 70 pixels from the centre at 45 degrees: inside a round outline of radius 80, outside the
// four-facet outline (a square standing on its corner) of the low-detail pass.
constexpr int kDiagonal = 149;

struct PrimitiveCase {
    const char* name;
    // A factory instead of a ready object, so that facets built by one test cannot carry over into
    // the next.
    std::function<std::unique_ptr<KxGraphicObject>()> make;
    int color;
    // True where the low-detail outline leaves the diagonal probe uncovered. The box is false
    // because its square covers the probe at either detail.
    bool round;
};

std::unique_ptr<KxGraphicObject> MakeBox() {
    auto box = std::make_unique<KxBox>(nullptr, 1);
    box->SetSizeXYZ(160, 160, 20);
    // A box is placed by its corner, not its centre: 20 + 160 = 180, so it spans 20 to 180 and its
    // middle is at 100.
    box->SetPositionXYZ(20, 20, 0);
    box->SetColor(37);
    return box;
}

std::unique_ptr<KxGraphicObject> MakeCylinder() {
    auto cylinder = std::make_unique<KxCyl>(nullptr, 1);
    cylinder->SetSizeXYZ(160, 160, 20);
    cylinder->SetPositionXYZ(kCentre, kCentre, 0);
    cylinder->SetColor(32);
    return cylinder;
}

std::unique_ptr<KxGraphicObject> MakeSphere() {
    auto sphere = std::make_unique<KxSphere>(nullptr, 1);
    sphere->SetSizeXYZ(160, 160, 160);
    sphere->SetPositionXYZ(kCentre, kCentre, 0);
    sphere->SetColor(0);
    return sphere;
}

std::unique_ptr<KxGraphicObject> MakeLed() {
    auto led = std::make_unique<KxLed>(nullptr, 1);
    // The LED takes its diameter from x, here giving radius 80. The zero z keeps the default body
    // height.
    led->SetLedSizeXYZ(160, 0, 0);
    led->SetPositionXYZ(kCentre, kCentre, 0);
    led->SetColor(61);
    return led;
}

const PrimitiveCase kPrimitives[] = {
    {"box", MakeBox, 37, false},
    {"cylinder", MakeCylinder, 32, true},
    {"sphere", MakeSphere, 0, true},
    {"led", MakeLed, 61, true},
};

using PrimitiveDrawTest = GLTest;

TEST_F(PrimitiveDrawTest, FullDetailShowsThePaletteMaterialOnARoundOutline) {
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        const auto object = c.make();
        // One object goes through the three modes in turn, so a mode that disturbed the object's
        // state would show in the next.
        for (int mode : {0, 3, 5}) {
            SCOPED_TRACE(mode);
            Clear();
            object->Draw(mode);
            ExpectColor(Pixel(kCentre, kCentre), Lit(c.color), 4);
            EXPECT_FALSE(IsBlack(Pixel(kDiagonal, kDiagonal)));
            // Outside every shape: the box starts at 20, and a circle of radius 80 around 100 does
            // not reach this corner.
            EXPECT_TRUE(IsBlack(Pixel(5, 5)));
        }
    }
}

TEST_F(PrimitiveDrawTest, LowDetailDrawsFourFacets) {
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        const auto object = c.make();
        Clear();
        object->Draw(4);
        EXPECT_FALSE(IsBlack(Pixel(kCentre, kCentre)));
        // The probe is 49 pixels from the centre in both x and y. The four-facet outline ends
        // where the two offsets add up to 80, and 49 + 49 = 98 lies beyond it, so round shapes
        // leave it black.
        EXPECT_EQ(IsBlack(Pixel(kDiagonal, kDiagonal)), c.round);
        Clear();
        // Back to full detail with the same object: facets left over from the low-detail pass
        // would leave the probe black.
        object->Draw(0);
        EXPECT_FALSE(IsBlack(Pixel(kDiagonal, kDiagonal)));
    }
}

TEST_F(PrimitiveDrawTest, TessellationIsRebuiltOnlyAcrossTheLowDetailSwitch) {
    KxCyl cylinder(nullptr, 1);
    cylinder.SetSizeXYZ(400, 400, 10);
    // Sizing alone builds no facets; the count stays 0 until the first Draw.
    EXPECT_EQ(cylinder.GetTessellatedSlices(), 0);
    cylinder.Draw(0);
    EXPECT_EQ(cylinder.GetTessellatedSlices(), 40);
    cylinder.Draw(4);
    EXPECT_EQ(cylinder.GetTessellatedSlices(), 4);
    // Mode 2 brings back the 40 facets, so of the modes used here only 4 reduces the detail.
    cylinder.Draw(2);
    EXPECT_EQ(cylinder.GetTessellatedSlices(), 40);
    // Changing the number of sides after a drawing must also reach the facets: the next Draw goes
    // from 40 to 6.
    cylinder.SetSides(6);
    cylinder.Draw(5);
    EXPECT_EQ(cylinder.GetTessellatedSlices(), 6);
}

TEST_F(PrimitiveDrawTest, LowDetailIsFlatShadedAndTheShadeModelIsRestored) {
    // Smooth shading varies across the sphere's top band; flat shading gives each facet one colour.
    const auto sphere = MakeSphere();
    // Smooth shading is set beforehand so that flat facets can only come from Draw itself, and so
    // that the restored value is a known one.
    glShadeModel(GL_SMOOTH);
    sphere->Draw(4);
    GLint shadeModel = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    EXPECT_EQ(shadeModel, GL_SMOOTH);
    // Both probes lie on one ray from the centre, about 21 and 41 pixels out, and so within the
    // same quarter facet. Equal colours there mean flat shading.
    EXPECT_EQ(Pixel(kCentre + 5, kCentre + 20), Pixel(kCentre + 10, kCentre + 40));
    Clear();
    sphere->Draw(0);
    EXPECT_NE(Pixel(kCentre + 5, kCentre + 20), Pixel(kCentre + 10, kCentre + 40));
}

TEST_F(PrimitiveDrawTest, CylinderFacetsFollowTheViewsShadeModel) {
    KxCyl cylinder(nullptr, 1);
    cylinder.SetSizeXYZ(100, 100, 10);
    // The flag is taken from the current GL shade model at each Draw. Going from flat to smooth
    // checks that it is cleared again as well as set.
    glShadeModel(GL_FLAT);
    cylinder.Draw(0);
    EXPECT_TRUE(cylinder.GetFlags() & KxCyl::flatFacets);
    glShadeModel(GL_SMOOTH);
    cylinder.Draw(0);
    EXPECT_FALSE(cylinder.GetFlags() & KxCyl::flatFacets);
}

TEST_F(PrimitiveDrawTest, UnsizedCylinderDrawsNothing) {
    KxCyl cylinder(nullptr, 1);
    // Placed on the probe, so that anything drawn by mistake would be seen there.
    cylinder.SetPositionXYZ(kCentre, kCentre, 0);
    for (int mode : {0, 4}) {
        cylinder.Draw(mode);
        EXPECT_TRUE(IsBlack(Pixel(kCentre, kCentre)));
    }
}

TEST_F(PrimitiveDrawTest, DisplayListsKeepTheirOwnDetail) {
    // As an equipment does: one list for full detail, one for the low-detail pass, replayed at will.
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        const auto object = c.make();
        const GLuint lists = glGenLists(2);
        // GL_COMPILE records without drawing. After both recordings the object holds its
        // low-detail facets, so the first list must have captured the full-detail geometry itself.
        glNewList(lists, GL_COMPILE);
        object->Draw(0);
        glEndList();
        glNewList(lists + 1, GL_COMPILE);
        object->Draw(4);
        glEndList();
        // The second pass replays the full-detail list after the low-detail one, which shows that
        // neither list leaves state behind that spoils the other.
        for (int pass = 0; pass < 2; ++pass) {
            Clear();
            glCallList(lists);
            ExpectColor(Pixel(kCentre, kCentre), Lit(c.color), 4);
            EXPECT_FALSE(IsBlack(Pixel(kDiagonal, kDiagonal)));
            Clear();
            glCallList(lists + 1);
            EXPECT_EQ(IsBlack(Pixel(kDiagonal, kDiagonal)), c.round);
        }
        glDeleteLists(lists, 2);
    }
}

TEST_F(PrimitiveDrawTest, ListedObjectsOfOneColourAllShowIt) {
    // Each cylinder restores the lighting group it pushed; the second must still set its material
    // when the list runs after another material was made current.
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    for (int x : {50, 150}) {
        // The cylinder is destroyed before the list is called, so the list must hold all it needs.
        // With diameter 60 the two span 20 to 80 and 120 to 180 and do not overlap.
        KxCyl cylinder(nullptr, 1);
        cylinder.SetSizeXYZ(60, 60, 10);
        cylinder.SetPositionXYZ(x, kCentre, 0);
        cylinder.SetColor(32);
        cylinder.Draw(0);
    }
    glEndList();
    KxColor red;
    red.SetIndex(37);
    red.Apply();
    glCallList(list);
    ExpectColor(Pixel(50, kCentre), Lit(32));
    ExpectColor(Pixel(150, kCentre), Lit(32));
    glDeleteLists(list, 1);
}

TEST_F(PrimitiveDrawTest, PickingPassesNameWhatWasHit) {
    constexpr GLuint kName = 7;
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        const auto object = c.make();
        for (int mode : {1, 2}) {
            // The name is pushed around the drawing, as a caller would do it; Pick then reports
            // that name for a hit and nullopt where nothing was drawn.
            const auto draw = [&] {
                glPushName(kName);
                object->Draw(mode);
                glPopName();
            };
            EXPECT_EQ(Pick(kCentre, kCentre, draw), kName) << mode;
            EXPECT_EQ(Pick(5, 5, draw), std::nullopt) << mode;
        }
    }
}

TEST_F(PrimitiveDrawTest, TransformMatchesTheOrientation) {
    // Besides ordinary directions, these cover straight down, where the turn from +z has no unique
    // axis, a length other than 1, and a direction almost but not quite straight down.
    const KxPoint3D directions[] = {{0, 0, 1, 0},  {1, 0, 0, 0},  {0, 1, 1, 0},    {-3, 2, -1, 0},
                                    {0, 0, -1, 0}, {0, 0, -9, 0}, {1e-7, 0, -1, 0}};
    for (const KxPoint3D& direction : directions) {
        SCOPED_TRACE(testing::Message() << direction.x << "," << direction.y << "," << direction.z);
        KxBox box(nullptr, 1);
        box.SetPositionXYZ(5, -6, 7);
        box.SetDirection(direction);
        box.SetAngle(25.0);
        // The expected values are those of the box alone, so the matrix must start as the
        // identity.
        glLoadIdentity();
        box.ApplyTransform();
        GLdouble transform[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, transform);
        KxGraphicObject::Matrix orientation;
        box.GetOrientation(orientation);
        // Both matrices are stored by columns: row r of column c is at 4 * c + r, and elements 12
        // to 14 hold the translation.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(transform[4 * c + r], orientation[4 * c + r], 1e-5) << r << "," << c;
        EXPECT_NEAR(transform[12], 5, 1e-9);
        EXPECT_NEAR(transform[13], -6, 1e-9);
        EXPECT_NEAR(transform[14], 7, 1e-9);
        // The third column is where the local z axis ends up. It must be the unit direction
        // whatever the angle: (0, 0, -9) gives (0, 0, -1).
        ExpectNear(KxPoint3D(transform[8], transform[9], transform[10], 0), direction.Normalized());
    }
    glLoadIdentity();
}

TEST_F(PrimitiveDrawTest, PointingDownShowsTheUndersideToTheViewer) {
    // A box pointing down -z is turned over: its local bottom face (z = 0) now faces the viewer.
    KxBox box(nullptr, 1);
    box.SetSizeXYZ(160, 160, 20);
    box.SetColor(37);
    // With the top hidden, the colour at the centre can only come from another face.
    box.HideFaces(KxBox::zTop);
    // The turn reverses y as well as z, so the box extends from 180 down to 20 and still covers
    // the centre.
    box.SetPositionXYZ(20, 180, 0);
    box.SetDirectionXYZ(0, 0, -1);
    box.Draw(0);
    ExpectColor(Pixel(kCentre, kCentre), Lit(37));
}

} // namespace

/*
 * Checks how a placed object, tried out through a box, turns its position, direction and angle
 * into world coordinates, and how that state passes through an archive. The first tests use
 * objects without an owner; one fixture then adds an owner whose placement is combined with the
 * child's, and another stores and loads through a scratch stream. Rotations are compared by their
 * columns, which are the images of the local axes. Damaged streams have to raise an error and
 * leave the loading object unchanged.
 */
#include "framework/core/KxStoredNumber.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/tests/GraphicsTestSupport.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace {

// Multiplies m by p as a sum of m's columns scaled by x, y and z, so (1, 0, 0) gives column 0. The
// w of p is not used as a factor.
KxPoint3D Apply(const KxGraphicObject::Matrix& m, const KxPoint3D& p) {
    return Column(m, 0).Scaled(p.x).Plus(Column(m, 1).Scaled(p.y)).Plus(Column(m, 2).Scaled(p.z));
}

TEST(KxGraphicObjectTest, FreshObjectDefaults) {
    const KxBox box(nullptr, 7);
    const KxPoint3D direction = box.GetDirection();
    EXPECT_EQ(direction.x, 0.0);
    EXPECT_EQ(direction.y, 0.0);
    EXPECT_EQ(direction.z, 1.0);
    ExpectNear(box.GetPosition(), KxPoint3D());
    EXPECT_EQ(box.GetAngle(), 0.0);
    EXPECT_EQ(box.GetDrawFlags(), 1);
    EXPECT_EQ(box.GetColor().GetIndex(), 0);
    EXPECT_EQ(box.GetActivePart(), 0);
    EXPECT_TRUE(box.GetName().empty());
    EXPECT_EQ(box.GetOwner(), nullptr);
}

TEST(KxGraphicObjectTest, SetColorOutsideThePaletteKeepsTheMaterial) {
    KxBox box(nullptr, 1);
    box.SetColor(37);
    // Number 20 lies in a palette gap: it is stored and returned, while the red diffuse of entry
    // 37 stays.
    EXPECT_EQ(box.SetColor(20), 20);
    EXPECT_EQ(box.GetColor().GetIndex(), 20);
    EXPECT_EQ(box.GetColor().GetDiffuse(), (KxColor::Rgba{0.8f, 0.0f, 0.0f, 1.0f}));
}

TEST(KxGraphicObjectTest, LocalToWorldWithoutOwnerIgnoresDirectionAndAngle) {
    KxBox box(nullptr, 1);
    box.SetPositionXYZ(1, 2, 3);
    box.SetDirectionXYZ(1, 0, 0);
    // Without an owner only the position is added, (1, 2, 3) + (1, 0, 0) = (2, 2, 3), at each of
    // these angles and although the direction is not the default one.
    for (double angle : {0.0, 45.0, 90.0}) {
        box.SetAngle(angle);
        ExpectNear(box.LocalToWorld(KxPoint3D(1, 0, 0, 0)), KxPoint3D(2, 2, 3, 0));
    }
}

// Directions with their own angles; the last ones point straight down, and nearly so.
const KxPoint3D kDirections[] = {
    {0, 0, 1, 0},     {1, 0, 0, 0},  {0, -1, 0, 0}, {1, 1, 1, 0},
    {-2, 3, -0.5, 0}, {0, 0, -1, 0}, {0, 0, -5, 0}, {1e-9, 0, -1, 0},
};

TEST(KxGraphicObjectTest, OrientationTiltsLocalZOntoTheDirection) {
    // The directions need not have unit length: (0, 0, -5) has to give the same z column as (0, 0,
    // -1). Close to straight down the cross product with z almost vanishes, so a tilt axis derived
    // from it is at its least reliable there.
    for (const KxPoint3D& direction : kDirections) {
        for (double angle : {0.0, 30.0, -120.0}) {
            SCOPED_TRACE(testing::Message()
                         << direction.x << "," << direction.y << "," << direction.z << " @" << angle);
            KxBox box(nullptr, 1);
            box.SetDirection(direction);
            box.SetAngle(angle);
            KxGraphicObject::Matrix m;
            box.GetOrientation(m);
            // The z column alone would not be enough: a matrix can have it right and still mirror
            // or skew the other two axes.
            ExpectProperRotation(m);
            ExpectNear(Column(m, 2), direction.Normalized());
        }
    }
}

TEST(KxGraphicObjectTest, AngleTurnsAboutTheDirection) {
    KxBox box(nullptr, 1);
    // The direction is still the default (0, 0, 1), so there is no tilt and a quarter turn takes x
    // to y.
    box.SetAngle(90.0);
    KxGraphicObject::Matrix m;
    box.GetOrientation(m);
    ExpectNear(Apply(m, KxPoint3D(1, 0, 0, 0)), KxPoint3D(0, 1, 0, 0));

    // Pointing along x: the tilt takes local x to -z, and the turn then carries it about x.
    box.SetDirectionXYZ(1, 0, 0);
    box.SetAngle(0.0);
    box.GetOrientation(m);
    ExpectNear(Apply(m, KxPoint3D(1, 0, 0, 0)), KxPoint3D(0, 0, -1, 0));
    // A quarter turn about x takes z to -y, so local x, which the tilt brought to -z, ends up at
    // y.
    box.SetAngle(90.0);
    box.GetOrientation(m);
    ExpectNear(Apply(m, KxPoint3D(1, 0, 0, 0)), KxPoint3D(0, 1, 0, 0));
}

TEST(KxGraphicObjectTest, StraightDownIsHalfATurnAboutX) {
    KxBox box(nullptr, 1);
    // For the exact opposite of z any horizontal axis would do for the half turn. The expected
    // columns fix the choice to x: x stays, y and z change sign.
    box.SetDirectionXYZ(0, 0, -1);
    KxGraphicObject::Matrix m;
    box.GetOrientation(m);
    ExpectNear(Column(m, 0), KxPoint3D(1, 0, 0, 0));
    ExpectNear(Column(m, 1), KxPoint3D(0, -1, 0, 0));
    ExpectNear(Column(m, 2), KxPoint3D(0, 0, -1, 0));
}

class OwnedObjectTest : public testing::Test {
protected:
    // Both objects get a position, a tilt and a turn, so leaving out any one of these steps
    // changes the results. The owner's direction is deliberately not of unit length.
    OwnedObjectTest() {
        m_owner.SetPositionXYZ(100, -50, 20);
        m_owner.SetDirectionXYZ(0, 1, 1);
        m_owner.SetAngle(35.0);
        m_child.SetPositionXYZ(3, 4, 5);
        m_child.SetDirectionXYZ(1, 0, 0);
        m_child.SetAngle(-20.0);
    }

    // Has to stand before m_child, which is given its address: members are built in this order and
    // destroyed in reverse, so the owner outlives the child.
    KxBox m_owner{nullptr, 1};
    KxBox m_child{&m_owner, 1};
};

TEST_F(OwnedObjectTest, WorldPositionAndDirectionGoThroughTheOwner) {
    KxGraphicObject::Matrix owner;
    m_owner.GetOrientation(owner);
    ExpectNear(m_child.GetWorldPosition(), m_owner.GetPosition().Plus(Apply(owner, KxPoint3D(3, 4, 5, 0))));
    // A direction is only turned by the owner. Adding the owner's position, as for a point, would
    // be wrong.
    ExpectNear(m_child.GetWorldDirection(), Apply(owner, KxPoint3D(1, 0, 0, 0)));
}

TEST_F(OwnedObjectTest, OrientationAppliesTheOwnersRotationAfterTheOwn) {
    KxGraphicObject::Matrix child;
    m_child.GetOrientation(child);
    ExpectProperRotation(child);
    ExpectNear(Column(child, 2), m_child.GetWorldDirection().Normalized());

    // The child's GetOrientation already includes the owner, so its own rotation is taken from a
    // box without an owner that has the same direction and angle.
    KxBox free(nullptr, 1);
    free.SetDirection(m_child.GetDirection());
    free.SetAngle(m_child.GetAngle());
    KxGraphicObject::Matrix own;
    free.GetOrientation(own);
    KxGraphicObject::Matrix owner;
    m_owner.GetOrientation(owner);
    // The local axes go through the child's rotation first and the owner's second. Rotations do
    // not commute, so the reverse order would give other columns.
    for (int c = 0; c < 3; ++c)
        ExpectNear(Column(child, c), Apply(owner, Column(own, c)));
}

TEST_F(OwnedObjectTest, LocalToWorldUsesTheComposedRotation) {
    KxGraphicObject::Matrix child;
    m_child.GetOrientation(child);
    const KxPoint3D local(7, -1, 2, 0);
    // Unlike an object without an owner, an owned one does turn the local point, by its own
    // rotation and the owner's together.
    ExpectNear(m_child.LocalToWorld(local), m_child.GetWorldPosition().Plus(Apply(child, local)));
}

TEST_F(OwnedObjectTest, SetWorldPositionRoundTrips) {
    for (const KxPoint3D& world :
         {KxPoint3D(0, 0, 0, 0), KxPoint3D(250, 10, -3, 0), KxPoint3D(-7, 8, 900, 1)}) {
        // The setter has to take away the owner's offset and undo its rotation to find the
        // position to keep; the getter then applies both again.
        m_child.SetWorldPosition(world);
        ExpectNear(m_child.GetWorldPosition(), world, 1e-4);
    }
}

class GraphicStreamTest : public testing::Test {
protected:
    // The values differ from field to field, and w is 1 in the direction but 0 in the position, so
    // fields exchanged on their way through the stream are noticed.
    static void Configure(KxBox& box) {
        box.SetDirection(KxPoint3D(0.5, -0.25, 2, 1));
        box.SetPosition(KxPoint3D(-10, 20.5, 1e6, 0));
        box.SetAngle(-33.25);
        box.SetColor(61);
    }

    // Compares without a tolerance, since doubles stored in binary have to come back unchanged.
    // The colour is left to the callers, because a version 1 stream does not carry it.
    static void ExpectSameStoredState(const KxBox& actual, const KxBox& expected) {
        for (const auto& [a, e] : {std::pair{actual.GetDirection(), expected.GetDirection()},
                                   std::pair{actual.GetPosition(), expected.GetPosition()}}) {
            EXPECT_EQ(a.x, e.x);
            EXPECT_EQ(a.y, e.y);
            EXPECT_EQ(a.z, e.z);
            EXPECT_EQ(a.w, e.w);
        }
        EXPECT_EQ(actual.GetAngle(), expected.GetAngle());
    }

    ScratchFile m_stream;
};

TEST_F(GraphicStreamTest, VersionTwoRoundTrips) {
    KxBox stored(nullptr, 1);
    Configure(stored);
    m_stream.Store([&](pf::Archive& archive) { stored.Serialize(archive); });
    // The version takes 4 bytes, each point 36 (a leading 4-byte number and four doubles), the
    // angle 8 and the colour index 4.
    EXPECT_EQ(m_stream.Length(), 4 + 36 + 36 + 8 + 4);

    KxBox loaded(nullptr, 1);
    m_stream.Load([&](pf::Archive& archive) { loaded.Serialize(archive); });
    ExpectSameStoredState(loaded, stored);
    EXPECT_EQ(loaded.GetColor().GetIndex(), 61);
    // The stream holds only the index of the colour, so loading has to fetch the material from the
    // palette again.
    EXPECT_EQ(loaded.GetColor().GetEmission(), stored.GetColor().GetEmission());
}

TEST_F(GraphicStreamTest, VersionOneRestoresPlacementAndKeepsTheColour) {
    KxBox expected(nullptr, 1);
    Configure(expected);
    m_stream.Store([&](pf::Archive& archive) {
        // Version 1 is written by hand: the same layout as version 2 up to the angle, with no
        // colour index after it.
        archive << int32_t{1};
        KxPoint3D direction = expected.GetDirection();
        KxPoint3D position = expected.GetPosition();
        direction.Serialize(archive);
        position.Serialize(archive);
        archive << expected.GetAngle();
    });

    KxBox loaded(nullptr, 1);
    // Differs from the stored object's 61 and from the default 0, so a colour that was loaded or
    // reset would show.
    loaded.SetColor(37);
    m_stream.Load([&](pf::Archive& archive) { loaded.Serialize(archive); });
    ExpectSameStoredState(loaded, expected);
    EXPECT_EQ(loaded.GetColor().GetIndex(), 37);
}

TEST_F(GraphicStreamTest, DamagedStreamsChangeNothing) {
    KxBox source(nullptr, 1);
    Configure(source);
    // A complete, valid record follows the unknown version, so the version number is the only
    // reason to refuse it.
    const auto unknownVersion = [&](pf::Archive& archive) {
        archive << int32_t{3};
        source.Serialize(archive);
    };
    // Announces version 2 but ends after the direction. The loader has read a good direction by
    // the time the data runs out, and still must not have applied it.
    const auto truncated = [&](pf::Archive& archive) {
        archive << int32_t{2};
        KxPoint3D direction = source.GetDirection();
        direction.Serialize(archive);
    };
    // Each lambda has a type of its own; wrapping them in std::function gives both pairs one type,
    // which the braced list needs.
    for (const auto& [store, cause] :
         {std::pair{std::function<void(pf::Archive&)>(unknownVersion), pf::ArchiveException::badSchema},
          std::pair{std::function<void(pf::Archive&)>(truncated), pf::ArchiveException::endOfFile}}) {
        m_stream.Store(store);
        KxBox loaded(nullptr, 1);
        loaded.SetColor(32);
        // A fresh box holds the default placement, which is what the loading box must still have
        // after the failure.
        const KxBox untouched(nullptr, 1);
        try {
            m_stream.Load([&](pf::Archive& archive) { loaded.Serialize(archive); });
            ADD_FAILURE() << "the damaged stream was accepted";
        } catch (const pf::ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), cause);
        }
        ExpectSameStoredState(loaded, untouched);
        EXPECT_EQ(loaded.GetColor().GetIndex(), 32);
    }
}

// Every number of the stream, by where it stands after the version and each point's leading number.
struct StoredField {
    const char* name;
    // Counted from the start of the stream. The version and the direction's leading number take 4
    // bytes each, so direction x stands at 8; the position begins at 40 and its x at 44.
    size_t offset;
    // The largest value the field accepts, itself included.
    double bound;
};
constexpr StoredField kStoredFields[] = {
    {"direction x", 8, kxstored::kPosition},  {"direction y", 16, kxstored::kPosition},
    {"direction z", 24, kxstored::kPosition}, {"direction w", 32, kxstored::kPosition},
    {"position x", 44, kxstored::kPosition},  {"position y", 52, kxstored::kPosition},
    {"position z", 60, kxstored::kPosition},  {"position w", 68, kxstored::kPosition},
    {"angle", 76, kxstored::kAngle},
};

// A value that is no number is refused by the archive itself, one beyond all reason for its field as a
// value out of range is; either changes nothing.
TEST_F(GraphicStreamTest, ANumberThatIsNoPlacementIsRefused) {
    KxBox source(nullptr, 1);
    Configure(source);
    const std::vector<uint8_t> stored =
        m_stream.Stored([&](pf::Archive& archive) { source.Serialize(archive); });
    for (const StoredField& field : kStoredFields) {
        double original = 0.0;
        // Copied rather than read through a pointer, since offsets such as 44 are not aligned for
        // a double. The value only serves the failure message below.
        std::memcpy(&original, stored.data() + field.offset, sizeof original);
        // The first three values are not finite and are for the archive to refuse. The other two
        // are ordinary doubles that get past it and have to be caught by the range check, once
        // above the bound and once far below zero.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), field.bound * 1.5, -1e300}) {
            SCOPED_TRACE(testing::Message() << field.name << " " << bad);
            // Starts from the intact bytes each time, so only one field is bad.
            std::vector<uint8_t> damaged = stored;
            std::memcpy(damaged.data() + field.offset, &bad, sizeof bad);
            KxBox loaded(nullptr, 1);
            const KxBox untouched(nullptr, 1);
            try {
                m_stream.Loaded(damaged, [&](pf::Archive& archive) { loaded.Serialize(archive); });
                ADD_FAILURE() << "the damaged stream was accepted";
            } catch (const char* text) {
                // The range check throws a plain string, not an archive exception, so the type of
                // what is caught tells which of the two checks refused the value.
                EXPECT_TRUE(std::isfinite(bad)) << "refused by the placement's check, not the archive's";
                EXPECT_STREQ(text, "Unknown file format!");
            } catch (const pf::ArchiveException& e) {
                EXPECT_FALSE(std::isfinite(bad));
                EXPECT_EQ(e.GetCause(), pf::ArchiveException::notANumber);
            }
            // Matters most for the angle, the last of these fields: direction and position have
            // been read by then and must not have been applied.
            ExpectSameStoredState(loaded, untouched);
        }
        // The bound itself is a value the field may hold.
        std::vector<uint8_t> atBound = stored;
        std::memcpy(atBound.data() + field.offset, &field.bound, sizeof field.bound);
        KxBox loaded(nullptr, 1);
        EXPECT_NO_THROW(m_stream.Loaded(atBound, [&](pf::Archive& archive) { loaded.Serialize(archive); }))
            << field.name << " was " << original;
    }
}

// A placement that is no number is never written: the store stops before the first byte.
TEST_F(GraphicStreamTest, APlacementThatIsNoNumberIsNotStored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::function<void(KxBox&)> damage[] = {
        [&](KxBox& box) { box.SetPosition(KxPoint3D(nan, 0, 0, 1)); },
        [&](KxBox& box) { box.SetDirection(KxPoint3D(0, 0, std::numeric_limits<double>::infinity(), 0)); },
        [&](KxBox& box) { box.SetAngle(nan); },
    };
    for (const auto& apply : damage) {
        KxBox box(nullptr, 1);
        // Makes all the other fields valid, so that the one value put in by apply is the only
        // cause of the refusal.
        Configure(box);
        apply(box);
        EXPECT_THROW(m_stream.Store([&](pf::Archive& archive) { box.Serialize(archive); }), KxNotANumber);
        // Not even the version number has gone out. The angle comes after both points in the
        // stream, so it has to be checked before they are written or a bad one would leave half a
        // record.
        EXPECT_EQ(m_stream.Length(), 0);
    }
}

} // namespace

/*
 * Pins down the arithmetic, comparison, rotation and storage of a point with four coordinates. The
 * fourth, w, takes no part in lengths or comparisons, but each operation has a rule for the w of
 * its result, so one table checks w alone and the other arithmetic tests look mainly at x, y and
 * z. The last tests carry points through the COM record, floats and archives, and compare the
 * doubles bit by bit where they must survive unchanged.
 */
#include "framework/core/KxPoint3D.h"

#include "testsupport/ScratchFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

// Leaves w out, so a test that cares about w has to check it separately.
void ExpectNear(const KxPoint3D& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
    EXPECT_NEAR(actual.z, z, 1e-12);
}

// One row of the w table: an operation on two points and the w its result must have.
struct WRule {
    const char* operation;
    std::function<KxPoint3D(const KxPoint3D&, const KxPoint3D&)> apply;
    double w;
};

TEST(KxPoint3D, NewPointsTakeWFromTheOperationThatBuiltThem) {
    // The values 7 and 9 differ from each other and from the 0 and 1 that operations set
    // themselves, so the result shows whether w was computed, kept from the first point or taken
    // from the second.
    const KxPoint3D a(1, 2, 3, 7);
    const KxPoint3D b(4, 5, 6, 9);
    // The operands arrive as const references, so the rows for Add and CrossAssign work on a copy.
    // Those keep the w of the point they change. Normalizing a zero vector also keeps w, here 5,
    // while a normal one gets 0.
    const WRule rules[] = {
        {"default", [](auto&, auto&) { return KxPoint3D(); }, 0.0},
        {"Plus", [](auto& p, auto& q) { return p.Plus(q); }, 1.0},
        {"Minus", [](auto& p, auto& q) { return p.Minus(q); }, 1.0},
        {"Multiplied", [](auto& p, auto& q) { return p.Multiplied(q); }, 1.0},
        {"Scaled", [](auto& p, auto&) { return p.Scaled(2.0); }, 1.0},
        {"Negated", [](auto& p, auto&) { return p.Negated(); }, 1.0},
        {"Cross", [](auto& p, auto& q) { return p.Cross(q); }, 0.0},
        {"Normalized", [](auto& p, auto&) { return p.Normalized(); }, 0.0},
        {"Rotated", [](auto& p, auto& q) { return p.Rotated(q, 0.3); }, 0.0},
        {"Normalized zero", [](auto&, auto&) { return KxPoint3D(0, 0, 0, 5).Normalized(); }, 5.0},
        {"copy", [](auto& p, auto&) { return KxPoint3D(p); }, 7.0},
        {"Add", [](auto& p, auto& q) { return KxPoint3D(p).Add(q); }, 7.0},
        {"CrossAssign", [](auto& p, auto& q) { return KxPoint3D(p).CrossAssign(q); }, 7.0},
        {"Assign", [](auto&, auto& q) { return KxPoint3D().Assign(q); }, 9.0},
    };
    for (const WRule& rule : rules)
        EXPECT_EQ(rule.apply(a, b).w, rule.w) << rule.operation;
}

TEST(KxPoint3D, ArithmeticValues) {
    const KxPoint3D a(1, 2, 3, 0);
    const KxPoint3D b(4, -5, 6, 0);
    ExpectNear(a.Plus(b), 5, -3, 9);
    ExpectNear(a.Minus(b), -3, 7, -3);
    ExpectNear(a.Multiplied(b), 4, -10, 18);
    ExpectNear(a.Scaled(-2), -2, -4, -6);
    ExpectNear(a.Negated(), -1, -2, -3);
    ExpectNear(KxPoint3D(1, 2, 3, 0).Add(b), 5, -3, 9);
    ExpectNear(KxPoint3D(1, 0, 0, 0).Cross(KxPoint3D(0, 1, 0, 0)), 0, 0, 1);
    // The x part is 2 * 6 - 3 * -5 = 27, y is 3 * 4 - 1 * 6 = 6 and z is 1 * -5 - 2 * 4 = -13.
    ExpectNear(a.Cross(b), 27, 6, -13);
    // The in-place form must not use a coordinate it has already overwritten: with x already 27, y
    // would come out as 3 * 4 - 27 * 6 = -150.
    ExpectNear(KxPoint3D(1, 2, 3, 0).CrossAssign(b), 27, 6, -13);
    // The root of 9 + 16 + 144 is 13; the w of 100 must not count.
    EXPECT_DOUBLE_EQ(KxPoint3D(3, 4, 12, 100).Length(), 13.0);
    ExpectNear(KxPoint3D(3, 4, 12, 0).Normalized(), 3.0 / 13, 4.0 / 13, 12.0 / 13);
    ExpectNear(KxPoint3D().Normalized(), 0, 0, 0);
}

TEST(KxPoint3D, SubtractsInPlaceAndScalesFromTheLeft) {
    KxPoint3D a(1, 2, 3, 7);
    // Comparing addresses proves that the operator returns the point itself and not a copy.
    EXPECT_EQ(&(a -= KxPoint3D(4, -5, 6, 0)), &a);
    ExpectNear(a, -3, 7, -3);
    EXPECT_EQ(a.w, 7) << "only x, y and z change";
    const KxPoint3D scaled = 2.5 * KxPoint3D(1, -2, 4, 0);
    ExpectNear(scaled, 2.5, -5, 10);
    EXPECT_EQ(scaled.w, 1);
}

// Points count as different once one coordinate is 0.0005 away or more.
TEST(KxPoint3D, DiffersOnlyBeyondHalfAThousandth) {
    const KxPoint3D base(1, 2, 3, 0);
    struct Case {
        KxPoint3D other;
        bool differs;
    };
    // The limit applies to each coordinate, not to the distance. In the second row all three are
    // off by 0.0004999, about 0.00087 in a straight line, and the points still count as equal. The
    // first row shows that w is ignored.
    const Case cases[] = {
        {KxPoint3D(1, 2, 3, 9), false},     {KxPoint3D(1.0004999, 2.0004999, 2.9995001, 0), false},
        {KxPoint3D(1.0005, 2, 3, 0), true}, {KxPoint3D(1, 1.9995, 3, 0), true},
        {KxPoint3D(1, 2, 3.01, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base != c.other, c.differs) << c.other.x << " " << c.other.y << " " << c.other.z;
}

struct RotationCase {
    KxPoint3D point, axis;
    double angle;
    double x, y, z;
};

TEST(KxPoint3D, RotationIsRightHandedAboutTheNormalisedAxis) {
    const double quarter = std::numbers::pi / 2;
    // The axis of length 5 shows that only its direction matters. A third of a turn about (1, 1,
    // 1) moves x onto y. A zero axis cannot be normalized, so only the cosine part remains:
    // cos(60°) = 0.5 turns (2, 3, 4) into (1, 1.5, 2).
    const RotationCase cases[] = {
        {{1, 0, 0, 0}, {0, 0, 1, 0}, quarter, 0, 1, 0},
        {{1, 0, 0, 0}, {0, 1, 0, 0}, quarter, 0, 0, -1},
        {{0, 1, 0, 0}, {5, 0, 0, 0}, quarter, 0, 0, 1},
        {{1, 0, 0, 0}, {1, 1, 1, 0}, 2 * std::numbers::pi / 3, 0, 1, 0},
        {{2, 3, 4, 0}, {0, 0, 0, 0}, std::numbers::pi / 3, 1, 1.5, 2},
    };
    for (const RotationCase& c : cases)
        ExpectNear(c.point.Rotated(c.axis, c.angle), c.x, c.y, c.z);
}

TEST(KxPoint3D, ConvertsToAndFromTheComRecordAndFloats) {
    const KxPoint3D point(1.25, -2.5, 3.75, 1.0);
    POINT3D record{};
    point.ToComPoint(&record);
    EXPECT_EQ(record.x, 1.25);
    EXPECT_EQ(record.w, 1.0);
    const KxPoint3D back(record);
    // Compares from the address of x over four doubles, which relies on x, y, z and w lying next
    // to each other. The object's own address would not do, since the class has virtual functions.
    EXPECT_EQ(std::memcmp(&back.x, &point.x, 4 * sizeof(double)), 0);
    float values[4];
    point.ToFloat4(values);
    EXPECT_EQ(values[0], 1.25f);
    EXPECT_EQ(values[1], -2.5f);
    EXPECT_EQ(values[2], 3.75f);
    EXPECT_EQ(values[3], 1.0f);
}

TEST(KxPoint3D, StoresVersionThenFourDoublesAndReadsThemBackBitIdentical) {
    ScratchFile scratch;
    // These values expose a lossy round trip: 0.1 has no exact binary form, negative zero equals
    // zero under ==, and the third is the next double after 1.
    KxPoint3D point(0.1, -0.0, std::nextafter(1.0, 2.0), 1.0);
    std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { point.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 0}));

    bytes[0] = 0x7F; // the leading number is not examined
    KxPoint3D read(9, 9, 9, 9);
    scratch.Loaded(bytes, [&](pf::Archive& ar) { read.Serialize(ar); });
    EXPECT_EQ(std::memcmp(&read.x, &point.x, 4 * sizeof(double)), 0);

    // What is left is the version, three whole doubles and 2 bytes of the fourth. Serialize
    // therefore has to read all four before it changes the point.
    bytes.resize(30);
    KxPoint3D untouched(9, 9, 9, 9);
    scratch.Loaded(bytes,
                   [&](pf::Archive& ar) { EXPECT_THROW(untouched.Serialize(ar), pf::ArchiveException); });
    EXPECT_EQ(untouched.x, 9.0) << "a short stream leaves the point as it was";
}

TEST(KxPoint3D, TravelsThroughAnArchiveAsAnObject) {
    ScratchFile scratch;
    const KxPoint3D point(1, 2, 3, 1);
    std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { ar.WriteObject(&point); });
    scratch.Loaded(bytes, [&](pf::Archive& ar) {
        std::unique_ptr<pf::Object> object = ar.ReadObject();
        // The cast succeeds only if the archive rebuilt the stored class and not just some object.
        auto* read = dynamic_cast<KxPoint3D*>(object.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::memcmp(&read->x, &point.x, 4 * sizeof(double)), 0);
    });
}

} // namespace

// The flexible tube: its curves, slack rules, meshes, seam and stored record.
#include "framework/lines/KxFlexCyl.h"

#include "LineTestSupport.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const KxPoint3D kX(1, 0, 0, 0);
const KxPoint3D kUp(0, 0, 1, 0);
const KxPoint3D kDown(0, 0, -1, 0);

using linetest::ExpectPoint;

double Distance(const KxPoint3D& a, const KxPoint3D& b) {
    return a.Minus(b).Length();
}

// A tube between two points with its directions, rebuilt.
std::unique_ptr<KxFlexCyl> Tube(const KxPoint3D& start, const KxPoint3D& startDirection, const KxPoint3D& end,
                                const KxPoint3D& endDirection, bool stepped = true,
                                const KxPoint3D& bend = KxPoint3D()) {
    auto tube = std::make_unique<KxFlexCyl>(nullptr, 1);
    tube->SetStartPoint(start);
    tube->SetStartDirection(startDirection);
    tube->SetEndPoint(end);
    tube->SetEndDirection(endDirection);
    tube->SetSteppedSlack(stepped);
    tube->SetBendOffset(bend);
    tube->Rebuild();
    return tube;
}

TEST(KxFlexCylTest, ControlPointsFollowTheTangentsOverHalfTheSpareLength) {
    KxPoint3D points[KxFlexCyl::kMaxControlPoints];
    // 150 apart with the slack 300: half of 150 spare on each side, and 2 x half is not above 150.
    const int n =
        KxFlexCyl::MakeControlPoints(KxPoint3D(), kX, KxPoint3D(150, 0, 0, 0), kX, 1.0, 300.0, points);
    ASSERT_EQ(n, 4);
    ExpectPoint(points[0], 0, 0, 0);
    ExpectPoint(points[1], 75, 0, 0);
    ExpectPoint(points[2], 75, 0, 0);
    ExpectPoint(points[3], 150, 0, 0);
}

TEST(KxFlexCylTest, AFifthControlPointLoopsTheCurveAcross) {
    struct Case {
        KxPoint3D start;
        KxPoint3D end;
        KxPoint3D startDirection;
        double a;
        double slack;
        int count;
    };
    const KxPoint3D along(100, 0, 0, 0);
    const Case cases[] = {
        {KxPoint3D(), along, kX.Negated(), 1.0, 100.0, 5}, // leaving away from the end
        {KxPoint3D(), along, kX, -0.9, 100.0, 5},          // towards the end, entering it backwards
        {KxPoint3D(), along, kX, -0.7, 100.0, 4},          //
        {KxPoint3D(), along, kUp, 0.6, 301.0, 5},          // parallel tangents and much to spare
        {KxPoint3D(), along, kUp, 0.6, 200.0, 4},          // parallel tangents, little to spare
        {KxPoint3D(), along, kUp, 0.4, 301.0, 4},          //
    };
    for (const Case& c : cases) {
        KxPoint3D points[KxFlexCyl::kMaxControlPoints];
        EXPECT_EQ(KxFlexCyl::MakeControlPoints(c.start, c.startDirection, c.end, kUp, c.a, c.slack, points),
                  c.count)
            << c.startDirection.x << " " << c.a << " " << c.slack;
    }
    // The middle point stands off the chord, across both the chord and the start tangent's plane.
    KxPoint3D points[KxFlexCyl::kMaxControlPoints];
    KxFlexCyl::MakeControlPoints(KxPoint3D(), kX.Negated(), along, kX, 1.0, 300.0, points);
    ExpectPoint(points[1], -100, 0, 0);
    ExpectPoint(points[3], 0, 0, 0);
    // A start tangent along the chord leans nowhere: the loop hangs below the chord by half the spare
    // length instead of folding back along it.
    ExpectPoint(points[2], -50, 0, -100);
    // Ends one above the other, the upper entered from above: the loop stands off the vertical chord
    // instead of running up past the upper end and back down onto it.
    ASSERT_EQ(
        KxFlexCyl::MakeControlPoints(KxPoint3D(), kUp, KxPoint3D(0, 0, 100, 0), kDown, -1.0, 300.0, points),
        5);
    EXPECT_NEAR(std::hypot(points[2].x, points[2].y), 100.0, 1e-9);
}

TEST(KxFlexCylTest, SamplesRunAlongTheBezierCurveToItsLastPoint) {
    const KxPoint3D controls[] = {KxPoint3D(0, 0, 0, 0), KxPoint3D(0, 100, 0, 0), KxPoint3D(100, 100, 0, 0),
                                  KxPoint3D(100, 0, 0, 0)};
    KxPoint3D samples[5];
    KxFlexCyl::SampleCurve(controls, 4, 5, samples);
    ExpectPoint(samples[0], 0, 0, 0);
    ExpectPoint(samples[2], 50, 75, 0); // the cubic's middle: (P0 + 3 P1 + 3 P2 + P3) / 8
    ExpectPoint(samples[1], 15.625, 56.25, 0);
    ExpectPoint(samples[4], 100, 0, 0);
    double knots[8];
    KxFlexCyl::MakeKnots(4, knots);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(knots[i], i < 4 ? 0.0 : 1.0);
    // The basis values at any t add up to one.
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += KxFlexCyl::BasisValue(i, 4, 0.3, knots);
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(KxFlexCylTest, TheWholeTubeTakesItsSlackFromTheDistanceBetweenItsEnds) {
    struct Case {
        double distance;
        double slack;
    };
    const Case cases[] = {{199.99, 300.0}, {200.0, 700.0}, {499.0, 700.0}, {800.0, 1200.0}};
    for (const Case& c : cases) {
        KxFlexCyl tube(nullptr, 1);
        tube.SetEndPoint(KxPoint3D(c.distance, 0, 0, 0));
        tube.SetEndDirection(kDown);
        tube.SetSteppedSlack(false);
        tube.Rebuild();
        // Unstepped halves take twice their length; the whole tube's rule shows in its middle, which
        // sags further with more slack.
        const KxPoint3D middle = tube.GetMiddlePoint();
        KxPoint3D controls[KxFlexCyl::kMaxControlPoints];
        const int n = KxFlexCyl::MakeControlPoints(KxPoint3D(), kUp, KxPoint3D(c.distance, 0, 0, 0), kDown,
                                                   -1.0, c.slack, controls);
        KxPoint3D samples[KxFlexCyl::kFineSamples];
        KxFlexCyl::SampleCurve(controls, n, KxFlexCyl::kFineSamples, samples);
        SCOPED_TRACE(c.distance);
        const KxPoint3D& expected = samples[KxFlexCyl::kFineSamples / 2];
        ExpectPoint(middle, expected.x, expected.y, expected.z, 1e-6);
    }
}

TEST(KxFlexCylTest, SteppedHalvesTakeStepsAndALongHalfOneAndAHalfTimesItsLength) {
    struct Case {
        double distance;
        double slack;
    };
    // The slack left is the second half's: a half below 100 takes 150 (from 75 on, where twice a
    // shorter half's length falls short of it), below 250 takes 350.
    const Case cases[] = {
        {170.0, 150.0}, // halves of 85
        {400.0, 350.0}, // halves of 200
    };
    for (const Case& c : cases) {
        const auto tube = Tube(KxPoint3D(), kX, KxPoint3D(c.distance, 0, 0, 0), kX, true);
        EXPECT_DOUBLE_EQ(tube->GetSlackLength(), c.slack) << c.distance;
    }
    // A longer half takes 1.5 times its own length, whatever the step before it left: not the whole
    // tube's 1.5 x 1200 for a half of about 600, a loop three times its length, nor a short first
    // half's 350 for a second half of about 1050, less than its length.
    for (const double bend : {0.0, -450.0}) {
        const auto tube = Tube(KxPoint3D(), kX, KxPoint3D(1200, 0, 0, 0), kX, true, KxPoint3D(bend, 0, 0, 0));
        const double half = Distance(tube->GetMiddlePoint(), KxPoint3D(1200, 0, 0, 0));
        EXPECT_GT(half, 250.0) << bend;
        EXPECT_NEAR(tube->GetSlackLength(), 1.5 * half, 1e-9) << bend;
    }
    const auto unstepped = Tube(KxPoint3D(), kX, KxPoint3D(1200, 0, 0, 0), kX, false);
    EXPECT_NEAR(unstepped->GetSlackLength(),
                2.0 * Distance(unstepped->GetMiddlePoint(), KxPoint3D(1200, 0, 0, 0)), 1e-9);
}

TEST(KxFlexCylTest, RingsLieAtTwiceTheSizeAroundTheCurveAndTheHalvesShareTheirSeam) {
    KxFlexCyl tube(nullptr, 1);
    tube.SetSize(6.25);
    tube.SetStartPoint(KxPoint3D(0, 0, 57, 0));
    tube.SetStartDirection(kUp);
    tube.SetEndPoint(KxPoint3D(600, 300, 57, 0));
    tube.SetEndDirection(kDown);
    tube.Rebuild();
    const KxFlexCyl::Mesh& whole = tube.GetWholeMesh();
    ASSERT_EQ(whole.points.size(), static_cast<size_t>(KxFlexCyl::kFineSamples * KxFlexCyl::kFineRing));
    for (int ring = 0; ring < KxFlexCyl::kFineSamples; ++ring) {
        KxPoint3D centre;
        for (int j = 0; j < KxFlexCyl::kFineRing; ++j)
            centre.Add(whole.points[static_cast<size_t>(ring * KxFlexCyl::kFineRing + j)]);
        centre = centre.Scaled(1.0 / KxFlexCyl::kFineRing);
        for (int j = 0; j < KxFlexCyl::kFineRing; ++j) {
            const auto index = static_cast<size_t>(ring * KxFlexCyl::kFineRing + j);
            EXPECT_NEAR(Distance(whole.points[index], centre), 12.5, 1e-6) << ring;
            EXPECT_NEAR(whole.normals[index].Length(), 1.0, 1e-9);
        }
    }
    const struct {
        const KxFlexCyl::Mesh& first;
        const KxFlexCyl::Mesh& second;
        int samples;
        int ring;
    } halves[] = {
        {tube.GetFineHalf(0), tube.GetFineHalf(1), KxFlexCyl::kFineSamples / 2, KxFlexCyl::kFineRing},
        {tube.GetCoarseHalf(0), tube.GetCoarseHalf(1), KxFlexCyl::kCoarseSamples / 2,
         KxFlexCyl::kCoarseRing}};
    for (const auto& half : halves) {
        for (int j = 0; j < half.ring; ++j) {
            const KxPoint3D& seam =
                half.first.points[static_cast<size_t>((half.samples - 1) * half.ring + j)];
            bool shared = false;
            for (int k = 0; k < half.ring; ++k)
                shared = shared || Distance(seam, half.second.points[static_cast<size_t>(k)]) == 0.0;
            EXPECT_TRUE(shared) << j;
        }
    }
}

// Where the ends and their directions line up, three neighbouring samples give no plane to set a
// ring across, and a loop no side to stand off to: the tube must still be a tube of its size that
// runs from end to end.
TEST(KxFlexCylTest, TheTubeKeepsItsThicknessAndItsEndsWhereItsEndsLineUp) {
    const KxPoint3D y(0, 1, 0, 0);
    const KxPoint3D tilted(0, -0.258819, 0.965926, 0);
    struct Case {
        const char* what;
        KxPoint3D start;
        KxPoint3D startDirection;
        KxPoint3D end;
        KxPoint3D endDirection;
    };
    const Case cases[] = {
        {"ports one above the other", KxPoint3D(), kUp, KxPoint3D(0, 0, 100, 0), kDown},
        {"ports facing, close", KxPoint3D(), kX, KxPoint3D(100, 0, 0, 0), kX},
        {"ports facing, a taut hose", KxPoint3D(), kX, KxPoint3D(180, 0, 0, 0), kX},
        {"ports facing, far", KxPoint3D(), y, KxPoint3D(0, 600, 0, 0), y},
        {"leaving away from the end", KxPoint3D(), kX.Negated(), KxPoint3D(100, 0, 0, 0), kX},
        {"a bench's ports, end on to the view", KxPoint3D(-1.2, 3233.6, 899.7, 0), tilted,
         KxPoint3D(-0.5, 3662.3, 921.5, 0), kDown},
    };
    constexpr double kSize = 6.25;
    for (const Case& c : cases) {
        for (const bool stepped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (stepped ? ", stepped" : ""));
            const auto tube = Tube(c.start, c.startDirection, c.end, c.endDirection, stepped);
            tube->SetSize(kSize);
            tube->Rebuild();
            EXPECT_NEAR(tube->GetMiddleDirection().Length(), 1.0, 1e-9);
            const struct {
                const KxFlexCyl::Mesh& first;
                const KxFlexCyl::Mesh& second;
                int samples;
                int ring;
            } meshes[] = {{tube->GetFineHalf(0), tube->GetFineHalf(1), KxFlexCyl::kFineSamples / 2,
                           KxFlexCyl::kFineRing},
                          {tube->GetCoarseHalf(0), tube->GetCoarseHalf(1), KxFlexCyl::kCoarseSamples / 2,
                           KxFlexCyl::kCoarseRing}};
            for (const auto& mesh : meshes) {
                const auto centre = [&](const KxFlexCyl::Mesh& half, int sample) {
                    KxPoint3D sum;
                    for (int j = 0; j < mesh.ring; ++j)
                        sum.Add(half.points[static_cast<size_t>(sample * mesh.ring + j)]);
                    return sum.Scaled(1.0 / mesh.ring);
                };
                // The first half's last ring is made of points of the second half's first.
                double worst = 0.0;
                for (const KxFlexCyl::Mesh* half : {&mesh.first, &mesh.second}) {
                    const int rings = half == &mesh.first ? mesh.samples - 1 : mesh.samples;
                    for (int sample = 0; sample < rings; ++sample) {
                        const KxPoint3D middle = centre(*half, sample);
                        for (int j = 0; j < mesh.ring; ++j) {
                            const KxPoint3D& point =
                                half->points[static_cast<size_t>(sample * mesh.ring + j)];
                            worst = std::max(worst, std::abs(Distance(point, middle) - 2.0 * kSize));
                        }
                    }
                }
                EXPECT_LT(worst, 1e-6) << mesh.ring << " points a ring";
                const KxPoint3D first = centre(mesh.first, 0);
                const KxPoint3D last = centre(mesh.second, mesh.samples - 1);
                ExpectPoint(first, c.start.x, c.start.y, c.start.z, 1e-6);
                ExpectPoint(last, c.end.x, c.end.y, c.end.z, 1e-6);
            }
        }
    }
}

TEST(KxFlexCylTest, TheMiddleIsPushedByTheBendAndTheDragUntilTheDragIsCommitted) {
    const auto made = Tube(KxPoint3D(), kUp, KxPoint3D(400, 0, 0, 0), kDown);
    KxFlexCyl& tube = *made;
    const KxPoint3D rest = tube.GetMiddlePoint();
    tube.SetBendOffset(KxPoint3D(0, 10, 0, 0));
    tube.SetDragOffset(KxPoint3D(5, 0, 0, 0));
    tube.Rebuild();
    ExpectPoint(tube.GetMiddlePoint(), rest.x + 5, rest.y + 10, rest.z);
    tube.CommitDragOffset();
    ExpectPoint(tube.GetBendOffset(), 5, 10, 0);
    ExpectPoint(tube.GetDragOffset(), 0, 0, 0);
    tube.Rebuild();
    ExpectPoint(tube.GetMiddlePoint(), rest.x + 5, rest.y + 10, rest.z);
}

// Two neighbouring jacks, both facing up, a short span apart: the wire between them is a low arc no
// taller than the span, bending smoothly (the step's slack stood it up as a spike five times taller).
// A span of a metre still takes its full slack.
TEST(KxFlexCylTest, AShortSpanIsALowSmoothArc) {
    for (const double span : {6.0, 12.0, 20.0, 45.0, 90.0}) {
        SCOPED_TRACE(span);
        const auto tube = Tube(KxPoint3D(), kUp, KxPoint3D(span, 0, 0, 0), kDown);
        std::vector<KxPoint3D> centres;
        for (int half = 0; half < 2; ++half) {
            const KxFlexCyl::Mesh& mesh = tube->GetFineHalf(half);
            for (int l = 0; l < KxFlexCyl::kFineSamples / 2; ++l) {
                KxPoint3D centre(0, 0, 0, 1);
                for (int j = 0; j < KxFlexCyl::kFineRing; ++j)
                    centre.Add(mesh.points[static_cast<size_t>(l * KxFlexCyl::kFineRing + j)]);
                centres.push_back(centre.Scaled(1.0 / KxFlexCyl::kFineRing));
            }
        }
        double top = 0.0;
        for (const KxPoint3D& centre : centres)
            top = std::max(top, centre.z);
        EXPECT_GT(top, 0.0) << "the wire rises off its jacks";
        EXPECT_LE(top, std::max(span, 20.0)) << "the arc stands no taller than its span";
        for (size_t i = 2; i < centres.size(); ++i) {
            const KxPoint3D a = centres[i - 1].Minus(centres[i - 2]);
            const KxPoint3D b = centres[i].Minus(centres[i - 1]);
            if (a.Length() < 1e-9 || b.Length() < 1e-9) continue;
            const double turn = std::acos(std::clamp(
                (a.x * b.x + a.y * b.y + a.z * b.z) / (a.Length() * b.Length()), -1.0, 1.0));
            EXPECT_LT(turn, 1.0) << "a sharp corner at sample " << i;
        }
    }
    const auto metre = Tube(KxPoint3D(), kUp, KxPoint3D(1000, 0, 0, 0), kDown);
    EXPECT_GT(metre->GetMiddlePoint().z, 100.0);
}

TEST(KxFlexCylTest, CoincidentEndsGiveFiniteGeometry) {
    const auto tube = Tube(KxPoint3D(), kUp, KxPoint3D(), kUp);
    for (const KxPoint3D& point : tube->GetWholeMesh().points)
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    EXPECT_TRUE(std::isfinite(tube->GetMiddlePoint().z));
}

TEST(KxFlexCylTest, NearestPointTakesTheFirstOfEquals) {
    const std::vector<KxPoint3D> points{KxPoint3D(9, 9, 9, 0), KxPoint3D(1, 0, 0, 0), KxPoint3D(-1, 0, 0, 0),
                                        KxPoint3D(0, 0.5, 0, 0)};
    EXPECT_EQ(KxFlexCyl::NearestPoint(points, 1, 2, KxPoint3D()), 1);
    EXPECT_EQ(KxFlexCyl::NearestPoint(points, 1, 3, KxPoint3D()), 3);
    EXPECT_EQ(KxFlexCyl::NearestPoint(points, 0, 1, KxPoint3D()), 0);
}

class KxFlexCylRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/quor-flexcyl-XXXXXX";
        const int handle = mkstemp(name);
        ASSERT_GE(handle, 0);
        close(handle);
        m_path = name;
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    template <class Write> void WriteFile(Write&& write) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        write(archive);
        archive.Close();
    }
    void ReadInto(KxFlexCyl& tube) {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        tube.Serialize(archive);
    }
    // A version 1 record: the tube's fields without the graphic-object record.
    static void WriteVersion(pf::Archive& archive, int32_t version, int32_t count) {
        archive << version << uint8_t{0};
        for (int i = 0; i < 8; ++i)
            KxPoint3D(i, 2 * i, 3 * i, 0).Serialize(archive);
        archive << 555.0 << 6.25 << count;
    }

    std::string m_path;
};

TEST_F(KxFlexCylRecordTest, ARecordReadsBackEveryField) {
    const auto made = Tube(KxPoint3D(1, 2, 3, 0), kUp, KxPoint3D(400, 5, 6, 0), kDown, false);
    KxFlexCyl& stored = *made;
    stored.SetSize(6.25);
    stored.SetBendOffset(KxPoint3D(7, 8, 9, 0));
    stored.SetDragOffset(KxPoint3D(1, 1, 1, 0));
    stored.SetColor(37);
    WriteFile([&](pf::Archive& archive) { stored.Serialize(archive); });
    KxFlexCyl loaded(nullptr, 1);
    ReadInto(loaded);
    EXPECT_FALSE(loaded.IsSteppedSlack());
    ExpectPoint(loaded.GetMiddlePoint(), stored.GetMiddlePoint().x, stored.GetMiddlePoint().y,
                stored.GetMiddlePoint().z, 0.0);
    ExpectPoint(loaded.GetMiddleDirection(), stored.GetMiddleDirection().x, stored.GetMiddleDirection().y,
                stored.GetMiddleDirection().z, 0.0);
    ExpectPoint(loaded.GetBendOffset(), 7, 8, 9, 0.0);
    ExpectPoint(loaded.GetDragOffset(), 1, 1, 1, 0.0);
    EXPECT_EQ(loaded.GetSlackLength(), stored.GetSlackLength());
    EXPECT_EQ(loaded.GetSize(), 6.25);
    EXPECT_EQ(loaded.GetControlPointCount(), stored.GetControlPointCount());
    EXPECT_EQ(loaded.GetColorIndex(), 37);
    // The ends and directions came back too: the same shape is rebuilt.
    stored.Rebuild();
    loaded.Rebuild();
    ExpectPoint(loaded.GetMiddlePoint(), stored.GetMiddlePoint().x, stored.GetMiddlePoint().y,
                stored.GetMiddlePoint().z, 1e-9);
}

TEST_F(KxFlexCylRecordTest, VersionOneHasNoGraphicRecord) {
    WriteFile([](pf::Archive& archive) {
        WriteVersion(archive, 1, 5);
        archive << int32_t{4711};
    });
    KxFlexCyl tube(nullptr, 1);
    tube.SetColor(40);
    pf::File file(m_path, pf::File::modeRead);
    pf::Archive archive(file, pf::Archive::load);
    tube.Serialize(archive);
    int32_t next = 0;
    archive >> next;
    EXPECT_EQ(next, 4711);
    ExpectPoint(tube.GetBendOffset(), 6, 12, 18, 0.0);
    EXPECT_EQ(tube.GetSlackLength(), 555.0);
    EXPECT_EQ(tube.GetControlPointCount(), 5);
    EXPECT_EQ(tube.GetColorIndex(), 40);
}

TEST_F(KxFlexCylRecordTest, AForeignVersionOrControlPointCountChangesNothing) {
    struct Case {
        int32_t version;
        int32_t count;
    };
    const Case cases[] = {{3, 4}, {0, 4}, {1, 7}};
    for (const Case& c : cases) {
        WriteFile([&](pf::Archive& archive) { WriteVersion(archive, c.version, c.count); });
        KxFlexCyl tube(nullptr, 1);
        try {
            ReadInto(tube);
            ADD_FAILURE() << "read version " << c.version << " with " << c.count << " points";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
        EXPECT_EQ(tube.GetSlackLength(), 300.0);
        ExpectPoint(tube.GetBendOffset(), 0, 0, 0, 0.0);
    }
}

} // namespace

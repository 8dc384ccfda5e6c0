#include "framework/lines/KxFlexCyl.h"
#include "framework/core/KxPoint3DMath.h"
#include "framework/core/KxUnknownFormat.h"

#include "framework/core/KxStoredNumber.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kStreamVersion = 2;
constexpr int32_t kVersionWithoutGraphic = 1;
constexpr int kPickingMode = 4;

// Slack lengths of the whole tube by the distance between its ends.
constexpr double kShortDistance = 200.0;
constexpr double kMediumDistance = 500.0;
constexpr double kShortSlack = 300.0;
constexpr double kMediumSlack = 700.0;
constexpr double kLongSlackFactor = 1.5;

// The stepped rule of one half: a short half, a medium half, and a longer one takes the whole
// tube's long rule on its own length. Keeping the slack the step before left gave a half of a long
// wire three times its length, a loop that rose out of the view, and one after a short half less
// than its length.
constexpr double kShortHalf = 100.0;
constexpr double kMediumHalf = 250.0;
constexpr double kShortHalfSlack = 150.0;
constexpr double kMediumHalfSlack = 350.0;

// A span shorter than half its step's slack takes twice its length instead, at least
// its length and twice the least rise: the step's slack over a short span stood up as a loop many
// times taller than the span, and two neighbouring jacks were joined by a tall spike.
constexpr double kShortSpanFactor = 2.0;
constexpr double kLeastRise = 4.0;

double ShortSpanSlack(double length, double stepSlack) {
    return std::min(stepSlack, std::max(kShortSpanFactor * length, length + 2.0 * kLeastRise));
}

// Tangents this aligned, or opposed, make the curve loop through a fifth control point.
constexpr double kAligned = 0.8;
constexpr double kHalfAligned = 0.5;

void Vertex(const KxPoint3D& p) {
    glVertex3d(p.x, p.y, p.z);
}

void Normal(const KxPoint3D& n) {
    glNormal3d(n.x, n.y, n.z);
}

void Allocate(KxFlexCyl::Mesh& mesh, int samples, int ringSize) {
    const auto size = static_cast<size_t>(samples * ringSize);
    mesh.points.assign(size, KxPoint3D());
    mesh.normals.assign(size, KxPoint3D());
}

// Two vectors whose cross product is shorter than this share of their lengths' product are taken
// as parallel: the product is then rounding left over and points anywhere.
constexpr double kParallel = 1e-9;

// The part of v across the unit vector u, unit length; zero when v runs along u.
KxPoint3D AcrossPart(const KxPoint3D& v, const KxPoint3D& u) {
    const KxPoint3D across = v.Minus(u.Scaled(KxDot(u, v)));
    if (across.Length() <= kParallel * v.Length()) return KxPoint3D();
    return across.Normalized();
}

// A unit vector across d: the part of preferred across it, else downward, as a hose hangs, else
// sideways when d itself is vertical. A straight run has no plane of its own to take one from.
KxPoint3D Across(const KxPoint3D& d, const KxPoint3D& preferred) {
    const KxPoint3D u = d.Normalized();
    for (const KxPoint3D& v : {preferred, KxPoint3D(0.0, 0.0, -1.0, 0.0), KxPoint3D(1.0, 0.0, 0.0, 0.0)}) {
        const KxPoint3D across = AcrossPart(v, u);
        if (across.Length() > 0.0) return across;
    }
    return KxPoint3D();
}

// The offset of a ring from its sample: across the plane of three neighbouring samples; zero where
// they lie on a line.
KxPoint3D RingOffset(const KxPoint3D& a, const KxPoint3D& b, const KxPoint3D& c, double length) {
    const KxPoint3D ab = b.Minus(a);
    const KxPoint3D ac = c.Minus(a);
    const KxPoint3D normal = ab.Cross(ac);
    if (normal.Length() <= kParallel * ab.Length() * ac.Length()) return KxPoint3D();
    return normal.Normalized().Scaled(length);
}

} // namespace

KxFlexCyl::KxFlexCyl(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner) {
    m_drawFlags = drawFlags;
    Allocate(m_whole, kFineSamples, kFineRing);
    for (int half = 0; half < 2; ++half) {
        Allocate(m_fine[half], kFineSamples / 2, kFineRing);
        Allocate(m_coarse[half], kCoarseSamples / 2, kCoarseRing);
    }
}

void KxFlexCyl::CommitDragOffset() {
    m_bendOffset.Add(m_dragOffset);
    m_dragOffset.x = 0.0;
    m_dragOffset.y = 0.0;
    m_dragOffset.z = 0.0;
}

void KxFlexCyl::MakeKnots(int n, double* knots) {
    for (int i = 0; i < 2 * n; ++i)
        knots[i] = i < n ? 0.0 : 1.0;
}

double KxFlexCyl::BasisValue(int i, int k, double t, const double* knots) {
    if (k == 1) return knots[i] <= t && t < knots[i + 1] ? 1.0 : 0.0;
    double value = 0.0;
    const double rising = knots[i + k - 1] - knots[i];
    if (rising != 0.0) value += (t - knots[i]) / rising * BasisValue(i, k - 1, t, knots);
    const double falling = knots[i + k] - knots[i + 1];
    if (falling != 0.0) value += (knots[i + k] - t) / falling * BasisValue(i + 1, k - 1, t, knots);
    return value;
}

void KxFlexCyl::SampleCurve(const KxPoint3D* controls, int n, int count, KxPoint3D* samples) {
    double knots[2 * kMaxControlPoints];
    MakeKnots(n, knots);
    for (int k = 0; k < count - 1; ++k) {
        const double t = static_cast<double>(k) / (count - 1);
        KxPoint3D point(0.0, 0.0, 0.0, 1.0);
        for (int i = 0; i < n; ++i)
            point.Add(controls[i].Scaled(BasisValue(i, n, t, knots)));
        samples[k] = point;
    }
    samples[count - 1] = controls[n - 1];
}

void KxFlexCyl::BuildMesh(const KxPoint3D* controls, int n, int count, int ringSize, double size,
                          Mesh& mesh) {
    std::vector<KxPoint3D> s(static_cast<size_t>(count));
    SampleCurve(controls, n, count, s.data());
    const double length = 2.0 * size;
    KxPoint3D previous;
    for (int l = 0; l < count; ++l) {
        const int middle = l == 0 ? 1 : l == count - 1 ? count - 2 : l;
        const KxPoint3D& a = s[static_cast<size_t>(middle - 1)];
        const KxPoint3D& b = s[static_cast<size_t>(middle)];
        const KxPoint3D& c = s[static_cast<size_t>(middle + 1)];
        const KxPoint3D& sample = s[static_cast<size_t>(l)];
        const KxPoint3D tangent = l == 0 ? s[1].Minus(s[0])
                                  : l == count - 1
                                      ? s[static_cast<size_t>(l)].Minus(s[static_cast<size_t>(l - 1)])
                                      : s[static_cast<size_t>(l + 1)].Minus(s[static_cast<size_t>(l - 1)]);
        KxPoint3D offset = RingOffset(a, b, c, length);
        // A straight run keeps the turn of the ring before it: a ring of no width draws nothing.
        if (offset.Length() == 0.0) offset = Across(tangent, previous).Scaled(length);
        // The ring must not flip from one sample to the next.
        if (KxDot(offset, previous) < 0.0) offset = offset.Negated();
        previous = offset;
        for (int j = 0; j < ringSize; ++j) {
            const KxPoint3D point = sample.Plus(offset.Rotated(tangent, j * kTwoPi / ringSize));
            const auto index = static_cast<size_t>(l * ringSize + j);
            mesh.points[index] = point;
            mesh.normals[index] = point.Minus(sample).Normalized();
        }
    }
}

int KxFlexCyl::NearestPoint(const std::vector<KxPoint3D>& points, int first, int count,
                            const KxPoint3D& point) {
    int nearest = first;
    double best = KxSquaredDistance(points[static_cast<size_t>(first)], point);
    for (int i = first + 1; i < first + count; ++i) {
        const double distance = KxSquaredDistance(points[static_cast<size_t>(i)], point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

int KxFlexCyl::MakeControlPoints(const KxPoint3D& q0, const KxPoint3D& s, const KxPoint3D& q1,
                                 const KxPoint3D& e, double a, double slack, KxPoint3D* points) {
    const KxPoint3D d = q1.Minus(q0);
    const double length = d.Length();
    const double half = (slack - length) * 0.5;
    const double r = KxDot(d.Normalized(), s);
    const bool loops =
        r < -kAligned || (r > kAligned && a < -kAligned) || (a > kHalfAligned && 2.0 * half > length);
    const int n = loops ? 5 : 4;
    points[0] = q0;
    points[1] = q0.Plus(s.Scaled(half));
    points[n - 2] = q1.Minus(e.Scaled(half));
    points[n - 1] = q1;
    // The loop stands off the chord towards where the start tangent leans; a tangent along the chord
    // leans nowhere, and the loop hangs down instead of folding back along the chord.
    if (loops) points[2] = points[1].Plus(points[3]).Scaled(0.5).Plus(Across(d, s).Scaled(half));
    return n;
}

int KxFlexCyl::ControlPoints(const KxPoint3D& q0, const KxPoint3D& s, const KxPoint3D& q1, const KxPoint3D& e,
                             double a, KxPoint3D* points) {
    m_controlPointCount = MakeControlPoints(q0, s, q1, e, a, m_slackLength, points);
    return m_controlPointCount;
}

void KxFlexCyl::SetHalfSlack(double length) {
    if (!m_steppedSlack) {
        m_slackLength = 2.0 * length;
    } else if (length < kShortHalf) {
        m_slackLength = ShortSpanSlack(length, kShortHalfSlack);
    } else if (length < kMediumHalf) {
        m_slackLength = kMediumHalfSlack;
    } else {
        m_slackLength = kLongSlackFactor * length;
    }
}

void KxFlexCyl::Rebuild() {
    KxPoint3D controls[kMaxControlPoints];
    const double length = m_end.Minus(m_start).Length();
    m_slackLength = length < kShortDistance    ? ShortSpanSlack(length, kShortSlack)
                    : length < kMediumDistance ? kMediumSlack
                                               : kLongSlackFactor * length;
    int n = ControlPoints(m_start, m_startDirection, m_end, m_endDirection,
                          KxDot(m_startDirection, m_endDirection), controls);
    BuildMesh(controls, n, kFineSamples, kFineRing, m_size, m_whole);

    const auto ring = static_cast<size_t>(kFineSamples / 2 * kFineRing);
    KxPoint3D middle(0.0, 0.0, 0.0, 1.0);
    for (size_t j = 0; j < kFineRing; ++j)
        middle.Add(m_whole.points[ring + j]);
    m_middle = middle.Scaled(1.0 / kFineRing).Plus(m_bendOffset).Plus(m_dragOffset);
    const KxPoint3D& r0 = m_whole.points[ring];
    m_middleDirection =
        m_whole.points[ring + 1].Minus(r0).Cross(m_whole.points[ring + 2].Minus(r0)).Normalized();

    SetHalfSlack(m_middle.Minus(m_start).Length());
    n = ControlPoints(m_start, m_startDirection, m_middle, m_middleDirection,
                      KxDot(m_startDirection, m_middleDirection), controls);
    BuildMesh(controls, n, kFineSamples / 2, kFineRing, m_size, m_fine[0]);
    BuildMesh(controls, n, kCoarseSamples / 2, kCoarseRing, m_size, m_coarse[0]);

    SetHalfSlack(m_end.Minus(m_middle).Length());
    n = ControlPoints(m_middle, m_middleDirection, m_end, m_endDirection,
                      KxDot(m_middleDirection.Negated(), m_endDirection), controls);
    BuildMesh(controls, n, kFineSamples / 2, kFineRing, m_size, m_fine[1]);
    BuildMesh(controls, n, kCoarseSamples / 2, kCoarseRing, m_size, m_coarse[1]);

    CloseSeam(m_fine[0], m_fine[1], kFineSamples / 2, kFineRing);
    CloseSeam(m_coarse[0], m_coarse[1], kCoarseSamples / 2, kCoarseRing);
}

void KxFlexCyl::CloseSeam(Mesh& first, const Mesh& second, int samples, int ringSize) {
    const int last = (samples - 1) * ringSize;
    for (int j = 0; j < ringSize; ++j) {
        const auto index = static_cast<size_t>(last + j);
        const auto nearest =
            static_cast<size_t>(NearestPoint(second.points, 0, ringSize, first.points[index]));
        first.points[index] = second.points[nearest];
        first.normals[index] = second.normals[nearest];
    }
}

void KxFlexCyl::DrawGeometry(int mode) {
    const bool picking = mode == kPickingMode;
    if (picking) {
        glPushAttrib(GL_LIGHTING_BIT);
        glShadeModel(GL_FLAT);
    }
    m_color.Apply();
    for (int half = 0; half < 2; ++half) {
        if (picking)
            DrawHalf(m_coarse[half], kCoarseSamples / 2, kCoarseRing);
        else
            DrawHalf(m_fine[half], kFineSamples / 2, kFineRing);
    }
    if (picking) glPopAttrib();
}

void KxFlexCyl::DrawHalf(const Mesh& mesh, int samples, int ringSize) {
    for (int r = 0; r + 1 < samples; ++r) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= ringSize; ++j) {
            const auto next = static_cast<size_t>((r + 1) * ringSize + j % ringSize);
            const auto here = static_cast<size_t>(r * ringSize + j % ringSize);
            Normal(mesh.normals[next]);
            Vertex(mesh.points[next]);
            Normal(mesh.normals[here]);
            Vertex(mesh.points[here]);
        }
        glEnd();
    }
}

void KxFlexCyl::Serialize(pf::Archive& archive) {
    KxPoint3D* const points[] = {&m_start,        &m_end,       &m_startDirection,
                                 &m_endDirection, &m_middle,    &m_middleDirection,
                                 &m_bendOffset,   &m_dragOffset};
    if (archive.IsStoring()) {
        for (KxPoint3D* point : points)
            KxCheckedStore(*point);
        KxCheckedStore(m_slackLength);
        KxCheckedStore(m_size);
        archive << kStreamVersion << static_cast<uint8_t>(m_steppedSlack ? 1 : 0);
        for (KxPoint3D* point : points)
            point->Serialize(archive);
        archive << m_slackLength << m_size << static_cast<int32_t>(m_controlPointCount);
        KxGraphicObject::Serialize(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != kStreamVersion && version != kVersionWithoutGraphic) throw kUnknownFormat;
    uint8_t stepped = 0;
    KxPoint3D read[std::size(points)];
    double slack = 0.0;
    double size = 0.0;
    int32_t count = 0;
    archive >> stepped;
    for (KxPoint3D& point : read)
        point.Serialize(archive);
    archive >> slack >> size >> count;
    if (count != 4 && count != 5) throw kUnknownFormat;
    if (version == kStreamVersion) KxGraphicObject::Serialize(archive);
    for (const KxPoint3D& point : read)
        KxCheckedRead(point, kxstored::kPosition);
    KxCheckedRead(slack, kxstored::kPosition);
    KxCheckedRead(size, kxstored::kPosition);
    m_steppedSlack = stepped != 0;
    for (size_t i = 0; i < std::size(points); ++i)
        *points[i] = read[i];
    m_slackLength = slack;
    m_size = size;
    m_controlPointCount = count;
}

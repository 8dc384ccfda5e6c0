#include "KxSpring.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The attribute groups the drawing saves (current values, line stipple, fog, depth, accumulation,
// stencil and viewport), with the switches and evaluator settings it changes, so that automatic
// normals and normalisation end with the drawing.
constexpr GLbitfield kSavedAttributes = 0xFA1 | GL_ENABLE_BIT | GL_EVAL_BIT;
constexpr float kParametricTolerance = 5000.0f;
constexpr float kStepsAlongWire = 3.0f;
constexpr float kStepsAroundWire = 2.0f;
constexpr int kOrder = 4;
constexpr int kKnotCount = 8;
GLfloat kKnots[kKnotCount] = {0, 0, 0, 0, 1, 1, 1, 1};
// Floats between neighbouring points of a net along the wire and around it.
constexpr GLint kAlongStride = 12;
constexpr GLint kAroundStride = 3;
// A cubic through the ends of a half circle bulges to its radius with its inner points 4/3 of the
// radius out.
constexpr double kHalfCircleReach = 4.0 / 3.0;

using Point = KxSpring::Point;

Point Sum(const Point& a, const Point& b, double f = 1.0) {
    return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}

Point Difference(const Point& a, const Point& b) {
    return Sum(a, b, -1.0);
}

Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point Normalized(const Point& a) {
    const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / length, a[1] / length, a[2] / length};
}

struct NurbsDeleter {
    void operator()(GLUnurbs* nurbs) const { gluDeleteNurbsRenderer(nurbs); }
};

} // namespace

KxSpring::KxSpring(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner) {
    m_drawFlags = drawFlags;
    Rebuild();
}

void KxSpring::SetLength(double length) {
    m_length = std::clamp(length, solidLength, freeLength);
    Rebuild();
}

void KxSpring::Rebuild() {
    // Two half turns for every six points: from (-r, 0) over the top to (r, 0), then under the axis
    // back to where the next turn starts.
    constexpr double r = coilRadius;
    constexpr double kLateral[6][2] = {{-r, 0}, {-r, r}, {r, r}, {r, 0}, {r, -r}, {-r, -r}};
    const double pitch = m_length / (centrePointCount - 1);
    for (int i = 0; i + 1 < centrePointCount; ++i)
        m_centreLine[static_cast<size_t>(i)] = {pitch * i, kLateral[i % 6][0], kLateral[i % 6][1]};
    m_centreLine.back() = {m_length, -r, 0.0};

    // Around each control point the wire's section lies in the plane across the centre line's
    // direction there, spanned by n (square to that direction and to the spring's axis) and b.
    const Point axis{1.0, 0.0, 0.0};
    for (int segment = 0; segment < segmentCount; ++segment) {
        const Point* p = &m_centreLine[static_cast<size_t>(3 * segment)];
        const Point tangents[4] = {Difference(p[1], p[0]), Difference(p[2], p[0]), Difference(p[3], p[1]),
                                   Difference(p[3], p[2])};
        for (size_t i = 0; i < 4; ++i) {
            const Point n = Normalized(Cross(tangents[i], axis));
            const Point b = Normalized(Cross(tangents[i], n));
            const Point low = Sum(p[i], n, -wireRadius);
            const Point high = Sum(p[i], n, wireRadius);
            // Each half runs round the wire so that its surface faces outwards.
            const Point halves[2][4] = {{low, Sum(low, b, kHalfCircleReach * wireRadius),
                                         Sum(high, b, kHalfCircleReach * wireRadius), high},
                                        {high, Sum(high, b, -kHalfCircleReach * wireRadius),
                                         Sum(low, b, -kHalfCircleReach * wireRadius), low}};
            for (size_t half = 0; half < 2; ++half)
                for (size_t j = 0; j < 4; ++j)
                    for (size_t c = 0; c < 3; ++c)
                        m_nets[half][static_cast<size_t>(segment)][i][j][c] =
                            static_cast<float>(halves[half][j][c]);
        }
    }
}

void KxSpring::DrawGeometry(int) {
    glPushAttrib(kSavedAttributes);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    m_color.Apply();
    const std::unique_ptr<GLUnurbs, NurbsDeleter> nurbs(gluNewNurbsRenderer());
    if (nurbs) {
        gluNurbsProperty(nurbs.get(), GLU_DISPLAY_MODE, GLU_FILL);
        gluNurbsProperty(nurbs.get(), GLU_PARAMETRIC_TOLERANCE, kParametricTolerance);
        gluNurbsProperty(nurbs.get(), GLU_SAMPLING_METHOD, GLU_DOMAIN_DISTANCE);
        gluNurbsProperty(nurbs.get(), GLU_U_STEP, kStepsAlongWire);
        gluNurbsProperty(nurbs.get(), GLU_V_STEP, kStepsAroundWire);
        for (size_t segment = 0; segment < segmentCount; ++segment) {
            for (auto& half : m_nets) {
                gluBeginSurface(nurbs.get());
                gluNurbsSurface(nurbs.get(), kKnotCount, kKnots, kKnotCount, kKnots, kAlongStride,
                                kAroundStride, &half[segment][0][0][0], kOrder, kOrder, GL_MAP2_VERTEX_3);
                gluEndSurface(nurbs.get());
            }
        }
    }
    glPopAttrib();
}

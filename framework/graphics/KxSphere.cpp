/*
 * Computes points and normals along circles of latitude and draws each band between two circles as
 * a quad strip. The setters only mark the stored points as stale; the next DrawGeometry has them
 * computed again, so several changes in a row cost one rebuild.
 */
#include "framework/graphics/KxSphere.h"
#include "framework/graphics/KxDrawModes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 6.28318530718;
constexpr int kLowDetailFacets = 4;
// The shade model's enum used as the attribute mask: it covers the lighting group, which holds the
// shade model.
constexpr GLbitfield kShadeAttributes = GL_SHADE_MODEL;

} // namespace

KxSphere::KxSphere(KxGraphicObject* owner, int) : KxGraphicObject(owner) {}

void KxSphere::SetSizeXYZ(double x, double, double) {
    m_radius = x / 2.0;
    m_rebuild = true;
}

void KxSphere::SetStacks(int stacks) {
    m_stacks = stacks;
    m_rebuild = true;
}

void KxSphere::AddFlags(int mask) {
    m_flags |= mask;
    m_rebuild = true;
}

void KxSphere::Tessellate(int mode) {
    const bool low = mode == kLowDetailMode;
    // Negative counts become 0, which yields an empty table and nothing to draw.
    const int sl = low ? kLowDetailFacets : std::max(m_slices, 0);
    const int st = low ? kLowDetailFacets : std::max(m_stacks, 0);
    m_rebuild = false;
    const int h = st / 2;
    // Bands count from the equator. Ten stacks give h = 5 and bands -5 to 4; a hemisphere keeps 0
    // to 4, each 18 degrees high.
    const int first = IsHemisphere() ? 0 : -h;
    const int bands = h - first;
    const size_t count = static_cast<size_t>(sl) * static_cast<size_t>(bands) * 2;
    m_vertices.assign(count, KxPoint3D());
    m_normals.assign(count, KxPoint3D());
    for (int i = first; i < h; ++i) {
        const int b = i - first;
        for (int j = 0; j < sl; ++j) {
            const double lambda = j * kTwoPi / sl;
            for (int k = 0; k < 2; ++k) {
                const double phi = (i + k) * std::numbers::pi / st;
                const KxPoint3D unit(std::cos(phi) * std::sin(lambda), std::cos(phi) * std::cos(lambda),
                                     std::sin(phi), 0.0);
                // Lower and upper points alternate, as a quad strip wants them. With 10 slices,
                // band 1, slice 3, upper edge is 20 + 6 + 1 = 27.
                const auto index = static_cast<size_t>(b * 2 * sl + 2 * j + k);
                m_vertices[index] = KxPoint3D(unit.x * m_radius, unit.y * m_radius, unit.z * m_radius, 0.0);
                m_normals[index] = unit;
            }
        }
    }
}

void KxSphere::DrawGeometry(int mode) {
    glPushAttrib(kShadeAttributes);
    // Only a switch into or out of low detail changes the facet counts, so moving between other
    // modes keeps the stored points.
    if (mode != m_lastMode && (mode == kLowDetailMode || m_lastMode == kLowDetailMode)) {
        m_rebuild = true;
        m_lastMode = mode;
    }
    const bool low = mode == kLowDetailMode;
    // Must match the slice count Tessellate used, since the bands are cut out of the table by it.
    const int slices = low ? kLowDetailFacets : m_slices;
    glShadeModel(low ? GL_FLAT : GL_SMOOTH);
    if (m_rebuild) Tessellate(mode);
    glPushMatrix();
    m_color.Apply();
    const size_t perBand = slices > 0 ? 2 * static_cast<size_t>(slices) : 0;
    const size_t bands = perBand ? m_vertices.size() / perBand : 0;
    for (size_t band = 0; band < bands; ++band) {
        const size_t start = band * perBand;
        glBegin(GL_QUAD_STRIP);
        // The two extra steps wrap round to the band's first pair and close the ring: 10 slices
        // send 22 vertices.
        for (size_t e = 0; e < perBand + 2; ++e) {
            const size_t index = start + e % perBand;
            glNormal3d(m_normals[index].x, m_normals[index].y, m_normals[index].z);
            glVertex3d(m_vertices[index].x, m_vertices[index].y, m_vertices[index].z);
        }
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

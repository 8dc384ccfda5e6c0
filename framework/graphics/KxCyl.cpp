/*
 * Draws a mantle and two caps from cached rings of points. Changing the size or the side count
 * only stores values and sets m_rebuild; the next DrawGeometry then has Tessellate fill a ring at
 * z = 0, a ring at the height and a list of normals, which the side and cap routines read by a
 * common index. A positive facet count must be in place first, from SetSides or SetSizeXYZ, or
 * nothing is drawn.
 */
#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxDrawModes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.28318530718;
// The shade model's enum used as the attribute mask: it covers the lighting group, which holds the
// shade model, so whatever a draw changes there is restored.
constexpr GLbitfield kShadeAttributes = GL_SHADE_MODEL;

bool IsPickingMode(int mode) {
    return mode == 1 || mode == 2;
}

// Facets from the larger radius: 10 up to 50, 40 from 200, in proportion between.
int SlicesForRadius(double r) {
    if (r <= 50.0) return 10;
    if (r >= 200.0) return 40;
    // A radius of 100 gives 50 * 30 / 150 + 10 = 20 facets. The cast rounds down.
    return static_cast<int>((r - 50.0) * 30.0 / 150.0 + 10.0);
}

void Vertex(const KxPoint3D& p) {
    glVertex3d(p.x, p.y, p.z);
}
void Normal(const KxPoint3D& n) {
    glNormal3d(n.x, n.y, n.z);
}

} // namespace

KxCyl::KxCyl(KxGraphicObject* owner, int) : KxGraphicObject(owner) {}

void KxCyl::SetSizeXYZ(double x, double y, double z) {
    m_radius0 = x / 2.0;
    m_radiusH = y / 2.0;
    m_height = z;
    // Runs only while the count is 0, so later sizes keep the first choice: a cylinder sized at
    // radius 50 and then enlarged to 200 stays at 10 facets.
    if (m_slices == 0) m_slices = SlicesForRadius(std::max(m_radius0, m_radiusH));
    m_rebuild = true;
}

int KxCyl::SetColor(int index) {
    m_capHColor.SetIndex(index);
    m_cap0Color.SetIndex(index);
    return KxGraphicObject::SetColor(index);
}

// A count of 0 leaves the choice to the next SetSizeXYZ. A negative count is kept, and nothing is
// drawn with it.
void KxCyl::SetSides(int count) {
    m_slices = count;
    m_rebuild = true;
}

void KxCyl::Tessellate(int mode) {
    const int n = mode == kLowDetailMode ? kLowDetailSlices : std::max(m_slices, 0);
    m_rebuild = false;
    m_normals.assign(static_cast<size_t>(n), KxPoint3D());
    m_ring0.assign(static_cast<size_t>(n), KxPoint3D());
    m_ringH.assign(static_cast<size_t>(n), KxPoint3D());
    for (int i = 0; i < n; ++i) {
        // Dividing by n leaves the last point one facet short of the full turn, so the drawing
        // code must return to point 0 to close the ring. With n = 4 the angles are 0, 90, 180 and
        // 270 degrees.
        const double a = static_cast<double>(i) / n * kTwoPi;
        const auto k = static_cast<size_t>(i);
        m_ring0[k] = KxPoint3D(std::cos(a) * m_radius0, std::sin(a) * m_radius0, 0.0, 0.0);
        m_ringH[k] = KxPoint3D(std::cos(a) * m_radiusH, std::sin(a) * m_radiusH, m_height, 0.0);
        m_normals[k] = KxPoint3D(std::cos(a), std::sin(a), 0.0, 0.0).Normalized();
    }
}

void KxCyl::DrawGeometry(int mode) {
    if (m_slices <= 0) return;
    // Only entering or leaving low detail changes the facet count. Other mode changes leave
    // m_lastMode alone, so it is not always the mode drawn last.
    if (mode != m_lastMode && (mode == kLowDetailMode || m_lastMode == kLowDetailMode)) {
        m_rebuild = true;
        m_lastMode = mode;
    }
    if (m_rebuild) Tessellate(mode);
    // Paired with the glPopAttrib at the end: a return placed between them would leave the
    // attribute stack one level deeper.
    glPushAttrib(kShadeAttributes);
    if (IsPickingMode(mode)) {
        glShadeModel(GL_SMOOTH);
        if (!(m_flags & noMantle)) DrawSides(mode);
        DrawCaps(false);
    } else {
        if (mode == kLowDetailMode) {
            glShadeModel(GL_FLAT);
        } else {
            // The flat-facet look follows the shade model the view has chosen.
            GLint shadeModel = GL_SMOOTH;
            // Low detail and modes 1 and 2 skip this query and use the flag as it stands.
            glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
            if (shadeModel == GL_SMOOTH) m_flags &= ~flatFacets;
            if (shadeModel == GL_FLAT) m_flags |= flatFacets;
        }
        if (!(m_flags & noMantle)) {
            m_color.Apply();
            DrawSides(mode);
        }
        DrawCaps(true);
    }
    glPopAttrib();
}

void KxCyl::DrawCaps(bool applyMaterials) const {
    if (!(m_flags & noBottomCap)) {
        if (applyMaterials) m_cap0Color.Apply();
        DrawBottomCap();
    }
    if (!(m_flags & noTopCap)) {
        if (applyMaterials) m_capHColor.Apply();
        DrawTopCap();
    }
}

void KxCyl::DrawSides(int) {
    const int n = GetTessellatedSlices();
    if (!m_cullFaces) glDisable(GL_CULL_FACE);
    if (m_flags & flatFacets)
        DrawSidesFlat(n);
    else
        DrawSidesSmooth(n);
    glEnable(GL_CULL_FACE);
}

void KxCyl::DrawSidesSmooth(int count) {
    // Clipped to the ring's length, so a larger count cannot read past the lists.
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), m_ring0.size());
    if (n == 0) return;
    glBegin(GL_QUAD_STRIP);
    // Goes one step beyond the last point: with n = 10, i = 10 wraps to k = 0 and closes the
    // strip.
    for (size_t i = 0; i <= n; ++i) {
        const size_t k = i % n;
        Normal(m_normals[k]);
        Vertex(m_ringH[k]);
        Normal(m_normals[k]);
        Vertex(m_ring0[k]);
    }
    glEnd();
}

void KxCyl::DrawSidesFlat(int count) {
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), m_ring0.size());
    if (n == 0) return;
    glBegin(GL_QUAD_STRIP);
    for (size_t i = 0; i < n; ++i) {
        // The direction midway between two neighbouring normals: with ten facets, 0 and 36 degrees
        // give 18.
        Normal(m_normals[i].Plus(m_normals[(i + 1) % n]).Normalized());
        Vertex(m_ringH[i]);
        Vertex(m_ring0[i]);
    }
    Normal(m_normals[n - 1].Plus(m_normals[0]).Normalized());
    Vertex(m_ringH[0]);
    Vertex(m_ring0[0]);
    glEnd();
}

void KxCyl::DrawBottomCap() const {
    const size_t n = m_ring0.size();
    if (n == 0) return;
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, 0.0);
    // Walks the rim backwards so that the triangles run counter-clockwise seen from below, where
    // the normal points.
    for (size_t i = n; i > 0; --i)
        Vertex(m_ring0[i - 1]);
    Vertex(m_ring0[n - 1]);
    glEnd();
}

void KxCyl::DrawTopCap() const {
    const size_t n = m_ringH.size();
    if (n == 0) return;
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(0.0, 0.0, m_height);
    for (size_t i = 0; i < n; ++i)
        Vertex(m_ringH[i]);
    // Repeats the first rim point to close the fan: four facets use 0, 1, 2, 3, 0.
    Vertex(m_ringH[0]);
    glEnd();
}

/*
 * Draws a box with one corner at the origin as up to six OpenGL quads. Both size setters recompute
 * the corners and face normals, which DrawGeometry then reads without computing anything, so a
 * size must go through them to show. The face table fixes the drawing order, and m_visibleFaces
 * selects which faces are sent.
 */
#include "framework/graphics/KxBox.h"

#include <GL/gl.h>

#include <bit>
#include <cmath>

namespace {

struct BoxFace {
    KxBox::Face face;
    std::array<KxBox::Corner, 4> corners;
};

// Drawing order and winding of the faces.
constexpr BoxFace kFaces[] = {
    {KxBox::zBottom, {KxBox::H, KxBox::G, KxBox::C, KxBox::D}},
    {KxBox::zTop, {KxBox::A, KxBox::E, KxBox::F, KxBox::B}},
    {KxBox::xFar, {KxBox::D, KxBox::B, KxBox::F, KxBox::H}},
    {KxBox::xNear, {KxBox::A, KxBox::C, KxBox::G, KxBox::E}},
    {KxBox::yFar, {KxBox::A, KxBox::B, KxBox::D, KxBox::C}},
    {KxBox::yNear, {KxBox::G, KxBox::H, KxBox::F, KxBox::E}},
};

double Sign(double s) {
    // Zero is handled apart because 0 / 0 would give NaN in the normals.
    return s == 0.0 ? 0.0 : s / std::abs(s);
}

size_t FaceIndex(KxBox::Face face) {
    // Turns a one-bit face flag into an array index: flag 4 gives 2. A combination of flags would
    // give only its lowest face.
    return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(face)));
}

} // namespace

KxBox::KxBox(KxGraphicObject* owner, int) : KxGraphicObject(owner) {}

void KxBox::SetSize(const KxPoint3D& size) {
    KxGraphicObject::SetSize(size);
    ComputeCorners();
}

void KxBox::SetSizeXYZ(double x, double y, double z) {
    KxGraphicObject::SetSizeXYZ(x, y, z);
    ComputeCorners();
}

void KxBox::ComputeCorners() {
    const double sx = m_size.x;
    const double sy = m_size.y;
    const double sz = m_size.z;
    m_corners = {Triple{0, sy, sz}, Triple{sx, sy, sz}, Triple{0, sy, 0}, Triple{sx, sy, 0},
                 Triple{0, 0, sz},  Triple{sx, 0, sz},  Triple{0, 0, 0},  Triple{sx, 0, 0}};
    // The signs keep normals pointing outwards for negative sizes: with sx = -5, the xFar face
    // lies at -5 and its normal is (-1, 0, 0).
    const double nx = Sign(sx);
    const double ny = Sign(sy);
    const double nz = Sign(sz);
    m_normals[FaceIndex(zTop)] = {0, 0, nz};
    m_normals[FaceIndex(zBottom)] = {0, 0, -nz};
    m_normals[FaceIndex(xFar)] = {nx, 0, 0};
    m_normals[FaceIndex(xNear)] = {-nx, 0, 0};
    m_normals[FaceIndex(yFar)] = {0, ny, 0};
    m_normals[FaceIndex(yNear)] = {0, -ny, 0};
}

const KxBox::Triple& KxBox::GetFaceNormal(Face face) const {
    return m_normals[FaceIndex(face)];
}

void KxBox::EmitFace(const Triple& normal, const FaceCorners& corners) const {
    glNormal3dv(normal.data());
    for (Corner corner : corners)
        glVertex3dv(m_corners[corner].data());
}

void KxBox::DrawGeometry(int) {
    m_color.Apply();
    // Must stay outside glBegin and glEnd, where OpenGL does not allow state switches like this
    // one.
    if (!m_cullFaces) glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    for (const BoxFace& face : kFaces)
        if (m_visibleFaces & face.face) EmitFace(GetFaceNormal(face.face), face.corners);
    glEnd();
    if (!m_cullFaces) glEnable(GL_CULL_FACE);
}

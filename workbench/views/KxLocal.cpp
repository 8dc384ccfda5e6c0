/*
 * Draws a box-shaped room from two opposite corners, places lights under its ceiling and keeps
 * component footprints on its floor. The two corners are the state that drawing, light placing and
 * confining share; the first has the larger x but the smaller y, so comparisons against them run
 * in opposite directions for x and y. SetLightCount only builds the light objects, and
 * EnableLights has to run afterwards to load them into OpenGL. ConfineToRoom is plain arithmetic
 * and makes no OpenGL call.
 */
#include "workbench/views/KxLocal.h"

#include "framework/graphics/KxBitmap.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kWallColor = 57;
constexpr int kCeilingColor = 0;
constexpr int kFloorColor = 60;
constexpr double kGridSpacing = 200.0;

void Vertex(double x, double y, double z) {
    glVertex3d(x, y, z);
}

// Where the first light of a layout sits relative to the room: each coordinate picks the first
// corner's value, the second corner's, or the middle of both, then moves by an offset.
enum Pick { first, second, middle };
struct LightPlace {
    Pick x, y;
    double dx, dy;
};

// The lights hang 1 unit under the ceiling; in the four-light layout also 1 unit inside the walls.
const std::vector<LightPlace>& LightLayout(int count) {
    // Static, because callers get a reference that has to outlive the call.
    static const std::vector<LightPlace> none;
    static const std::vector<LightPlace> one{{middle, middle, 0.0, 0.0}};
    static const std::vector<LightPlace> two{{first, middle, 0.0, 0.0}, {second, middle, 0.0, 0.0}};
    static const std::vector<LightPlace> four{{first, first, -1.0, 1.0},
                                              {second, first, 1.0, 1.0},
                                              {first, second, -1.0, -1.0},
                                              {second, second, 1.0, -1.0}};
    switch (count) {
    case 1:
        return one;
    case 2:
        return two;
    case 4:
        return four;
    default:
        return none;
    }
}

double Place(Pick pick, double a, double b) {
    if (pick == first) return a;
    if (pick == second) return b;
    return (a + b) / 2.0;
}

} // namespace

KxLocal::KxLocal() : m_first(2500.0, 0.0, 2400.0, 1.0), m_second(-2500.0, 8000.0, 0.0, 1.0) {
    m_wallMaterial.SetIndex(kWallColor);
    m_ceilingMaterial.SetIndex(kCeilingColor);
    m_floorMaterial.SetIndex(kFloorColor);
    m_floorTexture.SetEnvMode(static_cast<float>(GL_MODULATE));
    m_floorTexture.SetMinFilter(GL_LINEAR);
    m_floorTexture.SetWrap(GL_REPEAT);
    SetLightCount(4);
}

KxLocal::~KxLocal() {
    SetLightCount(0);
}

void KxLocal::SetLightCount(int count) {
    // The old lights must go off before the list is cleared: the new ones reuse ids from GL_LIGHT0
    // upwards, so going from four lights to one would otherwise leave three burning with nothing
    // left to disable them. In the constructor the list is still empty and no OpenGL call is made
    // here.
    for (const auto& light : m_lights)
        light->Disable();
    m_lights.clear();
    const std::vector<LightPlace>& layout = LightLayout(count);
    m_lightCount = static_cast<int>(layout.size());
    if (layout.empty()) return;
    // The diffuse light is split evenly, so the total stays 1 for any layout: four lights get 0.25
    // each.
    const double share = 1.0 / m_lightCount;
    const KxPoint3D ambient(0.3, 0.3, 0.3, 1.0);
    const KxPoint3D diffuse(share, share, share, 1.0);
    const KxPoint3D specular(1.0, 1.0, 1.0, 1.0);
    int id = GL_LIGHT0;
    for (const LightPlace& place : layout) {
        auto light = std::make_unique<KxLight>(id++);
        light->SetAmbient(ambient);
        light->SetDiffuse(diffuse);
        light->SetSpecular(specular);
        // With the default corners, the first of four lights lands at x = 2500 - 1 = 2499, y = 0 +
        // 1 = 1, z = 2400 - 1 = 2399.
        light->SetPosition(KxPoint3D(Place(place.x, m_first.x, m_second.x) + place.dx,
                                     Place(place.y, m_first.y, m_second.y) + place.dy, m_first.z - 1.0, 1.0));
        m_lights.push_back(std::move(light));
    }
}

void KxLocal::EnableLights() const {
    glPushMatrix();
    for (const auto& light : m_lights)
        light->Enable();
    glPopMatrix();
}

void KxLocal::SetFloorTexture(const KxBitmap& bitmap) {
    std::vector<BYTE> pixels;
    // When the conversion fails, nothing is uploaded.
    if (!m_floorTexture.ConvertBitmap(bitmap, pixels)) return;
    m_floorTexture.Upload(pixels.data(), pixels.size());
}

void KxLocal::Draw() const {
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    // With the depth test off OpenGL writes no depth either, so these surfaces can't hide anything
    // drawn later, however near they are. The caller's setting is remembered above and put back at
    // the end.
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glPolygonMode(GL_FRONT_AND_BACK, m_filled == 1 ? GL_FILL : GL_LINE);
    m_wallMaterial.Apply();
    if (m_walls == 1) DrawWalls();
    if (m_ceiling != 0) DrawCeiling();
    DrawFloor(depthTest);
    // DrawFloor has already switched the test back on for a grid; the other styles, including an
    // unknown one that draws nothing, rely on this line.
    if (depthTest && m_floorStyle != gridFloor) glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

void KxLocal::DrawWalls() const {
    const double ax = m_first.x, ay = m_first.y, az = m_first.z;
    const double bx = m_second.x, by = m_second.y, bz = m_second.z;
    // Each normal points into the room, so that the walls are lit from the inside.
    glBegin(GL_QUADS);
    glNormal3d(0.0, 1.0, 0.0);
    Vertex(bx, ay, bz);
    Vertex(bx, ay, az);
    Vertex(ax, ay, az);
    Vertex(ax, ay, bz);
    glNormal3d(-1.0, 0.0, 0.0);
    Vertex(ax, ay, bz);
    Vertex(ax, ay, az);
    Vertex(ax, by, az);
    Vertex(ax, by, bz);
    glNormal3d(0.0, -1.0, 0.0);
    Vertex(ax, by, bz);
    Vertex(ax, by, az);
    Vertex(bx, by, az);
    Vertex(bx, by, bz);
    glNormal3d(1.0, 0.0, 0.0);
    Vertex(bx, by, bz);
    Vertex(bx, by, az);
    Vertex(bx, ay, az);
    Vertex(bx, ay, bz);
    glEnd();
}

void KxLocal::DrawCeiling() const {
    const double ax = m_first.x, ay = m_first.y, az = m_first.z;
    const double bx = m_second.x, by = m_second.y;
    m_ceilingMaterial.Apply();
    glBegin(GL_QUADS);
    glNormal3d(0.0, 0.0, -1.0);
    Vertex(bx, by, az);
    Vertex(ax, by, az);
    Vertex(ax, ay, az);
    Vertex(bx, ay, az);
    glEnd();
}

void KxLocal::DrawFloor(bool depthTest) const {
    m_floorMaterial.Apply();
    switch (m_floorStyle) {
    case plainFloor:
        DrawFloorQuad(false);
        return;
    case texturedFloor:
        glEnable(GL_TEXTURE_2D);
        m_floorTexture.Bind(0);
        DrawFloorQuad(true);
        glDisable(GL_TEXTURE_2D);
        return;
    case gridFloor:
        if (depthTest) glEnable(GL_DEPTH_TEST);
        DrawGrid();
        return;
    default:
        return;
    }
}

void KxLocal::DrawFloorQuad(bool textured) const {
    const double ax = m_first.x, ay = m_first.y;
    const double bx = m_second.x, by = m_second.y, bz = m_second.z;
    const float u = m_floorRepeatU, v = m_floorRepeatV;
    // Corners and texture coordinates are paired by index: u grows from the smallest y to the
    // largest, v from the smallest x to the largest. With u = 4 the image repeats every 2000 units
    // of the 8000 deep floor, which relies on the GL_REPEAT wrap set in the constructor.
    const std::array<std::array<double, 2>, 4> corners{{{bx, by}, {bx, ay}, {ax, ay}, {ax, by}}};
    const std::array<std::array<float, 2>, 4> texCoords{{{u, 0.0f}, {0.0f, 0.0f}, {0.0f, v}, {u, v}}};
    glBegin(GL_QUADS);
    glNormal3d(0.0, 0.0, 1.0);
    for (size_t i = 0; i < corners.size(); ++i) {
        if (textured) glTexCoord2f(texCoords[i][0], texCoords[i][1]);
        Vertex(corners[i][0], corners[i][1], bz);
    }
    glEnd();
}

void KxLocal::DrawGrid() const {
    const double ax = m_first.x, ay = m_first.y;
    const double bx = m_second.x, by = m_second.y;
    glBegin(GL_LINES);
    const std::array<std::array<double, 4>, 4> outline{
        {{bx, by, bx, ay}, {bx, by, ax, by}, {bx, ay, ax, ay}, {ax, ay, ax, by}}};
    for (const auto& line : outline) {
        Vertex(line[0], line[1], 0.0);
        Vertex(line[2], line[3], 0.0);
    }
    // The strict comparison keeps a grid line from falling on the outline drawn above. Across x
    // from -2500 to 2500 this gives 24 lines, from -2300 to 2300; the y loop below gives 39, from
    // 7800 down to 200.
    for (int k = 1; bx + kGridSpacing * k < ax; ++k) {
        const double x = bx + kGridSpacing * k;
        Vertex(x, by, 0.0);
        Vertex(x, ay, 0.0);
    }
    for (int k = 1; by - kGridSpacing * k > ay; ++k) {
        const double y = by - kGridSpacing * k;
        Vertex(bx, y, 0.0);
        Vertex(ax, y, 0.0);
    }
    glEnd();
}

void KxLocal::ConfineToRoom(const RECT& footprint, float angle, KxPoint3D& position) const {
    const auto l = static_cast<float>(footprint.left), t = static_cast<float>(footprint.top);
    const auto r = static_cast<float>(footprint.right), b = static_cast<float>(footprint.bottom);
    const auto ax = static_cast<float>(m_first.x), ay = static_cast<float>(m_first.y);
    const auto bx = static_cast<float>(m_second.x), by = static_cast<float>(m_second.y);
    const auto px = static_cast<float>(position.x), py = static_cast<float>(position.y);
    // No corner lies farther from the origin than this at any angle, so a position that clears all
    // four walls by the radius needs no rotation. A footprint of ±30 by ±40 has radius 50.
    const float radius = std::sqrt(std::max(l * l, r * r) + std::max(t * t, b * b));
    if (px + radius <= ax && px - radius >= bx && py + radius <= by && py - radius >= ay) return;

    const float theta = angle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    // The corners counter-clockwise, so that the extremes in x, y, −x and −y follow each other.
    const std::array<std::array<float, 2>, 4> corners{{{r, t}, {l, t}, {l, b}, {r, b}}};
    std::array<float, 4> xs{}, ys{};
    for (size_t i = 0; i < corners.size(); ++i) {
        xs[i] = corners[i][0] * c - corners[i][1] * s;
        ys[i] = corners[i][0] * s + corners[i][1] * c;
    }
    // Comparing the first two corners tells which way that edge runs in x, which leaves two
    // candidates for the largest x: corners 0 and 3, or 1 and 2.
    size_t maxX = 0;
    if (xs[1] < xs[0])
        maxX = xs[3] > xs[0] ? 3 : 0;
    else
        maxX = xs[2] > xs[1] ? 2 : 1;
    // Opposite corners hold opposite extremes, and a quarter turn counter-clockwise leads from
    // largest x to largest y. Unrotated, maxX is 0, maxY 1, minX 2 and minY 3. This depends on the
    // corner order above.
    const size_t minX = (maxX + 2) % 4, maxY = (maxX + 1) % 4, minY = (maxX + 3) % 4;

    // The position is moved just far enough to touch the wall: at x = 2480 with a corner reaching
    // 50 further, it becomes 2450. The upper limit is tested first, so it wins if both sides stick
    // out.
    if (px + xs[maxX] > ax)
        position.x = ax - xs[maxX];
    else if (px + xs[minX] < bx)
        position.x = bx - xs[minX];
    if (py + ys[maxY] > by)
        position.y = by - ys[maxY];
    else if (py + ys[minY] < ay)
        position.y = ay - ys[minY];
}

/*
 * Draws a cylinder with a bitmap around its mantle and plain caps. SetTextureBitmap fills the
 * texture beforehand; DrawGeometry leaves the plain modes to KxCyl and otherwise lets DrawQuadrics
 * build the shape from GLU quadrics. DrawQuadrics changes the shade model and texturing freely,
 * because its caller saves and restores both.
 */
#include "framework/meter/KxTexturedCyl.h"

#include "framework/graphics/KxBitmap.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <vector>

namespace {

constexpr int kStacks = 1;
constexpr int kCapLoops = 1;

bool IsPlainMode(int mode) {
    return mode == 1 || mode == 2 || mode == 4;
}

struct QuadricDeleter {
    void operator()(GLUquadric* quadric) const { gluDeleteQuadric(quadric); }
};
using Quadric = std::unique_ptr<GLUquadric, QuadricDeleter>;

// Flat facets give flat normals and, under a smooth shade model, switch it to flat; otherwise the
// normals follow the shade model.
GLenum ChooseNormals(bool flatFacets) {
    GLint shadeModel = GL_SMOOTH;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    if (flatFacets) {
        if (shadeModel == GL_SMOOTH) glShadeModel(GL_FLAT);
        return GLU_FLAT;
    }
    return shadeModel == GL_SMOOTH ? GLU_SMOOTH : GLU_FLAT;
}

} // namespace

KxTexturedCyl::KxTexturedCyl(KxGraphicObject* owner, int drawFlags) : KxCyl(owner, drawFlags) {}

void KxTexturedCyl::SetTextureBitmap(const KxBitmap& bitmap) {
    std::vector<BYTE> pixels;
    // A bitmap that cannot be converted ends here, before any upload.
    if (!m_texture.ConvertBitmap(bitmap, pixels)) return;
    m_texture.Upload(pixels.data(), pixels.size());
}

void KxTexturedCyl::DrawGeometry(int mode) {
    if (IsPlainMode(mode)) {
        KxCyl::DrawGeometry(mode);
        return;
    }
    // The lighting group holds the shade model.
    glPushAttrib(GL_LIGHTING_BIT);
    // Saved by hand, since the lighting group does not cover the texture switch.
    const GLboolean texturingWasOn = glIsEnabled(GL_TEXTURE_2D);
    DrawQuadrics();
    if (texturingWasOn)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glPopAttrib();
}

void KxTexturedCyl::DrawQuadrics() {
    const Quadric quadric(gluNewQuadric());
    // Leaving early is harmless to the GL state, which the caller restores.
    if (!quadric || m_slices <= 0) return;
    const GLenum normals = ChooseNormals((m_flags & flatFacets) != 0);
    if (m_textured) {
        glEnable(GL_TEXTURE_2D);
        m_texture.Bind(0);
    }
    gluQuadricDrawStyle(quadric.get(), GLU_FILL);
    gluQuadricNormals(quadric.get(), normals);
    gluQuadricTexture(quadric.get(), GL_TRUE);
    m_color.Apply();
    if (!(m_flags & noMantle)) gluCylinder(quadric.get(), m_radius0, m_radiusH, m_height, m_slices, kStacks);
    // The caps are drawn without the bitmap.
    glDisable(GL_TEXTURE_2D);
    if (!(m_flags & noBottomCap)) {
        // A disk faces +z by default; the bottom one must face down, out of the cylinder.
        gluQuadricOrientation(quadric.get(), GLU_INSIDE);
        gluDisk(quadric.get(), 0.0, m_radius0, m_slices, kCapLoops);
    }
    if (!(m_flags & noTopCap)) {
        glPushMatrix();
        glTranslated(0.0, 0.0, m_height);
        // The quadric is shared and may still be set to inside from the bottom cap.
        gluQuadricOrientation(quadric.get(), GLU_OUTSIDE);
        gluDisk(quadric.get(), 0.0, m_radiusH, m_slices, kCapLoops);
        glPopMatrix();
    }
}

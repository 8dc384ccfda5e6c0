/*
 * Draws a filled disk through a GLU quadric that lives for one draw only, with an optional picture
 * that SetTexture has converted and uploaded beforehand. The mode decides the facet count and
 * whether the picture is used.
 */
#include "framework/graphics/KxDisk.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/graphics/KxBitmap.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLoops = 1;

// Frees the quadric on every way out of DrawGeometry, the early return for a bad slice count
// included.
struct QuadricDeleter {
    void operator()(GLUquadric* quadric) const { gluDeleteQuadric(quadric); }
};
using Quadric = std::unique_ptr<GLUquadric, QuadricDeleter>;

} // namespace

KxDisk::KxDisk(KxGraphicObject* owner, int) : KxGraphicObject(owner) {}

void KxDisk::SetTexture(const KxBitmap& bitmap) {
    std::vector<BYTE> pixels;
    if (!m_texture.ConvertBitmap(bitmap, pixels)) return;
    m_texture.Upload(pixels.data(), pixels.size());
    m_textured = true;
}

void KxDisk::DrawGeometry(int mode) {
    const bool lowDetail = mode == kLowDetailMode;
    const int slices = lowDetail ? kLowDetailSlices : m_slices;
    const bool textured = m_textured && !lowDetail;
    const Quadric quadric(gluNewQuadric());
    if (!quadric || slices <= 0) return;
    // Must be read before the enable below, or the last line could not tell whether texturing was
    // on at entry.
    const GLboolean texturingWasOn = glIsEnabled(GL_TEXTURE_2D);
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        m_texture.Bind(0);
    }
    gluQuadricDrawStyle(quadric.get(), GLU_FILL);
    gluQuadricNormals(quadric.get(), GLU_FLAT);
    gluQuadricTexture(quadric.get(), textured ? GL_TRUE : GL_FALSE);
    gluQuadricOrientation(quadric.get(), GLU_OUTSIDE);
    m_color.Apply();
    gluDisk(quadric.get(), 0.0, m_radius, slices, kLoops);
    if (!texturingWasOn) glDisable(GL_TEXTURE_2D);
}

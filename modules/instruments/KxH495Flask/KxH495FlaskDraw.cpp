// The measuring flask's 3-D drawing: the stand and the port in the display lists; the flask itself,
// see-through, with the liquid column inside it, on every frame.
#include "KxH495Flask.h"
#include "KxH495FlaskIds.h"
#include "KxH495FlaskParts.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/graphics/KxBitmap.h"
#include "framework/parts/KxTerminalHydM.h"

#include <GL/gl.h>

namespace {

// The pass in which the modules prepare their textures again.

void LoadGraduations(KxTexturedCyl& wall) {
    KxBitmap bitmap;
    if (bitmap.LoadBitmap(IDB_GRADUATIONS)) wall.SetTextureBitmap(bitmap);
}

} // namespace

void KxH495Flask::DrawStaticParts(int mode) {
    if (mode == kTextureMode) {
        LoadGraduations(m_body->GetWall());
        m_wallTextureLoaded = true;
    }
    m_stand->Draw(mode);
    glPushName(1);
    m_port->Draw(mode);
    glPopName();
}

// The far side of the flask first (its faces turned away), then the liquid, then the near side over
// it. The column is sized here, on the drawing thread, from the level the fluid worker published.
void KxH495Flask::DrawDynamicParts(int mode) {
    if (!m_wallTextureLoaded) {
        LoadGraduations(m_body->GetWall());
        m_wallTextureLoaded = true;
    }
    const double level = m_level.load();
    if (m_liquid->GetHeight() != level) m_liquid->SetSizeXYZ(liquidDiameter, liquidDiameter, level);
    glFrontFace(GL_CW);
    m_body->Draw(mode);
    glFrontFace(GL_CCW);
    if (level > 0.0) m_liquid->Draw(mode);
    m_body->Draw(mode);
}

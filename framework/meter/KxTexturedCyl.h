// A cylinder whose side carries a picture: the graduated wall of the measuring flask, the tube of the
// flowmeter. The picture wraps once round the side, from the bottom ring to the top one; the end caps
// stay plain.
//
// It is drawn through GLU quadrics in the visible passes; the picking passes (1 and 2) and the
// low-detail pass (4) draw it as the plain cylinder.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxTexture.h"

class KxBitmap;

class KxTexturedCyl : public KxCyl {
public:
    KxTexturedCyl(KxGraphicObject* owner, int drawFlags);

    // Leaves texturing and the shade model as it found them.
    void DrawGeometry(int mode) override;

    // Converts the bitmap and uploads it as the side's picture; needs a current GL context. A bitmap
    // that cannot be converted leaves the picture as it was.
    void SetTextureBitmap(const KxBitmap& bitmap);
    // False draws the side with the material alone.
    void SetTextured(bool textured) { m_textured = textured; }

    bool IsTextured() const { return m_textured; }
    const KxTexture& GetTexture() const { return m_texture; }

private:
    void DrawQuadrics();

    KxTexture m_texture;
    bool m_textured = true;
};

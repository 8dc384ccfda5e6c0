// A flat round disk in the local xy plane, facing the local z axis: a dial face, the face of a jack
// or of a flywheel. It may carry a picture, laid over the whole disk so that the picture's centre is
// the disk's centre and its top edge lies towards the local +y.
//
// The disk is drawn through a GLU quadric each time, so nothing of it is cached: a new radius, facet
// count or picture shows at the next draw.
#pragma once

#include "framework/graphics/KxGraphicObject.h"
#include "framework/graphics/KxTexture.h"

class KxBitmap;

class KxDisk : public KxGraphicObject {
public:
    KxDisk(KxGraphicObject* owner, int drawFlags);

    // The disk at its full facet count, its picture on it; in the low-detail mode 4 with four
    // facets and no picture. The texturing switch is left as it was found.
    void DrawGeometry(int mode) override;

    void SetRadius(double radius) { m_radius = radius; }
    void SetSlices(int slices) { m_slices = slices; }
    // Converts the bitmap and uploads it as the disk's picture; needs a current GL context. A bitmap
    // that cannot be converted leaves the disk as it was.
    void SetTexture(const KxBitmap& bitmap);
    void SetTextureEnvMode(float mode) { m_texture.SetEnvMode(mode); }
    void SetTextureEnvColor(const float rgba[4]) { m_texture.SetEnvColor(rgba); }

    double GetRadius() const { return m_radius; }
    int GetSlices() const { return m_slices; }
    bool IsTextured() const { return m_textured; }
    const KxTexture& GetTexture() const { return m_texture; }

private:
    double m_radius = 0.0;
    int m_slices = 10;
    bool m_textured = false;
    KxTexture m_texture;
};

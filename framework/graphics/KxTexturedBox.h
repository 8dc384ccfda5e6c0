// A box that shows textures on some of its faces; the other faces are drawn plain. Picking and the
// low-detail pass draw plain faces only.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxTexturedObject.h"

class KxTexturedBox : public KxBox, public KxTexturedObject {
public:
    // Texture face codes: the face a texture is shown on.
    enum TextureFace { faceZ0 = 1, faceZs = 2, faceXs = 4, faceX0 = 8, faceYs = 16, faceY0 = 32 };

    KxTexturedBox(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;

    void DrawFace(const Triple& normal, const FaceCorners& corners) const;
    // pf::InvalidArgException for an index outside the texture list.
    void DrawTexturedFace(int index, const Triple& normal, const FaceCorners& corners);
};

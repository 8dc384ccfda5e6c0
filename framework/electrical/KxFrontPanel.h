// The front panel of an electrical device: a few plain boxes and one box whose face shows the
// module's panel picture, blended into the panel's colour (white in the picture shows white, black
// shows the panel's own colour).
#pragma once

#include "framework/graphics/KxPrimitives.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"

#include <span>

// The module's panel picture: a 256 x 256 bitmap of 24 bits.
inline constexpr int kxPanelPictureBitmap = 129;

struct KxPanelSpec {
    std::span<const KxPrimitiveSpec> boxes;
    // The box that shows the picture; its capFlags are the faces it hides.
    KxPrimitiveSpec face;
    // The share of the picture's width shown, and how it is turned on the box's top face.
    float texCoordWidth;
    int orientation;
    // The module's bitmap that the face shows; equipment that is no electrical device carries its
    // picture at its own id.
    int bitmap = kxPanelPictureBitmap;
};

class KxFrontPanel : public KxGraphicObject, public KxTexturedSubPart {
public:
    static constexpr int kPictureBitmap = kxPanelPictureBitmap;

    KxFrontPanel(KxGraphicObject* owner, int drawFlags, const KxPanelSpec& spec);

    void DrawGeometry(int mode) override;
    // Uploads the picture afresh. The view's context must be current and no display list compiling,
    // or the upload would land in the list.
    void Prepare();
    bool IsPrepared() const { return m_prepared; }

    const KxPrimitives& GetBoxes() const { return m_boxes; }
    KxTexturedBox& GetFace() { return m_face; }

private:
    KxPrimitives m_boxes;
    KxTexturedBox m_face;
    bool m_prepared = false;
};

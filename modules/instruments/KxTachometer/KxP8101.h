// The tachometer's digital readout: a body with a display on top, whose picture is drawn in software
// from glyph pictures: the speed right-aligned with one decimal below 1000 and none from there on,
// the unit beneath it and a turning arrow for the direction. A speed the six places cannot show (too
// many digits, or not a number at all) shows the overflow mark instead of digits.
//
// The glyphs are converted from the module's bitmaps once, the first time any readout is drawn, and
// shared by every readout; each readout keeps its own image. Everything here runs on the
// user-interface thread, as part of drawing.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"

#include <array>

class KxP8101 final : public KxGraphicObject, public KxTexturedSubPart {
public:
    static constexpr int imageWidth = 64;
    static constexpr int imageHeight = 32;
    // 3 bytes a pixel, rows from the bottom.
    using Image = std::array<BYTE, imageWidth * imageHeight * 3>;

    KxP8101(KxGraphicObject* owner, int drawFlags);

    // Marks the image for drawing again only when the value changes.
    void SetValue(double value);
    double GetValue() const { return m_value; }
    bool IsDirty() const { return m_dirty; }
    // Builds the image of a reading.
    void RenderReading(double value);
    const Image& GetImage() const { return m_image; }

    // The image is drawn again and uploaded when it is dirty, and in the texture pass (mode 3).
    void DrawGeometry(int mode) override;

private:
    KxTexturedBox m_display;
    KxBox m_body;
    double m_value = 0.0;
    bool m_dirty = true;
    Image m_image{};
};

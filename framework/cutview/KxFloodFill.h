// The flood fill a device context offers and QPainter does not: from a seed, every pixel reached
// through its four neighbours that is not of the border colour takes the fill colour, as a section's
// chamber is filled up to its drawn outline.
#pragma once

#include <QImage>
#include <QPoint>

// Works on the 32-bit images the views draw into (another format is left alone). A seed outside
// the image or on the border colour fills nothing; pixels already of the fill colour
// are passed through, so that a fill repeated with a new colour covers the same area.
void KxFloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border);

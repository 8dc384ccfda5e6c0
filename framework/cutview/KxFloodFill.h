// The flood fill a device context offers and QPainter does not: from a seed, every pixel reached
// through its four neighbours that is not of the border colour takes the fill colour, as a section's
// chamber is filled up to its drawn outline. And the area a fill that spreads over the seed's own
// colour reaches (a surface fill), as a region: a section's oil space as its picture draws it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>

// Works on the 32-bit images the views draw into (another format is left alone). A seed outside
// the image or on the border colour fills nothing; pixels already of the fill colour
// are passed through, so that a fill repeated with a new colour covers the same area.
void KxFloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border);

// The pixels of the seed's colour reached from the seed through their four neighbours, on a 32-bit
// image; empty for a seed outside the image or another format.
QRegion KxFloodRegion(const QImage& image, QPoint seed);

// The flood fill: it stops at the border colour, never leaks through a closed outline, and leaves the
// image alone from a seed outside it or on the border. The surface region: the seed's colour only.
#include "framework/cutview/KxFloodFill.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The picture's ground, the rings' ink and the fill.
constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBlue = 0xFF0000FF;

// A white picture with a black ring whose inside is split by a black bar into two chambers.
QImage Rings() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter painter(&image);
    painter.setPen(QColor(kBlack));
    painter.drawRect(5, 5, 30, 20);
    painter.drawLine(20, 5, 20, 25);
    return image;
}

int Count(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

TEST(FloodFill, FillsOneChamberUpToItsOutline) {
    QImage image = Rings();
    KxFloodFill(image, QPoint(10, 10), kBlue, kBlack);
    // The left chamber's inside: x 6..19, y 6..24.
    EXPECT_EQ(Count(image, kBlue), 14 * 19);
    EXPECT_EQ(image.pixel(6, 6), kBlue);
    EXPECT_EQ(image.pixel(19, 24), kBlue);
    EXPECT_EQ(image.pixel(21, 10), kPaper) << "the other chamber stays";
    EXPECT_EQ(image.pixel(2, 2), kPaper) << "outside stays";

    // Filled again in another colour, the same chamber.
    KxFloodFill(image, QPoint(19, 24), 0xFFFF0000, kBlack);
    EXPECT_EQ(Count(image, 0xFFFF0000), 14 * 19);
}

TEST(FloodFill, ASeedOnTheBorderOrOutsideFillsNothing) {
    const QImage rings = Rings();
    for (QPoint seed : {QPoint(5, 10), QPoint(-1, 3), QPoint(40, 3), QPoint(3, 30)}) {
        QImage image = rings;
        KxFloodFill(image, seed, kBlue, kBlack);
        EXPECT_EQ(image, rings) << seed.x() << "," << seed.y();
    }
    // Outside the ring the fill runs round it to the picture's edges.
    QImage image = rings;
    KxFloodFill(image, QPoint(0, 0), kBlue, kBlack);
    EXPECT_EQ(image.pixel(39, 29), kBlue);
    EXPECT_EQ(image.pixel(10, 10), kPaper);
}

TEST(FloodRegion, CoversThePixelsOfTheSeedsColourThatTheSeedReaches) {
    QImage image = Rings();
    // A grey patch in the left chamber: another colour, so outside the region but no wall.
    image.setPixel(10, 10, 0xFF808080);
    const QRegion left = KxFloodRegion(image, QPoint(6, 6));
    EXPECT_EQ(left.boundingRect(), QRect(6, 6, 14, 19));
    EXPECT_FALSE(left.contains(QPoint(10, 10)));
    EXPECT_TRUE(left.contains(QPoint(11, 10)));
    EXPECT_FALSE(left.contains(QPoint(21, 10))) << "the other chamber";
    int area = 0;
    for (const QRect& rect : left)
        area += rect.width() * rect.height();
    EXPECT_EQ(area, 14 * 19 - 1);

    EXPECT_EQ(KxFloodRegion(image, QPoint(10, 10)), QRegion(10, 10, 1, 1)) << "the patch alone";
    EXPECT_TRUE(KxFloodRegion(image, QPoint(40, 3)).isEmpty());
    EXPECT_TRUE(KxFloodRegion(image.convertToFormat(QImage::Format_RGB888), QPoint(6, 6)).isEmpty());
}

} // namespace

// The knob drawn on an offscreen image: where the dial, its outline, the position mark and the tick
// marks land.
#include "controls/knob/KxBtnCtrl.h"
#include "controls/knob/tests/KnobTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {
const QColor kBackground(0, 0, 255);

class KxBtnDraw : public ::testing::Test {
protected:
    QImage Render(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        ctrl.Draw(painter, QRect(0, 0, width, height));
        return image;
    }

    KxBtnCtrl ctrl;
};

// The pixel at rho from centre at an angle in degrees measured clockwise from straight below.
QColor AtDial(const QImage& image, QPoint centre, double rho, double degrees) {
    const double a = degrees * M_PI / 180;
    return image.pixelColor(static_cast<int>(std::lround(centre.x() - rho * std::sin(a))),
                            static_cast<int>(std::lround(centre.y() + rho * std::cos(a))));
}

bool IsDark(const QColor& c) {
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

// Whether a dark pixel lies within one pixel of the given one: thin lines are rasterised to whole
// pixels.
bool DarkNear(const QImage& image, QPoint centre, double rho, double degrees) {
    const double a = degrees * M_PI / 180;
    const QPoint p(static_cast<int>(std::lround(centre.x() - rho * std::sin(a))),
                   static_cast<int>(std::lround(centre.y() + rho * std::cos(a))));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (IsDark(image.pixelColor(p + QPoint(dx, dy)))) return true;
    return false;
}

// The first radius along a ray at which the dial's shading ends.
double DialEdge(const QImage& image, QPoint centre, double degrees) {
    for (double rho = 0; rho < 30; rho += 0.25) {
        const QColor c = AtDial(image, centre, rho, degrees);
        if (c.red() != c.green() || c.green() != c.blue() || c.red() < 180) return rho;
    }
    return 30;
}

bool IsRed(const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// Tick marks crossed by a circle of radius rho: runs of dark pixels around it.
int CountTicks(const QImage& image, QPoint centre, double rho) {
    // Starts between ticks, so that no tick is split by the start.
    constexpr double kStart = 7.5;
    int runs = 0;
    bool previous = IsDark(AtDial(image, centre, rho, kStart));
    for (double degrees = kStart + 0.25; degrees <= kStart + 360; degrees += 0.25) {
        const bool dark = IsDark(AtDial(image, centre, rho, degrees));
        if (dark && !previous) ++runs;
        previous = dark;
    }
    return runs;
}
} // namespace

TEST_F(KxBtnDraw, DialSectorsOutlineAndBackgroundAroundTheCentre) {
    ctrl.SetBool(DISPID_KXBTN_THICKMARKVISIBLE, FALSE);
    const QImage image = Render(60, 40);
    const QPoint centre(30, 20);
    // Sectors by their middle, counter-clockwise from the right: 337.5° white, 292.5° light grey, ...
    const QColor shades[8] = {{215, 215, 215}, {190, 190, 190}, {215, 215, 215}, {255, 255, 255},
                              {215, 215, 215}, {190, 190, 190}, {215, 215, 215}, {255, 255, 255}};
    for (int sector = 0; sector < 8; ++sector) {
        const double a = (22.5 + 45 * sector) * M_PI / 180;
        const QPoint p(static_cast<int>(std::lround(centre.x() + 7 * std::cos(a))),
                       static_cast<int>(std::lround(centre.y() - 7 * std::sin(a))));
        EXPECT_EQ(image.pixelColor(p), shades[sector]) << "sector " << sector;
    }
    // Each ray leaves the dial of radius 15 straight into the outline, then the background.
    for (double degrees = 0; degrees < 360; degrees += 7.5) {
        if (std::fabs(degrees - 30) < 15) continue; // the position mark
        const double edge = DialEdge(image, centre, degrees);
        EXPECT_GE(edge, 14) << degrees;
        EXPECT_LE(edge, 17) << degrees;
        EXPECT_TRUE(IsDark(AtDial(image, centre, edge, degrees))) << degrees;
        EXPECT_EQ(AtDial(image, centre, 18.5, degrees), kBackground) << degrees;
    }
    EXPECT_EQ(image.pixelColor(2, 2), kBackground);

    ctrl.SetBool(DISPID_KXBTN_DRAWBACKGROUND, TRUE);
    EXPECT_EQ(Render(60, 40).pixelColor(2, 2), ctrl.palette().color(QPalette::Button));
}

TEST_F(KxBtnDraw, PositionMarkAtEightyPercentOfTheRadius) {
    ctrl.SetAngleRange(0, 360);
    const QPoint centre(30, 20);
    struct Case {
        float value;
        double degrees;
    };
    for (const Case& c : {Case{0, 0}, Case{25, 90}, Case{50, 180}, Case{75, 270}}) {
        ctrl.SetFloat(DISPID_KXBTN_VALUE, c.value);
        const QImage image = Render(60, 40);
        EXPECT_TRUE(IsRed(AtDial(image, centre, 12, c.degrees))) << c.degrees;
        EXPECT_FALSE(IsRed(AtDial(image, centre, 12, c.degrees + 180))) << c.degrees;
        EXPECT_FALSE(IsRed(AtDial(image, centre, 6, c.degrees))) << c.degrees;
    }
}

TEST_F(KxBtnDraw, TicksFromMinAngleBetweenRadiiTwentyOneAndTwentyFive) {
    const QPoint centre(50, 50);
    EXPECT_EQ(CountTicks(Render(100, 100), centre, 23), 11);
    for (int degrees = 30; degrees <= 330; degrees += 30) {
        const QImage image = Render(100, 100);
        EXPECT_TRUE(DarkNear(image, centre, 21.5, degrees)) << degrees;
        EXPECT_TRUE(DarkNear(image, centre, 24.5, degrees)) << degrees;
        EXPECT_FALSE(DarkNear(image, centre, 23, degrees + 15)) << degrees;
        EXPECT_EQ(AtDial(image, centre, 19, degrees), kBackground) << degrees;
        EXPECT_EQ(AtDial(image, centre, 27, degrees), kBackground) << degrees;
    }
    EXPECT_FALSE(DarkNear(Render(100, 100), centre, 23, 0));

    ctrl.SetLong(DISPID_KXBTN_THICKMARKDEGRE, 60);
    EXPECT_EQ(CountTicks(Render(100, 100), centre, 23), 6);
    ctrl.SetBool(DISPID_KXBTN_THICKMARKVISIBLE, FALSE);
    EXPECT_EQ(CountTicks(Render(100, 100), centre, 23), 0);
}

TEST_F(KxBtnDraw, WideRangeDrawsEachTickPositionOnce) {
    ctrl.SetAngleRange(0, 2000000000);
    ctrl.SetLong(DISPID_KXBTN_THICKMARKDEGRE, 90);
    const QImage image = Render(100, 100);
    EXPECT_EQ(CountTicks(image, {50, 50}, 23), 4);
}

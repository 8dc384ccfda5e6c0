// Arrow widths and chamber colours against the view's scales.
#include "framework/cutview/KxCutView.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A view whose scales come only from the scale type given; 0 leaves them unset.
class ScaledView : public KxCutView {
public:
    // SetScaleType is skipped for 0, so that the zero-scale test gets a view on which no scale was
    // ever chosen.
    explicit ScaledView(int scaleType) : KxCutView(0, 0) {
        if (scaleType != 0) SetScaleType(scaleType);
    }

protected:
    void Animate() override {}
    void DrawOverPaths(QPainter*) override {}
    void DrawUnderPaths(QPainter*) override {}
};

TEST(KxCutViewScalesTest, FlowStepsAgainstTheFlowScale) {
    struct Case {
        int scaleType;
        double flow;
        int step;
    };
    // The step is the flow's share of the full scale times 6, rounded up, with the flow's sign.
    // Type 1 has full flow at 3.0, so 0.7 gives 0.7 / 3 x 6 = 1.4 and thus 2. Rounding up would
    // give 1 for the smallest flow, so the dead band returns 0 first, as 0.025 shows. Type 2 has
    // full flow at 130: -60 gives -2.8 and thus -3.
    const Case cases[] = {
        {1, 3.0, 6},   {1, 0.7, 2},   {1, 0.03, 1}, {1, 0.02, 0}, {1, -3.0, -6},
        {1, 0.0, 0},   {1, 2.5, 5},   {1, 1.8, 4},  {1, 1.2, 3},  {1, -0.5, -1},
        {1, 0.025, 0}, {2, 130.0, 6}, {2, 30.0, 2}, {2, 10.0, 1}, {2, -60.0, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledView(c.scaleType).GetFlowStep(c.flow), c.step)
            << "type " << c.scaleType << " flow " << c.flow;
    }
}

TEST(KxCutViewScalesTest, AnotherScaleTypeKeepsTheScales) {
    ScaledView view(2);
    view.SetScaleType(7);
    EXPECT_EQ(view.GetScaleType(), 7);
    EXPECT_EQ(view.GetFlowStep(130.0), 6);
    EXPECT_EQ(view.GetPressureColor(100.0), KxRGB(0, 0, 175));
}

TEST(KxCutViewScalesTest, PressureColoursAgainstThePressureScale) {
    struct Case {
        double pressure;
        COLORREF color;
    };
    // The scale here is 720. Up to it, red and green fall from 200 to 0, so 360 gives 100. Beyond
    // it blue falls from 255 to 175 at 900 and stays there. Below zero green rises instead: -90
    // gives 200 + 90 / 720 x 200 = 225.
    const Case cases[] = {
        {1000.0, KxRGB(0, 0, 175)},  {900.0, KxRGB(0, 0, 175)},
        {800.0, KxRGB(0, 0, 219)},   {730.0, KxRGB(0, 0, 250)},
        {720.0, KxRGB(0, 0, 255)},   {360.0, KxRGB(100, 100, 255)},
        {0.0, KxRGB(200, 200, 255)}, {-90.0, KxRGB(0, 225, 255)},
        {-360.0, KxRGB(0, 44, 255)}, // 300: low 8 bits
    };
    const ScaledView view(1);
    for (const Case& c : cases)
        EXPECT_EQ(view.GetPressureColor(c.pressure), c.color) << c.pressure;
}

TEST(KxCutViewScalesTest, AZeroPressureScaleGivesTheLightestShade) {
    const ScaledView view(0);
    EXPECT_EQ(view.GetPressureColor(0.0), KxRGB(200, 200, 255));
    EXPECT_EQ(view.GetPressureColor(-5.0), KxRGB(0, 200, 255));
    // Any pressure above a scale of zero counts as far beyond it and gets the darkest shade; no
    // branch may divide by the scale.
    EXPECT_EQ(view.GetPressureColor(10.0), KxRGB(0, 0, 175));
}

TEST(KxCutViewScalesTest, ExtremePressuresStayInRange) {
    const ScaledView view(1);
    for (const double pressure :
         {-1e300, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        const COLORREF color = view.GetPressureColor(pressure);
        EXPECT_EQ(color >> 24, 0u);
        EXPECT_EQ(color & 0xFF, 0u) << pressure; // red only for pressures from 0
        EXPECT_EQ(color >> 16, 255u);
    }
}

} // namespace

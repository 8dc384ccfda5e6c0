// The flowmeter's drawing: each port under its own pick name, the rest unnamed; the marker moved to
// the place the last solve gave it when the meter is drawn, and the scale on the tube, which says when
// the flow is over its range.
#include "KxH456.h"
#include "KxH456Parts.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

#include "framework/graphics/KxCyl.h"

#include <GL/glu.h>

#include <vector>

namespace {

// The meter fed, numbered and integrated over a solution with the flow through it, l/min.
void Solved(KxH456& model, double flow) {
    int next = 0;
    int state = kxFedState;
    model.PropagateState(kxHydraulicDomain, state, 1, 0);
    model.NumberNodes(kxHydraulicDomain, next);
    int flags = 0;
    bool changed = false;
    model.Integrate(kxHydraulicDomain, valvetest::Vec({60, 70, flow}), 10.0, flags, changed);
}

TEST(FlowmeterDrawing, PortsArePickedByTheirNumbers) {
    pf::HeadlessGL gl(64, 64);
    auto meter = valvetest::Make<KxH456>(nullptr, 1);
    const auto names = valvetest::PickedNames([&] { meter.model->DrawStaticParts(1); });
    EXPECT_EQ(names, (std::set<std::vector<GLuint>>{{}, {1}, {2}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(FlowmeterDrawing, TheMarkerFollowsTheSolvedFlowWhenDrawnAndTheTubeCarriesTheScale) {
    pf::HeadlessGL gl(64, 64);
    auto meter = valvetest::Make<KxH456>(nullptr, 1);
    KxH456& model = *meter.model;
    Solved(model, 1.0);
    EXPECT_EQ(model.GetMarker().GetPosition().x, -30.0) << "the worker does not move what is drawn";
    model.DrawDynamicParts(0);
    EXPECT_NEAR(model.GetMarker().GetPosition().x, -25.741, 5e-4);
    EXPECT_EQ(model.GetMarker().GetPosition().y, 17.75);
    EXPECT_EQ(model.GetMarker().GetPosition().z, 30.5);
    EXPECT_EQ(model.GetDisplay().GetTube().GetTexture().GetWidth(), 256) << "the scale was uploaded";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A flow over the range leaves the marker at the top of the scale, and the tube, seen from the front
// as the meter view sees it, says OVER RANGE in red where the unit stood; back inside the range the
// unit comes back.
TEST(FlowmeterDrawing, AFlowOverTheRangeShowsOverRangeOnTheTube) {
    constexpr int kSize = 200;
    pf::HeadlessGL gl(kSize, kSize);
    auto meter = valvetest::Make<KxH456>(nullptr, 1);
    KxH456& model = *meter.model;
    // The red of the text: the marker's dark red and the yellow band are not.
    const auto redPixels = [&](double flow) {
        Solved(model, flow);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-65, 45, -25, 85, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(-10, -300, 30.5, -10, 17.75, 30.5, 0, 0, 1);
        model.DrawDynamicParts(0);
        glFinish();
        std::vector<GLubyte> frame(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        int red = 0;
        for (size_t i = 0; i < frame.size(); i += 4)
            if (frame[i] > 150 && frame[i + 1] < 90 && frame[i + 2] < 90) ++red;
        return red;
    };
    EXPECT_EQ(redPixels(3.4), 0) << "the full scale is in range";
    EXPECT_FALSE(model.IsOverRange());
    EXPECT_GT(redPixels(4.5), 40) << "over the range";
    EXPECT_TRUE(model.IsOverRange());
    EXPECT_NEAR(model.GetMarker().GetPosition().x, KxH456::markerFull, 1e-9);
    EXPECT_EQ(redPixels(2.0), 0) << "back in range";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

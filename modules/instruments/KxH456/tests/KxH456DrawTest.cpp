// The flowmeter's drawing: each port under its own pick name, the rest unnamed; the marker moved to
// the place the last solve gave it when the meter is drawn, and the scale on the tube.
#include "KxH456.h"
#include "KxH456Parts.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

#include "framework/graphics/KxCyl.h"

namespace {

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
    int next = 0;
    int state = kxFedState;
    model.PropagateState(kxHydraulicDomain, state, 1, 0);
    model.NumberNodes(kxHydraulicDomain, next);
    int flags = 0;
    bool changed = false;
    model.Integrate(kxHydraulicDomain, valvetest::Vec({60, 70, 1.0}), 10.0, flags, changed);
    EXPECT_EQ(model.GetMarker().GetPosition().x, -30.0) << "the worker does not move what is drawn";
    model.DrawDynamicParts(0);
    EXPECT_NEAR(model.GetMarker().GetPosition().x, -25.741, 5e-4);
    EXPECT_EQ(model.GetMarker().GetPosition().y, 17.75);
    EXPECT_EQ(model.GetMarker().GetPosition().z, 30.5);
    EXPECT_EQ(model.GetDisplay().GetTube().GetTexture().GetWidth(), 256) << "the scale was uploaded";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

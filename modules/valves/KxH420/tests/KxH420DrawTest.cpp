// The flow control valve's drawing: each port and the knob under its own pick name, the rest unnamed.
#include "KxH420.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

namespace {

TEST(FlowValveDrawing, PortsAndKnobArePickedByTheirNumbers) {
    pf::HeadlessGL gl(64, 64);
    auto valve = valvetest::Make<KxH420>(nullptr, 1);
    const auto names = valvetest::PickedNames([&] { valve.model->DrawStaticParts(1); });
    EXPECT_EQ(names, (std::set<std::vector<GLuint>>{{}, {1}, {2}, {3}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

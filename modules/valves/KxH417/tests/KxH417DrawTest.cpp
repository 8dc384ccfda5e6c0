// The directional valve's drawing: the body unnamed, each port under its number, the lever under 5
// with the moving parts.
#include "KxH417.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

namespace {

TEST(LeverValveDrawing, PortsAndLeverArePickedByTheirNumbers) {
    pf::HeadlessGL gl(64, 64);
    auto valve = valvetest::Make<KxH417>(nullptr, 1);
    const auto names = valvetest::PickedNames([&] { valve.model->DrawStaticParts(1); });
    EXPECT_EQ(names, (std::set<std::vector<GLuint>>{{}, {1}, {2}, {3}, {4}}));
    EXPECT_EQ(valvetest::PickedNames([&] { valve.model->DrawDynamicParts(1); }),
              (std::set<std::vector<GLuint>>{{5}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

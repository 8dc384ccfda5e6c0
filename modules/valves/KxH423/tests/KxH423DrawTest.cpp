// The relief valve's drawing: each port and the screw under its own pick name, the rest unnamed.
#include "KxH423.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

namespace {

TEST(ReliefValveDrawing, PortsAndScrewArePickedByTheirNumbers) {
    pf::HeadlessGL gl(64, 64);
    auto valve = valvetest::Make<KxH423>(nullptr, 1);
    const auto names = valvetest::PickedNames([&] { valve.model->DrawStaticParts(1); });
    EXPECT_EQ(names, (std::set<std::vector<GLuint>>{{}, {1}, {2}, {3}, {4}}));
    EXPECT_TRUE(valvetest::PickedNames([&] { valve.model->DrawDynamicParts(1); }).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

// The four-port manifold's drawing: the side ports and the coupling under their pick names, and the
// manifold moving onto its parent's port when that port has moved.
#include "KxH492.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

#include "framework/hydraulics/tests/JunctionTestSupport.h"

namespace {

TEST(KxH492Drawing, SidePortsAndCouplingArePickedByTheirNumbers) {
    pf::HeadlessGL gl(64, 64);
    auto manifold = valvetest::Make<KxH492>(nullptr, 1);
    const auto names = valvetest::PickedNames([&] { manifold.model->DrawStaticParts(1); });
    EXPECT_EQ(names, (std::set<std::vector<GLuint>>{{}, {1}, {2}, {3}, {4}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(KxH492Drawing, FollowsItsParentsPortOnceItHasMovedClearly) {
    pf::HeadlessGL gl(64, 64);
    auto parent = valvetest::Make<junctiontest::TestJunction>(2);
    parent.model->Port(2).SetPositionXYZ(40.0, -10.0, 55.0);
    auto manifold = valvetest::Make<KxH492>(nullptr, 1);
    manifold.model->AttachToParent(kxParentLink, 2, parent.component);
    manifold.model->Draw(0);
    const KxPoint3D on = manifold.model->GetPosition();
    EXPECT_EQ(std::vector<double>({on.x, on.y, on.z}), std::vector<double>({40.0, -10.0, 55.0}));
    parent.model->Port(2).SetPositionXYZ(40.0004, -10.0, 55.0);
    manifold.model->Draw(0);
    EXPECT_EQ(manifold.model->GetPosition().x, 40.0) << "a shift under 0.0005 is no move";
    parent.model->Port(2).SetPositionXYZ(90.0, -10.0, 55.0);
    manifold.model->Draw(0);
    EXPECT_EQ(manifold.model->GetPosition().x, 90.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The mounted manifold and its parent hold each other until it is deleted.
    std::string answer;
    manifold.component.PrepareDelete(answer);
}

} // namespace

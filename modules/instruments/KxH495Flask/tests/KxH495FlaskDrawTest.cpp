// The measuring flask's drawing: the port under its pick name, the rest unnamed; the liquid column
// sized from the level when the flask is drawn, and the graduations on the wall.
#include "KxH495Flask.h"
#include "ValveDrawSupport.h"
#include "ValveTestSupport.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxCyl.h"

namespace {

TEST(FlaskDrawing, ThePortIsPickedByItsNumber) {
    pf::HeadlessGL gl(64, 64);
    auto flask = valvetest::Make<KxH495Flask>(nullptr, 1);
    const auto names = valvetest::PickedNames([&] { flask.model->DrawStaticParts(1); });
    EXPECT_EQ(names, (std::set<std::vector<GLuint>>{{}, {1}}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(FlaskDrawing, TheColumnRisesToTheLevelWhenDrawn) {
    pf::HeadlessGL gl(64, 64);
    auto flask = valvetest::Make<KxH495Flask>(nullptr, 1);
    KxMemoryArchive record(16);
    record.WriteInt(2).WriteDouble(71.0);
    record.SetMode(KxMemoryArchive::loading);
    flask.model->SerializeState(record, false);
    EXPECT_EQ(flask.model->GetLiquid().GetHeight(), 0.0) << "not before it is drawn";
    flask.model->DrawDynamicParts(0);
    EXPECT_EQ(flask.model->GetLiquid().GetHeight(), 71.0);
    EXPECT_NEAR(flask.model->GetLiquid().GetRadius0(), 1.75 * 35.5 / 2.0, 1e-9) << "inside the wall";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

// The close-up records an instrument hands over: the right record per kind, answered in world
// coordinates wherever the instrument stands.
#include "framework/meter/KxMeterView.h"
#include "framework/module/KxComBase.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The creator function given to KxComBase takes no arguments, so the instrument to hand over waits
// here.
KxEquipment* g_pending = nullptr;

// Empties the slot as it hands the instrument over, so a second call gets null and not the same
// instrument again.
KxEquipment* TakePending() {
    return std::exchange(g_pending, nullptr);
}

class TestInstrument : public KxEquipment {
public:
    TestInstrument() : KxEquipment(nullptr) {
        // The two records differ in each argument, so an answer taken from the wrong one is
        // noticed.
        KxSetMeterViews(
            *this, KxMakeCloseParam(KxPoint3D(1, 0, 0, 0), KxPoint3D(0, 0, 10, 1), 200, 1.5, 300, 200),
            KxMakeCloseParam(KxPoint3D(0, 0, 1, 0), KxPoint3D(0, 50, -125, 1), 300, 1.0, 250, 240));
    }
};

struct View {
    KxPoint3D eye;
    KxPoint3D target;
    double factor = 0.0;
    int width = 0;
    int height = 0;
};

class KxMeterViewTest : public testing::Test {
protected:
    void SetUp() override {
        g_pending = new TestInstrument;
        auto* object = new KxComBase(&TakePending);
        // The proxy takes hold of the object before the creation reference is released; in the
        // other order nothing would keep the object alive.
        m_component = KxCOMObject(static_cast<IComponent*>(object));
        object->Release();
    }

    View Ask(int kind) {
        View view;
        m_component.GetCloseUpViewByKind(kind, view.eye, view.target, view.factor, view.width, view.height);
        return view;
    }

    KxCOMObject m_component;
};

// The tolerance absorbs the rounding that a rotation brings in.
void ExpectPoint(const KxPoint3D& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
    EXPECT_NEAR(actual.z, z, 1e-9);
}

TEST_F(KxMeterViewTest, EachCommandFindsItsOwnRecord) {
    const View closeUp = Ask(kxCloseUpViewKind);
    ExpectPoint(closeUp.target, 0, 0, 10);
    // The eye is the target plus the distance along the record's direction: (0, 0, 10) + 200 * (1,
    // 0, 0).
    ExpectPoint(closeUp.eye, 200, 0, 10);
    EXPECT_EQ(closeUp.factor, 1.5);
    EXPECT_EQ(closeUp.width, 300);
    EXPECT_EQ(closeUp.height, 200);
    const View meter = Ask(kxMeterViewKind);
    ExpectPoint(meter.target, 0, 50, -125);
    ExpectPoint(meter.eye, 0, 50, 175);
    EXPECT_EQ(meter.factor, 1.0);
    EXPECT_EQ(meter.width, 250);
    EXPECT_EQ(meter.height, 240);
}

TEST_F(KxMeterViewTest, TheMeterViewFollowsTheInstrumentAcrossTheBench) {
    m_component.SetPosition(KxPoint3D(1000, 500, 20, 1));
    m_component.Rotate(90.0f);
    const View meter = Ask(kxMeterViewKind);
    // A quarter turn to the left takes the offset (0, 50) to (-50, 0).
    ExpectPoint(meter.target, 950, 500, -105);
    // The target's height is 20 - 125 = -105, and the eye stays 300 above it at 195, since turning
    // about the vertical leaves that offset alone.
    ExpectPoint(meter.eye, 950, 500, 195);
}

} // namespace

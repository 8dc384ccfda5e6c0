// The knob control's window made by code rather than from a dialog template.
#include "KnobTestSupport.h"

#include "framework/knob/KxBtn.h"

namespace {

using namespace knobtest;

TEST(KxBtnTest, CreateMakesTheControlInItsParentAndReportsTheUsersTurns) {
    QWidget parent;
    parent.resize(200, 200);
    parent.show();
    KxBtn knob;
    ASSERT_TRUE(knob.Create("Knob", KxBtn::kStyleVisible, QRect(10, 20, 72, 99), &parent, 4711));
    // A second Create is refused while the knob has a window; the id checked below, 4711, shows
    // that the first one stayed.
    EXPECT_FALSE(knob.Create("Knob", KxBtn::kStyleVisible, QRect(10, 20, 72, 99), &parent, 4712));
    QWidget* widget = knob.GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &parent);
    EXPECT_EQ(widget->geometry(), QRect(10, 20, 72, 99));
    EXPECT_EQ(KxGetDlgCtrlID(widget), 4711);
    EXPECT_TRUE(widget->isVisible());

    int moves = 0;
    knob.SetOnMove([&] { ++moves; });
    knob.SetValue(40.0f);
    EXPECT_FLOAT_EQ(knob.GetValue(), 40.0f);
    EXPECT_EQ(moves, 0) << "a value set by the host is no turn";
    // A step of 30 moves the knob by ten percent, 40 to 50, so its travel here is 300 in the same
    // units.
    knob.SetFineStep(30);
    ClickFineButton(widget, true);
    EXPECT_EQ(moves, 1);
    EXPECT_NEAR(knob.GetValue(), 50.0f, 1e-3);
    knob.SetInvert(TRUE);
    // Inverting turns a value v into 100 - v, which 50 cannot show; the 30 set next reads 70
    // afterwards.
    EXPECT_NEAR(knob.GetValue(), 50.0f, 1e-3);
    knob.SetValue(30.0f);
    knob.SetInvert(FALSE);
    EXPECT_NEAR(knob.GetValue(), 70.0f, 1e-3) << "the angle stays, the sense changes";
    knob.SetAngleRange(0, 300);
    EXPECT_FLOAT_EQ(knob.GetValue(), 0.0f) << "a new range puts the knob at its start";
}

TEST(KxBtnTest, ADeletedWidgetLeavesTheKnobWithoutAWindow) {
    auto* parent = new QWidget;
    KxBtn knob;
    ASSERT_TRUE(knob.Create("", 0, QRect(0, 0, 60, 60), parent, 1));
    // The parent is not shown, so isVisible would be false either way; isVisibleTo tells whether
    // the control itself is hidden.
    EXPECT_FALSE(knob.GetWidget()->isVisibleTo(parent));
    delete parent;
    EXPECT_FALSE(knob.IsWindow());
    knob.SetValue(20.0f);
    EXPECT_FLOAT_EQ(knob.GetValue(), 0.0f);
}

} // namespace

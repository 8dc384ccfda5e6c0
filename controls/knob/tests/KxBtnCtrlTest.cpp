// The widget: fine-step buttons driven through their timer, the parts made with the window, the
// mouse through real events and the tooltip.
#include "controls/knob/KxBtnCtrl.h"
#include "controls/knob/KxSeekButton.h"
#include "controls/knob/tests/KnobTestSupport.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

#include <cmath>
#include <vector>

namespace {
// The model keeps its angle in radians.
double Degrees(const KxBtnCtrl& ctrl) {
    return ctrl.Model().Angle() * kKxBtnRadToDeg;
}

// One timeout of the button's repeat timer, without waiting for it.
void Tick(KxSeekButton& button) {
    // The event carries the timer's own id because QTimer ignores timer events with another one.
    // Delivery is synchronous, so the step is done when Tick returns.
    QTimerEvent event(button.RepeatTimer().timerId());
    QCoreApplication::sendEvent(&button.RepeatTimer(), &event);
}

void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// A point at rho pixels from the centre of a 60 × 60 knob, at an angle (0 below, clockwise).
QPoint At(double degrees, double rho) {
    // At(90, 10) is (20, 30), left of the centre, and At(180, 10) is (30, 20), above it. Rounding
    // to whole pixels shifts the angle: At(120, 10) gives (21, 25), which lies at about 119°, so
    // the mouse tests allow up to a degree.
    const double a = degrees * kKxBtnDegToRad;
    return {static_cast<int>(std::lround(30 - rho * std::sin(a))),
            static_cast<int>(std::lround(30 + rho * std::cos(a)))};
}

class KxBtnCtrlTest : public ::testing::Test {
protected:
    // The buttons and labels are made with the window, so a test has to call this before it asks
    // for them.
    void Show(int width = 72, int height = 99) {
        ctrl.resize(width, height);
        ctrl.show();
    }

    // Declared before the spy, which connects to it while being constructed.
    KxBtnCtrl ctrl;
    QSignalSpy moves{&ctrl, &KxBtnCtrl::BtnMove};
};
} // namespace

TEST_F(KxBtnCtrlTest, FineStepButtonRepeatsFromItsTimerWhileHeld) {
    Show();
    ctrl.SetFloat(DISPID_KXBTN_VALUE, 50); // 180°
    KxSeekButton& left = *ctrl.FineButton(true);
    EXPECT_EQ(left.RepeatTimer().interval(), KxSeekButton::kRepeatInterval);

    QTest::mousePress(&left, Qt::LeftButton);
    // The press itself makes the first step, the default 30° down from 180°.
    EXPECT_NEAR(Degrees(ctrl), 150, 1e-4);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_TRUE(left.RepeatTimer().isActive());

    Tick(left);
    Tick(left);
    EXPECT_NEAR(Degrees(ctrl), 90, 1e-4);
    // One report from the press and one from each of the two ticks; the release below adds none.
    EXPECT_EQ(moves.count(), 3);

    QTest::mouseRelease(&left, Qt::LeftButton);
    EXPECT_FALSE(left.RepeatTimer().isActive());
    EXPECT_EQ(moves.count(), 3);
    EXPECT_NEAR(Degrees(ctrl), 90, 1e-4);
}

TEST_F(KxBtnCtrlTest, HeldButtonStopsAtTheEndAndStillReports) {
    Show();
    // The value runs from 0 to 100 over 300°, so 10° is 10/3. The knob stands at 320°, and a full
    // step of 30° would pass the end at 330°.
    ctrl.SetFloat(DISPID_KXBTN_VALUE, 100 - 10.0f / 3); // 10° below MaxAngle
    KxSeekButton& right = *ctrl.FineButton(false);
    QTest::mousePress(&right, Qt::LeftButton);
    EXPECT_NEAR(Degrees(ctrl), 330, 1e-4);
    Tick(right);
    EXPECT_NEAR(Degrees(ctrl), 330, 1e-4);
    // The tick at the end stop turns nothing but is still reported, so there are two.
    EXPECT_EQ(moves.count(), 2);
    QTest::mouseRelease(&right, Qt::LeftButton);
}

TEST_F(KxBtnCtrlTest, InvertSwapsButtonsAndLabelsAndLaterStepsKeepIt) {
    Show();
    KxSeekButton& left = *ctrl.FineButton(true);
    KxSeekButton& right = *ctrl.FineButton(false);
    EXPECT_EQ(left.GetDirection(), KxSeekButton::decreasing);
    EXPECT_EQ(right.GetDirection(), KxSeekButton::increasing);

    ASSERT_EQ(ctrl.SetBool(DISPID_KXBTN_INVERT, TRUE), S_OK);
    EXPECT_EQ(left.GetDirection(), KxSeekButton::increasing);
    EXPECT_EQ(right.GetDirection(), KxSeekButton::decreasing);
    EXPECT_EQ(ctrl.Label(true)->text(), "Max");
    EXPECT_EQ(ctrl.Label(false)->text(), "Min");

    ASSERT_EQ(ctrl.SetLong(DISPID_KXBTN_FINESTEP, 10), S_OK);
    // Changing the step configures the buttons anew, and that must not put the directions back to
    // the uninverted ones.
    EXPECT_EQ(left.GetDirection(), KxSeekButton::increasing);
    EXPECT_EQ(left.GetStep(), 10.0f);
    ASSERT_EQ(ctrl.SetFloat(DISPID_KXBTN_FINESTEPFLOAT, 2.5f), S_OK);
    EXPECT_EQ(right.GetDirection(), KxSeekButton::decreasing);
    EXPECT_EQ(right.GetStep(), 2.5f);

    ctrl.SetFloat(DISPID_KXBTN_VALUE, 50);
    QTest::mouseClick(&left, Qt::LeftButton);
    // The left button now increases: 180° plus the step of 2.5°.
    EXPECT_NEAR(Degrees(ctrl), 182.5, 1e-4);

    ASSERT_EQ(ctrl.SetBool(DISPID_KXBTN_INVERT, FALSE), S_OK);
    EXPECT_EQ(left.GetDirection(), KxSeekButton::decreasing);
    EXPECT_EQ(ctrl.Label(true)->text(), "Min");
}

TEST_F(KxBtnCtrlTest, PartsAreMadeWithTheWindowFromThePropertiesOfThatMoment) {
    KxBtnModel inverted;
    inverted.SetBool(DISPID_KXBTN_INVERT, TRUE);
    inverted.SetString(DISPID_KXBTN_TXTFINELEFT, "Low");
    const std::vector<BYTE> record = inverted.Properties().Save();
    // Loaded before any window exists, so the parts made later have to pick up the inversion and
    // the text by themselves.
    ASSERT_TRUE(ctrl.Load(record.data(), record.size()));
    EXPECT_EQ(ctrl.FineButton(true), nullptr);
    Show(90, 99);
    ASSERT_NE(ctrl.FineButton(true), nullptr);
    EXPECT_EQ(ctrl.FineButton(true)->GetDirection(), KxSeekButton::increasing);
    EXPECT_EQ(ctrl.Label(true)->text(), "Max");
    EXPECT_EQ(ctrl.Label(false)->text(), "Low") << "the host's own text, on the other side";

    // Layout for 90 × 99: u = 15.
    EXPECT_EQ(ctrl.FineButton(true)->geometry(), QRect(15, 80, 16, 15));
    EXPECT_EQ(ctrl.FineButton(false)->geometry(), QRect(60, 80, 16, 15));
    // Each label takes half of the width, and both end at y = 78, just above the buttons at 80.
    EXPECT_EQ(ctrl.Label(true)->geometry(), QRect(0, 61, 45, 17));
    EXPECT_EQ(ctrl.Label(false)->geometry(), QRect(45, 61, 45, 17));
    EXPECT_EQ(ctrl.Label(true)->font().pixelSize(), 17);
    EXPECT_FALSE(ctrl.FineButton(true)->RepeatTimer().isActive());

    KxBtnCtrl bare;
    bare.SetBool(DISPID_KXBTN_FINEVISIBLE, FALSE);
    bare.SetString(DISPID_KXBTN_TXTFINELEFT, "");
    bare.SetString(DISPID_KXBTN_TXTFINERIGHT, "");
    bare.resize(60, 60);
    bare.show();
    EXPECT_EQ(bare.FineButton(true), nullptr);
    EXPECT_EQ(bare.Label(true), nullptr);
    // The parts are settled when the window is made; switching the property on afterwards does not
    // add the buttons.
    bare.SetBool(DISPID_KXBTN_FINEVISIBLE, TRUE);
    EXPECT_EQ(bare.FineButton(true), nullptr);
}

// No tick mark of the dial runs into the end labels' texts, at the sizes the setting dialogs give the
// knob: with the labels hidden, nothing is drawn where "Min" and "Max" stand.
TEST_F(KxBtnCtrlTest, NoTickMarkRunsIntoTheEndLabels) {
    for (const QSize size : {QSize(72, 99), QSize(90, 99), QSize(66, 78)}) {
        SCOPED_TRACE(size.width());
        // The same control is resized on each round, so whatever a round changes has to be put
        // back at its end.
        Show(size.width(), size.height());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl, quortest::kWaitMs));
        std::vector<QRect> texts;
        for (QLabel* label : {ctrl.Label(true), ctrl.Label(false)}) {
            ASSERT_NE(label, nullptr);
            // The metrics give a rectangle relative to the text's baseline origin; moving it to
            // the label's centre puts it where the text is drawn.
            QRect text = label->fontMetrics().boundingRect(label->text());
            text.moveCenter(label->geometry().center());
            texts.push_back(text);
            // Hidden so that the label's own letters are not taken for marks in the picture.
            label->hide();
        }
        const QImage picture = ctrl.grab().toImage();
        // The marks stand outside the dial and its outline.
        const QPoint centre = ctrl.Model().Centre(ctrl.rect());
        // Two pixels beyond the radius, 17 with the default of 15. Nearer points belong to the
        // dial and may be dark.
        const int outline = ctrl.Model().Properties().m_rayon + 2;
        for (const QRect& text : texts)
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    if (QLineF(centre, QPoint(x, y)).length() > outline) {
                        // qGray runs from 0 for black to 255 for white, so a value of 100 or less
                        // counts as part of a mark.
                        ASSERT_GT(qGray(picture.pixel(x, y)), 100) << "a mark at (" << x << ", " << y << ")";
                    }
        // A widget hidden explicitly stays hidden when its parent is shown, so the next size would
        // otherwise be measured without visible labels.
        for (QLabel* label : {ctrl.Label(true), ctrl.Label(false)})
            label->show();
    }
}

TEST_F(KxBtnCtrlTest, MouseTurnsTheKnobAndReportsEachMove) {
    Show(60, 60);
    // 90° lies within the range of 30° to 330°, so the knob goes to the pointer at once.
    Send(ctrl, QEvent::MouseButtonPress, At(90, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_NEAR(Degrees(ctrl), 90, 0.5);
    EXPECT_EQ(moves.count(), 1); // the jump to the pointer

    Send(ctrl, QEvent::MouseMove, At(120, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(Degrees(ctrl), 120, 1.0);
    EXPECT_EQ(moves.count(), 2);
    Send(ctrl, QEvent::MouseButtonRelease, At(120, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moves.count(), 2);

    // No button is held any more, so the pointer passes over without turning the knob.
    Send(ctrl, QEvent::MouseMove, At(150, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(moves.count(), 2);
}

TEST_F(KxBtnCtrlTest, StepModeSnapsOnReleaseAndReportsIt) {
    Show(60, 60);
    ctrl.SetString(DISPID_KXBTN_DRAGTYPE, "Step");
    // 57 stands for 201°. Marks lie every 30° from 30°, so the nearest is 210°, which is the 60
    // expected after the release.
    ctrl.SetFloat(DISPID_KXBTN_VALUE, 57);
    Send(ctrl, QEvent::MouseButtonPress, At(180, 10), Qt::LeftButton, Qt::LeftButton);
    // In this mode the press alone neither jumps nor reports; the one report comes from the snap.
    EXPECT_EQ(moves.count(), 0);
    Send(ctrl, QEvent::MouseButtonRelease, At(180, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(ctrl.Model().GetValue(), 60, 1e-4);
    EXPECT_EQ(moves.count(), 1);
}

// The setters are called without a window and must stay silent, even where a new MaxAngle changes
// the range under the current value.
TEST_F(KxBtnCtrlTest, ValueSetterDoesNotReport) {
    ctrl.SetFloat(DISPID_KXBTN_VALUE, 70);
    ctrl.SetLong(DISPID_KXBTN_MAXANGLE, 300);
    EXPECT_EQ(moves.count(), 0);
}

TEST_F(KxBtnCtrlTest, ToolTipFollowsItsTextAndSwitch) {
    ctrl.SetString(DISPID_KXBTN_TOOLTIPTEXT, "Relief pressure");
    EXPECT_EQ(ctrl.toolTip(), "Relief pressure");
    ctrl.SetBool(DISPID_KXBTN_SHOWTOOLTIP, FALSE);
    EXPECT_TRUE(ctrl.toolTip().isEmpty());
    // The text outlives the switch, so turning it on again brings the tooltip back without setting
    // it anew.
    ctrl.SetBool(DISPID_KXBTN_SHOWTOOLTIP, TRUE);
    EXPECT_EQ(ctrl.toolTip(), "Relief pressure");
}

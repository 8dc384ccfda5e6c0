// The knob's arithmetic without a window: value and angle, pointer angles, snapping, the mouse and
// fine-step rules, and the settings the control refuses.
#include "controls/knob/KxBtnModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {
// A press at 10 or 12 pixels from the centre lands inside this knob; 16, 20 and 25 land outside
// it.
const QRect kClient(0, 0, 60, 60); // knob centre (30, 30), radius 15

double Degrees(double radians) {
    return radians * kKxBtnRadToDeg;
}

// A point at rho pixels from the knob centre, at an angle in degrees (0 below, clockwise on screen).
QPoint At(double degrees, double rho) {
    // Subtracting the sine puts 90° left of the centre: At(90, 10) is (20, 30). Rounding to whole
    // pixels bends other angles: At(10, 10) is (28, 40), which lies at 11.3°. Tests therefore
    // allow a tolerance or measure the angle again from the rounded points.
    const double a = degrees * kKxBtnDegToRad;
    return {static_cast<int>(std::lround(30 - rho * std::sin(a))),
            static_cast<int>(std::lround(30 + rho * std::cos(a)))};
}

// Uses EXPECT_EQ because the ASSERT macros need a function returning void. The value is a
// percentage of the default range 30..330, so 50 stands at 180°.
KxBtnModel WithType(const char* dragType, float value = 0) {
    KxBtnModel model;
    EXPECT_EQ(model.SetString(DISPID_KXBTN_DRAGTYPE, dragType), S_OK);
    model.SetValue(value);
    return model;
}
} // namespace

// The angle is MinAngle plus the value's percentage of the signed span, and Invert counts from the
// other end. Over 30..330, 25 inverted gives 330 - 75 = 255°. A range of 330..30 has a negative
// span, so 25 gives 255° there too, without Invert.
TEST(KxBtnModel, ValueMapsOverTheAngleRange) {
    struct Case {
        LONG minAngle, maxAngle;
        bool invert;
        float value;
        double degrees;
    };
    const Case cases[] = {
        {30, 330, false, 0, 30},  {30, 330, false, 100, 330}, {30, 330, false, 50, 180},
        {30, 330, true, 25, 255}, {30, 330, true, 100, 30},   {-45, 45, false, 50, 0},
        {0, 720, false, 25, 180}, {330, 30, false, 25, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.minAngle << ".." << c.maxAngle << " invert " << c.invert << " value " << c.value);
        KxBtnModel model;
        // The range goes in before the value, because a changed end sends the knob back to
        // MinAngle and would discard a value set earlier.
        ASSERT_EQ(model.SetAngleRange(c.minAngle, c.maxAngle), S_OK);
        ASSERT_EQ(model.SetBool(DISPID_KXBTN_INVERT, c.invert), S_OK);
        ASSERT_EQ(model.SetFloat(DISPID_KXBTN_VALUE, c.value), S_OK);
        EXPECT_NEAR(Degrees(model.Angle()), c.degrees, 1e-4);
        // Starts at -1, a value no case uses, so that a getter that writes nothing fails even
        // where 0 is expected.
        float back = -1;
        ASSERT_EQ(model.GetFloat(DISPID_KXBTN_VALUE, back), S_OK);
        EXPECT_NEAR(back, c.value, 1e-4);
    }
}

// The percentage is not carried over to the new range: 80 stands at 270° in 30..330, and after
// MaxAngle becomes 300 the knob is at 30°, not at the 246° that 80 would give.
TEST(KxBtnModel, ChangingEitherEndMovesTheKnobToMinAngle) {
    KxBtnModel model;
    model.SetValue(80);
    ASSERT_EQ(model.SetLong(DISPID_KXBTN_MAXANGLE, 300), S_OK);
    EXPECT_NEAR(Degrees(model.Angle()), 30, 1e-9);
    // Moves the knob off MinAngle again. At value 0 a knob that merely kept its percentage would
    // also end at 10°, and the check would prove nothing.
    model.SetValue(80);
    ASSERT_EQ(model.SetLong(DISPID_KXBTN_MINANGLE, 10), S_OK);
    EXPECT_NEAR(Degrees(model.Angle()), 10, 1e-9);
}

// Screen y grows downwards, so (0, 10) is below the centre and gives 0°, and (-10, 0), to the
// left, gives 90°. The last two cases sit either side of straight below, where the angle jumps
// between nearly 0° and nearly 360°. The centre (5, 7) is not the origin, so leaving out its
// subtraction would show.
TEST(KxBtnModel, PointAnglesGrowClockwiseFromBelow) {
    struct Case {
        int dx, dy;
        double degrees;
    };
    const Case cases[] = {{0, 10, 0},         {-10, 10, 45},      {-10, 0, 90}, {-10, -10, 135},
                          {0, -10, 180},      {10, -10, 225},     {10, 0, 270}, {10, 10, 315},
                          {-1, 1000, 0.0573}, {1, 1000, 359.9427}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_NEAR(Degrees(KxBtnPointAngle(QPoint(5 + c.dx, 7 + c.dy), QPoint(5, 7))), c.degrees, 1e-3);
    }
}

// The result is the remainder after whole turns and is not shifted into 0..2π: 7.0 becomes about
// 0.717 and -7.0 about -0.717. A full turn gives 0. Code that needs a non-negative angle has to
// add the turn itself.
TEST(KxBtnModel, WrappingKeepsTheSign) {
    EXPECT_NEAR(KxBtnWrapAngle(7.0), 7.0 - kKxBtnTwoPi, 1e-12);
    EXPECT_NEAR(KxBtnWrapAngle(-7.0), -7.0 + kKxBtnTwoPi, 1e-12);
    EXPECT_NEAR(KxBtnWrapAngle(1.0), 1.0, 1e-12);
    EXPECT_NEAR(KxBtnWrapAngle(kKxBtnTwoPi), 0.0, 1e-12);
}

// Ticks start at MinAngle and lie 30° apart by default, which is 10 in value over the 300° span.
// 57 stands at 201° and goes to the tick at 210°, value 60. 45 stands at 165°, midway between two
// ticks, and goes to the lower one. -5 lies below the range and ends at 0.
TEST(KxBtnModel, SnapGoesToTheNearestTickAndHoldsTheEnds) {
    struct Case {
        float value, snapped;
    };
    const Case cases[] = {{57, 60}, {99, 100}, {98.5f, 100}, {0, 0}, {1.5f, 0},
                          {52, 50}, {45, 40},  {46, 50},     {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        KxBtnModel model;
        model.SetValue(c.value);
        model.SnapToTicks();
        EXPECT_NEAR(model.GetValue(), c.snapped, 1e-4);
    }
    // The result tells whether the knob moved, so a knob already on a tick gives false.
    KxBtnModel onTick;
    onTick.SetValue(60);
    EXPECT_FALSE(onTick.SnapToTicks());
}

// Without DrawAtTop the centre is the middle of the client area with Position added to y: 40 by 60
// gives (20, 30), and Position 5 gives (20, 35). DrawAtTop gives y 35 in the same area, and
// Position still adds to it, so -3 gives 32. The client's own origin counts as well: (10, 20)
// moves (30, 20) to (40, 40).
TEST(KxBtnModel, CentreOfTheSquaredClientArea) {
    struct Case {
        QRect client;
        int position;
        bool drawAtTop;
        QPoint centre;
    };
    const Case cases[] = {
        {QRect(0, 0, 60, 40), 0, false, {30, 20}}, {QRect(0, 0, 40, 60), 0, false, {20, 30}},
        {QRect(0, 0, 40, 60), 5, false, {20, 35}}, {QRect(0, 0, 40, 60), 0, true, {20, 35}},
        {QRect(0, 0, 40, 60), -3, true, {20, 32}}, {QRect(10, 20, 60, 40), 0, false, {40, 40}},
    };
    for (const Case& c : cases) {
        KxBtnModel model;
        ASSERT_EQ(model.SetLong(DISPID_KXBTN_POSITION, c.position), S_OK);
        ASSERT_EQ(model.SetBool(DISPID_KXBTN_DRAWATTOP, c.drawAtTop), S_OK);
        EXPECT_EQ(model.Centre(c.client), c.centre) << c.position << " " << c.drawAtTop;
    }
    KxBtnModel model;
    // The edge belongs to the knob: x 45 is exactly the radius of 15 from the centre at x 30, and
    // 46 is one pixel beyond.
    EXPECT_TRUE(model.IsInKnob({45, 20}, QRect(0, 0, 60, 40)));
    EXPECT_FALSE(model.IsInKnob({46, 20}, QRect(0, 0, 60, 40)));
}

// ButtonDown returns whether the knob moved, which is separate from whether a drag began. A caller
// that takes false for an ignored press would miss the drags started by the refused jump and by
// the Proportional press below.
TEST(KxBtnModel, DirectPressJumpsToThePointerWithinTheRange) {
    KxBtnModel model = WithType("Direct");
    EXPECT_TRUE(model.ButtonDown(At(90, 10), kClient));
    EXPECT_TRUE(model.IsDragging());
    EXPECT_NEAR(Degrees(model.Angle()), 90, 0.5);

    // Below MinAngle: the jump is refused, the drag still starts.
    KxBtnModel refused = WithType("Direct", 50);
    EXPECT_FALSE(refused.ButtonDown(At(10, 10), kClient));
    EXPECT_TRUE(refused.IsDragging());
    EXPECT_NEAR(Degrees(refused.Angle()), 180, 1e-4);

    // One pixel beyond the radius, the press neither moves the knob nor starts a drag, even in
    // Direct mode.
    KxBtnModel outside = WithType("Direct", 50);
    EXPECT_FALSE(outside.ButtonDown(At(90, 16), kClient));
    EXPECT_FALSE(outside.IsDragging());

    // Outside Direct mode a press inside the knob just starts the drag; the angle waits for the
    // first move.
    KxBtnModel proportional = WithType("Proportional", 50);
    EXPECT_FALSE(proportional.ButtonDown(At(90, 10), kClient));
    EXPECT_TRUE(proportional.IsDragging());
    EXPECT_NEAR(Degrees(proportional.Angle()), 180, 1e-4);
}

// A pointer angle covers a single turn, so the press has to pick which turn it means. From 540°,
// which points to 180°, a pointer at 150° is 30° back and gives 510°, one at 20° is 160° back and
// gives 380°, and one at 350° is 170° on and gives 710°.
TEST(KxBtnModel, DirectPressOnAKnobOfSeveralTurnsGoesTheShorterWay) {
    struct Case {
        double pointer, expected;
    };
    const Case cases[] = {{150, 510}, {20, 380}, {350, 710}};
    for (const Case& c : cases) {
        KxBtnModel model = WithType("Direct");
        ASSERT_EQ(model.SetAngleRange(0, 720), S_OK);
        model.SetValue(75); // 540°, pointing up
        EXPECT_TRUE(model.ButtonDown(At(c.pointer, 12), kClient));
        // The wide tolerance covers the pixel rounding: At(150, 12) is (24, 20), which lies at
        // 149.04°, so the knob lands near 509.04°.
        EXPECT_NEAR(Degrees(model.Angle()), c.expected, 1.0) << c.pointer;
    }
}

// A move turns the knob by the change in pointer angle since the previous mouse event, not by the
// total since the press. Beyond the radius that change is divided by 5.
TEST(KxBtnModel, DragTurnsByThePointerAndSlowerOutsideTheKnob) {
    KxBtnModel model = WithType("Proportional");
    ASSERT_FALSE(model.ButtonDown(At(90, 10), kClient));
    const double start = Degrees(model.Angle());
    // Measured between the rounded points, because At(120, 10) really lies at about 119.06°. A
    // plain 30° would miss the 1e-9 tolerance.
    const double turned =
        Degrees(KxBtnPointAngle(At(120, 10), {30, 30}) - KxBtnPointAngle(At(90, 10), {30, 30}));

    EXPECT_TRUE(model.MouseMove(At(120, 10), kClient, true));
    EXPECT_NEAR(Degrees(model.Angle()), start + turned, 1e-9);

    // The previous move, At(120, 10), is the starting point here. Measuring from the press at 90°
    // would count the first turn twice.
    const double outside =
        Degrees(KxBtnPointAngle(At(150, 25), {30, 30}) - KxBtnPointAngle(At(120, 10), {30, 30})) / 5;
    EXPECT_TRUE(model.MouseMove(At(150, 25), kClient, true));
    EXPECT_NEAR(Degrees(model.Angle()), start + turned + outside, 1e-9);
}

TEST(KxBtnModel, DragIsBoundedAndIgnoresTheJumpAcrossTheBottom) {
    KxBtnModel model = WithType("Step", 95); // 315°
    model.ButtonDown(At(200, 10), kClient);
    // The pointer turns by about 60°, which would take the knob from 315° past the end, so it
    // stops at MaxAngle. The result is still true.
    EXPECT_TRUE(model.MouseMove(At(260, 10), kClient, true));
    EXPECT_NEAR(Degrees(model.Angle()), 330, 1e-9);

    KxBtnModel crossing = WithType("Direct", 50);
    crossing.ButtonDown(At(10, 10), kClient); // refused jump, drag started
    // Straight below, the pointer angle leaps from about 11° to about 349°. Taken as a turn, that
    // would throw the knob to an end, so the change is dropped and the knob stays at 180°, while
    // the move still counts as handled.
    EXPECT_TRUE(crossing.MouseMove(At(350, 10), kClient, true));
    EXPECT_NEAR(Degrees(crossing.Angle()), 180, 1e-4);
}

TEST(KxBtnModel, NoDragWithoutItsConditions) {
    struct Case {
        const char* dragType;
        bool pressInside;
        bool leftDown;
    };
    // The drag type is compared with its exact case, so "direct" starts no drag. The third case
    // presses 20 pixels out, beyond the radius, and the last one moves with the left button up.
    const Case cases[] = {
        {"None", true, true}, {"direct", true, true}, {"Direct", false, true}, {"Direct", true, false}};
    for (const Case& c : cases) {
        KxBtnModel model = WithType(c.dragType, 50);
        model.ButtonDown(c.pressInside ? At(180, 10) : At(180, 20), kClient);
        // Read after the press, so that the comparison judges the move alone.
        const double before = model.Angle();
        EXPECT_FALSE(model.MouseMove(At(200, 10), kClient, c.leftDown)) << c.dragType;
        EXPECT_EQ(model.Angle(), before);
    }
}

TEST(KxBtnModel, ReleaseSnapsOnlyInStepMode) {
    KxBtnModel step = WithType("Step", 57);
    // The press at 180° must not move the knob in Step mode: a jump there would make the value 50,
    // and the release would then leave it at 50 instead of snapping 57 to 60.
    step.ButtonDown(At(180, 10), kClient);
    EXPECT_TRUE(step.ButtonUp());
    EXPECT_FALSE(step.IsDragging());
    EXPECT_NEAR(step.GetValue(), 60, 1e-4);

    KxBtnModel proportional = WithType("Proportional", 57);
    proportional.ButtonDown(At(180, 10), kClient);
    EXPECT_FALSE(proportional.ButtonUp());
    EXPECT_NEAR(proportional.GetValue(), 57, 1e-4);
}

// The step is in degrees. 320° plus 30 would be 350° and stops at 330°; minus 400 stops at 30°; a
// fractional step of 2.5 then gives 32.5°.
TEST(KxBtnModel, FineStepStopsAtTheEnds) {
    KxBtnModel model;
    model.SetValue(100 - 10.0f / 3); // 320°
    EXPECT_TRUE(model.FineStep(30));
    EXPECT_NEAR(Degrees(model.Angle()), 330, 1e-9);
    EXPECT_TRUE(model.FineStep(-400));
    EXPECT_NEAR(Degrees(model.Angle()), 30, 1e-9);
    EXPECT_TRUE(model.FineStep(2.5f));
    EXPECT_NEAR(Degrees(model.Angle()), 32.5, 1e-6);
}

TEST(KxBtnModel, RefusedSettingsChangeNothing) {
    struct Case {
        const char* what;
        std::function<HRESULT(KxBtnModel&)> set;
        HRESULT expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases build on the default range 30..330, so MaxAngle 30 or MinAngle 330 would make it
    // empty. 40000 and -32769 lie just outside or well outside what 16 bits hold, -32768..32767,
    // and report an overflow rather than a bad argument. A wrong type for an existing property is
    // told apart from an unknown property number.
    const Case cases[] = {
        {"MaxAngle = MinAngle", [](KxBtnModel& m) { return m.SetLong(DISPID_KXBTN_MAXANGLE, 30); },
         E_INVALIDARG},
        {"MinAngle = MaxAngle", [](KxBtnModel& m) { return m.SetLong(DISPID_KXBTN_MINANGLE, 330); },
         E_INVALIDARG},
        {"empty range", [](KxBtnModel& m) { return m.SetAngleRange(10, 10); }, E_INVALIDARG},
        {"tick spacing 0", [](KxBtnModel& m) { return m.SetLong(DISPID_KXBTN_THICKMARKDEGRE, 0); },
         E_INVALIDARG},
        {"precision 0", [](KxBtnModel& m) { return m.SetLong(DISPID_KXBTN_PRECISION, 0); }, E_INVALIDARG},
        {"16-bit overflow", [](KxBtnModel& m) { return m.SetLong(DISPID_KXBTN_THICKMARKDEGRE, 40000); },
         DISP_E_OVERFLOW},
        {"16-bit underflow", [](KxBtnModel& m) { return m.SetLong(DISPID_KXBTN_RAYON, -32769); },
         DISP_E_OVERFLOW},
        {"NaN value", [nan](KxBtnModel& m) { return m.SetFloat(DISPID_KXBTN_VALUE, nan); }, E_INVALIDARG},
        {"infinite step", [inf](KxBtnModel& m) { return m.SetFloat(DISPID_KXBTN_FINESTEPFLOAT, inf); },
         E_INVALIDARG},
        {"text too long",
         [](KxBtnModel& m) { return m.SetString(DISPID_KXBTN_TXTFINELEFT, std::string(70000, 'x')); },
         E_INVALIDARG},
        {"wrong type", [](KxBtnModel& m) { return m.SetString(DISPID_KXBTN_VALUE, "50"); },
         DISP_E_TYPEMISMATCH},
        {"wrong type", [](KxBtnModel& m) { return m.SetBool(DISPID_KXBTN_MINANGLE, TRUE); },
         DISP_E_TYPEMISMATCH},
        {"no such property", [](KxBtnModel& m) { return m.SetLong(22, 1); }, DISP_E_MEMBERNOTFOUND},
        {"no such property", [](KxBtnModel& m) { return m.SetBool(0, 1); }, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxBtnModel model;
        // Puts the knob at 150°, away from MinAngle, so that a refused range change that still
        // reset the angle would show.
        model.SetValue(40);
        model.SetModified(false);
        const std::vector<BYTE> before = model.Properties().Save();
        // Kept separately because the saved record does not hold the knob's position.
        const double angle = model.Angle();
        EXPECT_EQ(c.set(model), c.expected);
        EXPECT_EQ(model.Properties().Save(), before);
        EXPECT_EQ(model.Angle(), angle);
        EXPECT_FALSE(model.IsModified());
    }
}

// Going from 30..330 to 0..30 with MaxAngle first would pass through 30..30, which is refused.
// SetAngleRange judges just the final pair.
TEST(KxBtnModel, BothEndsTogetherPassWhereOneByOneWouldNot) {
    KxBtnModel model;
    EXPECT_EQ(model.SetLong(DISPID_KXBTN_MAXANGLE, 30), E_INVALIDARG);
    EXPECT_EQ(model.SetAngleRange(0, 30), S_OK);
    LONG minAngle = -1, maxAngle = -1;
    model.GetLong(DISPID_KXBTN_MINANGLE, minAngle);
    model.GetLong(DISPID_KXBTN_MAXANGLE, maxAngle);
    EXPECT_EQ(minAngle, 0);
    EXPECT_EQ(maxAngle, 30);
}

TEST(KxBtnModel, TypedAccessAndTheModifiedFlag) {
    KxBtnModel model;
    EXPECT_FALSE(model.IsModified());
    LONG number = 0;
    EXPECT_EQ(model.GetLong(DISPID_KXBTN_THICKMARKDEGRE, number), S_OK);
    EXPECT_EQ(number, 30);
    EXPECT_EQ(model.GetLong(DISPID_KXBTN_MAXTHICK, number), S_OK);
    EXPECT_EQ(number, 7);
    BOOL flag = FALSE;
    EXPECT_EQ(model.GetBool(DISPID_KXBTN_SHOWTOOLTIP, flag), S_OK);
    EXPECT_TRUE(flag);
    // A float property is not converted for a whole-number getter; the caller has to use the
    // getter of its type.
    EXPECT_EQ(model.GetLong(DISPID_KXBTN_VALUE, number), DISP_E_TYPEMISMATCH);

    ASSERT_EQ(model.SetLong(DISPID_KXBTN_FINESTEP, 7), S_OK);
    EXPECT_TRUE(model.IsModified());
    float step = 0;
    EXPECT_EQ(model.GetFloat(DISPID_KXBTN_FINESTEPFLOAT, step), S_OK);
    // Setting FineStep also overwrites FineStepFloat, so a caller that wants a fractional step
    // must set it afterwards.
    EXPECT_EQ(step, 7.0f);

    // A load takes the record's range, starts at MinAngle and leaves the control unmodified.
    KxBtnModel source;
    source.SetAngleRange(-90, 90);
    const std::vector<BYTE> record = source.Properties().Save();
    model.SetValue(70);
    ASSERT_TRUE(model.Load(record.data(), record.size()));
    EXPECT_FALSE(model.IsModified());
    EXPECT_NEAR(Degrees(model.Angle()), -90, 1e-9);
    EXPECT_EQ(model.GetFloat(DISPID_KXBTN_FINESTEPFLOAT, step), S_OK);
    // The 7 set above is gone, since a load puts FineStepFloat back to 30.
    EXPECT_EQ(step, 30.0f);
}

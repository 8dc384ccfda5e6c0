// The setting dialogs: the knob control in place of the template's control, turning it, its
// fine-step buttons, typed values in percent, psi or kPa, the edit box's keys, the "Variable" box,
// captions and languages, and showing or hiding on request.
#include "KnobTestSupport.h"
#include "knob_test_ids.h"

#include "framework/knob/KxSingleAdjustKnobDlg.h"
#include "platform/modulestate.h"
#include "platform/resources.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace knobtest;

// With no main window, a setting dialog opens at the top of the screen's right edge, as every small
// window first opens beside the work.
void ExpectBesideTheWork(const QWidget& dialog) {
    // The available geometry leaves out the desktop's panels, and the frame geometry below
    // includes the window's title bar and border.
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_EQ(dialog.frameGeometry().topRight(), screen.topRight());
}

// Gives each test its own main window, through which posted messages reach the dialogs. The
// dialogs are locals of the test bodies, so they are gone before TearDown runs and before the main
// window is destroyed.
class AdjustKnobDlgTest : public ::testing::Test {
protected:
    // Objects released with deleteLater wait for an event loop, which these tests do not run;
    // sending the deferred deletes here frees them while the main window still exists.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FakeMainWindow mainWindow;
};

// What a test sets on row 0. The range is in the display's own terms: whole percent for a
// percentage row and psi for a pressure row, even when the box shows kPa. The value is the setting
// as a percentage of that range, so 50 on a row of 0 to 2000 psi means 1000 psi.
struct RowSetup {
    int kind;
    double min;
    double max;
    double value;
    int units;
};

// Works before or after ShowDialog. On an open dialog SetUnits rewrites the edit text, so a test
// that plants its own text must do so after this call.
void Configure(KxGenericAdjustKnobDlg& dialog, const RowSetup& setup) {
    KxKnobRow& row = *dialog.GetRow(0);
    row.m_kind = setup.kind;
    row.m_min = setup.min;
    row.m_max = setup.max;
    dialog.SetUnits(setup.units);
    dialog.SetValue(setup.value, 0);
}

// The values SetUnits takes.
constexpr int kPsi = 1;
constexpr int kKpa = 0;

TEST_F(AdjustKnobDlgTest, TheDialogShowsTheKnobControlInPlaceOfTheTemplatesControl) {
    KxSingleAdjustKnobDlg dialog(0);
    dialog.SetTitleId(IDS_DIALOG_TITLE);
    dialog.SetName("RV1");
    dialog.SetRowTitleId(0, IDS_RELIEF_TITLE);
    ASSERT_TRUE(dialog.ShowDialog());

    QWidget* knob = dialog.GetDlgItem(IDC_KX_KNOB);
    ASSERT_NE(knob, nullptr);
    EXPECT_STREQ(knob->metaObject()->className(), "KxBtnCtrl");
    EXPECT_EQ(knob, dialog.GetRow(0)->m_knob.GetWidget());
    EXPECT_EQ(knob->parentWidget(), &dialog);
    EXPECT_TRUE(knob->isVisible());
    // The template's rectangle is in dialog units; MapDialogRect turns it into pixels for the font
    // in use, so the check holds on different desktops.
    EXPECT_EQ(knob->geometry(), dialog.MapDialogRect(QRect(7, 9, 48, 61)));
    EXPECT_EQ(KxGetClassName(knob), "{CBFD53AF-2D0C-11D2-9E2F-000021B84552}");
    EXPECT_EQ(FineButtons(knob).size(), 2u) << "the template's creation data shows the buttons";
    EXPECT_EQ(knob->toolTip().toStdString(), "Relief");

    EXPECT_EQ(dialog.windowTitle().toStdString(), "Relief Valve H401:RV1");
    ExpectBesideTheWork(dialog);
    EXPECT_EQ(KxGetWindowText(dialog.GetDlgItem(IDC_KX_KNOB_GROUP)), "Relief");
    // A new dialog starts at 10 percent. Several tests below count on that start without setting
    // it.
    EXPECT_EQ(EditText(dialog), "10%");
    EXPECT_NEAR(dialog.GetRow(0)->m_knob.GetValue(), 10.0, 1e-4) << "the row's value reaches the knob";
}

TEST_F(AdjustKnobDlgTest, TurningTheKnobWithTheMouseChangesTheSettingThatOtherThreadsRead) {
    KxSingleAdjustKnobDlg dialog(0);
    ASSERT_TRUE(dialog.ShowDialog());
    QWidget* knob = dialog.GetDlgItem(IDC_KX_KNOB);
    const QPoint centre = KnobCentre(knob);

    // Straight above the centre is half way along the 30..330 degree travel, to the left 20 %.
    const QPoint above = centre - QPoint(0, 10);
    // A press moves the knob straight to the pointer's angle. Counted clockwise from straight
    // down, above the centre is 180 degrees, and (180 − 30) / 300 gives 50 %. The left side is 90
    // degrees, and (90 − 30) / 300 gives 20 %.
    Mouse(knob, above, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_NEAR(dialog.GetPercent(0), 50.0, 0.01);
    EXPECT_EQ(EditText(dialog), "50%");
    const QPoint left = centre - QPoint(10, 0);
    // A move event names no button of its own; the held left button in the last argument is what
    // makes it a drag.
    Mouse(knob, left, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    Mouse(knob, left, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(dialog.GetPercent(0), 20.0, 0.01);
    EXPECT_EQ(EditText(dialog), "20%");

    // Starts outside the possible settings, so a read that never happened would show. The join
    // ends the thread before seen is checked, so the two threads do not touch it at once.
    double seen = -1.0;
    std::thread calculator([&] { seen = dialog.GetValue(0); });
    calculator.join();
    // GetValue gives the setting as a fraction, where GetPercent gives 20.
    EXPECT_NEAR(seen, 0.2, 1e-4);
}

TEST_F(AdjustKnobDlgTest, TheFineStepButtonsMoveTheKnobByTheRowsFineStep) {
    struct Case {
        short factor;
        int inverted;
        bool right;
        double expected;
    };
    // The fine step is (330 − 30) / 100 = 3 degrees times the factor: 1 % of the travel. An inverted
    // row reports 100 − the knob's position, so turning the knob up lowers its setting.
    const Case cases[] = {
        {1, 0, true, 51.0},
        {1, 0, false, 49.0},
        {2, 0, true, 52.0},
        {1, 1, true, 49.0},
    };
    // A start at 50 leaves room for a step either way. On the inverted row the right button takes
    // the knob from 50 to 51, and 100 − 51 gives the expected 49.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "factor " << c.factor << " inverted " << c.inverted << " right " << c.right);
        KxSingleAdjustKnobDlg dialog(0);
        dialog.GetRow(0)->m_fineStepFactor = c.factor;
        dialog.GetRow(0)->m_inverted = c.inverted;
        dialog.SetValue(50.0, 0);
        ASSERT_TRUE(dialog.ShowDialog());
        ClickFineButton(dialog.GetDlgItem(IDC_KX_KNOB), c.right);
        EXPECT_NEAR(dialog.GetPercent(0), c.expected, 0.01);
        EXPECT_EQ(EditText(dialog), std::to_string(static_cast<int>(c.expected)) + "%");
    }
}

// Follows one value both ways: SetValue(70) puts the knob at 100 − 70 = 30, and reading back gives
// 100 − 30 = 70, or 0.7 as a fraction.
TEST_F(AdjustKnobDlgTest, AnInvertedRowReportsTheComplementOfTheKnob) {
    KxSingleAdjustKnobDlg dialog(0);
    dialog.GetRow(0)->m_inverted = 1;
    ASSERT_TRUE(dialog.ShowDialog());
    dialog.SetValue(70.0, 0);
    EXPECT_NEAR(dialog.GetRow(0)->m_knob.GetValue(), 30.0, 1e-4);
    EXPECT_NEAR(dialog.GetPercent(0), 70.0, 1e-4);
    EXPECT_NEAR(dialog.GetValue(0), 0.7, 1e-6);
}

// The dial's marks name the ends of the setting the dialog shows: on an inverted row the knob's
// low end is the setting's high one, so Max stands on the left, and the fine button under Max
// raises the setting whichever way the row runs.
TEST_F(AdjustKnobDlgTest, TheButtonUnderTheMaxMarkRaisesTheSettingOnPlainAndInvertedRows) {
    for (int inverted : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "inverted " << inverted);
        KxSingleAdjustKnobDlg dialog(0);
        dialog.GetRow(0)->m_inverted = inverted;
        dialog.SetValue(50.0, 0);
        ASSERT_TRUE(dialog.ShowDialog());
        QWidget* knob = dialog.GetDlgItem(IDC_KX_KNOB);
        // The marks are found by their text and sorted by position, so the test learns from the
        // control itself which side Max is on.
        std::vector<QLabel*> marks;
        for (QLabel* label : knob->findChildren<QLabel*>())
            if (label->text() == "Min" || label->text() == "Max") marks.push_back(label);
        ASSERT_EQ(marks.size(), 2u);
        std::sort(marks.begin(), marks.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        const bool maxOnRight = marks[1]->text() == "Max";
        EXPECT_EQ(maxOnRight, inverted == 0);
        // The flag picks the button: true clicks the right one, false the left one, so this click
        // is under Max on both kinds of row.
        ClickFineButton(knob, maxOnRight);
        EXPECT_NEAR(dialog.GetPercent(0), 51.0, 0.01) << "the button under Max";
        // Two clicks under Min take 51 down to 49, past the start of 50, so this button is shown
        // to lower the setting and not merely to undo the first click.
        ClickFineButton(knob, !maxOnRight);
        ClickFineButton(knob, !maxOnRight);
        EXPECT_NEAR(dialog.GetPercent(0), 49.0, 0.01) << "the button under Min";
    }
}

TEST_F(AdjustKnobDlgTest, TypedValuesBecomeTheSettingInPercentPsiOrKpa) {
    // One typed text on one row: the text the box must show after it is left, and the percentage
    // of the range that the setting and the knob must then hold.
    struct Case {
        const char* what;
        RowSetup row;
        const char* typed;
        const char* shown;
        double percent;
    };
    // A pressure is held over the psi range, with 6.89 kPa to the psi. "400 psi" on the row from
    // 25 to 500.73 gives (400 − 25) / 4.7573, about 78.8 %, and a kPa box shows 400 × 6.89 = 2756.
    // Percentages and psi are cut to whole numbers, so "21.5" counts as 21 and 21 / 2000 is 1.05
    // %. Values outside the range stop at its ends: 100 kPa on a row starting at 500 psi shows 500
    // × 6.89 = 3445 kPa. The row at 50.6 keeps that value, since its whole percent is already the
    // typed 50.
    const Case cases[] = {
        {"percent", {kKnobPercentRow, 0, 100, 10, kKpa}, "50", "50%", 50},
        {"above the maximum", {kKnobPercentRow, 0, 100, 10, kKpa}, "250", "100%", 100},
        {"the display's range", {kKnobPercentRow, 20, 120, 10, kKpa}, "70", "70%", 50},
        {"below the minimum", {kKnobPercentRow, 20, 120, 60, kKpa}, "5", "20%", 0},
        {"same whole percent: knob stays", {kKnobPercentRow, 0, 100, 50.6, kKpa}, "50", "50%", 50.6},
        {"kPa, taken as typed", {kKnobPressureRow, 0, 2000, 50, kKpa}, "1500", "1500 kPa", 1500 / 137.8},
        {"psi above the maximum", {kKnobPressureRow, 0, 2000, 50, kPsi}, "2500", "2000 psi", 100},
        {"kPa below the minimum", {kKnobPressureRow, 500, 3000, 50, kKpa}, "100", "3445 kPa", 0},
        {"psi over the display's range", {kKnobPressureRow, 500, 3000, 10, kPsi}, "1750", "1750 psi", 50},
        {"the point a decimal point", {kKnobPressureRow, 0, 2000, 50, kPsi}, "21.5", "21 psi", 1.05},
        {"below zero, the minimum", {kKnobPressureRow, 100, 2000, 50, kPsi}, "-21", "100 psi", 0},
        {"a percentage with its sign", {kKnobPercentRow, 0, 100, 10, kKpa}, " 45 % ", "45%", 45},
        {"psi in a kPa box, converted", {kKnobPressureRow, 25, 500.73, 10, kKpa}, "400 psi", "2756 kPa",
         375 / 4.7573},
        {"kPa in a psi box, converted", {kKnobPressureRow, 25, 500.73, 10, kPsi}, "2756kPa", "400 psi",
         375 / 4.7573},
        {"bar in a psi box, converted", {kKnobPressureRow, 25, 500.73, 10, kPsi}, "27.56 BAR", "400 psi",
         375 / 4.7573},
        {"psi in a psi box, to the whole psi", {kKnobPressureRow, 0, 2000, 50, kPsi}, "300.9 Psi", "300 psi",
         15},
        {"bar above the range's top", {kKnobPressureRow, 25, 500.73, 10, kKpa}, "40 bar", "3450 kPa", 100},
        {"a decimal percent, cut to the whole percent", {kKnobPercentRow, 0, 100, 10, kKpa}, "0.5", "0%", 0},
        {"a decimal percent over the display's range",
         {kKnobPercentRow, 20, 120, 10, kKpa},
         "45.7",
         "45%",
         25},
        {"psi over the display's range, taken as typed",
         {kKnobPressureRow, 25, 500.73, 10, kPsi},
         "400",
         "400 psi",
         375 / 4.7573},
        {"kPa at the top of the range, taken as typed",
         {kKnobPressureRow, 25, 500.73, 10, kKpa},
         "3450",
         "3450 kPa",
         (3450 / 6.89 - 25) / 4.7573},
        {"kPa above the range's top", {kKnobPressureRow, 25, 500.73, 10, kKpa}, "5000", "3450 kPa", 100},
        {"kPa a unit above the range's foot",
         {kKnobPressureRow, 25, 500.73, 10, kKpa},
         "173",
         "173 kPa",
         (173 / 6.89 - 25) / 4.7573},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxSingleAdjustKnobDlg dialog(0);
        Configure(dialog, c.row);
        ASSERT_TRUE(dialog.ShowDialog());
        // Losing the focus is what makes the dialog read the text.
        TypeAndLeave(Edit(dialog), c.typed);
        EXPECT_EQ(EditText(dialog), c.shown);
        // The tolerance is tight enough to tell a cut value from an uncut one: 21 psi of 2000 is
        // 1.05 %, while 21.5 would be 1.075 %.
        EXPECT_NEAR(dialog.GetPercent(0), c.percent, 1e-4);
        EXPECT_NEAR(dialog.GetRow(0)->m_knob.GetValue(), c.percent, 1e-4) << "the knob moved";
    }
}

// A text the box does not take (no number, a unit it does not know, a pressure in a percentage box,
// a percentage in a pressure box) leaves the setting and the knob where they stood and the box
// showing the setting, and a message over the window says what the box takes.
TEST_F(AdjustKnobDlgTest, ATypedTextTheBoxDoesNotTakeIsRefusedSayingWhatItTakes) {
    struct Case {
        RowSetup row;
        const char* typed;
        const char* shown;
        const char* says;
    };
    // The texts are refused for different reasons. "500 psi" and "50 %" are well formed but of the
    // wrong kind for their row. "abc" and the empty text hold no number, and "400 atm" has an
    // unknown unit. "4 00 psi" is read as the number 4 followed by "00 psi", which is not a unit.
    const Case cases[] = {
        {{kKnobPercentRow, 0, 100, 10, kKpa}, "500 psi", "10%", "takes a percentage, such as 45 %"},
        {{kKnobPercentRow, 0, 100, 10, kKpa}, "abc", "10%", "takes a percentage"},
        {{kKnobPercentRow, 0, 100, 10, kKpa}, "", "10%", "takes a percentage"},
        {{kKnobPressureRow, 0, 2000, 50, kKpa}, "50 %", "6890 kPa", "a number alone is in kPa"},
        {{kKnobPressureRow, 0, 2000, 50, kPsi}, "400 atm", "1000 psi", "a number alone is in psi"},
        {{kKnobPressureRow, 0, 2000, 50, kPsi}, "4 00 psi", "1000 psi", "in psi, kPa or bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        KxSingleAdjustKnobDlg dialog(0);
        Configure(dialog, c.row);
        ASSERT_TRUE(dialog.ShowDialog());
        const double before = dialog.GetPercent(0);
        TypeAndLeave(Edit(dialog), c.typed);
        EXPECT_EQ(EditText(dialog), c.shown);
        // Compared exactly, without a tolerance, because a refused text must not write the setting
        // at all, not even with nearly the same value.
        EXPECT_EQ(dialog.GetPercent(0), before);
        EXPECT_NEAR(dialog.GetRow(0)->m_knob.GetValue(), before, 1e-4) << "the knob moved";
        // The message is a child of the dialog and is still open after TypeAndLeave has returned,
        // so it does not hold up the caller while it is shown.
        const QList<QMessageBox*> boxes = dialog.findChildren<QMessageBox*>();
        ASSERT_EQ(boxes.size(), 1) << "no message, or more than one";
        EXPECT_TRUE(boxes[0]->isVisible());
        const std::string said = boxes[0]->text().toStdString();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The message quotes the typed text as it was; for the empty text that is a pair of quotes
        // with nothing between them.
        EXPECT_NE(said.find(std::string("\"") + c.typed + "\""), std::string::npos) << said;
        // Deleting a child also takes it off its parent's list, so the dialog does not delete it
        // again.
        delete boxes[0];
    }
}

// On a range of 20 to 120, a typed 70 is stored as 50 % of the travel. Writing the text afresh
// must turn that back into 20 + 50 = 70 and not show the stored 50.
TEST_F(AdjustKnobDlgTest, ATypedPercentageReadsBackAsTyped) {
    KxSingleAdjustKnobDlg dialog(0);
    Configure(dialog, {kKnobPercentRow, 20, 120, 10, kKpa});
    ASSERT_TRUE(dialog.ShowDialog());
    TypeAndLeave(Edit(dialog), "70");
    dialog.UpdateEditText(0);
    EXPECT_EQ(EditText(dialog), "70%");
}

// The keys typed into the box are read by Return, and by every way of closing the dialog; the box
// keeps the keyboard, so only the ending step reads it. A knob turned after typing wins: its text
// is the dialog's own, and closing does not read it back to a whole percent.
TEST_F(AdjustKnobDlgTest, ReturnAndClosingTheDialogReadTheTypedValue) {
    // The same name gives the same message number throughout the program, so this number matches
    // the one the dialog listens for.
    const UINT show = RegisterWindowMessageA("KX_WNDSHOW");
    // The end member is the single step that must make the dialog read the box; staysOpen tells
    // whether the window is still visible after it.
    struct Case {
        const char* what;
        std::function<void(KxSingleAdjustKnobDlg&)> end;
        bool staysOpen;
    };
    const Case cases[] = {
        {"Return", [](KxSingleAdjustKnobDlg& d) { QTest::keyClick(Edit(d), Qt::Key_Return); }, true},
        {"Enter",
         [](KxSingleAdjustKnobDlg& d) { QTest::keyClick(Edit(d), Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"Escape", [](KxSingleAdjustKnobDlg& d) { QTest::keyClick(Edit(d), Qt::Key_Escape); }, false},
        {"the close button", [](KxSingleAdjustKnobDlg& d) { d.close(); }, false},
        {"a hide request",
         [&](KxSingleAdjustKnobDlg&) {
             // The request goes to the main window's receiver and not to the dialog, and it is
             // only queued; PumpMessages delivers it.
             pf::PostToOwned(mainWindow.Receiver(), show, SW_HIDE, 0);
             pf::PumpMessages();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxSingleAdjustKnobDlg dialog(0);
        ASSERT_TRUE(dialog.ShowDialog());
        QLineEdit* edit = Edit(dialog);
        edit->setFocus();
        // Selects the "10%" already there, so that the keys replace it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, "70");
        // Shows that the keys alone change nothing; without this the checks below could pass
        // although the ending step read nothing.
        ASSERT_NEAR(dialog.GetPercent(0), 10.0, 1e-4) << "read before the ending step";
        c.end(dialog);
        EXPECT_EQ(dialog.isVisible(), c.staysOpen);
        // The percent sign was not typed: it shows that the dialog read the 70 and wrote its own
        // text back.
        EXPECT_EQ(EditText(dialog), "70%");
        EXPECT_NEAR(dialog.GetPercent(0), 70.0, 1e-4);
        EXPECT_NEAR(dialog.GetRow(0)->m_knob.GetValue(), 70.0, 1e-4) << "the knob moved";
    }

    KxSingleAdjustKnobDlg dialog(0);
    ASSERT_TRUE(dialog.ShowDialog());
    QLineEdit* edit = Edit(dialog);
    edit->selectAll();
    QTest::keyClicks(edit, "70");
    // Stands for a knob turned after the typing: the new setting replaces the typed 70, and
    // OnKnobChanged writes its text into the box.
    dialog.SetValue(45.4, 0);
    dialog.OnKnobChanged(0);
    ASSERT_EQ(EditText(dialog), "45%");
    dialog.close();
    // The box shows 45% for a setting of 45.4. Had closing read that text, the setting would have
    // dropped to 45.
    EXPECT_NEAR(dialog.GetPercent(0), 45.4, 1e-4);
}

TEST_F(AdjustKnobDlgTest, WhileTheDialogMovesTheKnobTheEditBoxIsNotRead) {
    KxSingleAdjustKnobDlg dialog(0);
    ASSERT_TRUE(dialog.ShowDialog());
    Edit(dialog)->setText("90");
    // Sets by hand the mark that the row carries while the dialog itself moves the knob.
    dialog.GetRow(0)->m_busy = 1;
    dialog.OnEditChanged(0);
    EXPECT_NEAR(dialog.GetPercent(0), 10.0, 1e-4);
    dialog.GetRow(0)->m_busy = 0;
    // The same text is taken once the mark is cleared, so the mark alone held the first call back.
    dialog.OnEditChanged(0);
    EXPECT_NEAR(dialog.GetPercent(0), 90.0, 1e-4);
}

TEST_F(AdjustKnobDlgTest, TheEditTextShowsTheSettingOverTheRowsRangeAndUnits) {
    struct Case {
        RowSetup row;
        const char* shown;
    };
    // The shown percentage is rounded to the nearest whole number: 45.4 gives 45 and 45.5 gives
    // 46. On a range of 20 to 120, half way is 70. A setting of 150 % shows the top of the range.
    // Row kind 2 is neither a percentage nor a pressure, so its box keeps the text it had.
    const Case cases[] = {
        {{kKnobPercentRow, 0, 100, 45.4, kKpa}, "45%"},
        {{kKnobPercentRow, 0, 100, 45.5, kKpa}, "46%"},
        {{kKnobPercentRow, 20, 120, 50, kKpa}, "70%"},
        {{kKnobPressureRow, 0, 2000, 50, kPsi}, "1000 psi"},
        {{kKnobPressureRow, 0, 2000, 50, kKpa}, "6890 kPa"},
        {{kKnobPressureRow, 0, 2000, 150, kPsi}, "2000 psi"},
        {{2, 0, 100, 50, kKpa}, "left alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        KxSingleAdjustKnobDlg dialog(0);
        ASSERT_TRUE(dialog.ShowDialog());
        Configure(dialog, c.row);
        // Written after Configure, which may itself have changed the text, so that what is checked
        // below can only come from UpdateEditText.
        Edit(dialog)->setText("left alone");
        dialog.UpdateEditText(0);
        EXPECT_EQ(EditText(dialog), c.shown);
    }
}

TEST_F(AdjustKnobDlgTest, ChangingTheUnitsChangesTheShownPressure) {
    KxSingleAdjustKnobDlg dialog(0);
    Configure(dialog, {kKnobPressureRow, 0, 2000, 50, kKpa});
    ASSERT_TRUE(dialog.ShowDialog());
    EXPECT_EQ(EditText(dialog), "6890 kPa");
    // No UpdateEditText is needed: SetUnits refreshes an open dialog. The setting stays at half of
    // 2000 psi, shown as 1000 psi or as 1000 × 6.89 = 6890 kPa.
    dialog.SetUnits(kPsi);
    EXPECT_EQ(EditText(dialog), "1000 psi");
}

// A unit is typed with its number, so the box takes letters, spaces and the percent sign.
TEST_F(AdjustKnobDlgTest, TheEditBoxTakesASettingWithItsUnitUpToTheRowsLength) {
    struct Case {
        int kind;
        const char* keys;
        const char* shown;
    };
    // The closing 9 in the first two texts is one character too many: a percentage row takes 7
    // characters, as in "100.5 %", and a pressure row 11, as in "3450.75 kPa". The third text is
    // shorter than the limit and stays whole.
    const Case cases[] = {
        {kKnobPercentRow, "100.5 %9", "100.5 %"},
        {kKnobPressureRow, "3450.75 kPa9", "3450.75 kPa"},
        {kKnobPressureRow, "400 psi", "400 psi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        KxSingleAdjustKnobDlg dialog(0);
        // The kind is set before the dialog opens, so that the edit box is set up with this row's
        // length.
        dialog.GetRow(0)->m_kind = c.kind;
        ASSERT_TRUE(dialog.ShowDialog());
        QLineEdit* edit = Edit(dialog);
        edit->selectAll();
        QTest::keyClicks(edit, c.keys);
        EXPECT_EQ(edit->text().toStdString(), c.shown);
    }
}

TEST_F(AdjustKnobDlgTest, TextsTheDialogSetStayWholeAndEditable) {
    KxSingleAdjustKnobDlg dialog(1);
    ASSERT_TRUE(dialog.ShowDialog());
    QLineEdit* edit = Edit(dialog);
    // "Calibrated" has 10 characters, while the user may type only 7 on a percentage row. The
    // limit on typing must not cut a text that the dialog sets.
    EXPECT_EQ(edit->text().toStdString(), "Calibrated") << "longer than what the user may type";

    dialog.SetVariableCheck(1);
    // SetVariableCheck changes the state and the tick only; this call enables the edit box and
    // puts the setting in it.
    dialog.UpdateVariableState();
    ASSERT_EQ(edit->text().toStdString(), "10%");
    // Puts the cursor at the end with nothing selected, so each Backspace takes one character:
    // "10%" becomes "10", then "1", and the 5 makes "15".
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "5");
    EXPECT_EQ(edit->text().toStdString(), "15");
}

TEST_F(AdjustKnobDlgTest, InVariableModeTheEditBoxFollowsTheKnobOnlyWhileTheBoxIsTicked) {
    KxSingleAdjustKnobDlg dialog(1);
    ASSERT_TRUE(dialog.ShowDialog());
    QWidget* knob = dialog.GetDlgItem(IDC_KX_KNOB);
    auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_KX_KNOB_VARIABLE));
    ASSERT_NE(box, nullptr);
    QLineEdit* edit = Edit(dialog);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->text().toStdString(), "Variable");
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->text().toStdString(), "Calibrated");

    // Turned while the box is clear: the setting moves from 10 to 11, but the edit box keeps its
    // fixed text.
    ClickFineButton(knob, true);
    EXPECT_NEAR(dialog.GetPercent(0), 11.0, 0.01) << "the knob still turns";
    EXPECT_EQ(edit->text().toStdString(), "Calibrated");

    // A real click is used because the dialog listens to the signal for the user's clicks, which
    // setChecked does not send.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(dialog.GetVariableCheck(), 1);
    EXPECT_TRUE(edit->isEnabled());
    // Shows the 11 reached while the box was clear, so the turn made in the meantime was not lost.
    EXPECT_EQ(edit->text().toStdString(), "11%");
    ClickFineButton(knob, true);
    EXPECT_EQ(edit->text().toStdString(), "12%");

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(dialog.GetVariableCheck(), 0);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->text().toStdString(), "Calibrated");
}

TEST_F(AdjustKnobDlgTest, WithoutVariableModeTheWindowEndsAboveTheDisabledHiddenBox) {
    KxSingleAdjustKnobDlg dialog(0);
    ASSERT_TRUE(dialog.ShowDialog());
    QWidget* box = dialog.GetDlgItem(IDC_KX_KNOB_VARIABLE);
    EXPECT_FALSE(box->isEnabled());
    // Asks whether the box would show if the dialog did, so the answer comes from the box's own
    // hiding and not from the state of the window.
    EXPECT_FALSE(box->isVisibleTo(&dialog));
    EXPECT_LE(dialog.height(), box->y());
    // Together with the check above, this puts the window's lower edge between the edit box and
    // the check box, whatever the font sizes.
    EXPECT_GT(dialog.height(), Edit(dialog)->geometry().bottom());
    EXPECT_TRUE(Edit(dialog)->isEnabled());
    ExpectBesideTheWork(dialog);
}

TEST_F(AdjustKnobDlgTest, CaptionsSetByTheModuleStayWhileDefaultsFollowTheLanguage) {
    const fs::path folder = MakeTempFolder("quor-adjknob-pack");
    const fs::path pack = folder / "pack.rc";
    // The numbers are those of the edit box and the check box, whose default texts are strings of
    // the same numbers. The stream is a temporary, so the file is written out and closed at the
    // end of this statement, before the pack is loaded.
    std::ofstream(pack) << "STRINGTABLE\nBEGIN\n    57342 \"Kalibriert\"\n    57340 \"Variabel\"\nEND\n";
    std::string error;
    pf::ResourceHandle german = pf::LoadLanguagePack(pack.string(), &error);
    ASSERT_TRUE(german) << error;

    KxSingleAdjustKnobDlg dialog(1);
    // Makes the check box text differ from its default, which is what keeps it through the
    // language changes below. The edit box keeps its default and must follow them.
    dialog.SetCaption(0, "Manual");
    ASSERT_TRUE(dialog.ShowDialog());
    auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_KX_KNOB_VARIABLE));
    EXPECT_EQ(box->text().toStdString(), "Manual");

    pf::CurrentModule().SetResourceHandle(german);
    EXPECT_EQ(pf::PostToOwned(mainWindow.Receiver(), RegisterWindowMessageA("KX_TRANSLATE"), '7', 0), 1);
    // The posted message is handled only here; until then the dialog still shows the old texts.
    pf::PumpMessages();
    EXPECT_EQ(EditText(dialog), "Kalibriert");
    EXPECT_EQ(box->text().toStdString(), "Manual");

    // Goes back to the built-in strings. The module is shared by the whole test program, so this
    // also keeps the German pack out of later tests.
    pf::CurrentModule().SetResourceHandle(nullptr);
    dialog.TranslateDialog();
    // The way back works only if the remembered default moved to "Kalibriert" along with the
    // caption; otherwise the caption would now count as one set by the module.
    EXPECT_EQ(EditText(dialog), "Calibrated");
    fs::remove_all(folder);
}

TEST_F(AdjustKnobDlgTest, TheGroupShowsTheTitleShortenedToFitOrTheGroupTitle) {
    KxSingleAdjustKnobDlg dialog(0);
    dialog.SetRowTitleId(0, IDS_LONG_TITLE);
    ASSERT_TRUE(dialog.ShowDialog());
    QWidget* group = dialog.GetDlgItem(IDC_KX_KNOB_GROUP);
    const QString shown = QString::fromStdString(KxGetWindowText(group));
    ASSERT_TRUE(shown.endsWith("..."));
    // Takes off the three dots, leaving the part of the title that was kept.
    const QString kept = shown.chopped(3);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(
        QString("Pressure setting of the main relief valve of the hydraulic power unit").startsWith(kept));
    // The 7 repeats the dialog's margin for the group title, which is private to its source file.
    // The kept part fits in the remaining width, and one more letter, here an "o" of middling
    // width, would not, so no more was cut than needed.
    EXPECT_LT(QFontMetrics(group->font()).horizontalAdvance(kept), group->width() - 7);
    EXPECT_GE(QFontMetrics(group->font()).horizontalAdvance(kept + "o"), group->width() - 7);

    // With a group title set, the group shows that text in place of the shortened title, while the
    // tool tip still gives the row's full title.
    dialog.GetRow(0)->m_groupTitleId = IDS_GROUP_TITLE;
    dialog.TranslateDialog();
    EXPECT_EQ(KxGetWindowText(group), "Pressure");
    EXPECT_EQ(dialog.GetDlgItem(IDC_KX_KNOB)->toolTip().toStdString(),
              "Pressure setting of the main relief valve of the hydraulic power unit");
}

TEST_F(AdjustKnobDlgTest, TheShowMessageShowsAndHidesTheWindow) {
    KxSingleAdjustKnobDlg dialog(0);
    ASSERT_TRUE(dialog.ShowDialog());
    const UINT show = RegisterWindowMessageA("KX_WNDSHOW");
    EXPECT_EQ(pf::PostToOwned(mainWindow.Receiver(), show, SW_HIDE, 0), 1);
    pf::PumpMessages();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsWindow()) << "hidden, not destroyed";
    pf::PostToOwned(mainWindow.Receiver(), show, SW_SHOW, 0);
    // The second request finds the dialog again, so a hidden dialog still receives the main
    // window's messages.
    pf::PumpMessages();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AdjustKnobDlgTest, WithoutTheKnobLibraryTheEditBoxStillSetsTheSetting) {
    // Points the registry at the folder in which the knob control is not registered, so that
    // creating the control fails.
    setenv("QUOR_REGISTRY_DIR", Environment::EmptyHives().c_str(), 1);
    KxSingleAdjustKnobDlg dialog(0);
    const BOOL shown = dialog.ShowDialog();
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and
    // later tests would then run without the knob control.
    setenv("QUOR_REGISTRY_DIR", Environment::Hives().c_str(), 1);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(dialog.GetRow(0)->m_knob.IsWindow());
    ASSERT_NE(dialog.GetDlgItem(IDC_KX_KNOB), nullptr) << "the template's control keeps its place";
    // With no knob to move, the typed text must still reach the row's setting.
    TypeAndLeave(Edit(dialog), "40");
    EXPECT_EQ(EditText(dialog), "40%");
    EXPECT_NEAR(dialog.GetValue(0), 0.4, 1e-9);
}

} // namespace

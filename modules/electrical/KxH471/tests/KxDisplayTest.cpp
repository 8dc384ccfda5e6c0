// The counter's display and its settings dialog: the picture checked pixel by pixel (digits, decimal
// point, output word, contact symbol, the overflow mark, the blank face), the mode codes, and the
// dialog on Qt's offscreen platform, worked with its arrows.
#include "KxDisplay1.h"
#include "KxDisplayDlg.h"
#include "KxH471.h"
#include "KxH471Ids.h"

#include "testsupport/BenchChangeCount.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/WindowLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <utility>

namespace {

testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH471_test"));

// The picture's colours: the sprites print dark on the light ground of the face.
constexpr int kDark = 80;
constexpr int kLight = 150;
// The first column of each digit cell right to left: units, tens, hundreds; in the decimal ranges the
// point between the units and the tens moves the other two left.
constexpr int kUnits = 52;
constexpr int kTens = 34;
constexpr int kDecimalTens = 29;
// Pixels of a digit cell, from its first column, in the picture's rows from the bottom: the upper left
// upright and the middle bar of a seven-segment digit.
constexpr int kUprightX = 3;
constexpr int kUprightRow = 46;
constexpr int kBarX = 8;
constexpr int kBarRow = 44;
// The word's first column and a row through its letters; the contact symbol's blade.
constexpr int kWordLeft = 70;
constexpr int kSymbolLeft = 90;

int Green(const KxDisplay1::Image& image, int x, int row) {
    return image[(static_cast<size_t>(row) * KxDisplay1::kWidth + x) * 3 + 1];
}

// Which segments of the cell at left are lit: the upright, the bar.
std::pair<bool, bool> Segments(const KxDisplay1::Image& image, int left) {
    return {Green(image, left + kUprightX, kUprightRow) < kDark, Green(image, left + kBarX, kBarRow) < kDark};
}

// The columns from..to (excluded) of every row are the same in both pictures.
bool SameColumns(const KxDisplay1::Image& a, const KxDisplay1::Image& b, int from, int to) {
    for (int row = 0; row < KxDisplay1::kHeight; ++row)
        for (int x = from; x < to; ++x)
            for (int c = 0; c < 3; ++c)
                if (a[(static_cast<size_t>(row) * KxDisplay1::kWidth + x) * 3 + c] !=
                    b[(static_cast<size_t>(row) * KxDisplay1::kWidth + x) * 3 + c])
                    return false;
    return true;
}

// The arrows worked as a user works them: a click on the upper button, an arrow key.
void Up(KxUpDown* arrows) {
    ASSERT_TRUE(arrows);
    static_cast<QToolButton*>(arrows->GetUpButton())->click();
}
void Key(KxUpDown* arrows, Qt::Key key) {
    ASSERT_TRUE(arrows);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(arrows, &press);
}

KxDisplay1::Image Rendered(double value, bool decimal, int output = 0) {
    KxDisplay1 display(nullptr, 1);
    display.SetDecimal(decimal);
    display.SetValue(value);
    display.SetOutput(output);
    display.SetPowered(1);
    return display.GetImage();
}

// "8" lights the upright and the bar, "0" the upright only, "1" neither, the overflow mark the bar
// only; the value is taken modulo 1000.
TEST(KxDisplay1, DigitsStandRightAlignedAndTheValueIsShownModulo1000) {
    const KxDisplay1::Image image = Rendered(1801.0, false);
    EXPECT_EQ(Segments(image, kUnits), std::make_pair(false, false)) << "1";
    EXPECT_EQ(Segments(image, kTens), std::make_pair(true, false)) << "0";
    EXPECT_EQ(Segments(image, kTens - 18), std::make_pair(true, true)) << "8";
    EXPECT_EQ(Rendered(801.0, false), image);

    const KxDisplay1::Image decimal = Rendered(8.04, true);
    EXPECT_EQ(Segments(decimal, kUnits), std::make_pair(true, false)) << "8.0: the 0 after the point";
    EXPECT_EQ(Segments(decimal, kDecimalTens), std::make_pair(true, true)) << "the 8 before it";
    EXPECT_LT(Green(decimal, kUnits - 4, 39), kDark) << "the point";
    EXPECT_GT(Green(image, kUnits - 4, 39), kLight) << "no point in a whole range";
    EXPECT_EQ(Rendered(12.34, true), Rendered(12.3, true));
}

// 999.6 rounds to four digits, a negative value or not a number cannot be shown: each digit shows the
// overflow mark, and nothing is drawn outside the digits' cells.
TEST(KxDisplay1, AValueTheDigitsCannotShowGivesTheOverflowMark) {
    const KxDisplay1::Image mark = Rendered(999.6, false);
    for (int left : {kUnits, kTens, kTens - 18})
        EXPECT_EQ(Segments(mark, left), std::make_pair(false, true)) << left;
    EXPECT_TRUE(SameColumns(mark, Rendered(0.0, false), kWordLeft, KxDisplay1::kWidth));
    EXPECT_TRUE(SameColumns(mark, Rendered(0.0, false), 0, kTens - 18));
    for (const double value : {-5.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(Rendered(value, false), mark) << value;
    const KxDisplay1::Image decimal = Rendered(999.96, true);
    EXPECT_EQ(Segments(decimal, kUnits), std::make_pair(false, true));
    EXPECT_EQ(Segments(decimal, kDecimalTens), std::make_pair(false, true));
}

// The output word and the contact symbol follow the output; unpowered, the face is blank.
TEST(KxDisplay1, TheOutputWordAndSymbolShowOnlyWhilePowered) {
    const KxDisplay1::Image off = Rendered(5.0, false, 0);
    const KxDisplay1::Image on = Rendered(5.0, false, 1);
    EXPECT_TRUE(SameColumns(off, on, 0, kWordLeft));
    EXPECT_FALSE(SameColumns(off, on, kWordLeft, kSymbolLeft));
    EXPECT_FALSE(SameColumns(off, on, kSymbolLeft, KxDisplay1::kWidth));

    KxDisplay1 display(nullptr, 1);
    display.SetValue(888.0);
    display.SetOutput(1);
    display.SetPowered(1);
    display.SetPowered(0);
    const KxDisplay1::Image blank = display.GetImage();
    EXPECT_GT(Green(blank, kUnits + kBarX, kBarRow), kLight);
    EXPECT_FALSE(SameColumns(blank, off, kWordLeft, KxDisplay1::kWidth));
    EXPECT_FALSE(SameColumns(blank, off, kUnits, kUnits + 16));
}

TEST(KxDisplay1, TheModeCodeComesFromTheLetterAndTheRange) {
    struct Case {
        const char* function;
        const char* range;
        int code;
        int divisor;
    };
    const Case cases[] = {
        {"A", "CO", 0, 1},  {"A", "CR", 1, 1},    {"B", "CO", 10, 1},  {"C", "CR", 21, 1},
        {"D", "CO", 0, 1},  {"J", "CR", 1, 1},    {"A", "S", 2, 1},    {"B", "S-1", 12, 10},
        {"E", "M", 42, 1},  {"F", "H-1", 52, 10}, {"J", "10H", 92, 1}, {"I", "M-1", 82, 10},
        {"K", "S", -1, 1},  {"a", "S", -1, 1},    {"A", "s", -1, 1},   {"AB", "CO", -1, 1},
        {"A", "XY", -1, 1},
    };
    KxDisplay1 display(nullptr, 1);
    for (const Case& c : cases) {
        display.SetSettings(c.function, 0, 0, 0, c.range);
        EXPECT_EQ(display.GetModeCode(), c.code) << c.function << " " << c.range;
        EXPECT_EQ(display.GetDivisor(), c.divisor) << c.function << " " << c.range;
    }
}

// The dialog as a user works it: a click on the display opens it with the display's settings, the
// arrows step the boxes, and each step goes straight into the display.
class SettingsDialog : public testing::Test {
protected:
    KxDisplayDlg& Open() {
        std::string action;
        m_display.OnButtonDown(0, POINT{0, 0}, KxPoint3D(), KxUIntArray(), action, 0);
        EXPECT_TRUE(m_display.GetDialog());
        return *m_display.GetDialog();
    }
    static std::string Text(KxDisplayDlg& dialog, int id) { return dialog.GetEdit(id)->text().toStdString(); }

    KxH471 m_timer{nullptr, 1};
    KxDisplay1& m_display = m_timer.GetDisplay();
};

TEST_F(SettingsDialog, ArrowsSetTheDigitsAndTheRangeWhichRaiseTheSettingsChangedFlag) {
    m_display.SetSettings("C", 1, 2, 3, "S");
    KxDisplayDlg& dialog = Open();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Time-Delay Relay/Counter - H471");
    EXPECT_EQ(Text(dialog, IDC_FUNCTION), "C");
    EXPECT_EQ(Text(dialog, IDC_RANGE), "S");
    EXPECT_EQ(Text(dialog, IDC_HUNDREDS) + Text(dialog, IDC_TENS) + Text(dialog, IDC_UNITS), "123");

    Up(dialog.GetSpin(IDC_UNITS_SPIN));
    EXPECT_EQ(Text(dialog, IDC_UNITS), "4");
    EXPECT_EQ(m_display.GetUnits(), 4);
    EXPECT_EQ(m_display.GetPreset(), 124u);
    EXPECT_TRUE(m_display.IsSettingsChanged());

    m_display.SetSettingsChanged(false);
    Key(dialog.GetSpin(IDC_RANGE_SPIN), Qt::Key_Down);
    EXPECT_EQ(Text(dialog, IDC_RANGE), "S-1");
    EXPECT_EQ(m_display.GetRange(), "S-1");
    EXPECT_TRUE(m_display.IsDecimal());
    EXPECT_TRUE(m_display.IsSettingsChanged());
    EXPECT_EQ(m_display.GetModeCode(), 22);
    EXPECT_EQ(m_display.GetDivisor(), 10);

    // The hundreds stop at 0 going down; the tens at 9 going up.
    for (int i = 0; i < 3; ++i)
        Key(dialog.GetSpin(IDC_HUNDREDS_SPIN), Qt::Key_Down);
    for (int i = 0; i < 9; ++i)
        Up(dialog.GetSpin(IDC_TENS_SPIN));
    EXPECT_EQ(m_display.GetPreset(), 94u);
    EXPECT_EQ(dialog.GetAppliedPreset(), 94u);
}

TEST_F(SettingsDialog, TheFunctionLetterAloneDoesNotRaiseTheSettingsChangedFlag) {
    KxDisplayDlg& dialog = Open();
    Up(dialog.GetSpin(IDC_FUNCTION_SPIN));
    EXPECT_EQ(Text(dialog, IDC_FUNCTION), "B");
    EXPECT_EQ(m_display.GetFunction(), "B");
    EXPECT_FALSE(m_display.IsSettingsChanged());
    for (int i = 0; i < 12; ++i)
        Key(dialog.GetSpin(IDC_FUNCTION_SPIN), Qt::Key_Up);
    EXPECT_EQ(m_display.GetFunction(), "J") << "the letters end at J";
}

// Every setting is kept with the bench, the function letter too: each step of a box tells the main
// window that the bench changed.
TEST_F(SettingsDialog, EveryStepOfABoxTheFunctionLettersTooMarksTheBench) {
    quortest::BenchChangeCount bench;
    m_display.SetSettings("C", 1, 2, 3, "S");
    KxDisplayDlg& dialog = Open();
    ASSERT_TRUE(dialog.isVisible());
    // Each box stepped away from the end it stands at.
    for (const auto& [spin, key] :
         {std::pair(IDC_FUNCTION_SPIN, Qt::Key_Up), std::pair(IDC_HUNDREDS_SPIN, Qt::Key_Up),
          std::pair(IDC_TENS_SPIN, Qt::Key_Up), std::pair(IDC_UNITS_SPIN, Qt::Key_Up),
          std::pair(IDC_RANGE_SPIN, Qt::Key_Down)}) {
        SCOPED_TRACE(spin);
        const int before = bench.changes;
        Key(dialog.GetSpin(spin), key);
        EXPECT_EQ(bench.changes, before + 1);
    }
}

// A second click shows the same window; a display changed while the window was closed (a document
// read) is what the window shows when it opens again.
TEST_F(SettingsDialog, ASecondClickBringsTheSameWindowBackShowingTheDisplaysSettings) {
    KxDisplayDlg& first = Open();
    first.hide();
    m_display.SetSettings("G", 0, 0, 7, "M");
    KxDisplayDlg& second = Open();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(Text(second, IDC_FUNCTION), "G");
    EXPECT_EQ(Text(second, IDC_RANGE), "M");
    EXPECT_EQ(Text(second, IDC_UNITS), "7");
    EXPECT_FALSE(m_display.IsSettingsChanged()) << "filling the window changes nothing";
    Key(second.GetSpin(IDC_RANGE_SPIN), Qt::Key_Up);
    EXPECT_EQ(m_display.GetRange(), "H-1");
    EXPECT_EQ(m_display.GetPreset(), 7u);
}

// Every caption and box shows whole beside the others, whichever range the box holds: the range
// stands beside the preset's digits, neither over one of them nor over its own arrows.
TEST_F(SettingsDialog, EveryTextShowsWholeAndNoControlCoversAnother) {
    for (const char* range : {"CO", "S-1", "10H"}) {
        SCOPED_TRACE(range);
        m_display.SetSettings("J", 8, 8, 8, range);
        KxDisplayDlg& dialog = Open();
        EXPECT_EQ(Text(dialog, IDC_RANGE), range);
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        dialog.hide();
    }
}

} // namespace

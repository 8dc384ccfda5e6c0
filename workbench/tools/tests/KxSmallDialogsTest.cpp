// The save question, the About box and the splash screen, as they show and answer.
#include "framework/app/tests/UrlCatcher.h"
#include "testsupport/Waits.h"
#include "workbench/QuorIds.h"
#include "workbench/tools/KxAboutDlg.h"
#include "workbench/tools/KxSaveDlg.h"
#include "workbench/tools/KxSplashDlg.h"
#include "workbench/tools/tests/ToolsTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace toolstest {

namespace {

// Shows the save question, the About box and the splash screen and checks their texts, fonts,
// sizes and answers. The save question is made with Create where its layout is measured, and run
// with DoModal where a callback set beforehand gives the answer. The About box is shown without a
// modal loop, and its link is clicked while a catcher records the address. The splash screen is on
// show as soon as the object that holds it is made, and stays until CloseSplash.
class SmallDialogTest : public ToolsTest {};

// The cast gives null when the control is not a push button.
QPushButton* Button(const KxDlg& dialog, int id) {
    return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
}

// The question's window and text sizes grow with the length of the question, at 5 pixels a
// character; "Save changes to" has 15.
TEST_F(SmallDialogTest, TheSaveQuestionGrowsWithItsText) {
    struct Case {
        int length;
        int width;
        int textWidth;
    };
    // At 26 and 100 characters the text is 52 + 5 * length wide and the window 50 wider: 26 gives
    // 182 and 232, 100 gives 552 and 602. The shorter questions share the fixed sizes 179 and 205,
    // and at 101 the sizes drop to 450 and 550.
    const Case cases[] = {{16, 205, 179}, {25, 205, 179}, {26, 232, 182}, {100, 602, 552}, {101, 550, 450}};
    for (const Case& c : cases) {
        EXPECT_EQ(KxSaveDlg::ClientSize(c.length), QSize(c.width, 90)) << c.length;
        EXPECT_EQ(KxSaveDlg::TextWidth(c.length), c.textWidth) << c.length;
    }
    // In the dialog font the question shows whole, the buttons centred below it.
    for (const size_t nameLength : {size_t{3}, size_t{10}, size_t{11}, size_t{40}}) {
        SCOPED_TRACE(nameLength);
        KxSaveDlg question(std::string(nameLength, 'b') + ".qrf");
        ASSERT_TRUE(question.Create(nullptr));
        const QLabel* text = qobject_cast<QLabel*>(question.GetDlgItem(IDC_SAVE_QUESTION));
        ASSERT_NE(text, nullptr);
        // The 4 is for ".qrf" and the 15 for "Save changes to", so a name of 3 letters makes 22.
        const int length = static_cast<int>(nameLength + 4 + 15);
        // The window may be wider than the estimate, since the text as measured in the real font
        // has to fit as well.
        EXPECT_GE(question.width(), KxSaveDlg::ClientSize(length).width());
        EXPECT_EQ(question.height(), 90);
        EXPECT_EQ(text->geometry().topLeft(), QPoint(52, 10));
        EXPECT_LE(52 + text->fontMetrics().horizontalAdvance(text->text()), question.width());
        // Three buttons of 50 pixels with gaps of 10 take 170, so the row reaches 85 to each side
        // of the middle. It ends at 62 + 23 = 85, 5 pixels above the bottom.
        const int middle = question.width() / 2;
        EXPECT_EQ(Button(question, IDC_SAVE_YES)->geometry(), QRect(middle - 85, 62, 50, 23));
        EXPECT_EQ(Button(question, IDC_SAVE_NO)->geometry(), QRect(middle - 25, 62, 50, 23));
        EXPECT_EQ(Button(question, IDC_SAVE_CANCEL)->geometry(), QRect(middle + 35, 62, 50, 23));
    }
}

TEST_F(SmallDialogTest, TheSaveQuestionAnswersYesNoOrCancelAlsoFromItsCloseBox) {
    struct Case {
        std::function<void(KxSaveDlg&)> answer;
        int result;
        int code;
    };
    // Yes and No both end the dialog with IDOK, so only GetResult tells them apart, as 0 and 1.
    // Cancel, the close box and Escape share 2 and IDCANCEL.
    const Case cases[] = {
        {[](KxSaveDlg& d) { QTest::mouseClick(Button(d, IDC_SAVE_YES), Qt::LeftButton); }, 0, IDOK},
        {[](KxSaveDlg& d) { QTest::mouseClick(Button(d, IDC_SAVE_NO), Qt::LeftButton); }, 1, IDOK},
        {[](KxSaveDlg& d) { QTest::mouseClick(Button(d, IDC_SAVE_CANCEL), Qt::LeftButton); }, 2, IDCANCEL},
        {[](KxSaveDlg& d) { d.close(); }, 2, IDCANCEL},
        {[](KxSaveDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2, IDCANCEL},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        KxSaveDlg question("Bench1.qrf");
        std::string text;
        // DoModal returns only once the dialog is answered, so the callback has to be set before
        // it. The text is read there too, while the question is open.
        WhenModal([&](QWidget&) {
            text = KxGetWindowText(question.GetDlgItem(IDC_SAVE_QUESTION));
            if (i == 0) Shoot(question, "save-question");
            cases[i].answer(question);
        });
        EXPECT_EQ(question.DoModal(), cases[i].code);
        EXPECT_EQ(question.GetResult(), cases[i].result);
        EXPECT_EQ(text, "Save changes to Bench1.qrf?");
        EXPECT_EQ(question.windowTitle().toStdString(), "Quor");
    }
}

TEST_F(SmallDialogTest, TheAboutBoxShowsTheVersionAndOpensItsAddress) {
    // Has to be in place before the link is clicked, as the checks on the opened address read its
    // list.
    apptest::UrlCatcher browser("https");
    KxAboutDlg about;
    ASSERT_TRUE(about.Create(nullptr));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, quortest::kWaitMs));
    EXPECT_EQ(about.windowTitle().toStdString(), "About Quor");
    EXPECT_EQ(about.GetVersion().GetText(), "Quor Version 2.2");
    EXPECT_EQ(about.GetVersion().GetFont().pixelSize(), 14);
    EXPECT_EQ(about.GetVersion().GetFont().weight(), 1000);
    EXPECT_EQ(about.GetTitle().GetFont().weight(), QFont::Bold);
    EXPECT_TRUE(about.GetLink().GetFont().underline());
    EXPECT_EQ(about.GetLink().GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(about.GetLink().GetControl()->cursor().shape(), Qt::PointingHandCursor);
    // Translated again, the version is not repeated.
    about.TranslateDialog();
    EXPECT_EQ(about.GetVersion().GetText(), "Quor Version 2.2");
    Shoot(about, "about-box");

    QTest::mouseClick(about.GetLink().GetControl(), Qt::LeftButton);
    ASSERT_EQ(browser.urls.size(), 1u);
    EXPECT_EQ(browser.urls.front().toString().toStdString(), about.GetLink().GetText());
    // The version line is no link.
    QTest::mouseClick(about.GetVersion().GetControl(), Qt::LeftButton);
    // Still the one address from the link, so the second click added none.
    EXPECT_EQ(browser.urls.size(), 1u);
}

TEST_F(SmallDialogTest, TheSplashShowsTitleAndVersionUntilItIsClosed) {
    KxSplashThreadQuor splash;
    KxSplashDlg* window = splash.GetSplash();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, quortest::kWaitMs));
    // A cast to a reference throws if the window is of another class, and the test then fails
    // here.
    auto& quor = dynamic_cast<QuorSplashDlg&>(*window);
    // The blank at the end belongs to the text, here and in the title.
    EXPECT_EQ(quor.GetVersion().GetText(), "Version 2.2 ");
    EXPECT_EQ(quor.GetTitle().GetText(), "Hydraulics Training Laboratory ");
    EXPECT_EQ(quor.GetTitle().GetTextColor(), RGB(172, 202, 129));
    EXPECT_EQ(quor.GetVersion().GetFont().pixelSize(), 15);
    EXPECT_EQ(quor.GetTitle().GetFont().pixelSize(), 20);
    EXPECT_TRUE(quor.GetVersion().IsTransparent());
    EXPECT_EQ(window->windowTitle(), QString()) << "no caption";
    EXPECT_EQ(window->size(), QSize(400, 250)) << "the size of its picture";
    Shoot(*window, "splash");

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Escape does not close it";
    splash.BringSplashToFront();
    // The window is asked about after this call, so closing must hide it and leave the object
    // alive.
    splash.CloseSplash();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace toolstest

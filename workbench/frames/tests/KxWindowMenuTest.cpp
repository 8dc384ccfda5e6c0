// The Window menu: at most nine windows listed, the rest through the window list.
#include "workbench/frames/tests/FramesTestSupport.h"

#include "framework/app/KxMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

namespace {

// Collects ids in menu order. A separator shows up as 0, which lets the tests check its place as
// well.
std::vector<UINT> Ids(const QMenu* menu) {
    std::vector<UINT> ids;
    for (const QAction* action : menu->actions())
        ids.push_back(KxMenu::GetCommandId(action));
    return ids;
}

} // namespace

TEST_F(FrameTest, WindowMenuListsAtMostNineWindowsTheActiveOneFirstAndChecked) {
    QMenu* menu = frame->FindWindowMenu();
    ASSERT_NE(menu, nullptr);
    frame->UpdateMenu(menu);
    // With no windows open, the menu still has its four fixed commands, the separator and the
    // command for the window list.
    EXPECT_EQ(Ids(menu), (std::vector<UINT>{57648, 32860, 57651, 57649, 0, 50009}));

    // Held by pointer so that each document keeps its address while the vector grows, since its
    // view is opened on that object.
    std::vector<std::unique_ptr<TestDocument>> documents;
    for (int i = 0; i < 12; ++i) {
        documents.push_back(std::make_unique<TestDocument>("Bench" + std::to_string(i)));
        OpenView(*documents.back());
    }
    frame->UpdateMenu(menu);
    const QList<QAction*> items = menu->actions();
    // Five leading items (four commands and the separator), nine windows and the closing
    // "&Windows..." make 15, although 12 windows are open.
    ASSERT_EQ(items.size(), 5 + 9 + 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(KxMenu::GetCommandId(items[5 + i]), 50000u + static_cast<UINT>(i));
        EXPECT_TRUE(items[5 + i]->text().startsWith(QStringLiteral("&%1 Bench").arg(i + 1)))
            << items[5 + i]->text().toStdString();
        EXPECT_EQ(items[5 + i]->isChecked(), i == 0);
    }
    // Bench11 was opened last, so it is the active window and heads the list.
    EXPECT_EQ(items[5]->text().toStdString(), "&1 Bench11");
    EXPECT_EQ(items.back()->text().toStdString(), "&Windows...");
    EXPECT_EQ(KxMenu::GetCommandId(items.back()), 50009u);

    // Rebuilding again replaces the list rather than adding to it.
    frame->UpdateMenu(menu);
    EXPECT_EQ(menu->actions().size(), 15);
}

TEST_F(FrameTest, AWindowCommandActivatesTheWindowListedUnderIt) {
    TestDocument first("First");
    TestDocument second("Second");
    TestDocument third("Third");
    OpenView(first);
    OpenView(second);
    OpenView(third);
    frame->RebuildWindowMenu();
    // Listed: Third (active), Second, First.
    ASSERT_TRUE(frame->OnCommand(50002));
    EXPECT_EQ(frame->GetActiveDoc(), &first);
    // With First now active the order is First, Third, Second. 50001 therefore means Third,
    // although the test has not rebuilt the menu itself.
    ASSERT_TRUE(frame->OnCommand(50001));
    EXPECT_EQ(frame->GetActiveDoc(), &third);
    EXPECT_TRUE(StateOf(50004).m_enabled);
}

TEST_F(FrameTest, TheWindowListReachesWindowsBeyondTheNinth) {
    std::vector<std::unique_ptr<TestDocument>> documents;
    for (int i = 0; i < 11; ++i) {
        documents.push_back(std::make_unique<TestDocument>("Bench" + std::to_string(i)));
        OpenView(*documents.back());
    }
    // The answer counts from 50000, so 50010 is the window at index 10. The list starts with the
    // newest, Bench10, which puts Bench0 there.
    tools->windowsListAnswer = 50010;
    ASSERT_TRUE(frame->OnCommand(50009));
    ASSERT_EQ(tools->listedTitles.size(), 11u);
    EXPECT_EQ(frame->GetActiveDoc(), documents[0].get());

    // An answer outside the window commands selects nothing, so the active window must stay as it
    // was.
    tools->windowsListAnswer = 2;
    ASSERT_TRUE(frame->OnCommand(50009));
    EXPECT_EQ(frame->GetActiveDoc(), documents[0].get());
}

TEST_F(FrameTest, WindowsOfOneDocumentAreNumberedInTheirTitles) {
    TestDocument document("Press");
    OpenView(document);
    EXPECT_EQ(frame->GetActiveChild()->windowTitle().toStdString(), "Press");
    // Opens a second window on the same document. The numbers appear once there are two: a single
    // window shows the plain title.
    ASSERT_TRUE(frame->OnCommand(57648));
    const std::vector<KxChildFrame*> frames = frame->GetChildFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->windowTitle().toStdString(), "Press:1");
    EXPECT_EQ(frames[1]->windowTitle().toStdString(), "Press:2");
}

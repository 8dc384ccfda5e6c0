// Child frames: where they appear, keeping their aspect, activation while busy, closing with the
// document, F1, also on a command of the menus, and the icon they bear.
#include "framework/app/KxMenu.h"
#include "testsupport/Waits.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/tests/FramesTestSupport.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

namespace {

KxChildFrame* ChildOf(KxMainFrame& frame, const TestView* view) {
    for (KxChildFrame* child : frame.GetChildFrames())
        if (child->GetActiveView() == view) return child;
    return nullptr;
}

} // namespace

TEST_F(FrameTest, NewWindowsCascadeElevenPixelsAtATimeUntilOneWouldNotFit) {
    const QSize client = frame->GetMdiArea()->viewport()->size();
    const int width = static_cast<int>(client.width() * 0.717);
    const int height = static_cast<int>(client.height() * 0.656);
    std::vector<std::unique_ptr<TestDocument>> documents;
    std::vector<QPoint> expected;
    int x = 0;
    int y = 0;
    for (int i = 0; i < 40; ++i) {
        if (height + y < client.height() && width + x < client.width()) {
            x += 11;
            y += 11;
        } else {
            x = 0;
            y = 0;
        }
        expected.emplace_back(x, y);
        documents.push_back(std::make_unique<TestDocument>());
        OpenView(*documents.back());
    }
    const std::vector<KxChildFrame*> frames = frame->GetChildFrames();
    ASSERT_EQ(frames.size(), 40u);
    EXPECT_EQ(frames[0]->geometry(), QRect(11, 11, width, height));
    bool wrapped = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->pos(), expected[i]) << i;
        wrapped = wrapped || expected[i] == QPoint(0, 0);
    }
    EXPECT_TRUE(wrapped);

    frame->SetResetCascade(true);
    TestDocument reset;
    OpenView(reset);
    EXPECT_EQ(frame->GetActiveChild()->pos(), QPoint(0, 0));
    EXPECT_FALSE(frame->IsResetCascade());
    TestDocument after;
    OpenView(after);
    EXPECT_EQ(frame->GetActiveChild()->pos(), QPoint(11, 11));
}

TEST_F(FrameTest, ASizedChildTakesItsSizeAtTheTopRightAndConsumesTheFlag) {
    const QSize client = frame->GetMdiArea()->viewport()->size();
    TestDocument document;
    frame->SetSizedChild(true);
    frame->SetNextChildSize(300, 200);
    OpenView(document);
    EXPECT_EQ(frame->GetActiveChild()->geometry(), QRect(client.width() - 300 - 20, 20, 300, 200));
    EXPECT_FALSE(frame->IsSizedChild());

    // Too tall to start 20 pixels down: it starts at the top; too wide: at the left edge.
    frame->SetSizedChild(true);
    frame->SetNextChildSize(client.width() + 50, client.height());
    OpenView(document);
    EXPECT_EQ(frame->GetActiveChild()->pos(), QPoint(0, 0));
}

TEST_F(FrameTest, SizingKeepsTheAspectOfMeterAndFrontPanelWindowsOnly) {
    struct Case {
        int side;
        QRect expected;
    };
    // Aspect 2: a 400 by 100 rectangle dragged at each edge or corner.
    const Case cases[] = {
        {WMSZ_LEFT, QRect(10, 20, 400, 200)},       {WMSZ_RIGHT, QRect(10, 20, 400, 200)},
        {WMSZ_BOTTOMLEFT, QRect(10, 20, 400, 200)}, {WMSZ_BOTTOMRIGHT, QRect(10, 20, 400, 200)},
        {WMSZ_TOP, QRect(10, 20, 200, 100)},        {WMSZ_BOTTOM, QRect(10, 20, 200, 100)},
        {WMSZ_TOPLEFT, QRect(10, -80, 400, 200)},   {WMSZ_TOPRIGHT, QRect(10, -80, 400, 200)},
    };
    TestDocument document;
    for (int kind : {KX_KIND_METER, KX_KIND_FRONT_PANEL}) {
        TestView* view = OpenView(document, kind, 2.0f);
        KxChildFrame* child = ChildOf(*frame, view);
        for (const Case& entry : cases) {
            QRect rect(10, 20, 400, 100);
            child->OnSizing(entry.side, rect);
            EXPECT_EQ(rect, entry.expected) << kind << " " << entry.side;
        }
    }
    for (int kind : {KX_KIND_WORKBENCH, KX_KIND_CLOSE_UP, KX_KIND_DYNAMIC_CLOSE_UP}) {
        TestView* view = OpenView(document, kind, 2.0f);
        QRect rect(10, 20, 400, 100);
        ChildOf(*frame, view)->OnSizing(WMSZ_BOTTOM, rect);
        EXPECT_EQ(rect, QRect(10, 20, 400, 100)) << kind;
    }
    // A view without a usable aspect resizes freely.
    TestView* flat = OpenView(document, KX_KIND_METER, 0.0f);
    QRect rect(10, 20, 400, 100);
    ChildOf(*frame, flat)->OnSizing(WMSZ_BOTTOM, rect);
    EXPECT_EQ(rect, QRect(10, 20, 400, 100));
}

TEST_F(FrameTest, DraggingTheBottomEdgeOfAMeterWindowChangesItsWidth) {
    TestDocument document;
    TestView* meter = OpenView(document, KX_KIND_METER, 2.0f);
    KxChildFrame* child = ChildOf(*frame, meter);
    child->setGeometry(30, 40, 400, 200);
    child->setGeometry(30, 40, 400, 260);
    EXPECT_EQ(child->geometry(), QRect(30, 40, 520, 260));

    TestView* workbench = OpenView(document, KX_KIND_WORKBENCH, 2.0f);
    KxChildFrame* free = ChildOf(*frame, workbench);
    free->setGeometry(30, 40, 400, 200);
    free->setGeometry(30, 40, 400, 260);
    EXPECT_EQ(free->geometry(), QRect(30, 40, 400, 260));
}

TEST_F(FrameTest, AWindowOfABusyDocumentDoesNotBecomeActive) {
    TestDocument idle("Idle");
    TestDocument busy("Busy");
    TestView* busyView = OpenView(busy);
    TestView* idleView = OpenView(idle);
    ASSERT_EQ(frame->GetActiveView(), idleView);
    busy.flags = KX_OP_PLACING;
    frame->GetMdiArea()->setActiveSubWindow(ChildOf(*frame, busyView));
    EXPECT_EQ(frame->GetActiveView(), idleView);
    busy.flags = 0;
    frame->GetMdiArea()->setActiveSubWindow(ChildOf(*frame, busyView));
    EXPECT_EQ(frame->GetActiveView(), busyView);
}

// With none of the program's windows active (the Equipment List closed, its focus gone nowhere), the
// document window last active is still the one the File commands act on.
TEST_F(FrameTest, TheLastActiveWindowKeepsTheFileCommandsWhileTheProgramIsInactive) {
    TestDocument document;
    TestView* view = OpenView(document);
    for (QEvent::Type change : {QEvent::ApplicationDeactivate, QEvent::ApplicationActivate}) {
        SCOPED_TRACE(change);
        QEvent event(change);
        QCoreApplication::sendEvent(qApp, &event);
        EXPECT_EQ(frame->GetActiveView(), view);
        for (UINT id : {ID_FILE_SAVE, ID_FILE_CLOSE})
            EXPECT_TRUE(StateOf(id).m_enabled) << id;
    }
}

TEST_F(FrameTest, TheDocumentClosesWithItsLastWorkbenchOrCloseUpWindow) {
    TestDocument document;
    TestView* first = OpenView(document, KX_KIND_WORKBENCH);
    TestView* closeUp = OpenView(document, KX_KIND_CLOSE_UP);
    OpenView(document, KX_KIND_METER);
    ASSERT_EQ(frame->GetDocumentViews(&document).size(), 3u);

    ChildOf(*frame, first)->close();
    EXPECT_EQ(document.framesPreClosed, 1);
    EXPECT_EQ(document.closed, 0);
    EXPECT_EQ(frame->GetDocumentViews(&document).size(), 2u);

    // The meter window does not keep the document open.
    ChildOf(*frame, closeUp)->close();
    EXPECT_EQ(document.closed, 1);
    EXPECT_TRUE(frame->GetDocumentViews(&document).empty());
}

TEST_F(FrameTest, AWindowThatTheDocumentKeepsStays) {
    TestDocument document;
    TestView* view = OpenView(document);
    document.canClose = FALSE;
    ChildOf(*frame, view)->close();
    EXPECT_EQ(frame->GetDocumentViews(&document).size(), 1u);
    document.canClose = TRUE;
    document.autoDelete = false;
    ChildOf(*frame, view)->close();
    EXPECT_TRUE(frame->GetDocumentViews(&document).empty());
    EXPECT_EQ(document.closed, 0);
}

// F1 on a command of a sub-menu: the command's help, every menu closed, and the pointer's next move
// and click on the menu bar open its menu (a menu bar left in its open-menu state opens a menu on the
// move and takes the click to close it).
TEST_F(FrameTest, F1OnASubMenusCommandClosesTheMenusAndTheNextClickOpensAMenu) {
    // A bench open, so that the Mode commands are enabled and the keys reach them.
    TestDocument document;
    OpenView(document);
    QMenuBar* bar = frame->menuBar();
    const auto title = [&](const QString& text) -> QAction* {
        for (QAction* action : bar->actions())
            if (action->text() == text) return action;
        return nullptr;
    };
    const auto shows = [](const QMenu* menu) {
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, quortest::kWaitMs);
    };
    const auto click = [&](QAction* action) {
        const QPoint at = bar->actionGeometry(action).center();
        QTest::mouseMove(bar, at);
        // A menu bar in its open-menu state opens the menu under the pointer now; one that is not
        // opens it on the click.
        static_cast<void>(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 500));
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    };
    QAction* view = title("&View");
    QAction* edit = title("&Edit");
    ASSERT_TRUE(view && edit);
    click(view);
    ASSERT_TRUE(shows(view->menu()));
    QAction* mode = nullptr;
    for (QAction* action : view->menu()->actions())
        if (action->menu() && action->text() == "&Mode") mode = action;
    ASSERT_TRUE(mode);
    // M opens the Mode sub-menu on its first command; Down highlights the next.
    QTest::keyClick(view->menu(), Qt::Key_M);
    ASSERT_TRUE(shows(mode->menu()));
    QTest::keyClick(mode->menu(), Qt::Key_Down);
    ASSERT_TRUE(mode->menu()->activeAction());
    const UINT highlighted = KxMenu::GetCommandId(mode->menu()->activeAction());
    ASSERT_NE(highlighted, 0u);

    QTest::keyClick(mode->menu(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->helps.empty(); }, quortest::kWaitMs));
    EXPECT_EQ(app->helps.front(), std::make_pair(DWORD_PTR{0x10000 + highlighted}, UINT{HELP_CONTEXT}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    click(edit);
    EXPECT_TRUE(shows(edit->menu())) << "the first click on the menu bar after F1 opens its menu";
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
}

TEST_F(FrameTest, HelpOfAChildFrameFollowsTheLastPrompt) {
    TestDocument document;
    TestView* view = OpenView(document);
    KxChildFrame* child = ChildOf(*frame, view);
    // A menu without a command: the frame's own help.
    EXPECT_EQ(child->OnCommandHelp(0, 0), 1);
    // A command's help context.
    EXPECT_EQ(child->OnCommandHelp(0, 0x10000 + 32858), 1);
    // A catalogue command whose component cannot be created falls back to the application's help.
    EXPECT_EQ(child->OnCommandHelp(0, 0x10000 + 40005), 1);
    // With a non-zero wParam the view answers, here with nothing.
    EXPECT_EQ(child->OnCommandHelp(1, 0), 0);
    const std::vector<std::pair<DWORD_PTR, UINT>> helps = {
        {0x20080, HELP_CONTEXT}, {0x10000 + 32858, HELP_CONTEXT}, {0x10000 + 40005, HELP_CONTEXT}};
    EXPECT_EQ(app->helps, helps);
}

// A bench window bears the main window's icon, on its title bar and, maximised, in the menu bar's
// corner, where the toolkit's own logo showed.
TEST_F(FrameTest, ABenchWindowBearsTheMainWindowsIcon) {
    QPixmap red(32, 32);
    red.fill(Qt::red);
    frame->setWindowIcon(QIcon(red));
    TestDocument document;
    OpenView(document);
    KxChildFrame* child = frame->GetActiveChild();
    ASSERT_TRUE(child);
    const auto redPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(Qt::red);
        return count;
    };
    // A bench window's icon is drawn at no less than 12 pixels a side.
    constexpr int kIconPixels = 12 * 12;
    child->showNormal();
    const QWidget* view = child->widget();
    ASSERT_TRUE(view);
    const QRect titleBar(0, 0, child->width(), view->mapTo(child, QPoint(0, 0)).y());
    EXPECT_GE(redPixels(child->grab(titleBar).toImage()), kIconPixels) << "not on the title bar";
    child->showMaximized();
    QWidget* corner = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (corner = frame->menuBar()->cornerWidget(Qt::TopLeftCorner)); }))
        << "the maximised bench window shows nothing in the menu bar's corner";
    EXPECT_GE(redPixels(corner->grab().toImage()), kIconPixels) << "not in the menu bar's corner";
}

#include "workbench/views/KxToolTipCtrl.h"
#include "framework/app/KxMessageBox.h"
#include "testsupport/TimersRun.h"
#include "testsupport/Waits.h"
#include "workbench/views/tests/ViewsTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace {

// A mouse move over the window, delivered to it alone: tests running side by side share the X
// server's pointer, so none of them moves it.
void MoveMouse(QWidget* window, QPoint position) {
    QMouseEvent move(QEvent::MouseMove, position, window->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window, &move);
}

// The tests drive the tip with synthetic moves; the real pointer, wherever an earlier test left it on
// the shared server, would send crossing events of its own as test windows map under it.
void ParkPointer() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.bottomRight());
}

// Qt lets a tip fade out after a moment.
void HideAnyTip() {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, quortest::kWaitMs));
}

class ToolTipTest : public testing::Test {
protected:
    void SetUp() override {
        // As the program's application sets it at its start.
        KxKeepOutsideTextPlain();
        ParkPointer();
        window.resize(200, 150);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quortest::kWaitMs));
        window.activateWindow();
        ASSERT_TRUE(tooltip.Create(&window, TTS_ALWAYSTIP));
        tooltip.SetDelayTime(KxToolTipCtrl::TTDT_INITIAL, 50);
    }
    void TearDown() override { HideAnyTip(); }

    // Moves the mouse over the window and waits for a tip.
    bool TipShows() {
        MoveMouse(&window, QPoint(60, 40));
        MoveMouse(&window, QPoint(70, 50));
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, quortest::kWaitMs);
    }

    QWidget window;
    KxToolTipCtrl tooltip;
};

TEST_F(ToolTipTest, AsksTheOwnerForTheTextOfAWholeWindowTool) {
    QWidget* owner = nullptr;
    tooltip.SetNeedTextHandler([&](KxToolTipText& notification) {
        owner = notification.owner;
        std::strcpy(notification.text, "Pump:Main supply");
        return TRUE;
    });
    ASSERT_TRUE(tooltip.AddWindowTool(&window, LPSTR_TEXTCALLBACK, TRUE));
    ASSERT_TRUE(TipShows());
    EXPECT_EQ(QToolTip::text(), "Pump:Main supply");
    EXPECT_EQ(owner, &window);
}

// The tip stands just below the pointer: a mouse moving on over it still moves over the window.
TEST_F(ToolTipTest, TheTipLetsTheMouseThroughToTheWindow) {
    ASSERT_TRUE(tooltip.AddWindowTool(&window, "Bench", TRUE));
    ASSERT_TRUE(TipShows());
    QWidget* tip = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->inherits("QTipLabel") && shown->isVisible()) tip = shown;
    ASSERT_TRUE(tip && tip->windowHandle());
    EXPECT_TRUE(tip->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
}

// A text that looks like markup is shown as written, and hidden like any other.
class ToolTipHiding : public ToolTipTest, public testing::WithParamInterface<const char*> {};

TEST_P(ToolTipHiding, DeactivatedControlHidesItsTipAndShowsNone) {
    ASSERT_TRUE(tooltip.AddWindowTool(&window, GetParam(), TRUE));
    ASSERT_TRUE(TipShows());
    EXPECT_EQ(QToolTip::text(), GetParam());
    for (QWidget* tip : QApplication::topLevelWidgets()) {
        if (tip->inherits("QTipLabel") && tip->isVisible()) {
            EXPECT_EQ(qobject_cast<QLabel*>(tip)->textFormat(), Qt::PlainText);
        }
    }
    tooltip.Activate(FALSE);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, quortest::kWaitMs));
    MoveMouse(&window, QPoint(90, 60));
    quortest::RunTimersFor(200);
    EXPECT_FALSE(QToolTip::isVisible());
    tooltip.Activate(TRUE);
    EXPECT_TRUE(TipShows());
}

INSTANTIATE_TEST_SUITE_P(Texts, ToolTipHiding, testing::Values("Bench", "<b>Bench</b>"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? "Plain" : "LikeMarkup";
                         });

// The window deactivates and activates the control when the mouse has come to rest on a new part:
// no further move starts the delay, yet the tip of that part comes.
TEST_F(ToolTipTest, ActivatedAgainUnderTheRestingMouseTheTipComesWithoutAnotherMove) {
    ASSERT_TRUE(tooltip.AddWindowTool(&window, "Return (R) Line Port", TRUE));
    MoveMouse(&window, QPoint(60, 40));
    tooltip.Activate(FALSE);
    tooltip.Activate(TRUE);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, quortest::kWaitMs));
    EXPECT_EQ(QToolTip::text(), "Return (R) Line Port");
}

// What lies under the pointer while a part is dragged is not what the user works on.
TEST_F(ToolTipTest, NoTipWhileAButtonIsHeldAndOneAfterItsRelease) {
    ASSERT_TRUE(tooltip.AddWindowTool(&window, "Work Bench", TRUE));
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, window.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(60, 40), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(80, 50), Qt::LeftButton);
    tooltip.Activate(FALSE);
    tooltip.Activate(TRUE);
    send(QEvent::MouseMove, QPoint(90, 60), Qt::LeftButton);
    quortest::RunTimersFor(300);
    EXPECT_FALSE(QToolTip::isVisible());
    send(QEvent::MouseButtonRelease, QPoint(90, 60), Qt::NoButton);
    EXPECT_TRUE(TipShows());
}

TEST_F(ToolTipTest, UnhandledOrEmptyTextShowsNothing) {
    tooltip.SetNeedTextHandler([](KxToolTipText&) { return FALSE; });
    ASSERT_TRUE(tooltip.AddWindowTool(&window, LPSTR_TEXTCALLBACK, TRUE));
    MoveMouse(&window, QPoint(60, 40));
    MoveMouse(&window, QPoint(70, 50));
    quortest::RunTimersFor(300);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(ToolTipControl, NeedsCreatingAndAWindow) {
    QWidget window;
    KxToolTipCtrl tooltip;
    EXPECT_FALSE(tooltip.AddWindowTool(&window, "x", TRUE));
    EXPECT_FALSE(tooltip.Create(nullptr, 0));
    ASSERT_TRUE(tooltip.Create(&window, 0));
    EXPECT_FALSE(tooltip.Create(&window, 0));
    EXPECT_FALSE(tooltip.AddWindowTool(nullptr, "x", TRUE));
    EXPECT_TRUE(tooltip.AddWindowTool(&window, "x", TRUE));
    EXPECT_TRUE(window.hasMouseTracking());
}

struct OwnerCase {
    const char* name;
    bool child; // the tool is a child of the shown window, else the shown window itself
    BOOL inOwnWindow;
    bool ownerIsTool; // else the tool's parent (null for a top-level window)
};

void PrintTo(const OwnerCase& c, std::ostream* out) {
    *out << c.name;
}

class ToolTipOwner : public testing::TestWithParam<OwnerCase> {};

TEST_P(ToolTipOwner, IsTheToolOrItsParent) {
    const OwnerCase& c = GetParam();
    ParkPointer();
    QWidget window;
    QWidget* child = nullptr;
    if (c.child) {
        child = new QWidget(&window);
        child->setGeometry(0, 0, 200, 150);
    }
    window.resize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quortest::kWaitMs));
    QWidget* tool = c.child ? child : &window;
    KxToolTipCtrl tooltip;
    ASSERT_TRUE(tooltip.Create(&window, TTS_ALWAYSTIP));
    tooltip.SetDelayTime(KxToolTipCtrl::TTDT_INITIAL, 50);
    QWidget* owner = &window;
    bool asked = false;
    tooltip.SetNeedTextHandler([&](KxToolTipText& notification) {
        asked = true;
        owner = notification.owner;
        EXPECT_EQ(notification.tool, tool);
        std::strcpy(notification.text, "tip");
        return TRUE;
    });
    ASSERT_TRUE(tooltip.AddWindowTool(tool, LPSTR_TEXTCALLBACK, c.inOwnWindow));
    MoveMouse(tool, QPoint(60, 40));
    MoveMouse(tool, QPoint(70, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, quortest::kWaitMs));
    EXPECT_EQ(owner, c.ownerIsTool ? tool : tool->parentWidget());
    HideAnyTip();
}

INSTANTIATE_TEST_SUITE_P(Table, ToolTipOwner,
                         testing::Values(OwnerCase{"OwnWindow", true, TRUE, true},
                                         OwnerCase{"ChildAnswersThroughItsParent", true, FALSE, false},
                                         OwnerCase{"TopLevelWithoutParent", false, FALSE, false}),
                         [](const testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

} // namespace

namespace {

// A tip wider than the screen, at the screen's right edge, shows whole: broken into lines at its
// spaces, every line on the screen. The tip of a piece that is not yet mounted tells how to mount it
// in a long sentence.
TEST_F(ToolTipTest, ATipWiderThanTheScreenShowsWholeOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(screen.right() - window.width() - 10, screen.top() + 100);
    QString words;
    for (int i = 0; words.size() < 900; ++i)
        words += QString("word%1 ").arg(i);
    const QString text = words.trimmed();
    tooltip.SetNeedTextHandler([&](KxToolTipText& notification) {
        std::strcpy(notification.text, text.toLatin1().constData());
        return TRUE;
    });
    ASSERT_TRUE(tooltip.AddWindowTool(&window, LPSTR_TEXTCALLBACK, TRUE));
    MoveMouse(&window, QPoint(window.width() - 20, 40));
    MoveMouse(&window, QPoint(window.width() - 10, 50));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, quortest::kWaitMs));
    EXPECT_EQ(QToolTip::text().replace('\n', ' '), text);
    EXPECT_GT(QToolTip::text().count('\n'), 0) << "the tip was not broken into lines";
    const QWidget* label = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->inherits("QTipLabel") && shown->isVisible()) label = shown;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(screen.contains(label->frameGeometry()))
        << "the tip lies at (" << label->x() << ", " << label->y() << ") " << label->width() << " x "
        << label->height();
}

} // namespace

#include "workbench/views/tests/ViewsTestSupport.h"

#include "testsupport/OutOfSight.h"
#include "testsupport/Waits.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// A view that fills itself with one colour.
class FilledView : public SceneView {
public:
    explicit FilledView(QColor colour) : m_colour(colour) {
        draw = [this](int) {
            if (!m_list) m_list = MakeFillList(m_colour);
            glCallList(m_list);
        };
    }

private:
    QColor m_colour;
    GLuint m_list = 0;
};

// What the X server shows at a point of a widget, in its coordinates.
QColor OnScreen(const QWidget& widget, QPoint at) {
    const QPoint global = widget.mapToGlobal(at);
    return widget.screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool ShowsSoon(const QWidget& widget, QPoint at, const QColor& colour) {
    return QTest::qWaitFor([&] { return Near(OnScreen(widget, at), colour); }, quortest::kWaitMs);
}

const QColor kRed(200, 30, 40);
const QColor kBlue(30, 60, 210);

// The view draws into a native window of its own, which the screen shows: a swap of the view's
// surface, not a picture that Qt composites into the top-level window.
TEST(KxGLWidgetTest, TheViewsFrameIsSwappedToANativeWindowOfItsOwn) {
    QWidget top;
    auto* view = new FilledView(kRed);
    view->setParent(&top);
    view->setGeometry(20, 10, 160, 120);
    ShowAndWait(top, 220, 160);
    QWindow* own = view->GetGLWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->winId(), top.windowHandle()->winId());
    EXPECT_EQ(KxGLWidget::FromGLWindow(own), view);
    EXPECT_EQ(KxGLWidget::FromGLWindow(top.windowHandle()), nullptr);
    EXPECT_EQ(own->size(), view->size());
    EXPECT_TRUE(ShowsSoon(*view, {80, 60}, kRed)) << Describe(OnScreen(*view, {80, 60}));
    EXPECT_TRUE(Near(Grab(*view).pixelColor(80, 60), kRed));
    // The top-level window around the view keeps its own pixels.
    EXPECT_FALSE(Near(OnScreen(top, {5, 5}), kRed));
}

// Bench windows that overlap in the main window's MDI area: the one in front shows over the other,
// and bringing the other to the front shows it whole.
TEST(KxGLWidgetTest, OverlappingSubwindowsShowTheFrontViewWhereTheyOverlap) {
    QMdiArea area;
    std::vector<QMdiSubWindow*> windows;
    for (const QColor& colour : {kRed, kBlue}) {
        QMdiSubWindow* window = area.addSubWindow(new FilledView(colour));
        window->resize(200, 150);
        windows.push_back(window);
    }
    windows[0]->move(0, 0);
    windows[1]->move(100, 75);
    ShowAndWait(area, 400, 300);
    area.setActiveSubWindow(windows[1]);
    QWidget& first = *windows[0]->widget();
    const QPoint overlap = first.mapFrom(&area, QPoint(170, 130));
    const QPoint firstOnly = first.mapFrom(&area, QPoint(40, 60));
    EXPECT_TRUE(ShowsSoon(first, overlap, kBlue)) << Describe(OnScreen(first, overlap));
    EXPECT_TRUE(ShowsSoon(first, firstOnly, kRed)) << Describe(OnScreen(first, firstOnly));
    area.setActiveSubWindow(windows[0]);
    EXPECT_TRUE(ShowsSoon(first, overlap, kRed)) << Describe(OnScreen(first, overlap));
}

// While none of the view can be seen (its top-level window minimised, unmapped by the server, or
// covered whole by another window) the updates it is asked for draw nothing, though Qt still calls
// the view's own window exposed. Once the view can be seen again, a frame comes at once, with no
// update asked for.
TEST(KxGLWidgetTest, AViewThatCannotBeSeenDrawsNothingUntilItCanAgain) {
    QWidget top;
    auto* view = new FilledView(kRed);
    view->setParent(&top);
    view->setGeometry(20, 10, 160, 120);
    ShowAndWait(top, 220, 160);
    QWidget cover;
    for (const quortest::OutOfSightWay& way : quortest::WaysOutOfSight(top, cover)) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(way.hide()) << "the view did not go out of sight";
        ASSERT_TRUE(view->GetGLWindow()->isExposed()) << "Qt calls the view's own window exposed";
        const long long before = KxFramesShown();
        for (int update = 0; update < 5; ++update) {
            view->update();
            QTest::qWait(20);
        }
        view->repaint();
        EXPECT_EQ(KxFramesShown(), before) << "frames drawn out of sight";
        way.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return KxFramesShown() > before; }, quortest::kWaitMs))
            << "no frame back in sight";
        ASSERT_TRUE(quortest::BackInSight(top));
    }
}

// The native window's mouse reaches the view's handlers and event filters at the view's
// coordinates, a click gives the view the focus, and the view's cursor shows over the window.
TEST(KxGLWidgetTest, TheWindowsMouseReachesTheViewWhichKeepsFocusAndCursor) {
    class Recorder : public QObject {
    public:
        std::vector<std::pair<QEvent::Type, QPoint>> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                event->type() == QEvent::MouseMove)
                seen.emplace_back(event->type(), static_cast<QMouseEvent*>(event)->position().toPoint());
            return false;
        }
    };
    QWidget top;
    auto* view = new FilledView(kRed);
    view->setParent(&top);
    view->setGeometry(30, 20, 160, 120);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setMouseTracking(true);
    auto* other = new QLineEdit(&top);
    other->setGeometry(0, 0, 25, 15);
    ShowAndWait(top, 220, 160);
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top, quortest::kWaitMs));
    other->setFocus();
    ASSERT_FALSE(view->hasFocus());
    Recorder recorder;
    view->installEventFilter(&recorder);
    QWindow* own = view->GetGLWindow();
    QTest::mouseMove(own, QPoint(50, 40));
    QTest::mousePress(own, Qt::LeftButton, {}, QPoint(60, 45));
    QTest::mouseRelease(own, Qt::LeftButton, {}, QPoint(60, 45));
    // A press elsewhere than the last move comes after a move to its place.
    using Seen = std::pair<QEvent::Type, QPoint>;
    ASSERT_GE(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen.front(), (Seen{QEvent::MouseMove, {50, 40}}));
    EXPECT_EQ(recorder.seen[recorder.seen.size() - 2], (Seen{QEvent::MouseButtonPress, {60, 45}}));
    EXPECT_EQ(recorder.seen.back(), (Seen{QEvent::MouseButtonRelease, {60, 45}}));
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(QGuiApplication::focusWindow(), top.windowHandle()) << "the keyboard stays with the widgets";
    view->setCursor(Qt::CrossCursor);
    EXPECT_EQ(own->cursor().shape(), Qt::CrossCursor);
    view->unsetCursor();
    EXPECT_EQ(own->cursor().shape(), Qt::ArrowCursor);
}

} // namespace

#include "workbench/views/tests/QuorViewFixture.h"

#include "testsupport/Waits.h"
#include "workbench/views/KxCamera.h"

#include <QCursor>
#include <QTest>

#include <cmath>
#include <optional>

using namespace quorui;

namespace {

using QuorViewNavigation = QuorViewFixture;

void ExpectSameCamera(const KxCamera& actual, const KxCamera& expected) {
    EXPECT_NEAR(actual.GetAzimuth(), expected.GetAzimuth(), 1e-6);
    EXPECT_NEAR(actual.GetElevation(), expected.GetElevation(), 1e-6);
    EXPECT_NEAR(actual.GetDistance(), expected.GetDistance(), 1e-6);
    EXPECT_NEAR(actual.GetZoom(), expected.GetZoom(), 1e-9);
    EXPECT_NEAR(actual.GetTarget().x, expected.GetTarget().x, 1e-6);
    EXPECT_NEAR(actual.GetTarget().y, expected.GetTarget().y, 1e-6);
    EXPECT_NEAR(actual.GetTarget().z, expected.GetTarget().z, 1e-6);
}

// Each mode drags the camera step by step, every step measured from the one before, five times finer
// with Shift; the cursor follows the direction of the drag.
TEST_F(QuorViewNavigation, ModeDragsMoveTheCameraStepByStep) {
    using Step = void (*)(KxCamera&, const POINT&, const POINT&, bool);
    struct Case {
        int mode;
        Step step;
        Qt::KeyboardModifiers modifiers;
        int cursor;
    };
    const Case cases[] = {
        {kModeCamera, &KxViewNavigation::Orbit, {}, 159},
        {kModeCamera, &KxViewNavigation::Orbit, Qt::ShiftModifier, 159},
        {kModePan, nullptr, {}, -1},
        {kModePan, nullptr, Qt::ShiftModifier, -1},
        {kModeZoom, &KxViewNavigation::ZoomLens, {}, 153},
        {kModeZoom, &KxViewNavigation::ZoomLens, Qt::ShiftModifier, 153},
        {kModeMove,
         [](KxCamera& c, const POINT& a, const POINT& b, bool f) { KxViewNavigation::Dolly(c, a, b, f); },
         {},
         196},
        {kModeMove,
         [](KxCamera& c, const POINT& a, const POINT& b, bool f) { KxViewNavigation::Dolly(c, a, b, f); },
         Qt::ShiftModifier, 196},
    };
    const POINT path[] = {{200, 150}, {190, 120}, {215, 135}};
    for (const Case& c : cases) {
        m_view->InitCamera();
        Camera().SetZoom(3.0);
        KxCamera expected = Camera();
        const bool fine = c.modifiers & Qt::ShiftModifier;
        // A pan slides the camera at the scale of the point pressed, so that it follows the mouse.
        const double scale =
            KxViewNavigation::UnitsPerPixel(Camera(), m_view->PointUnder(path[0]), kViewHeight);
        // The bench view turns about what shows in its middle.
        const std::optional<KxPoint3D> pivot = m_view->OrbitPivot();
        ASSERT_TRUE(pivot);
        for (size_t i = 1; i < std::size(path); ++i) {
            if (c.mode == kModePan)
                KxViewNavigation::Pan(expected, path[i - 1], path[i], fine, scale);
            else if (c.mode == kModeCamera)
                KxViewNavigation::Orbit(expected, path[i - 1], path[i], fine, *pivot,
                                        KxViewNavigation::kWorkingHeight);
            else
                c.step(expected, path[i - 1], path[i], fine);
        }
        m_mode = c.mode;

        Press(*m_view, QPoint(path[0].x, path[0].y));
        for (size_t i = 1; i < std::size(path); ++i)
            Move(*m_view, QPoint(path[i].x, path[i].y), Qt::LeftButton, c.modifiers);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (fine ? " with Shift" : ""));
        ExpectSameCamera(Camera(), expected);
        if (c.cursor >= 0) {
            EXPECT_EQ(m_view->GetCursorId(), c.cursor);
        }
        Release(*m_view, QPoint(path[2].x, path[2].y));
    }
}

// The orbit cursor alternates at every move, 157 first.
TEST_F(QuorViewNavigation, OrbitCursorAlternates) {
    m_mode = kModeCamera;
    Press(*m_view, QPoint(200, 150));
    std::vector<int> cursors;
    for (int x : {205, 210, 215}) {
        Move(*m_view, QPoint(x, 150));
        cursors.push_back(m_view->GetCursorId());
    }
    Release(*m_view, QPoint(215, 150));
    EXPECT_NE(cursors[0], cursors[1]);
    EXPECT_EQ(cursors[0], cursors[2]);
    EXPECT_TRUE((cursors[0] == 157 && cursors[1] == 159) || (cursors[0] == 159 && cursors[1] == 157));
}

// Without the button held (no capture) a mode drag moves nothing.
TEST_F(QuorViewNavigation, MovesWithoutThePressMoveNothing) {
    m_mode = kModePan;
    const KxCamera before = Camera();
    Move(*m_view, QPoint(100, 100), Qt::NoButton);
    Move(*m_view, QPoint(150, 140), Qt::NoButton);
    ExpectSameCamera(Camera(), before);
}

TEST_F(QuorViewNavigation, WheelZoomsTheLensOrWithCtrlMovesTheEye) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int delta;
        double zoom, distance;
    };
    const double start = 1500.0;
    const Case cases[] = {
        {{}, 120, 2.0 + 120.0 / 175.0, start},
        {Qt::ShiftModifier, 120, 2.0 + 120.0 / 250.0, start},
        {{}, -480, 1.0, start},
        {Qt::ControlModifier, 120, 2.0, start - 120.0},
        {Qt::ControlModifier | Qt::ShiftModifier, 120, 2.0, start - 24.0},
        {Qt::ControlModifier, -120, 2.0, start + 120.0},
        {Qt::ControlModifier, 1800, 2.0, start},
    };
    // Any mode: the wheel is not tied to it.
    m_mode = kModeRotate;
    for (const Case& c : cases) {
        Camera().SetEyeAndTarget(KxPoint3D(0.0, 3500.0, 600.0, 1.0), KxPoint3D(0.0, 5000.0, 600.0, 1.0));
        Camera().SetZoom(2.0);
        Wheel(*m_view, QPoint(200, 150), c.delta, c.modifiers);
        EXPECT_NEAR(Camera().GetZoom(), c.zoom, 1e-9) << c.delta;
        EXPECT_NEAR(Camera().GetDistance(), c.distance, 1e-6) << c.delta;
        EXPECT_EQ(m_view->GetCursorId(), 0);
    }
}

// Ctrl with the left button orbits, with the right button pans, until that button is released; the
// mode of the press then comes back, even when Ctrl was let go first, and however that mode was set:
// the mode last chosen by a command (Highlight Nodes here) does not come back in its place.
TEST_F(QuorViewNavigation, CtrlPressesSwitchToCameraOrPanUntilTheRelease) {
    for (const int mode : {kModeZoom, kModeSelect, kModeRotate}) {
        SCOPED_TRACE(mode);
        m_chosenMode = kModeHighlightNodes;
        m_mode = mode;
        // Where the view's own confined move takes the camera, from where it stands.
        const auto movedBy = [&](const std::function<void(KxCamera&)>& move, const KxPoint3D* pivot) {
            const KxCamera before = Camera();
            m_view->MoveCamera(move, pivot);
            const KxCamera moved = Camera();
            Camera() = before;
            return moved;
        };
        const std::optional<KxPoint3D> pivot = m_view->OrbitPivot();
        ASSERT_TRUE(pivot);
        KxCamera expected = movedBy(
            [&](KxCamera& camera) {
                KxViewNavigation::Orbit(camera, POINT{200, 150}, POINT{220, 140}, false, *pivot,
                                        KxViewNavigation::kWorkingHeight);
            },
            &*pivot);
        Press(*m_view, QPoint(200, 150), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(m_mode, kModeCamera);
        Move(*m_view, QPoint(220, 140), Qt::LeftButton);
        EXPECT_EQ(m_mode, kModeCamera);
        Release(*m_view, QPoint(220, 140));
        EXPECT_EQ(m_mode, mode);
        ExpectSameCamera(Camera(), expected);

        m_chosenMode = kModeHighlightNodes;
        const double unitsPerPixel =
            KxViewNavigation::UnitsPerPixel(Camera(), m_view->PointUnder(POINT{100, 100}), kViewHeight);
        expected = movedBy(
            [&](KxCamera& camera) {
                KxViewNavigation::Pan(camera, POINT{100, 100}, POINT{130, 90}, false, unitsPerPixel);
            },
            nullptr);
        Press(*m_view, QPoint(100, 100), Qt::RightButton, Qt::ControlModifier);
        EXPECT_EQ(m_mode, kModePan);
        Move(*m_view, QPoint(130, 90), Qt::RightButton);
        Release(*m_view, QPoint(130, 90), Qt::RightButton);
        EXPECT_EQ(m_mode, mode);
        ExpectSameCamera(Camera(), expected);
    }
}

// A Ctrl press of the other button while one temporary mode runs does not take that temporary mode
// for the one to come back to.
TEST_F(QuorViewNavigation, ASecondCtrlPressDuringATemporaryModeKeepsTheModeToComeBackTo) {
    m_mode = kModeZoom;
    Press(*m_view, QPoint(200, 150), Qt::LeftButton, Qt::ControlModifier);
    Press(*m_view, QPoint(200, 150), Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(m_mode, kModePan);
    Release(*m_view, QPoint(200, 150));
    EXPECT_EQ(m_mode, kModeZoom);
    Release(*m_view, QPoint(200, 150), Qt::RightButton);
    EXPECT_EQ(m_mode, kModeZoom);
}

bool IsGrey(const QColor& colour) {
    return Near(colour, QColor(128, 128, 128), 6);
}

int GreyPixelsOnRow(const QImage& image, int y, int from, int to) {
    int count = 0;
    for (int x = from; x <= to; ++x)
        count += IsGrey(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The band is drawn while the button is down; the release turns the camera to the band and zooms
// until it fills the window, as the navigation's Zoom Region does through the window's size.
TEST_F(QuorViewNavigation, ZoomRegionTurnsAndZoomsToTheBand) {
    m_mode = kModeZoomRegion;
    KxCamera expected = Camera();
    ASSERT_EQ(KxViewNavigation::ZoomToRegion(expected, RECT{100, 80, 200, 155}, kViewWidth, kViewHeight), 1);

    Press(*m_view, QPoint(100, 80));
    Move(*m_view, QPoint(200, 155));
    const QImage band = Grab(*m_view);
    EXPECT_GT(GreyPixelsOnRow(band, 80, 100, 200), 20);
    EXPECT_GT(GreyPixelsOnRow(band, 155, 100, 200), 20);
    EXPECT_EQ(GreyPixelsOnRow(band, 60, 100, 200), 0);
    Release(*m_view, QPoint(200, 155));

    ExpectSameCamera(Camera(), expected);
    EXPECT_GT(Camera().GetZoom(), 3.5);
    EXPECT_EQ(GreyPixelsOnRow(Grab(*m_view), 80, 100, 200), 0);
}

TEST_F(QuorViewNavigation, ZoomRegionOfAOnePixelBandDoesNothing) {
    m_mode = kModeZoomRegion;
    const KxCamera before = Camera();
    Press(*m_view, QPoint(100, 80));
    Move(*m_view, QPoint(100, 155));
    Release(*m_view, QPoint(100, 155));
    ExpectSameCamera(Camera(), before);
}

// The selected box turns by the angle the mouse sweeps about its centre: clockwise on the screen
// (y downwards) is a negative angle. A grey line joins the box and the mouse while it turns.
TEST_F(QuorViewNavigation, RotateTurnsTheSelectedComponent) {
    m_document->SetSelectedComponent(m_box.proxy);
    m_mode = m_chosenMode = kModeRotate;
    const QPoint centre = At(KxPoint3D(0.0, 5000.0, 0.0, 1.0));
    Press(*m_view, centre + QPoint(100, 0));
    Move(*m_view, centre + QPoint(0, 100));
    EXPECT_NEAR(m_box->GetRotation(), -90.0, 1.5);
    EXPECT_TRUE(m_document->GetOperationFlags() & kOpRotating);
    const QImage turning = Grab(*m_view);
    int grey = 0;
    for (int y = 0; y < turning.height(); ++y)
        grey += GreyPixelsOnRow(turning, y, 0, turning.width() - 1);
    EXPECT_GT(grey, 20);
    Move(*m_view, centre + QPoint(-100, 0));
    EXPECT_NEAR(m_box->GetRotation(), -180.0, 2.5);
    Move(*m_view, centre + QPoint(0, 100));
    EXPECT_NEAR(m_box->GetRotation(), -90.0, 3.5);
    Release(*m_view, centre + QPoint(0, 100));
    EXPECT_EQ(m_document->GetOperationFlags(), 0);
    EXPECT_EQ(m_mode, kModeSelect);
}

// Something placed follows the mouse; beyond the window's edge the camera scrolls on from a timer,
// and the window keeps answering the event loop meanwhile. Looking beyond and beside the box that
// stands in the room, below the bottom edge the view backs away along the room towards it, and the
// placed box, still under the mouse, comes along.
TEST_F(QuorViewNavigation, DraggingNearTheEdgeScrollsFromATimer) {
    constexpr double kBeside = 600.0;
    BoxConfig small;
    small.name = "KxTestSmall";
    small.halfWidth = small.halfDepth = small.height = 50.0;
    TestBox placed = MakeBox(small);
    m_document->BeginPlacing(placed.proxy);
    // Beside the box too, so that the placed one stands on the floor.
    Camera().Translate(kBeside, 1500.0, 0.0);
    const QPoint edge(200, kViewHeight - 5);
    const double startY = Camera().GetTarget().y;

    QCursor::setPos(m_view->mapToGlobal(edge));
    ASSERT_TRUE(QTest::qWaitFor([this, edge] { return m_view->mapFromGlobal(QCursor::pos()) == edge; },
                                quortest::kWaitMs));
    Move(*m_view, edge, Qt::NoButton);
    EXPECT_TRUE(m_view->IsAutoScrolling());
    EXPECT_DOUBLE_EQ(Camera().GetTarget().y, startY);
    const KxPoint3D followedAt = placed->GetPosition();

    ASSERT_TRUE(QTest::qWaitFor([&] { return Camera().GetTarget().y < startY - 100.0; }, quortest::kWaitMs));
    EXPECT_DOUBLE_EQ(Camera().GetTarget().x, kBeside);
    EXPECT_LT(placed->GetPosition().y, followedAt.y - 100.0);

    QCursor::setPos(m_view->mapToGlobal(QPoint(200, 150)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->IsAutoScrolling(); }, quortest::kWaitMs));
    const double stopped = Camera().GetTarget().y;
    QTest::qWait(3 * KxAutoScroll::kInterval);
    EXPECT_EQ(Camera().GetTarget().y, stopped);
}

TEST_F(QuorViewNavigation, ScrollingEndsWithTheDrag) {
    BoxConfig small;
    small.name = "KxTestSmall";
    TestBox placed = MakeBox(small);
    m_document->BeginPlacing(placed.proxy);
    QCursor::setPos(m_view->mapToGlobal(QPoint(395, 295)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->mapFromGlobal(QCursor::pos()) == QPoint(395, 295); },
                                quortest::kWaitMs));
    Move(*m_view, QPoint(395, 295), Qt::NoButton);
    ASSERT_TRUE(m_view->IsAutoScrolling());
    m_document->SetOperationFlags(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->IsAutoScrolling(); }, quortest::kWaitMs));
    QCursor::setPos(m_view->mapToGlobal(QPoint(200, 150)));
}

// In Select mode the dynamic close-up view follows the mouse: closer to the box under it, down the
// room over nothing; in another mode it stays.
TEST_F(QuorViewNavigation, DynamicCloseUpFollowsTheMouseInSelectMode) {
    QuorView dynamic(m_document.get(), *this);
    dynamic.SetWindowKind(kKindDynamicCloseUp);
    ShowAndWait(dynamic, 300, 200);
    m_dynamicCloseUp = &dynamic;
    m_view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get(), quortest::kWaitMs));
    m_view->setFocus();

    Move(*m_view, BoxCentre(), Qt::NoButton);
    KxPoint3D eye, target;
    double zoom = 0;
    int width = 0, height = 0;
    m_box.proxy.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, zoom, width, height);
    const KxPoint3D looking = dynamic.GetCamera().GetTarget().Minus(dynamic.GetCamera().GetEye());
    const KxPoint3D expected = target.Minus(eye).Scaled(0.35);
    EXPECT_NEAR(looking.x, expected.x, 1e-6);
    EXPECT_NEAR(looking.y, expected.y, 1e-6);
    EXPECT_NEAR(looking.z, expected.z, 1e-6);

    Move(*m_view, QPoint(5, 5), Qt::NoButton);
    EXPECT_NEAR(dynamic.GetCamera().GetEye().y, 1000.0, 1e-6);
    EXPECT_NEAR(dynamic.GetCamera().GetTarget().z, 600.0, 1e-6);

    m_mode = kModeCamera;
    Move(*m_view, BoxCentre(), Qt::NoButton);
    EXPECT_NEAR(dynamic.GetCamera().GetEye().y, 1000.0, 1e-6);
}

} // namespace

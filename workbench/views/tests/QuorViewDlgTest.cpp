#include "workbench/views/tests/QuorViewFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "testsupport/ScratchFile.h"
#include "testsupport/Waits.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/QuorViewDlg.h"

#include <QScreen>
#include <QTest>

using namespace quorui;

namespace {

// Meter and front-panel windows of the fixture's box, made as the main frame makes them.
class QuorViewDlgTest : public QuorViewFixture {
protected:
    static BoxConfig PanelBox() {
        BoxConfig config = RedBox();
        config.views[kKindMeter] = CloseUp(KxPoint3D(0.0, -1.0, 0.0, 0.0), 250.0, 1200, 1.0, 240, 160);
        config.views[kKindFrontPanel] = CloseUp(KxPoint3D(0.0, -1.0, 0.0, 0.0), 250.0, 1200, 1.0, 160, 240);
        return config;
    }
    void SetUp() override {
        QuorViewFixture::SetUp();
        m_panel = MakeBox(PanelBox());
        m_panel->SetPosition(KxPoint3D(0.0, 5000.0, 0.0, 1.0));
        m_document->GetComponents().clear();
        m_document->AddComponent(m_panel.proxy);
    }
    std::unique_ptr<QuorViewDlg> Open(int kind, int framed) {
        KxPoint3D eye, target;
        double zoom = 1.0;
        int width = 0, height = 0;
        m_panel.proxy.GetCloseUpViewByKind(kind, eye, target, zoom, width, height);
        auto window = std::make_unique<QuorViewDlg>(framed, *this);
        EXPECT_TRUE(window->Create());
        window->SetKind(kind);
        window->GetCamera().SetEyeAndTarget(eye, target);
        window->SetAspect(static_cast<float>(width) / static_cast<float>(height));
        window->PlaceWindow(width, height);
        window->SetComponent(m_panel.proxy);
        window->UpdateTitle();
        window->TranslateDialog();
        window->ShowDialog();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), quortest::kWaitMs));
        return window;
    }
    static QSize ClientSize(QuorViewDlg& window) { return window.GetSurface()->size(); }

    TestBox m_panel;
};

TEST_F(QuorViewDlgTest, OpensAtTheComponentsCloseUpSize) {
    std::unique_ptr<QuorViewDlg> meter = Open(kKindMeter, 0);
    EXPECT_EQ(ClientSize(*meter), QSize(240, 160));
    EXPECT_FLOAT_EQ(meter->GetAspect(), 1.5f);
    std::unique_ptr<QuorViewDlg> panel = Open(kKindFrontPanel, 1);
    EXPECT_EQ(ClientSize(*panel), QSize(160, 240));
    EXPECT_EQ(panel->GetFramed(), 1);
}

bool IsRed(const QColor& colour) {
    return colour.red() > colour.green() + 80 && colour.red() > colour.blue() + 80;
}

// The window is aimed before it first shows, which is when its context is made: the aim stays.
TEST_F(QuorViewDlgTest, TheCameraAimedBeforeTheWindowShowsIsKept) {
    KxPoint3D eye, target;
    double zoom = 1.0;
    int width = 0, height = 0;
    m_panel.proxy.GetCloseUpViewByKind(kKindMeter, eye, target, zoom, width, height);
    std::unique_ptr<QuorViewDlg> meter = Open(kKindMeter, 0);
    const KxCamera& camera = meter->GetCamera();
    EXPECT_NEAR(camera.GetEye().y, eye.y, 1e-9);
    EXPECT_NEAR(camera.GetEye().z, eye.z, 1e-9);
    EXPECT_NEAR(camera.GetTarget().y, target.y, 1e-9);
    const QImage shown = Grab(*meter);
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_TRUE(IsRed(centre)) << Describe(centre);
}

// A size without height (a request without one, a corrupt record) keeps the aspect the window has.
TEST_F(QuorViewDlgTest, AnAspectOfZeroIsRefused) {
    std::unique_ptr<QuorViewDlg> meter = Open(kKindMeter, 0);
    meter->PlaceWindow(300, 0);
    EXPECT_FLOAT_EQ(meter->GetAspect(), 1.5f);
    meter->SetAspect(0.0f);
    meter->SetAspect(-2.0f);
    EXPECT_FLOAT_EQ(meter->GetAspect(), 1.5f);
    meter->resize(400, meter->height());
    QTest::qWait(20);
    EXPECT_EQ(meter->height(), 266);
}

// Sizing by an edge keeps the shape: the right edge moves the bottom one, the bottom edge the right
// one; a framed window does not shrink below its smallest size.
TEST_F(QuorViewDlgTest, KeepsItsShapeWhileSized) {
    std::unique_ptr<QuorViewDlg> meter = Open(kKindMeter, 0);
    const QRect start = meter->geometry();
    meter->setGeometry(start.x(), start.y(), 360, start.height());
    EXPECT_EQ(meter->geometry(), QRect(start.x(), start.y(), 360, 240));
    meter->setGeometry(start.x(), start.y(), 360, 120);
    EXPECT_EQ(meter->geometry(), QRect(start.x(), start.y(), 180, 120));

    // Framed, 2 wide for 3 high: at least 10 high, at most the screen's height.
    std::unique_ptr<QuorViewDlg> panel = Open(kKindFrontPanel, 1);
    const QRect at = panel->geometry();
    panel->setGeometry(at.x(), at.y(), at.width(), 4);
    EXPECT_EQ(panel->geometry().size(), QSize(6, 10));
    const int screenHeight = panel->screen()->availableGeometry().height();
    panel->setGeometry(at.x(), at.y(), at.width(), screenHeight + 500);
    EXPECT_EQ(panel->geometry().size(),
              QSize(static_cast<int>(panel->GetAspect() * screenHeight), screenHeight));
}

// The window shows the bench of the active document through its component's camera, aimed afresh
// at every redraw; without an active document it draws nothing.
TEST_F(QuorViewDlgTest, DrawsTheActiveDocumentAimedAtItsComponent) {
    std::unique_ptr<QuorViewDlg> panel = Open(kKindFrontPanel, 1);
    panel->GetCamera().SetEyeAndTarget(KxPoint3D(0, 0, 3000, 1), KxPoint3D(0, 1, 0, 1));
    panel->Redraw(0);
    const QImage aimed = Grab(*panel);
    const QColor centre = aimed.pixelColor(aimed.width() / 2, aimed.height() / 2);
    EXPECT_TRUE(IsRed(centre)) << Describe(centre);

    m_hasActiveDocument = false;
    panel->Redraw(1);
    const QImage empty = Grab(*panel);
    EXPECT_TRUE(Near(empty.pixelColor(empty.width() / 2, empty.height() / 2), Qt::white))
        << Describe(empty.pixelColor(empty.width() / 2, empty.height() / 2));
}

// Enter does nothing, and Esc cancels the current mode instead of closing the window.
TEST_F(QuorViewDlgTest, EnterAndEscapeKeepTheWindowOpen) {
    std::unique_ptr<QuorViewDlg> panel = Open(kKindFrontPanel, 1);
    m_mode = kModeCamera;
    QTest::keyClick(panel.get(), Qt::Key_Return);
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(m_mode, kModeSelect);
}

// The windows share the mouse protocol: a meter window ignores left presses, a front-panel window
// takes them.
TEST_F(QuorViewDlgTest, MeterWindowIgnoresLeftPresses) {
    for (int kind : {kKindMeter, kKindFrontPanel}) {
        std::unique_ptr<QuorViewDlg> window = Open(kind, 1);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), quortest::kWaitMs));
        KxGLWidget& surface = *window->GetSurface();
        const QPoint middle(surface.width() / 2, surface.height() / 2);
        Press(surface, middle);
        EXPECT_EQ(window->HasCapture(), kind == kKindFrontPanel);
        Release(surface, middle);
    }
}

// The window's record in the document: the aspect, the kind and the path of its component, found
// again when the record is read.
TEST_F(QuorViewDlgTest, RecordRestoresKindAspectAndComponent) {
    std::unique_ptr<QuorViewDlg> panel = Open(kKindFrontPanel, 1);
    ScratchFile file;
    const std::vector<uint8_t> bytes =
        file.Stored([&panel](pf::Archive& archive) { panel->Serialize(archive); });
    panel.reset();

    QuorViewDlg restored(1, *this);
    file.Loaded(bytes, [&restored](pf::Archive& archive) { restored.Serialize(archive); });
    EXPECT_EQ(restored.GetKind(), kKindFrontPanel);
    EXPECT_FLOAT_EQ(restored.GetAspect(), 160.0f / 240.0f);
    EXPECT_TRUE(restored.GetComponent() == m_panel.proxy);
    EXPECT_TRUE(restored.IsWindow());
    KxPoint3D eye, target;
    double zoom = 0;
    int width = 0, height = 0;
    m_panel.proxy.GetCloseUpViewByKind(kKindFrontPanel, eye, target, zoom, width, height);
    EXPECT_NEAR(restored.GetCamera().GetEye().y, eye.y, 1e-6);
}

TEST_F(QuorViewDlgTest, CorruptRecordsAreRefused) {
    struct Case {
        std::vector<int32_t> values;
        bool throws;
    };
    const Case cases[] = {
        {{1, 2, 0, kKindFrontPanel, 1, 0}, false},    {{1, 2, 0, kKindFrontPanel, -1}, true},
        {{1, 2, 0, kKindFrontPanel, 2, 0, -3}, true}, {{1, 2, 0, kKindFrontPanel, 3, 0}, true},
        {{1, 2, 0, kKindFrontPanel, 1, 7}, true},
    };
    for (const Case& c : cases) {
        KxMemoryArchive archive(16);
        for (size_t i = 0; i < c.values.size(); ++i)
            // The third value is the aspect.
            i == 2 ? archive.WriteFloat(1.5f) : archive.WriteInt(c.values[i]);
        archive.SetMode(KxMemoryArchive::loading);
        QuorViewDlg window(1, *this);
        bool threw = false;
        try {
            window.SerializePlacement(archive, false);
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.values.size();
        if (!c.throws) {
            EXPECT_TRUE(window.GetComponent() == m_panel.proxy);
        }
    }
}

} // namespace

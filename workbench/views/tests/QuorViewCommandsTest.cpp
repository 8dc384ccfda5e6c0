#include "workbench/views/tests/QuorViewFixture.h"

#include "platform/messages.h"
#include "testsupport/ScratchFile.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxCmdUI.h"
#include "workbench/views/KxLocal.h"
#include "workbench/views/QuorViewDlg.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

using namespace quorui;

namespace {

using QuorViewCommands = QuorViewFixture;

void ExpectPoint(const KxPoint3D& actual, const KxPoint3D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

BoxConfig BoxWithViews(std::initializer_list<int> kinds) {
    BoxConfig config;
    for (int kind : kinds)
        config.views[kind] =
            CloseUp(KxPoint3D(0.0, -1.0, 0.0, 0.0), 100.0 * kind, 1000, 1.5 * kind, 300 + kind, 200 + kind);
    return config;
}

// The component commands open the close-up view (kind 1) as a new MDI view, and the meter (2) and
// front-panel (3) windows of the component through the main frame, each with the component's own
// close-up camera and size; the menu's meter view is unframed, the View menu's are framed.
TEST_F(QuorViewCommands, ComponentCommandsOpenTheComponentsWindows) {
    TestBox box = MakeBox(BoxWithViews({1, 2, 3}));
    box->SetPosition(KxPoint3D(500.0, 4000.0, 0.0, 1.0));
    struct Case {
        UINT command;
        int kind;
        int framed;
        bool mdiView;
    };
    const Case cases[] = {
        {42003, 1, 0, true},
        {42102, 2, 0, false},
        {42105, 2, 1, false},
        {42104, 3, 1, false},
    };
    for (const Case& c : cases) {
        m_viewRequests.clear();
        m_windowRequests.clear();
        m_view->SetContextComponent(box.proxy);
        EXPECT_TRUE(m_view->OnCommand(c.command));
        const std::vector<KxCloseUpRequest>& made = c.mdiView ? m_viewRequests : m_windowRequests;
        ASSERT_EQ(made.size(), 1u) << c.command;
        EXPECT_TRUE((c.mdiView ? m_windowRequests : m_viewRequests).empty());
        const KxCloseUpRequest& request = made[0];
        KxPoint3D eye, target;
        double zoom = 0;
        int width = 0, height = 0;
        box.proxy.GetCloseUpViewByKind(c.kind, eye, target, zoom, width, height);
        ExpectPoint(request.eye, eye);
        ExpectPoint(request.target, target);
        EXPECT_EQ(request.zoom, 1.5 * c.kind);
        EXPECT_EQ(request.width, 300 + c.kind);
        EXPECT_EQ(request.height, 200 + c.kind);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.framed, c.framed);
        EXPECT_EQ(request.component == box.proxy, !c.mdiView);
    }
}

// A component without a meter or front-panel view gets no window; one without a close-up view of
// kind 1 opens its default close-up with zoom 1.
TEST_F(QuorViewCommands, MissingCloseUpViews) {
    TestBox box = MakeBox(BoxWithViews({}));
    for (UINT command : {42102u, 42105u, 42104u}) {
        m_view->SetContextComponent(box.proxy);
        m_view->OnCommand(command);
    }
    EXPECT_TRUE(m_windowRequests.empty());
    m_view->SetContextComponent(box.proxy);
    m_view->OnCommand(42003);
    ASSERT_EQ(m_viewRequests.size(), 1u);
    EXPECT_EQ(m_viewRequests[0].zoom, 1.0);
    EXPECT_EQ(m_viewRequests[0].kind, 1);
}

TEST_F(QuorViewCommands, OtherCommandsGoToTheComponent) {
    m_document->SetSelectedComponent(m_box.proxy);
    m_view->SetContextComponent(m_box.proxy);
    m_view->OnCommand(42004);
    EXPECT_EQ(m_box->commands, std::vector<int>{42004});
    EXPECT_FALSE(m_document->GetSelection().GetUnknown());
    EXPECT_TRUE(m_view->OnCommand(42499));
    EXPECT_FALSE(m_view->OnCommand(42500));
}

TEST_F(QuorViewCommands, DeleteAndRotateCommands) {
    m_view->SetContextComponent(m_box.proxy);
    m_view->OnCommand(42002);
    EXPECT_EQ(m_document->GetSelection(), m_box.proxy);
    EXPECT_EQ(m_mode, kModeRotate);
    EXPECT_EQ(m_chosenMode, kModeSelect);

    m_document->SetSelectedComponent(KxCOMObject());
    m_view->SetContextComponent(m_box.proxy);
    m_view->OnCommand(42001);
    EXPECT_TRUE(m_document->GetComponents().empty());
    EXPECT_FALSE(m_view->GetContextComponent().GetUnknown());
}

// The View menu's equipment views act on the selected component.
TEST_F(QuorViewCommands, EquipmentViewsActOnTheSelection) {
    TestBox box = MakeBox(BoxWithViews({2}));
    m_document->AddComponent(box.proxy);
    m_document->SetSelectedComponent(box.proxy);
    EXPECT_TRUE(m_view->OnCommand(32875));
    ASSERT_EQ(m_windowRequests.size(), 1u);
    EXPECT_EQ(m_windowRequests[0].kind, 2);
    EXPECT_EQ(m_windowRequests[0].framed, 1);
    EXPECT_TRUE(m_windowRequests[0].component == box.proxy);
    EXPECT_FALSE(m_document->GetSelection().GetUnknown());
    EXPECT_FALSE(m_view->GetContextComponent().GetUnknown());
}

BOOL Enabled(QuorView& view, UINT id, bool* handled = nullptr) {
    KxCmdUI ui(id);
    const BOOL answered = view.OnUpdateCommand(ui);
    if (handled) *handled = ui.m_handled;
    EXPECT_TRUE(answered) << id;
    return ui.m_enabled ? TRUE : FALSE;
}

// An equipment view is offered while nothing runs and the component's menu holds the command in a
// state other than grayed or disabled.
TEST_F(QuorViewCommands, EquipmentViewsFollowTheComponentsMenu) {
    BoxConfig config;
    config.menu = {{42003, 0}, {42101, MF_GRAYED}, {42105, MF_DISABLED}, {42104, MF_GRAYED | MF_DISABLED}};
    TestBox box = MakeBox(config);
    m_document->AddComponent(box.proxy);
    for (UINT id : {32873u, 32874u, 32875u, 32882u})
        EXPECT_FALSE(Enabled(*m_view, id)) << id;
    m_document->SetSelectedComponent(box.proxy);
    EXPECT_TRUE(Enabled(*m_view, 32873));
    EXPECT_FALSE(Enabled(*m_view, 32874));
    EXPECT_FALSE(Enabled(*m_view, 32875));
    EXPECT_TRUE(Enabled(*m_view, 32882));
    m_document->SetOperationFlags(quorui::kOpDragging);
    EXPECT_FALSE(Enabled(*m_view, 32873));
    m_document->SetSelectedComponent(m_box.proxy);
    m_document->SetOperationFlags(0);
    EXPECT_FALSE(Enabled(*m_view, 32873));
}

TEST_F(QuorViewCommands, DeleteAndUndoStates) {
    EXPECT_FALSE(Enabled(*m_view, 32868));
    EXPECT_TRUE(Enabled(*m_view, 43001));
    m_document->SetSelectedComponent(m_box.proxy);
    EXPECT_TRUE(Enabled(*m_view, 32868));
    m_document->SetOperationFlags(quorui::kOpNodeHighlight);
    EXPECT_FALSE(Enabled(*m_view, 32868));
    EXPECT_FALSE(Enabled(*m_view, 43001));
    m_document->SetOperationFlags(quorui::kOpNodeHighlight | quorui::kOpPlacing);
    EXPECT_TRUE(Enabled(*m_view, 32868));
    // Nothing to undo yet.
    m_document->SetOperationFlags(0);
    EXPECT_FALSE(Enabled(*m_view, 57643));
    EXPECT_FALSE(Enabled(*m_view, 57644));
}

// A catalogue type that allows one instance is refused while the document holds one: the command is
// disabled and the entry marked unavailable once, with one repaint of the equipment tree.
TEST_F(QuorViewCommands, PlacingCommandsOfSingleInstanceTypes) {
    KxGuiComponent single("KxTestBox");
    single.allowsMultiple = FALSE;
    KxGuiComponent several("KxTestBox");
    m_catalogueEntries = {{40001, &single}, {40002, &several}};
    EXPECT_FALSE(Enabled(*m_view, 40001));
    EXPECT_FALSE(single.available);
    EXPECT_FALSE(Enabled(*m_view, 40001));
    EXPECT_EQ(m_treeRepaints, 1);
    EXPECT_TRUE(Enabled(*m_view, 40002));
    EXPECT_TRUE(Enabled(*m_view, 40003));
    EXPECT_TRUE(several.available);
    EXPECT_TRUE(Enabled(*m_view, 1113));

    // Placing disables every placing command; once it ends they are enabled again.
    m_document->SetOperationFlags(quorui::kOpPlacing);
    EXPECT_FALSE(Enabled(*m_view, 40002));
    EXPECT_FALSE(Enabled(*m_view, 1113));
    m_document->SetOperationFlags(0);
    bool handled = false;
    EXPECT_TRUE(Enabled(*m_view, 40002, &handled));
    EXPECT_TRUE(handled);
    m_activeViewKind = kKindFrontPanel;
    EXPECT_FALSE(Enabled(*m_view, 40002));
    EXPECT_FALSE(Enabled(*m_view, 1113));
}

TEST_F(QuorViewCommands, DefaultViewRestoresTheCamera) {
    Camera().SetEyeAndTarget(KxPoint3D(100, 200, 300, 1), KxPoint3D(400, 500, 600, 1));
    Camera().SetFieldOfView(30.0);
    Camera().SetZoom(5.0);
    EXPECT_TRUE(m_view->OnCommand(32853));
    ExpectPoint(Camera().GetEye(), KxPoint3D(0, 2000, 1300, 1));
    ExpectPoint(Camera().GetTarget(), KxPoint3D(0, 5000, 600, 1));
    EXPECT_EQ(Camera().GetFieldOfView(), 45.0);
    EXPECT_EQ(Camera().GetZoom(), 1.0);
    double nearPlane = 0, farPlane = 0;
    Camera().GetNearFar(&nearPlane, &farPlane);
    EXPECT_EQ(nearPlane, 100.0);
    EXPECT_EQ(farPlane, 10000.0);
}

// F1 shows the selected component's help first.
TEST_F(QuorViewCommands, HelpOfTheSelectedComponent) {
    m_document->SetSelectedComponent(m_box.proxy);
    EXPECT_EQ(m_view->OnCommandHelp(0, 0), 1);
    EXPECT_EQ(m_box->helps, 1);
}

TEST_F(QuorViewCommands, AComponentThatGoesIsForgotten) {
    TestBox other = MakeBox();
    m_view->SetContextComponent(m_box.proxy);
    m_view->ForgetComponent(other.proxy);
    EXPECT_TRUE(m_view->GetContextComponent() == m_box.proxy);
    m_view->ForgetComponent(m_box.proxy);
    EXPECT_FALSE(m_view->GetContextComponent().GetUnknown());
}

// Cascade, Tile and Arrange Icons act on the MDI area the view's frame stands in.
TEST_F(QuorViewCommands, WindowArrangement) {
    QMdiArea area;
    area.resize(600, 400);
    auto* first = new QuorView(m_document.get(), *this);
    auto* second = new QuorView(m_document.get(), *this);
    QMdiSubWindow* firstFrame = area.addSubWindow(first);
    QMdiSubWindow* secondFrame = area.addSubWindow(second);
    firstFrame->setGeometry(0, 0, 200, 150);
    secondFrame->setGeometry(0, 0, 200, 150);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area, quortest::kWaitMs));

    EXPECT_TRUE(first->OnCommand(32860));
    EXPECT_NE(firstFrame->pos(), secondFrame->pos());
    EXPECT_TRUE(first->OnCommand(32861));
    EXPECT_FALSE(firstFrame->geometry().intersects(secondFrame->geometry()));
    firstFrame->showMinimized();
    secondFrame->showMinimized();
    EXPECT_TRUE(second->OnCommand(32862));
    const int bottom = area.viewport()->height();
    EXPECT_EQ(firstFrame->geometry().bottom() + 1, bottom);
    EXPECT_EQ(secondFrame->geometry().bottom() + 1, bottom);
    EXPECT_FALSE(firstFrame->geometry().intersects(secondFrame->geometry()));
}

// Chooses from the context menu, once it shows, with the keys given.
void ChooseFromMenu(std::vector<int> keys) {
    QTimer::singleShot(0, [keys] {
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, quortest::kWaitMs));
        for (int key : keys) {
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            QTest::keyClick(popup, static_cast<Qt::Key>(key));
            QTest::qWait(20);
        }
    });
}

// The component's menu joins the view's context menu; its meter view opens the meter window of the
// component as the main frame shows it: at the component's close-up size and aspect, with the
// component's name in the caption, and not a second time.
TEST_F(QuorViewCommands, ContextMenuOpensTheMeterWindow) {
    BoxConfig config = BoxWithViews({1, 2});
    config.menu = {{42003, 0}, {42102, 0}};
    TestBox box = MakeBox(config);
    box->SetPosition(KxPoint3D(0.0, 5000.0, 0.0, 1.0));
    m_document->GetComponents().clear();
    m_document->AddComponent(box.proxy);
    m_view->update();
    std::vector<std::unique_ptr<QuorViewDlg>> windows;
    // The hook fills the test's windows: it goes before they do, whatever ends the test.
    struct ForgetHook {
        std::function<void(const KxCloseUpRequest&)>& hook;
        ~ForgetHook() { hook = nullptr; }
    } forget{m_showCloseUpWindow};
    m_showCloseUpWindow = [this, &windows](const KxCloseUpRequest& request) {
        for (auto& window : windows)
            if (window->GetComponent() == request.component && window->GetKind() == request.kind) return;
        auto window = std::make_unique<QuorViewDlg>(request.framed, *this);
        ASSERT_TRUE(window->Create());
        window->SetKind(request.kind);
        window->GetCamera().SetEyeAndTarget(request.eye, request.target);
        window->GetCamera().SetZoom(request.zoom);
        window->SetAspect(static_cast<float>(request.width) / static_cast<float>(request.height));
        window->PlaceWindow(request.width, request.height);
        window->SetComponent(request.component);
        window->UpdateTitle();
        window->TranslateDialog();
        window->ShowDialog();
        windows.push_back(std::move(window));
    };

    for (int round = 0; round < 2; ++round) {
        // The component's items end the menu: up to its last one.
        ChooseFromMenu({Qt::Key_Up, Qt::Key_Return});
        Press(*m_view, BoxCentre(), Qt::RightButton);
        Release(*m_view, BoxCentre(), Qt::RightButton);
    }
    ASSERT_EQ(windows.size(), 1u);
    QuorViewDlg& meter = *windows[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&meter, quortest::kWaitMs));
    EXPECT_EQ(meter.GetKind(), 2);
    EXPECT_TRUE(meter.GetComponent() == box.proxy);
    EXPECT_FLOAT_EQ(meter.GetAspect(), 302.0f / 202.0f);
    EXPECT_EQ(meter.GetSurface()->size(), QSize(302, 202));
    EXPECT_TRUE(m_view->GetContextComponent() == box.proxy);
}

// The preview hides the tool windows and pauses the calculator for as long as it shows.
TEST_F(QuorViewCommands, PrintPreviewPausesAndResumesTheCalculator) {
    std::vector<WPARAM> shows;
    const UINT showMessage = RegisterWindowMessageA("KX_WNDSHOW");
    const pf::ReceiverId receiver =
        pf::RegisterReceiver({"QuorViewTest", 0, [&](UINT message, WPARAM w, LPARAM) {
                                  if (message == showMessage) shows.push_back(w);
                              }});
    int pausesDuring = -1, resumesDuring = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()); },
            quortest::kWaitMs));
        pf::PumpMessages();
        pausesDuring = m_pauses;
        resumesDuring = m_resumes;
        QApplication::activeModalWidget()->close();
    });
    EXPECT_TRUE(m_view->OnCommand(57609));
    pf::PumpMessages();
    pf::UnregisterReceiver(receiver);
    EXPECT_EQ(pausesDuring, 1);
    EXPECT_EQ(resumesDuring, 0);
    EXPECT_EQ(m_pauses, 1);
    EXPECT_EQ(m_resumes, 1);
    EXPECT_EQ(shows, (std::vector<WPARAM>{0, 8}));
}

// The stream: the base's camera, the parent frame's placement, the kind and, for a meter or front-panel
// view, the path of its component, resolved once the document is loaded.
TEST_F(QuorViewCommands, StreamRestoresKindCameraAndComponent) {
    m_view->SetWindowKind(kKindFrontPanel);
    m_view->SetComponent(m_box.proxy);
    Camera().SetEyeAndTarget(KxPoint3D(10, 20, 30, 1), KxPoint3D(40, 50, 60, 1));
    ScratchFile file;
    const std::vector<uint8_t> bytes =
        file.Stored([this](pf::Archive& archive) { m_view->Serialize(archive); });

    QuorView restored(m_document.get(), *this);
    file.Loaded(bytes, [&restored](pf::Archive& archive) { restored.Serialize(archive); });
    EXPECT_EQ(restored.GetWindowKind(), kKindFrontPanel);
    ExpectPoint(restored.GetCamera().GetEye(), KxPoint3D(10, 20, 30, 1));
    EXPECT_FALSE(restored.GetComponent().GetUnknown());
    restored.RestoreWindowComponent();
    EXPECT_TRUE(restored.GetComponent() == m_box.proxy);
}

TEST_F(QuorViewCommands, StreamOfTheDynamicCloseUpViewTellsTheFrame) {
    m_view->SetWindowKind(kKindDynamicCloseUp);
    ScratchFile file;
    const std::vector<uint8_t> bytes =
        file.Stored([this](pf::Archive& archive) { m_view->Serialize(archive); });
    {
        QuorView restored(m_document.get(), *this);
        file.Loaded(bytes, [&restored](pf::Archive& archive) { restored.Serialize(archive); });
        EXPECT_EQ(m_dynamicCloseUp, &restored);
        EXPECT_EQ(restored.GetWindowKind(), kKindDynamicCloseUp);
    }
    EXPECT_EQ(m_dynamicCloseUp, nullptr);
}

// Bytes of the stream after the base's part: version, placement (ten int32), kind, path.
std::vector<uint8_t> ViewStream(ScratchFile& file, int32_t version, std::vector<int32_t> rest) {
    return file.Stored([&](pf::Archive& archive) {
        // The base's part: its version and the camera.
        archive << version << int32_t{1};
        KxCamera().Serialize(archive);
        for (int32_t value : rest)
            archive << value;
    });
}

TEST_F(QuorViewCommands, CorruptStreamsAreRefused) {
    const std::vector<int32_t> placement{0, 1, -1, -1, -1, -1, 10, 20, 310, 220};
    struct Case {
        int32_t version;
        std::vector<int32_t> tail;
        bool throws;
        int kind;
    };
    auto with = [&placement](std::vector<int32_t> tail) {
        std::vector<int32_t> all = placement;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {2, with({kKindCloseUp}), false, kKindCloseUp},
        {1, placement, false, kKindWorkbench},
        {7, {}, false, kKindWorkbench},
        {2, with({9}), true, kKindWorkbench},
        {2, with({-1}), true, kKindWorkbench},
        {2, with({kKindMeter, -2}), true, kKindWorkbench},
        {2, with({kKindMeter, 2, 0, -5}), true, kKindWorkbench},
        {2, with({kKindMeter, 3, 0}), true, kKindWorkbench},
        {2, {0, 1, -1}, true, kKindWorkbench},
    };
    for (const Case& c : cases) {
        ScratchFile file;
        const std::vector<uint8_t> bytes = ViewStream(file, c.version, c.tail);
        QuorView restored(m_document.get(), *this);
        bool threw = false;
        try {
            file.Loaded(bytes, [&restored](pf::Archive& archive) { restored.Serialize(archive); });
        } catch (const pf::ArchiveException&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << "version " << c.version << ", " << c.tail.size() << " values";
        EXPECT_EQ(restored.GetWindowKind(), c.kind) << "version " << c.version << ", " << c.tail.size();
    }
}

// The stored rectangle places the view's frame; one that no screen holds leaves the frame where it is.
TEST_F(QuorViewCommands, TheStoredRectanglePlacesTheFrameUnlessNoScreenHoldsIt) {
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    struct Case {
        std::vector<int32_t> rectangle;
        QRect expected;
    };
    const QRect opened(5, 6, 200, 150);
    const Case cases[] = {
        {{10, 20, 310, 220}, QRect(10, 20, 300, 200)},
        {{kLow, 0, kHigh, 100}, opened},
        {{0, kLow, 100, kHigh}, opened},
        {{kHigh - 10, 0, kHigh, 100}, opened},
        {{50, 50, 40, 90}, opened},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> stream{0, 1, -1, -1, -1, -1};
        stream.insert(stream.end(), c.rectangle.begin(), c.rectangle.end());
        stream.push_back(kKindWorkbench);
        ScratchFile file;
        const std::vector<uint8_t> bytes = ViewStream(file, 2, stream);
        QMdiArea area;
        area.resize(600, 400);
        auto* restored = new QuorView(m_document.get(), *this);
        QMdiSubWindow* frame = area.addSubWindow(restored);
        frame->setGeometry(opened);
        file.Loaded(bytes, [restored](pf::Archive& archive) { restored->Serialize(archive); });
        EXPECT_EQ(frame->geometry(), c.expected) << c.rectangle[0] << " " << c.rectangle[2];
    }
}

// The graphic settings reach the context's state, the room and the fast drawing.
TEST_F(QuorViewCommands, GraphicSettingsApplyWhenTheContextStarts) {
    m_graphicSettings = {
        {"LightSource", 0}, {"Smoothness", 0}, {"Floor", 2}, {"Walls", 0}, {"FastMove4MouseOp", 1}};
    QuorView view(m_document.get(), *this);
    ShowAndWait(view, 200, 150);
    view.makeCurrent();
    GLint shading = 0;
    GLfloat localViewer = 1.0f;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    glGetFloatv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    view.doneCurrent();
    EXPECT_EQ(shading, GL_FLAT);
    EXPECT_EQ(localViewer, 0.0f);
    EXPECT_EQ(view.IsFastDrawingAllowed(), 1);
    // A display of 24 bits keeps the flag of construction.
    EXPECT_EQ(view.GetColorFormat(), 2);

    m_graphicSettings = {
        {"LightSource", 1}, {"Smoothness", 1}, {"Floor", 1}, {"Walls", 1}, {"FastMove4MouseOp", 0}};
    view.makeCurrent();
    view.ApplyGraphicSettings();
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    glGetFloatv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    view.doneCurrent();
    EXPECT_EQ(shading, GL_SMOOTH);
    EXPECT_EQ(localViewer, 1.0f);
    EXPECT_EQ(view.IsFastDrawingAllowed(), 0);
}

int PaintedMode(QuorView& view, BenchBox& box) {
    box.drawModes.clear();
    Grab(view);
    return box.drawModes.empty() ? -1 : box.drawModes.back();
}

// Full detail normally; the simplified lists while a drag runs, when the setting allows them; the
// panel look in a meter or front-panel view; the printing pass for the printout.
TEST_F(QuorViewCommands, DrawModes) {
    EXPECT_EQ(PaintedMode(*m_view, *m_box.box), 0);
    m_mode = kModePan;
    Press(*m_view, QPoint(200, 150));
    Move(*m_view, QPoint(210, 150));
    EXPECT_EQ(PaintedMode(*m_view, *m_box.box), 0);
    Release(*m_view, QPoint(210, 150));

    m_graphicSettings = {
        {"LightSource", 1}, {"Smoothness", 1}, {"Floor", 0}, {"Walls", 1}, {"FastMove4MouseOp", 1}};
    QuorView fast(m_document.get(), *this);
    ShowFocused(fast, 200, 150);
    Press(fast, QPoint(100, 75));
    Move(fast, QPoint(110, 75));
    EXPECT_EQ(PaintedMode(fast, *m_box.box), 4);
    Release(fast, QPoint(110, 75));
    EXPECT_EQ(PaintedMode(fast, *m_box.box), 0);

    m_view->SetWindowKind(kKindFrontPanel);
    EXPECT_EQ(PaintedMode(*m_view, *m_box.box), 5);
    m_view->makeCurrent();
    m_box->drawModes.clear();
    m_view->DrawContent(1);
    m_view->doneCurrent();
    ASSERT_FALSE(m_box->drawModes.empty());
    EXPECT_EQ(m_box->drawModes.back(), 3);
}

// The view draws the room and the box: the box's red where it stands, the room around it.
TEST_F(QuorViewCommands, DrawsTheRoomAndTheComponents) {
    const QImage image = Grab(*m_view);
    const QPoint box = BoxCentre();
    const QColor atBox = image.pixelColor(box);
    EXPECT_GT(atBox.red(), 2 * atBox.green()) << Describe(atBox);
    EXPECT_GT(atBox.red(), 2 * atBox.blue()) << Describe(atBox);
    const QColor corner = image.pixelColor(5, 5);
    EXPECT_FALSE(Near(corner, atBox, 40)) << Describe(corner);
    const char* shot = std::getenv("QUOR_SCREENSHOT");
    if (shot) image.save(shot);
}

} // namespace

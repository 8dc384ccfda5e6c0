#include "workbench/frames/tests/FramesTestSupport.h"

#include "platform/tests/user_settings_keeper.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

// The application on the X server; caches, runtime folder and registry in a private folder; queued
// messages delivered on the Qt thread, as the program does.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        m_folder = std::make_unique<QTemporaryDir>();
        const std::string folder = m_folder->path().toStdString();
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("QUOR_REGISTRY_DIR", folder.c_str(), 1);
        // The run's registry outlives each test: the settings a test stores go with it.
        regtest::UserSettingsKeeper::Install();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        pf::SetDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        });
    }
    void TearDown() override {
        pf::SetDispatcher({});
        m_app.reset();
        m_folder.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "frames_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QApplication> m_app;
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr int kWaitMs = 5000;

} // namespace

HRESULT TestComponent::QueryInterface(REFIID iid, void** object) {
    if (iid == IID_IUnknown || iid == IID_IComponent) {
        *object = static_cast<IComponent*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

MessageBoxCatcher::MessageBoxCatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        texts << box->text();
        box->done(QMessageBox::Ok);
    });
    m_timer.start(10);
}

MessageWatcher::MessageWatcher() : m_sentinel(RegisterWindowMessageA("FramesTest.Sentinel")) {
    id = pf::RegisterReceiver({"FramesTest.Watcher", 0, [this](UINT message, WPARAM, LPARAM) {
                                   if (message == m_sentinel)
                                       m_drained = true;
                                   else
                                       received.push_back(message);
                               }});
}

MessageWatcher::~MessageWatcher() {
    pf::UnregisterReceiver(id);
}

void MessageWatcher::Drain() {
    m_drained = false;
    pf::PostMessage(id, m_sentinel, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_drained; }, kWaitMs));
}

void FrameTest::SetUp() {
    app = std::make_unique<TestApp>();
    auto recording = std::make_unique<RecordingTools>();
    tools = recording.get();
    frame = std::make_unique<KxMainFrame>(*this, std::move(recording));
    ASSERT_TRUE(frame->LoadFrame(128));
    frame->resize(1200, 900);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
}

KxFrameView* FrameTest::CreateView(KxFrameDocument* document) {
    return new TestView(document, nextKind, nextAspect);
}

std::unique_ptr<KxCloseUpWindow> FrameTest::CreateCloseUpWindow(int framed) {
    auto window = std::make_unique<TestCloseUp>(framed, &closeUpLog);
    madeCloseUps.push_back(window.get());
    return window;
}

void FrameTest::TearDown() {
    frame.reset();
    app.reset();
}

TestView* FrameTest::OpenView(TestDocument& document, int kind, float aspect) {
    nextKind = kind;
    nextAspect = aspect;
    KxChildFrame* child = frame->CreateNewFrame(&document);
    return child ? static_cast<TestView*>(child->GetActiveView()) : nullptr;
}

KxCmdUI FrameTest::StateOf(UINT id) {
    KxCmdUI ui(id);
    frame->UpdateCmdUI(ui);
    return ui;
}

#include "workbench/frames/tests/FramesTestSupport.h"

#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

// The application on the X server; the run's own registry; queued messages delivered on the Qt thread,
// as the program does.
const testing::Environment* const environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("frames_test")
                                 .On(quortest::Platform::Display)
                                 .WithRegistry()
                                 .WithDispatcher());

} // namespace

MessageBoxCatcher::MessageBoxCatcher() {
    // A modal box runs its own event loop, so the timer still fires while the code that opened the
    // box is blocked; done() then lets that code go on.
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
    // The receiver's callback captures this, so it must not outlive the watcher.
    pf::UnregisterReceiver(id);
}

void MessageWatcher::Drain() {
    // Cleared before posting, so that a sentinel from an earlier Drain does not end this wait.
    m_drained = false;
    pf::PostMessage(id, m_sentinel, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_drained; }, kWaitMs));
}

void FrameTest::SetUp() {
    app = std::make_unique<TestApp>();
    auto recording = std::make_unique<RecordingTools>();
    // Taken before the move, which leaves the unique_ptr empty; the frame owns the object from
    // then on.
    tools = recording.get();
    frame = std::make_unique<KxMainFrame>(*this, std::move(recording));
    ASSERT_TRUE(frame->LoadFrame(128));
    frame->resize(1200, 900);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get(), quortest::kWaitMs));
}

KxFrameView* FrameTest::CreateView(KxFrameDocument* document) {
    return new TestView(document, nextKind, nextAspect);
}

std::unique_ptr<KxCloseUpWindow> FrameTest::CreateCloseUpWindow(int framed) {
    auto window = std::make_unique<TestCloseUp>(framed, &closeUpLog);
    // A non-owning pointer for the tests, valid only while the window's owner keeps it.
    madeCloseUps.push_back(window.get());
    return window;
}

void FrameTest::TearDown() {
    frame.reset();
    app.reset();
}

TestView* FrameTest::OpenView(TestDocument& document, int kind, float aspect) {
    // Set before CreateNewFrame, because CreateView reads them when the frame calls back for the
    // view.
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

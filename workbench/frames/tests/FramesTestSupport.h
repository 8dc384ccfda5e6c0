// The main frame in a real window for the tests: an application object that records what it is
// asked, documents, views, close-up windows and components that stand in for the workbench's, and
// catching the message boxes the frame shows.
#pragma once

#include "contracts/KxInterfaces.h"
#include "framework/app/KxApp.h"
#include "testsupport/FakeComponent.h"
#include "testsupport/Waits.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxCamera.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// How long a test waits at most for the window system to answer.
constexpr int kWaitMs = quortest::kWaitMs;

class TestApp : public KxApp {
public:
    TestApp() : KxApp("Quor", "Quor") {}

    KxDocument* OpenDocumentFile(const char* path) override {
        opened.emplace_back(path);
        return nullptr;
    }
    void WinHelp(DWORD_PTR data, UINT command) override { helps.emplace_back(data, command); }
    BOOL OnCmdMsg(UINT id) override {
        commands.push_back(id);
        return TRUE;
    }

    std::vector<std::string> opened;
    std::vector<UINT> commands;
    std::vector<std::pair<DWORD_PTR, UINT>> helps;
};

class TestDocument : public KxFrameDocument {
public:
    explicit TestDocument(std::string title = "Bench") : title(std::move(title)) {}

    int GetOperationFlags() const override { return flags; }
    void BeginNodeHighlight() override {
        ++highlightsBegun;
        flags |= KX_OP_NODE_HIGHLIGHT;
    }
    void EndNodeHighlight() override {
        ++highlightsEnded;
        flags &= ~KX_OP_NODE_HIGHLIGHT;
    }
    KxCOMObject GetSelectedComponent() const override { return selected; }
    void SetUnits(int value) override { units = value; }
    void SetLanguage(char value) override { language = value; }
    std::string GetTitle() const override { return title; }
    BOOL CanCloseFrame(KxChildFrame*) override { return canClose; }
    void PreCloseFrame(KxChildFrame*) override { ++framesPreClosed; }
    bool IsAutoDelete() const override { return autoDelete; }
    BOOL SaveModified() override {
        ++saveQuestions;
        return allowClose;
    }
    void OnCloseDocument() override { ++closed; }

    int flags = 0;
    int highlightsBegun = 0;
    int highlightsEnded = 0;
    KxCOMObject selected;
    int units = -1;
    char language = 0;
    std::string title;
    BOOL canClose = TRUE;
    bool autoDelete = true;
    BOOL allowClose = TRUE;
    int framesPreClosed = 0;
    int saveQuestions = 0;
    int closed = 0;
};

class TestView : public QWidget, public KxFrameView {
public:
    TestView(KxFrameDocument* document, int kind = KX_KIND_WORKBENCH, float aspect = 1.5f)
        : kind(kind), aspect(aspect), m_document(document) {}

    QWidget* GetViewWidget() override { return this; }
    KxFrameDocument* GetFrameDocument() const override { return m_document; }
    int GetWindowKind() const override { return kind; }
    void SetWindowKind(int value) override { kind = value; }
    float GetAspect() const override { return aspect; }
    KxCamera& GetCamera() override { return camera; }
    KxCOMObject GetComponent() const override { return component; }
    void SetComponent(const KxCOMObject& value) override { component = value; }
    void SetMouseOperationActive(BOOL active) override { mouseOperation = active; }
    BOOL EnableToolTips(BOOL enable) override {
        toolTips = enable;
        return TRUE;
    }
    void OnUpdate() override {
        ++updates;
        update();
    }

    int kind;
    float aspect;
    KxCamera camera;
    KxCOMObject component;
    BOOL mouseOperation = FALSE;
    BOOL toolTips = TRUE;
    int updates = 0;
    std::atomic<int> paints{0};

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }

private:
    KxFrameDocument* m_document;
};

// Records the windows it makes and, through the shared log, what was asked of them.
class TestCloseUp : public KxCloseUpWindow {
public:
    explicit TestCloseUp(int framed, std::vector<std::string>* log) : framed(framed), m_log(log) {}

    BOOL Create() override {
        m_window = std::make_unique<QWidget>();
        return TRUE;
    }
    QWidget* GetWindow() override { return m_window.get(); }
    void DestroyWindow() override {
        m_log->push_back("destroy " + std::to_string(kind));
        m_window.reset();
    }
    KxCOMObject GetComponent() const override { return component; }
    void SetComponent(const KxCOMObject& value) override { component = value; }
    int GetKind() const override { return kind; }
    void SetKind(int value) override { kind = value; }
    KxCamera& GetCamera() override { return camera; }
    float GetAspect() const override { return aspect; }
    void SetAspect(float value) override { aspect = value; }
    void PlaceWindow(int w, int h) override {
        width = w;
        height = h;
    }
    void UpdateTitle() override { ++titles; }
    void TranslateDialog() override { ++translations; }
    BOOL ShowDialog() override {
        ++shows;
        if (m_window) m_window->show();
        return TRUE;
    }
    void Redraw(int) override { ++redraws; }
    void SetMouseOperationActive(BOOL active) override { mouseOperation = active; }
    // The kind and the client size stand for the window's own record.
    void Serialize(pf::Archive& archive) override {
        if (archive.IsStoring()) {
            archive << static_cast<int32_t>(kind) << static_cast<int32_t>(width);
            return;
        }
        int32_t storedKind = 0;
        int32_t storedWidth = 0;
        archive >> storedKind >> storedWidth;
        kind = storedKind;
        width = storedWidth;
    }

    int framed;
    int kind = 0;
    KxCamera camera;
    KxCOMObject component;
    float aspect = 0;
    int width = 0;
    int height = 0;
    int titles = 0;
    int translations = 0;
    int shows = 0;
    int redraws = 0;
    BOOL mouseOperation = FALSE;

private:
    std::vector<std::string>* m_log;
    std::unique_ptr<QWidget> m_window;
};

// The default bars, and tools managers, Options sheet and window list that record what they are
// asked.
class RecordingTools : public KxFrameTools {
public:
    bool HasComponentTypes() const override { return componentTypes; }
    void CheckSavedToolBarState() override { calls.push_back("check saved bars"); }
    void ImportEmsDataFile(const std::string& path) override { calls.push_back("ems import " + path); }
    void ImportComDataFile(const std::string& path) override { calls.push_back("com import " + path); }
    void ExecuteEmsToolCommand(UINT id) override { calls.push_back("ems tool " + std::to_string(id)); }
    void RunOptionsSheet(KxMainFrame&, bool graphicDetails) override {
        calls.push_back(graphicDetails ? "graphic details" : "options");
    }
    int RunWindowsList(KxMainFrame& frame) override {
        listedTitles.clear();
        for (const KxChildFrame* child : frame.VisibleChildren())
            listedTitles.push_back(child->windowTitle().toStdString());
        return windowsListAnswer;
    }

    bool componentTypes = false;
    std::vector<std::string> calls;
    std::vector<std::string> listedTitles;
    int windowsListAnswer = 2;
};

// Closes every message box the frame shows and keeps its text.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    QStringList texts;

private:
    QTimer m_timer;
};

// A receiver in this process that records the registered messages it gets.
class MessageWatcher {
public:
    MessageWatcher();
    ~MessageWatcher();
    // Waits until everything posted before this call has been delivered.
    void Drain();
    std::vector<UINT> received;
    pf::ReceiverId id = 0;

private:
    UINT m_sentinel;
    bool m_drained = false;
};

// The fixture is the frame's links: the application's answers are the test's.
class FrameTest : public testing::Test, public KxMainFrame::Links {
protected:
    void SetUp() override;
    void TearDown() override;

    int GetMainsIndex() override { return 1; }
    int GetUnits() override { return 2; }
    void FileNew() override { ++filesNew; }
    void SaveUserConfig() override { ++configWrites; }
    QWidget* GetEquipmentBar() override { return equipmentBar; }
    KxFrameView* CreateView(KxFrameDocument* document) override;
    std::unique_ptr<KxCloseUpWindow> CreateCloseUpWindow(int framed) override;

    std::deque<FakeComponent> components;

    // A new window on the document, made through the frame's document template.
    TestView* OpenView(TestDocument& document, int kind = KX_KIND_WORKBENCH, float aspect = 1.5f);
    KxCmdUI StateOf(UINT id);
    // A component that outlives the frame and whatever the frame keeps of it.
    // A component that answers IComponent only, so a proxy can hold it.
    FakeComponent& NewComponent() {
        return components.emplace_back("component", std::vector<IID>{IID_IComponent});
    }

    std::unique_ptr<TestApp> app;
    std::unique_ptr<KxMainFrame> frame;
    RecordingTools* tools = nullptr;
    int filesNew = 0;
    std::vector<std::string> closeUpLog;
    std::vector<TestCloseUp*> madeCloseUps;
    int configWrites = 0;
    int nextKind = KX_KIND_WORKBENCH;
    float nextAspect = 1.5f;
    QWidget* equipmentBar = nullptr;
};

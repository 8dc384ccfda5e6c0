// What the application-base tests share: a Qt application on the offscreen platform, private
// runtime and registry folders, a stand-in main window, and driving modal windows.
#pragma once

#include "framework/app/KxWindow.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

namespace fs = std::filesystem;

using quortest::MakeTempFolder;

// One Qt application for the whole run; its caches, sockets and dialogs stay in a private folder.
inline ::testing::Environment* const g_qtEnvironment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("framework_app_test").WithQtDialogs());

// A private registry and a scratch folder for each test.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTempFolder("quor-apptest-case");
        ASSERT_FALSE(m_folder.empty());
        fs::create_directories(m_folder / "hives");
        setenv("QUOR_REGISTRY_DIR", (m_folder / "hives").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUOR_REGISTRY_DIR");
        fs::remove_all(m_folder);
    }
    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path m_folder;
};

// The program's main window: a registered receiver that records what it is sent and posted.
class FakeMainWindow : public QWidget {
public:
    FakeMainWindow() {
        m_receiver = pf::RegisterReceiver(
            {"main", 0, [this](UINT message, WPARAM, LPARAM) { posted.push_back(message); }});
        KxSetMainWnd(this, m_receiver);
    }
    ~FakeMainWindow() override {
        KxSetMainWnd(nullptr, 0);
        pf::UnregisterReceiver(m_receiver);
    }
    pf::ReceiverId Receiver() const { return m_receiver; }

    std::vector<HELPINFO> helps;
    std::vector<UINT> posted;

protected:
    bool event(QEvent* event) override {
        if (event->type() != KxHelpEvent::kType) return QWidget::event(event);
        helps.push_back(*static_cast<KxHelpEvent*>(event)->GetHelpInfo());
        return true;
    }

private:
    pf::ReceiverId m_receiver = 0;
};

// A receiver owned by another, recording the messages it gets.
struct Delivery {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class OwnedReceiver {
public:
    explicit OwnedReceiver(pf::ReceiverId owner)
        : m_id(pf::RegisterReceiver({"owned", owner, [this](UINT m, WPARAM w, LPARAM l) {
                                         got.push_back({m, w, l});
                                     }})) {}
    ~OwnedReceiver() { pf::UnregisterReceiver(m_id); }
    OwnedReceiver(const OwnedReceiver&) = delete;
    OwnedReceiver& operator=(const OwnedReceiver&) = delete;

    std::vector<Delivery> got;

private:
    pf::ReceiverId m_id;
};

// Runs action, which is expected to open a modal window, and hands that window to onModal once it
// shows; whatever onModal leaves open is closed. Answers whether a modal window showed.
inline bool WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& onModal) {
    bool seen = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen) return;
        seen = true;
        onModal(modal);
        if (modal->isVisible()) modal->close();
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

} // namespace apptest

// What the adjust-knob tests share: one Qt application on the offscreen platform, Qt's runtime and
// cache folders and the registry in private folders, the knob control's library registered there
// by the real quor-regsvr, a stand-in main window, and ways to drive the knob and the edit box.
#pragma once

#include "framework/app/KxWindow.h"
#include "framework/knob/KxSingleAdjustKnobDlg.h"
#include "platform/file.h"
#include "platform/messages.h"
#include "platform/tests/user_settings_keeper.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace knobtest {

namespace fs = std::filesystem;

inline fs::path MakeTempFolder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

inline std::string BinFile(const std::string& name) {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? std::string(folder) + "/" + name : name;
}

inline int RunRegsvr(std::vector<std::string> arguments) {
    const std::string program = BinFile("quor-regsvr");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        m_root = MakeTempFolder("quor-adjknob");
        ASSERT_FALSE(m_root.empty());
        fs::create_directories(m_root / "run");
        fs::permissions(m_root / "run", fs::perms::owner_all);
        fs::create_directories(m_root / "hives");
        fs::create_directories(m_root / "empty-hives");
        setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QUOR_REGISTRY_DIR", Hives().c_str(), 1);
        // The run's registry outlives each test: the settings a test stores go with it.
        regtest::UserSettingsKeeper::Install();
        ASSERT_EQ(RunRegsvr({"-s", fs::canonical(BinFile("KxBTN.so")).string()}), 0);
        static int argc = 1;
        static char name[] = "framework_knob_test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        fs::remove_all(m_root);
    }
    static fs::path Hives() { return m_root / "hives"; }
    // A registry in which the knob control is not registered.
    static fs::path EmptyHives() { return m_root / "empty-hives"; }

private:
    static inline fs::path m_root;
    QApplication* m_app = nullptr;
};

inline ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

// The program's main window: the dialogs' messages reach them through it.
class FakeMainWindow : public QWidget {
public:
    FakeMainWindow() {
        m_receiver = pf::RegisterReceiver({"main", 0, [](UINT, WPARAM, LPARAM) {}});
        KxSetMainWnd(this, m_receiver);
    }
    ~FakeMainWindow() override {
        KxSetMainWnd(nullptr, 0);
        pf::UnregisterReceiver(m_receiver);
    }
    pf::ReceiverId Receiver() const { return m_receiver; }

private:
    pf::ReceiverId m_receiver = 0;
};

// The knob's fine-step buttons, left then right.
inline std::vector<QAbstractButton*> FineButtons(QWidget* knob) {
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* button : knob->findChildren<QAbstractButton*>())
        buttons.push_back(button);
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    return buttons;
}

inline void Mouse(QWidget* widget, QPoint at, QEvent::Type type, Qt::MouseButton button,
                  Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void ClickFineButton(QWidget* knob, bool right) {
    const std::vector<QAbstractButton*> buttons = FineButtons(knob);
    ASSERT_EQ(buttons.size(), 2u);
    QAbstractButton* button = buttons[right ? 1 : 0];
    const QPoint centre = button->rect().center();
    Mouse(button, centre, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Mouse(button, centre, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// The knob's centre as the control places it: the widget squared about its centre, the knob moved
// by the template's vertical offset.
constexpr int kKnobOffset = -8;
inline QPoint KnobCentre(const QWidget* knob) {
    const int side = std::min(knob->width(), knob->height());
    const int left = (knob->width() - side) / 2;
    const int top = (knob->height() - side) / 2;
    return {left + side / 2, top + side / 2 + kKnobOffset};
}

// Types into the edit box and leaves it, as the user does.
inline void TypeAndLeave(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

inline QLineEdit* Edit(const KxDlg& dialog) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_KX_KNOB_EDIT));
}

inline std::string EditText(const KxDlg& dialog) {
    const QLineEdit* edit = Edit(dialog);
    return edit ? edit->text().toStdString() : std::string("<no edit box>");
}

// Stores into and loads from a platform archive on an anonymous file.
using Bytes = std::vector<uint8_t>;
class ArchiveFile {
public:
    ArchiveFile() : m_stream(std::tmpfile()), m_file(fileno(m_stream)) {}
    ~ArchiveFile() { std::fclose(m_stream); }

    template <class Store> Bytes Stored(Store store) {
        Rewrite({});
        pf::Archive archive(m_file, pf::Archive::store);
        store(archive);
        archive.Close();
        Bytes bytes(static_cast<size_t>(m_file.GetLength()));
        m_file.Seek(0, pf::File::begin);
        m_file.Read(bytes.data(), bytes.size());
        return bytes;
    }
    template <class Load> void Loaded(const Bytes& bytes, Load load) {
        Rewrite(bytes);
        pf::Archive archive(m_file, pf::Archive::load);
        load(archive);
    }

private:
    void Rewrite(const Bytes& bytes) {
        ASSERT_EQ(::ftruncate(fileno(m_stream), 0), 0);
        m_file.Seek(0, pf::File::begin);
        m_file.Write(bytes.data(), bytes.size());
        m_file.Seek(0, pf::File::begin);
    }

    std::FILE* m_stream;
    pf::File m_file;
};

template <class T> void Append(Bytes& bytes, T value) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

} // namespace knobtest

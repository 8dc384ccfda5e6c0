// What the adjust-knob tests share: one Qt application on the offscreen platform, Qt's runtime and
// cache folders and the registry in private folders, the knob control's library registered there
// by the real quor-regsvr, a stand-in main window, and ways to drive the knob and the edit box.
#pragma once

#include "framework/app/KxWindow.h"
#include "framework/knob/KxSingleAdjustKnobDlg.h"
#include "platform/file.h"
#include "platform/messages.h"
#include "testsupport/ScratchFile.h"
#include "testsupport/TestEnvironment.h"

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

using quortest::MakeTempFolder;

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

// The run's own registry, into which the knob control is registered before the application starts.
inline quortest::TestEnvironment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("framework_knob_test").WithRegistry().Before([] {
        fs::create_directories(g_environment->Folder() / "empty-hives");
        ASSERT_EQ(RunRegsvr({"-s", fs::canonical(BinFile("KxBTN.so")).string()}), 0);
    }));

// The run's registry, and one in which the knob control is not registered.
struct Environment {
    static fs::path Hives() { return g_environment->Folder() / "hives"; }
    static fs::path EmptyHives() { return g_environment->Folder() / "empty-hives"; }
};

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

using Bytes = std::vector<uint8_t>;

template <class T> void Append(Bytes& bytes, T value) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

} // namespace knobtest
